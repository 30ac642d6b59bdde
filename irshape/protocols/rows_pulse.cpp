// Pulse-distance and pulse-width protocols of other shapes than NEC's.
#include "rows.h"

#include "coding.h"

namespace ircodec::shape {

namespace {

// Bose: {38.0k,500,msb}<1,-1|1,-3>(2,-3,F:8,~F:8,1,-50m)* (IRP Bose).
constexpr int kBoseUnit = 500;
constexpr FieldInfo kBoseFields[] = {{"F", 8}};
constexpr Item kBoseFrame[] = {mark(2 * kBoseUnit), space(3 * kBoseUnit), bits(0, 8),
                               inverted(0, 8),      mark(kBoseUnit),      gap(50000)};

// Dyson: {38k,780}<1,-1|1,-2>(3,-1,D:7,F:6,T:-2,1,-100m,3,-1,D:7,F:6,T:-2,
// 1,-60m,(3,-1,1:1,1,-60m)*,T=(T+1)%3): two frames, then a short one while
// held; T counts presses 0, 1, 2 (IRP Dyson).
constexpr int kDysonUnit = 780;
constexpr FieldInfo kDysonFields[] = {{"D", 7}, {"F", 6}};
constexpr int kDysonToggle = 2;
constexpr Item kDysonIntro[] = {
    mark(3 * kDysonUnit), space(kDysonUnit), bits(0, 7), bits(1, 6), reversedBits(kDysonToggle, 2),
    mark(kDysonUnit),     gap(100000),       mark(3 * kDysonUnit), space(kDysonUnit), bits(0, 7),
    bits(1, 6),           reversedBits(kDysonToggle, 2), mark(kDysonUnit), gap(60000)};
constexpr Item kDysonRepeat[] = {mark(3 * kDysonUnit), space(kDysonUnit), constant(1, 1), mark(kDysonUnit),
                                 gap(60000)};

} // namespace

constinit const Row kBose{
    .info = {ProtocolId::Bose, "bose", "Bose", 38000, 0, 0, 0, 0, 1, kBoseFields},
    .coding = pulseDistance(kBoseUnit, kBoseUnit, 3 * kBoseUnit),
    .msbFirst = true,
    .repeat = kBoseFrame,
    .tolerance = unitTolerance(kBoseUnit),
};

constinit const Row kDyson{
    .info = {ProtocolId::Dyson, "dyson", "Dyson", 38000, 0, 0, 0, 0, 3, kDysonFields},
    .coding = pulseDistance(kDysonUnit, kDysonUnit, 2 * kDysonUnit),
    .intro = kDysonIntro,
    .repeat = kDysonRepeat,
    .leastRepeats = 0,
    .toggleSlot = kDysonToggle,
    .tolerance = unitTolerance(kDysonUnit),
};

} // namespace ircodec::shape
