// Protocols of NEC's shape: a 16-unit leader mark, an 8-unit space, then
// pulse-distance bits of 564 µs (one unit mark, one or three units space),
// least significant first, and a stop mark.
#include "rows.h"

#include "coding.h"

#include <bit>

namespace ircodec::shape {

namespace {

constexpr int kUnit = 564;
constexpr BitCoding kCoding = pulseDistance(kUnit, kUnit, 3 * kUnit);
constexpr Tolerance kTolerance = unitTolerance(kUnit);

constexpr FieldInfo kDF[] = {{"D", 8}, {"F", 8}};

// Pioneer's remotes time NEC's frame by their 40 kHz carrier: NEC's unit is
// 21 1/3 periods of its 37.9 kHz carrier, the same count of 25 µs periods
// is 533 µs, and a two-part frame then takes 64 of its 90 ms period.
constexpr int kPioneerUnit = 533;
constexpr BitCoding kPioneerCoding = pulseDistance(kPioneerUnit, kPioneerUnit, 3 * kPioneerUnit);
constexpr FieldInfo kDSF[] = {{"D", 8}, {"S", 8}, {"F", 8}};

// Pioneer: {40k,564}<1,-1|1,-3>(16,-8,D:8,S:8,F:8,~F:8,1,^108m)* with S = ~D;
// device numbers 160 to 175 (IRP Pioneer; protocols.md).
constexpr Item kPioneerFrame[] = {
    mark(16 * kPioneerUnit), space(8 * kPioneerUnit), bits(0, 8),    inverted(0, 8), bits(1, 8),
    inverted(1, 8),          mark(kPioneerUnit),      extent(108000)};

bool pioneerDevice(const Slots &s, const Slots &known)
{
    return (known[0] & 0xFF) != 0xFF || (s[0] >= 0xA0 && s[0] <= 0xAF);
}

// Pioneer's two-part codes: {40k,564}(16,-8,D0:8,~D0:8,F0:8,~F0:8,1,^90m,
// (16,-8,D:8,~D:8,F:8,~F:8,1,^90m)+): a first frame, then a second one
// repeated (IRP Pioneer-2Part); many remotes repeat the pair instead.
constexpr FieldInfo kTwoPartFields[] = {{"D0", 8}, {"F0", 8}, {"D", 8}, {"F", 8}};
constexpr Item kTwoPartFirst[] = {
    mark(16 * kPioneerUnit), space(8 * kPioneerUnit), bits(0, 8),   inverted(0, 8), bits(1, 8),
    inverted(1, 8),          mark(kPioneerUnit),      extent(90000)};
constexpr Item kTwoPartSecond[] = {
    mark(16 * kPioneerUnit), space(8 * kPioneerUnit), bits(2, 8),   inverted(2, 8), bits(3, 8),
    inverted(3, 8),          mark(kPioneerUnit),      extent(90000)};

bool twoDifferentParts(const Slots &s, const Slots &known)
{
    const bool allRead = (known[2] & known[3] & 0xFF) == 0xFF;
    return pioneerDevice(s, known) && (!allRead || s[0] != s[2] || s[1] != s[3]);
}

// NEC2: {38.4k,564}(16,-8,D:8,S:8,F:8,~F:8,1,^108m)*: NEC whose held key
// repeats the whole frame (IRP NEC2).
constexpr Item kNec2Frame[] = {mark(16 * kUnit), space(8 * kUnit), bits(0, 8),  bits(1, 8),
                               bits(2, 8),       inverted(2, 8),   mark(kUnit), extent(108000)};

// 48-NEC and 48-NEC1: {38.4k,564}<1,-1|1,-3>(16,-8,D:8,S:8,F:8,~F:8,E:8,~E:8,
// 1,^108m,(16,-4,1,^108m)*): NEC's frame with a second command byte E and
// its complement; 48-NEC1 sends dittos while held, 48-NEC the frame alone
// (IRP 48-NEC, 48-NEC1).
constexpr FieldInfo kDSFE[] = {{"D", 8}, {"S", 8}, {"F", 8}, {"E", 8}};
constexpr Item kNec48Frame[] = {mark(16 * kUnit), space(8 * kUnit), bits(0, 8),     bits(1, 8),  bits(2, 8),
                                inverted(2, 8),   bits(3, 8),       inverted(3, 8), mark(kUnit), extent(108000)};
constexpr Item kDitto[] = {mark(16 * kUnit), space(4 * kUnit), mark(kUnit), extent(108000)};

// 48 bits fill up to 104 ms of the 108: codes whose frame leaves less than
// the 6 ms that part frames in a capture are not taken. F and E with their
// complements carry 16 ones; the frame is 121 units and 2 more per one.
constexpr int kNec48MostOnes = ((108000 - 6000) / kUnit - 121) / 2;

bool nec48Gap(const Slots &s, const Slots &known)
{
    return std::popcount(s[0] & known[0]) + std::popcount(s[1] & known[1]) + 16 <= kNec48MostOnes;
}

// NECx (NECx2): {38.4k,564}<1,-1|1,-3>(8,-8,D:8,S:8,F:8,~F:8,1,^108m)*:
// NEC's frame after an 8-unit leader mark, the whole frame repeated
// (IRP NECx2).
constexpr Item kNecxFrame[] = {mark(8 * kUnit), space(8 * kUnit), bits(0, 8),  bits(1, 8),
                               bits(2, 8),      inverted(2, 8),   mark(kUnit), extent(108000)};

// NECx-f16: {38.4k,564}<1,-1|1,-3>(8,-8,D:8,S:8,F:8,E:8,1,^108m)*: NECx
// whose fourth byte is no complement (IRP NECx-f16).
constexpr Item kNecxF16Frame[] = {mark(8 * kUnit), space(8 * kUnit), bits(0, 8),  bits(1, 8),
                                  bits(2, 8),      bits(3, 8),       mark(kUnit), extent(108000)};

// NECx1: {38.4k,564}<1,-1|1,-3>(8,-8,D:8,S:8,F:8,~F:8,1,^108m,(8,-8,D:1,1,
// ^108m)*) [D:0..255,S:0..255=255-D,F:0..255] (IRP NECx1): NECx's frame,
// then a short frame while held. Its bit is the complement of D's lowest,
// as the published timing tables of Samsung32 give it; the IRP writes D:1.
constexpr Item kNecx1Repeat[] = {mark(8 * kUnit), space(8 * kUnit), inverted(0, 1), mark(kUnit), extent(108000)};

// IODATAn: {38k,550}<1,-1|1,-3>(16,-8,x:7,D:7,S:7,y:7,F:8,C:4,1,^108m)*
// {n = F:4 ^ F:4:4 ^ C:4} [D:0..127,S:0..127,F:0..255,C:0..15=0,x:0..127=0,
// y:0..127=0] (IRP IODATAn): 40 bits of NEC's coding at a 550 µs unit,
// no check (n names the remote's class).
constexpr int kIoDataUnit = 550;
constexpr FieldInfo kIoDataFields[] = {{"D", 7}, {"S", 7}, {"F", 8}, {"C", 4}, {"x", 7}, {"y", 7}};
constexpr Item kIoDataFrame[] = {mark(16 * kIoDataUnit),
                                 space(8 * kIoDataUnit),
                                 bits(4, 7),
                                 bits(0, 7),
                                 bits(1, 7),
                                 bits(5, 7),
                                 bits(2, 8),
                                 bits(3, 4),
                                 mark(kIoDataUnit),
                                 extent(108000)};

} // namespace

constinit const Row kPioneer{
    .info = {ProtocolId::Pioneer, "pioneer", "Pioneer", 40000, 0, 0, 0, 0, 1, kDF},
    .coding = kPioneerCoding,
    .repeat = kPioneerFrame,
    .accept = pioneerDevice,
    .tolerance = unitTolerance(kPioneerUnit),
};

constinit const Row kPioneer2Part{
    .info = {ProtocolId::Pioneer2Part, "pioneer-2part", "Pioneer-2Part", 40000, 0, 0, 0, 0, 1, kTwoPartFields},
    .coding = kPioneerCoding,
    .intro = kTwoPartFirst,
    .repeat = kTwoPartSecond,
    .introMayRepeat = true,
    .accept = twoDifferentParts,
    .tolerance = unitTolerance(kPioneerUnit),
};

constinit const Row kNec2{
    .info = {ProtocolId::Nec2, "nec2", "NEC2", 38000, 0, 0, 0, 0, 1, kDSF},
    .coding = kCoding,
    .repeat = kNec2Frame,
    .leastFramesRead = 2,
    .tolerance = kTolerance,
};

constinit const Row kNec48{
    .info = {ProtocolId::Nec48, "nec48", "48-NEC", 38000, 0, 0, 0, 0, 1, kDSFE},
    .coding = kCoding,
    .intro = kNec48Frame,
    .repeat = kDitto,
    .leastRepeats = 0,
    .accept = nec48Gap,
    .tolerance = kTolerance,
};

constinit const Row kNecx{
    .info = {ProtocolId::NecX, "necx", "NECx", 38000, 0, 0, 0, 0, 1, kDSF},
    .coding = kCoding,
    .repeat = kNecxFrame,
    .tolerance = kTolerance,
};

constinit const Row kNecxF16{
    .info = {ProtocolId::NecXF16, "necx-f16", "NECx-f16", 38000, 0, 0, 0, 0, 1, kDSFE},
    .coding = kCoding,
    .repeat = kNecxF16Frame,
    .tolerance = kTolerance,
};

constinit const Row kNecx1{
    .info = {ProtocolId::NecX1, "necx1", "NECx1", 38000, 0, 0, 0, 0, 1, kDSF},
    .coding = kCoding,
    .intro = kNecxFrame,
    .repeat = kNecx1Repeat,
    .leastRepeats = 0,
    .leastFramesRead = 2,
    .tolerance = kTolerance,
};

constinit const Row kIoDataN{
    .info = {ProtocolId::IoDataN, "iodatan", "IODATAn", 38000, 0, 0, 0, 0, 1, kIoDataFields},
    .coding = pulseDistance(kIoDataUnit, kIoDataUnit, 3 * kIoDataUnit),
    .repeat = kIoDataFrame,
    .tolerance = unitTolerance(kIoDataUnit),
};

} // namespace ircodec::shape
