// Pulse-distance and pulse-width protocols of other shapes than NEC's.
#include "rows.h"

#include "coding.h"

namespace ircodec::shape {

namespace {

// Bose: {38.0k,500,msb}<1,-1|1,-3>(2,-3,F:8,~F:8,1,-50m)* (IRP Bose).
constexpr int kBoseUnit = 500;
constexpr FieldInfo kBoseFields[] = {{"F", 8}};
// F goes out most significant bit first (the row sets msbFirst), followed by its complement, so a
// frame carries 8 ones and 8 zeros in the 16 data bits whatever F is.
constexpr Item kBoseFrame[] = {mark(2 * kBoseUnit), space(3 * kBoseUnit), bits(0, 8),
                               inverted(0, 8),      mark(kBoseUnit),      gap(50000)};

// Dyson: {38k,780}<1,-1|1,-2>(3,-1,D:7,F:6,T:-2,1,-100m,3,-1,D:7,F:6,T:-2,
// 1,-60m,(3,-1,1:1,1,-60m)*,T=(T+1)%3): two frames, then a short one while
// held; T counts presses 0, 1, 2 (IRP Dyson).
constexpr int kDysonUnit = 780;
constexpr FieldInfo kDysonFields[] = {{"D", 7}, {"F", 6}};
// The press counter T lives in slot 2, after D and F; the row names this slot as its toggle, and
// its value steps through 0, 1 and 2.
constexpr int kDysonToggle = 2;
// Both full frames sit in one intro so that they always go out together: the first is followed by
// 100 ms, the second by 60 ms. T is written with reversedBits as in the IRP's T:-2.
constexpr Item kDysonIntro[] = {mark(3 * kDysonUnit),
                                space(kDysonUnit),
                                bits(0, 7),
                                bits(1, 6),
                                reversedBits(kDysonToggle, 2),
                                mark(kDysonUnit),
                                gap(100000),
                                mark(3 * kDysonUnit),
                                space(kDysonUnit),
                                bits(0, 7),
                                bits(1, 6),
                                reversedBits(kDysonToggle, 2),
                                mark(kDysonUnit),
                                gap(60000)};
// While the key is held, only the leader, a single constant one bit and the stop mark are sent,
// each followed by 60 ms.
constexpr Item kDysonRepeat[] = {mark(3 * kDysonUnit), space(kDysonUnit), constant(1, 1), mark(kDysonUnit), gap(60000)};

// Samsung36: {37.9k,560,33%}<1,-1|1,-3>(4500u,-4500u,D:8,S:8,1,-9,E:4,F:8,
// ~F:8,1,^108m)*: a 16-bit address, a stop mark and 9-unit pause, then
// E, F and ~F (IRP Samsung36).
constexpr int kSamsung36Unit = 560;
// The leader is given in microseconds, not units, because 4500 µs is not a whole number of 560 µs
// units.
constexpr int kSamsung36LeaderUs = 4500;
constexpr FieldInfo kSamsung36Fields[] = {{"D", 8}, {"S", 8}, {"F", 8}, {"E", 4}};
// E, in slot 3, goes out before F, in slot 2, so the order on the wire differs from the field
// list. extent sets 108 ms from the start of one frame to the start of the next.
constexpr Item kSamsung36Frame[] = {mark(kSamsung36LeaderUs), space(kSamsung36LeaderUs), bits(0, 8),    bits(1, 8),
                                    mark(kSamsung36Unit),     space(9 * kSamsung36Unit), bits(3, 4),    bits(2, 8),
                                    inverted(2, 8),           mark(kSamsung36Unit),      extent(108000)};

// G.I.Cable: {38.7k,490}<1,-4.5|1,-9>(18,-9,F:8,D:4,C:4,1,-84,(18,-4.5,1,
// -178)*){C = -(D + F:4 + F:4:4)}: one frame, then dittos while held
// (IRP G.I.Cable).
constexpr int kGiUnit = 490;
// 490 * 9 = 4410 divides evenly by 2, so this is exactly 2205 µs. It is a zero's space and also
// the ditto's space.
constexpr int kGiHalfUnits9 = kGiUnit * 9 / 2; // 4.5 units
constexpr FieldInfo kGiFields[] = {{"D", 4}, {"F", 8}};
constexpr int kGiCheck = 2;
// F, in slot 1, is sent before D, in slot 0. The check nibble follows, and the frame ends with 84
// units, which is 41160 µs.
constexpr Item kGiFrame[] = {mark(18 * kGiUnit), space(9 * kGiUnit), bits(1, 8),       bits(0, 4),
                             bits(kGiCheck, 4),  mark(kGiUnit),      gap(84 * kGiUnit)};
// Each ditto is followed by 178 units, which is 87220 µs.
constexpr Item kGiDitto[] = {mark(18 * kGiUnit), space(kGiHalfUnits9), mark(kGiUnit), gap(178 * kGiUnit)};

void giCheck(Slots &s)
{
    // Subtracting from 0 and masking with 15 gives the negated sum modulo 16. For example, D=3 and
    // F=0x25 give 3+5+2=10, and (0-10)&15 = 6.
    s[kGiCheck] = (0 - (s[0] + (s[1] & 0xF) + (s[1] >> 4))) & 0xF;
}

// Samsung-SMT-G: {38.5k,497,msb}<1,-1|1,-3>(4497u,-4497u,D:16,1,-4497u,S:4,
// F:16,1,^120m)* (IRP Samsung-SMT-G).
constexpr int kSmtUnit = 497;
constexpr int kSmtLeaderUs = 4497;
constexpr FieldInfo kSmtFields[] = {{"D", 16}, {"S", 4}, {"F", 16}};
// The 16-bit D is followed by a stop mark and a second leader-length space, then the 4-bit S and
// the 16-bit F. Everything is sent most significant bit first, and a frame starts every 120 ms.
constexpr Item kSmtFrame[] = {mark(kSmtLeaderUs), space(kSmtLeaderUs), bits(0, 16),
                              mark(kSmtUnit),     space(kSmtLeaderUs), bits(1, 4),
                              bits(2, 16),        mark(kSmtUnit),      extent(120000)};

// SharpDVD: {38k,400}<1,-1|1,-3>(8,-4,170:8,90:8,15:4,D:4,S:8,F:8,E:4,C:4,1,
// -48)*{C = D ^ S:4:0 ^ S:4:4 ^ F:4:0 ^ F:4:4 ^ E:4}: a Kaseikyo frame of
// Sharp's maker code 5AAAh (IRP SharpDVD).
constexpr int kSharpDvdUnit = 400;
constexpr FieldInfo kSharpDvdFields[] = {{"D", 4}, {"S", 8}, {"F", 8}, {"E", 4}};
constexpr int kSharpDvdCheck = 4;
constexpr Item kSharpDvdFrame[] = {mark(8 * kSharpDvdUnit),
                                   space(4 * kSharpDvdUnit),
                                   constant(170, 8),
                                   constant(90, 8),
                                   constant(15, 4),
                                   bits(0, 4),
                                   bits(1, 8),
                                   bits(2, 8),
                                   bits(3, 4),
                                   bits(kSharpDvdCheck, 4),
                                   mark(kSharpDvdUnit),
                                   gap(48 * kSharpDvdUnit)};

void sharpDvdCheck(Slots &s)
{
    // XOR-ing a byte with itself shifted right by 4 and keeping the low 4 bits yields its low
    // nibble XOR its high nibble. For example, D=1, S=0x23, F=0x45, E=6 give 1^3^2^5^4^6 = 7.
    s[kSharpDvdCheck] = (s[0] ^ s[1] ^ (s[1] >> 4) ^ s[2] ^ (s[2] >> 4) ^ s[3]) & 0xF;
}

// Panasonic_Old: {57.6k,833}<1,-1|1,-3>(4,-4,D:5,F:6,~D:5,~F:6,1,-44m)*
// (IRP Panasonic_Old).
constexpr int kPanasonicOldUnit = 833;
constexpr FieldInfo kPanasonicOldFields[] = {{"D", 5}, {"F", 6}};
// D and F are sent first, then their complements in the same order, so each frame carries 11 ones
// and 11 zeros.
constexpr Item kPanasonicOldFrame[] = {mark(4 * kPanasonicOldUnit),
                                       space(4 * kPanasonicOldUnit),
                                       bits(0, 5),
                                       bits(1, 6),
                                       inverted(0, 5),
                                       inverted(1, 6),
                                       mark(kPanasonicOldUnit),
                                       gap(44000)};

// Emerson: {36.7k,872}<1,-1|1,-3>(4,-4,D:6,F:6,~D:6,~F:6,1,-39)* (IRP Emerson).
constexpr int kEmersonUnit = 872;
constexpr FieldInfo kEmersonFields[] = {{"D", 6}, {"F", 6}};
// The layout matches Panasonic_Old with a 6-bit D. The closing gap is 39 units, which is 34008 µs.
constexpr Item kEmersonFrame[] = {
    mark(4 * kEmersonUnit), space(4 * kEmersonUnit), bits(0, 6),         bits(1, 6),
    inverted(0, 6),         inverted(1, 6),          mark(kEmersonUnit), gap(39 * kEmersonUnit)};

// PaceMSS: {38k,630,msb}<1,-7|1,-11>(1,-5,1,-5,T:1,D:1,F:8,1,^120m)*
// [D:0..1,F:0..255,T:0..1] (IRP PaceMSS).
constexpr int kPaceUnit = 630;
constexpr FieldInfo kPaceFields[] = {{"D", 1}, {"F", 8}, {"T", 1}};
// T, in slot 2, is sent first, then D and F, all after two one-unit marks that are each followed
// by 5 units of space.
constexpr Item kPaceFrame[] = {mark(kPaceUnit), space(5 * kPaceUnit), mark(kPaceUnit), space(5 * kPaceUnit), bits(2, 1),
                               bits(0, 1),      bits(1, 8),           mark(kPaceUnit), extent(120000)};

// Akai: {38k,289}<1,-2.6|1,-6.3>(D:3,F:7,1,^25.3m)*: no leader (IRP Akai).
// A frame of ones leaves under 4 ms to the next; its longest space inside
// is a one's 1.8 ms.
constexpr int kAkaiUnit = 289;
// 289 * 26 / 10 truncates to 751 µs, and the one's space of 289 * 63 / 10 truncates to 1820 µs.
constexpr int kAkaiZeroSpaceUs = kAkaiUnit * 26 / 10;
constexpr int kAkaiOneSpaceUs = kAkaiUnit * 63 / 10;
constexpr FieldInfo kAkaiFields[] = {{"D", 3}, {"F", 7}};
// With no leader, the first bit's mark opens the frame. Frames start every 25.3 ms.
constexpr Item kAkaiFrame[] = {bits(0, 3), bits(1, 7), mark(kAkaiUnit), extent(25300)};
// With all ten bits set, the frame runs 10 * (289+1820) + 289 = 21379 µs, which leaves 3921 µs
// before the next frame. 3000 µs sits between that and the 1820 µs longest space inside a frame.
constexpr int kAkaiFrameGapUs = 3000;

// Mitsubishi: {32.6k,300}<1,-3|1,-7>(D:8,F:8,1,-80)*: no leader
// (IRP Mitsubishi).
constexpr int kMitsubishiUnit = 300;
constexpr FieldInfo kMitsubishiFields[] = {{"D", 8}, {"F", 8}};
// Without a leader, the first bit's mark begins the frame. The closing gap is 80 units, which is
// 24000 µs.
constexpr Item kMitsubishiFrame[] = {bits(0, 8), bits(1, 8), mark(kMitsubishiUnit), gap(80 * kMitsubishiUnit)};

// SIM2: {38.8k,400}<3,-3|3,-7>(6,-7,D:8,F:8,3,^115m)[D:0..255=236,F:0..255]
// (IRP SIM2). The definition gives the frame once; a held key sends it
// again each 115 ms.
constexpr int kSim2Unit = 400;
constexpr FieldInfo kSim2Fields[] = {{"D", 8}, {"F", 8}};
// Both the final mark and the bit marks are 3 units, which is 1200 µs. A frame starts every 115
// ms.
constexpr Item kSim2Frame[] = {mark(6 * kSim2Unit), space(7 * kSim2Unit), bits(0, 8),
                               bits(1, 8),          mark(3 * kSim2Unit),  extent(115000)};

} // namespace

constinit const Row kBose{
    .info = {ProtocolId::Bose, "bose", "Bose", 38000, 0, 0, 0, 0, 1, kBoseFields},
    .coding = pulseDistance(kBoseUnit, kBoseUnit, 3 * kBoseUnit),
    .msbFirst = true,
    .repeat = kBoseFrame,
    .tolerance = unitTolerance(kBoseUnit),
};

// The three values T can take match the 3 given here, where rows without a toggle give 1.
// leastRepeats = 0 lets a short press send the two intro frames alone.
constinit const Row kDyson{
    .info = {ProtocolId::Dyson, "dyson", "Dyson", 38000, 0, 0, 0, 0, 3, kDysonFields},
    .coding = pulseDistance(kDysonUnit, kDysonUnit, 2 * kDysonUnit),
    .intro = kDysonIntro,
    .repeat = kDysonRepeat,
    .leastRepeats = 0,
    .toggleSlot = kDysonToggle,
    .tolerance = unitTolerance(kDysonUnit),
};

constinit const Row kSamsung36{
    .info = {ProtocolId::Samsung36, "samsung36", "Samsung36", 37900, 0, 0, 0, 0, 1, kSamsung36Fields},
    .coding = pulseDistance(kSamsung36Unit, kSamsung36Unit, 3 * kSamsung36Unit),
    .repeat = kSamsung36Frame,
    .tolerance = unitTolerance(kSamsung36Unit),
};

// The zero's space is 4.5 units and the one's is 9. leastRepeats = 0 accepts a single frame with
// no dittos after it.
constinit const Row kGiCable{
    .info = {ProtocolId::GiCable, "gi-cable", "G.I.Cable", 38700, 0, 0, 0, 0, 1, kGiFields},
    .coding = pulseDistance(kGiUnit, kGiHalfUnits9, 9 * kGiUnit),
    .intro = kGiFrame,
    .repeat = kGiDitto,
    .leastRepeats = 0,
    .derivedSlots = 1u << kGiCheck,
    .derive = giCheck,
    .tolerance = unitTolerance(kGiUnit),
};

constinit const Row kSamsungSmtG{
    .info = {ProtocolId::SamsungSmtG, "samsung-smt-g", "Samsung-SMT-G", 38500, 0, 0, 0, 0, 1, kSmtFields},
    .coding = pulseDistance(kSmtUnit, kSmtUnit, 3 * kSmtUnit),
    .msbFirst = true,
    .repeat = kSmtFrame,
    .tolerance = unitTolerance(kSmtUnit),
};

constinit const Row kSharpDvd{
    .info = {ProtocolId::SharpDvd, "sharpdvd", "SharpDVD", 38000, 0, 0, 0, 0, 1, kSharpDvdFields},
    .coding = pulseDistance(kSharpDvdUnit, kSharpDvdUnit, 3 * kSharpDvdUnit),
    .repeat = kSharpDvdFrame,
    .derivedSlots = 1u << kSharpDvdCheck,
    .derive = sharpDvdCheck,
    .tolerance = unitTolerance(kSharpDvdUnit),
};

constinit const Row kPanasonicOld{
    .info = {ProtocolId::PanasonicOld, "panasonic-old", "Panasonic_Old", 57600, 0, 0, 0, 0, 1, kPanasonicOldFields},
    .coding = pulseDistance(kPanasonicOldUnit, kPanasonicOldUnit, 3 * kPanasonicOldUnit),
    .repeat = kPanasonicOldFrame,
    .tolerance = unitTolerance(kPanasonicOldUnit),
};

constinit const Row kEmerson{
    .info = {ProtocolId::Emerson, "emerson", "Emerson", 36700, 0, 0, 0, 0, 1, kEmersonFields},
    .coding = pulseDistance(kEmersonUnit, kEmersonUnit, 3 * kEmersonUnit),
    .repeat = kEmersonFrame,
    .tolerance = unitTolerance(kEmersonUnit),
};

// A zero is a mark followed by 7 units of space, and a one is followed by 11.
constinit const Row kPaceMss{
    .info = {ProtocolId::PaceMss, "pacemss", "PaceMSS", 38000, 0, 0, 0, 0, 1, kPaceFields},
    .coding = pulseDistance(kPaceUnit, 7 * kPaceUnit, 11 * kPaceUnit),
    .msbFirst = true,
    .repeat = kPaceFrame,
    .tolerance = unitTolerance(kPaceUnit),
};

// frameGapUs separates frames at any space longer than 3 ms, since the extent leaves less than 4
// ms between Akai frames.
constinit const Row kAkai{
    .info = {ProtocolId::Akai, "akai", "Akai", 38000, 0, 0, 0, 0, 1, kAkaiFields},
    .coding = pulseDistance(kAkaiUnit, kAkaiZeroSpaceUs, kAkaiOneSpaceUs),
    .repeat = kAkaiFrame,
    .tolerance = unitTolerance(kAkaiUnit),
    .frameGapUs = kAkaiFrameGapUs,
};

constinit const Row kMitsubishi{
    .info = {ProtocolId::Mitsubishi, "mitsubishi", "Mitsubishi", 32600, 0, 0, 0, 0, 1, kMitsubishiFields},
    .coding = pulseDistance(kMitsubishiUnit, 3 * kMitsubishiUnit, 7 * kMitsubishiUnit),
    .repeat = kMitsubishiFrame,
    .tolerance = unitTolerance(kMitsubishiUnit),
};

constinit const Row kSim2{
    .info = {ProtocolId::Sim2, "sim2", "SIM2", 38800, 0, 0, 0, 0, 1, kSim2Fields},
    .coding = pulseDistance(3 * kSim2Unit, 3 * kSim2Unit, 7 * kSim2Unit),
    .repeat = kSim2Frame,
    .tolerance = unitTolerance(kSim2Unit),
};

} // namespace ircodec::shape
