// Bi-phase protocols: each bit two equal halves, one with the carrier; and
// RECS80, the pulse-distance protocol of the same maker's older remotes.
#include "rows.h"

#include "coding.h"

namespace ircodec::shape {

namespace {

// Blaupunkt: {30.3k,512}<-1,1|1,-1>(1,-5,1023:10,-44,(1,-5,1:1,F:6,D:3,
// -236)+,1,-5,1023:10,-44): a start frame, the code frame while held, the
// start frame again on release (IRP Blaupunkt).
constexpr int kBlaupunktUnit = 512;
constexpr FieldInfo kBlaupunktFields[] = {{"F", 6}, {"D", 3}};
constexpr Item kBlaupunktStart[] = {mark(kBlaupunktUnit), space(5 * kBlaupunktUnit), constant(1023, 10),
                                    gap(44 * kBlaupunktUnit)};
constexpr Item kBlaupunktCode[] = {mark(kBlaupunktUnit), space(5 * kBlaupunktUnit), constant(1, 1), bits(0, 6),
                                   bits(1, 3),           gap(236 * kBlaupunktUnit)};

// RC6 in any mode with 32 bits: {36k,444,msb}<-1,1|1,-1>((6,-2,1:1,M:3,
// <-2,2|2,-2>(T:1),OEM1:8,OEM2:8,D:8,F:8,^107m)*,T=1-T) (IRP RC6-M-32).
constexpr int kRc6Unit = 444;
constexpr int kRc6LeaderMark = 6 * kRc6Unit;
constexpr int kRc6LeaderSpace = 2 * kRc6Unit;
constexpr FieldInfo kRc6MFields[] = {{"OEM1", 8}, {"OEM2", 8}, {"D", 8}, {"F", 8}, {"M", 3}};
constexpr int kRc6MToggle = 5;
constexpr Item kRc6MFrame[] = {mark(kRc6LeaderMark),
                               space(kRc6LeaderSpace),
                               constant(1, 1),
                               bits(4, 3),
                               wideBits(kRc6MToggle, 1),
                               bits(0, 8),
                               bits(1, 8),
                               bits(2, 8),
                               bits(3, 8),
                               extent(107000)};

// RC6 in any mode with 28 bits: {36k,444,msb}<-1,1|1,-1>((6,-2,1:1,M:3,
// <-2,2|2,-2>(T:1),D:8,S:12,F:8,-100m)*,T=1-T) (IRP RC6-M-28).
constexpr FieldInfo kRc6M28Fields[] = {{"D", 8}, {"S", 12}, {"F", 8}, {"M", 3}};
constexpr int kRc6M28Toggle = 4;
constexpr Item kRc6M28Frame[] = {mark(kRc6LeaderMark),
                                 space(kRc6LeaderSpace),
                                 constant(1, 1),
                                 bits(3, 3),
                                 wideBits(kRc6M28Toggle, 1),
                                 bits(0, 8),
                                 bits(1, 12),
                                 bits(2, 8),
                                 gap(100000)};

// MCE, RC6 mode 6 with 32 bits whose toggle is inside the data and whose
// trailer bit stays 0: {36k,444,msb}<-1,1|1,-1>((6,-2,1:1,6:3,-2,2,OEM1:8,
// S:8,T:1,D:7,F:8,^107m)*,T=1-T){OEM1=128} (IRP MCE).
constexpr int kMceMode = 6;
constexpr int kMceOem1 = 128;
constexpr FieldInfo kMceFields[] = {{"D", 7}, {"S", 8}, {"F", 8}};
constexpr int kMceToggle = 3;
constexpr Item kMceFrame[] = {
    mark(kRc6LeaderMark), space(kRc6LeaderSpace), constant(1, 1), constant(kMceMode, 3), space(2 * kRc6Unit),
    mark(2 * kRc6Unit),   constant(kMceOem1, 8),  bits(1, 8),     bits(kMceToggle, 1),   bits(0, 7),
    bits(2, 8),           extent(107000)};

// TDC-38: {38k,315,msb}<-1,1|1,-1>(1,-1,D:5,S:5,F:7,-89m)* (IRP TDC-38).
constexpr int kTdcUnit = 315;
constexpr FieldInfo kTdcFields[] = {{"D", 5}, {"S", 5}, {"F", 7}};
constexpr Item kTdcFrame[] = {mark(kTdcUnit), space(kTdcUnit), bits(0, 5), bits(1, 5), bits(2, 7), gap(89000)};

// Zaptor-36: {36k,330,msb}<-1,1|1,-1>([][T=0][T=1],8,-6,2,D:8,T:1,S:7,F:8,
// E:4,C:4,-74m)*{C=(D:4+D:4:4+S:4+S:3:4+8*T+F:4+F:4:4+E)&15}
// [D:0..255,S:0..127,F:0..127,E:0..15]: T is 0 in the frames sent while
// the key is held and 1 in the one sent on release (IRP Zaptor-36).
constexpr int kZaptorUnit = 330;
constexpr FieldInfo kZaptorFields[] = {{"D", 8}, {"S", 7}, {"F", 7}, {"E", 4}};
constexpr int kZaptorCheckHeld = 4;
constexpr int kZaptorCheckReleased = 5;
// The release frame follows as soon as the key is let go, cutting the
// held frame's wait short: any gap well over the longest space inside a
// frame (2.3 ms) parts the frames.
constexpr int kZaptorLeastGapPercent = 10;

std::uint64_t zaptorCheck(const Slots &s, std::uint64_t toggle)
{
    const std::uint64_t d = s[0], sub = s[1], f = s[2], e = s[3];
    return ((d & 15) + (d >> 4 & 15) + (sub & 15) + (sub >> 4 & 7) + 8 * toggle + (f & 15) + (f >> 4 & 15) + e) & 15;
}

void deriveZaptor(Slots &s)
{
    s[kZaptorCheckHeld] = zaptorCheck(s, 0);
    s[kZaptorCheckReleased] = zaptorCheck(s, 1);
}

constexpr Item kZaptorHeld[] = {mark(8 * kZaptorUnit),
                                space(6 * kZaptorUnit),
                                mark(2 * kZaptorUnit),
                                bits(0, 8),
                                constant(0, 1),
                                bits(1, 7),
                                constant(0, 1),
                                bits(2, 7),
                                bits(3, 4),
                                bits(kZaptorCheckHeld, 4),
                                gap(74000)};
constexpr Item kZaptorReleased[] = {mark(8 * kZaptorUnit),
                                    space(6 * kZaptorUnit),
                                    mark(2 * kZaptorUnit),
                                    bits(0, 8),
                                    constant(1, 1),
                                    bits(1, 7),
                                    constant(0, 1),
                                    bits(2, 7),
                                    bits(3, 4),
                                    bits(kZaptorCheckReleased, 4),
                                    gap(74000)};

// CanalSatLD: {56k,320,msb}<-1,1|1,-1>(T=0,(1,-1,D:7,S:6,T:1,0:1,F:6,~F:1,
// -85m,T=1)+): T is 0 in the first frame of a press and 1 in the repeats
// (IRP CanalSatLD).
constexpr int kCanalSatUnit = 320;
constexpr FieldInfo kCanalSatFields[] = {{"D", 7}, {"S", 6}, {"F", 6}};
constexpr Item kCanalSatFirst[] = {mark(kCanalSatUnit), space(kCanalSatUnit), bits(0, 7),
                                   bits(1, 6),          constant(0, 1),       constant(0, 1),
                                   bits(2, 6),          inverted(2, 1),       gap(85000)};
constexpr Item kCanalSatRepeat[] = {mark(kCanalSatUnit), space(kCanalSatUnit), bits(0, 7),
                                    bits(1, 6),          constant(1, 1),       constant(0, 1),
                                    bits(2, 6),          inverted(2, 1),       gap(85000)};

// NRC17: {38k,500}<-1,1|1,-1>(1,-5,1:1,254:8,255:8,-28,(1,-5,1:1,F:8,D:8,
// -220)*,1,-5,1:1,254:8,255:8,-200): a start frame, the code frame while
// held, a stop frame on release (IRP NRC17).
constexpr int kNrcUnit = 500;
constexpr FieldInfo kNrc17Fields[] = {{"D", 8}, {"F", 8}};
constexpr Item kNrc17Start[] = {mark(kNrcUnit),   space(5 * kNrcUnit), constant(1, 1),
                                constant(254, 8), constant(255, 8),    gap(28 * kNrcUnit)};
constexpr Item kNrc17Code[] = {mark(kNrcUnit), space(5 * kNrcUnit), constant(1, 1),
                               bits(1, 8),     bits(0, 8),          gap(220 * kNrcUnit)};
constexpr Item kNrc17Stop[] = {mark(kNrcUnit),   space(5 * kNrcUnit), constant(1, 1),
                               constant(254, 8), constant(255, 8),    gap(200 * kNrcUnit)};

// NRC16: {38k,500}<-1,1|1,-1>(1,-5,1:1,254:8,127:7,-15m,(1,-5,1:1,F:8,D:7,
// -110m)+,1,-5,1:1,254:8,127:7,-15m) (IRP NRC16).
constexpr FieldInfo kNrc16Fields[] = {{"D", 7}, {"F", 8}};
constexpr Item kNrc16StartStop[] = {mark(kNrcUnit),   space(5 * kNrcUnit), constant(1, 1),
                                    constant(254, 8), constant(127, 7),    gap(15000)};
constexpr Item kNrc16Code[] = {mark(kNrcUnit), space(5 * kNrcUnit), constant(1, 1),
                               bits(1, 8),     bits(0, 7),          gap(110000)};

// RECS80: {38k,158,msb}<1,-31|1,-47>(1:1,T:1,D:3,F:6,1,-45m)*, T advanced
// per press (IRP RECS80-0045, which RECS80 names).
constexpr int kRecsUnit = 158;
constexpr FieldInfo kRecsFields[] = {{"D", 3}, {"F", 6}};
constexpr int kRecsToggle = 2;
constexpr Item kRecsFrame[] = {constant(1, 1), bits(kRecsToggle, 1), bits(0, 3),
                               bits(1, 6),     mark(kRecsUnit),      gap(45000)};

} // namespace

constinit const Row kBlaupunkt{
    .info = {ProtocolId::Blaupunkt, "blaupunkt", "Blaupunkt", 30300, 0, 0, 0, 0, 1, kBlaupunktFields},
    .coding = biphase(kBlaupunktUnit, true),
    .intro = kBlaupunktStart,
    .repeat = kBlaupunktCode,
    .ending = kBlaupunktStart,
    .tolerance = unitTolerance(kBlaupunktUnit),
};

constinit const Row kRc6M{
    .info = {ProtocolId::Rc6M, "rc6-m", "RC6-M-32", 36000, 0, 0, 0, 0, 2, kRc6MFields},
    .coding = biphase(kRc6Unit, true),
    .wideCoding = biphase(2 * kRc6Unit, true),
    .msbFirst = true,
    .repeat = kRc6MFrame,
    .toggleSlot = kRc6MToggle,
    .tolerance = unitTolerance(kRc6Unit),
};

constinit const Row kRc6M28{
    .info = {ProtocolId::Rc6M28, "rc6-m-28", "RC6-M-28", 36000, 0, 0, 0, 0, 2, kRc6M28Fields},
    .coding = biphase(kRc6Unit, true),
    .wideCoding = biphase(2 * kRc6Unit, true),
    .msbFirst = true,
    .repeat = kRc6M28Frame,
    .toggleSlot = kRc6M28Toggle,
    .tolerance = unitTolerance(kRc6Unit),
};

constinit const Row kMce{
    .info = {ProtocolId::Mce, "mce", "MCE", 36000, 0, 0, 0, 0, 2, kMceFields},
    .coding = biphase(kRc6Unit, true),
    .msbFirst = true,
    .repeat = kMceFrame,
    .toggleSlot = kMceToggle,
    .tolerance = unitTolerance(kRc6Unit),
};

constinit const Row kTdc38{
    .info = {ProtocolId::Tdc38, "tdc-38", "TDC-38", 38000, 0, 0, 0, 0, 1, kTdcFields},
    .coding = biphase(kTdcUnit, true),
    .msbFirst = true,
    .repeat = kTdcFrame,
    .tolerance = unitTolerance(kTdcUnit),
};

constinit const Row kZaptor{
    .info = {ProtocolId::Zaptor, "zaptor", "Zaptor-36", 36000, 0, 0, 0, 0, 1, kZaptorFields},
    .coding = biphase(kZaptorUnit, true),
    .msbFirst = true,
    .repeat = kZaptorHeld,
    .ending = kZaptorReleased,
    .derivedSlots = 1u << kZaptorCheckHeld | 1u << kZaptorCheckReleased,
    .derive = deriveZaptor,
    .tolerance = unitTolerance(kZaptorUnit),
    .leastGapPercent = kZaptorLeastGapPercent,
};

constinit const Row kCanalSatLd{
    .info = {ProtocolId::CanalSatLd, "canalsatld", "CanalSatLD", 56000, 0, 0, 0, 0, 1, kCanalSatFields},
    .coding = biphase(kCanalSatUnit, true),
    .msbFirst = true,
    .intro = kCanalSatFirst,
    .repeat = kCanalSatRepeat,
    // A short press sends the first frame alone.
    .leastRepeats = 0,
    .tolerance = unitTolerance(kCanalSatUnit),
};

constinit const Row kNrc17{
    .info = {ProtocolId::Nrc17, "nrc17", "NRC17", 38000, 0, 0, 0, 0, 1, kNrc17Fields},
    .coding = biphase(kNrcUnit, true),
    .intro = kNrc17Start,
    .repeat = kNrc17Code,
    .ending = kNrc17Stop,
    .tolerance = unitTolerance(kNrcUnit),
};

constinit const Row kNrc16{
    .info = {ProtocolId::Nrc16, "nrc16", "NRC16", 38000, 0, 0, 0, 0, 1, kNrc16Fields},
    .coding = biphase(kNrcUnit, true),
    .intro = kNrc16StartStop,
    .repeat = kNrc16Code,
    .ending = kNrc16StartStop,
    .tolerance = unitTolerance(kNrcUnit),
};

constinit const Row kRecs80{
    .info = {ProtocolId::Recs80, "recs80", "RECS80", 38000, 0, 0, 0, 0, 2, kRecsFields},
    .coding = pulseDistance(kRecsUnit, 31 * kRecsUnit, 47 * kRecsUnit),
    .msbFirst = true,
    .repeat = kRecsFrame,
    .toggleSlot = kRecsToggle,
    .tolerance = unitTolerance(kRecsUnit),
};

} // namespace ircodec::shape
