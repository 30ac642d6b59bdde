// Protocols of one bit per symbol without a leader, or with a leader of
// their own (pulse-width, pulse-position and pulse-distance rows of the
// symbols group).
#include "rows.h"

#include "coding.h"

namespace ircodec::shape {

namespace {

// F12x: {37.9k,422}<1,-3|3,-1>((D:3,S:1,F:8,-16)*,(D:3,S:1,E:8,-16))
// (IRP F12x). Frames of F while held, one of E on release; a capture that
// stops before the release frame gives E = F (endingMayBeLastRepeat).
constexpr int kF12xUnit = 422;
constexpr FieldInfo kF12xFields[] = {{"D", 3}, {"S", 1}, {"F", 8}, {"E", 8}};
constexpr Item kF12xHeld[] = {bits(0, 3), bits(1, 1), bits(2, 8), gap(16 * kF12xUnit)};
constexpr Item kF12xRelease[] = {bits(0, 3), bits(1, 1), bits(3, 8), gap(16 * kF12xUnit)};

// PCTV: {38.4k,832}<-1|1>(2,-8,1,D:8,F:8,2,-100m) [D:0..255,F:0..255]
// (IRP PCTV): a bit is one unit without or with the carrier.
constexpr int kPctvUnit = 832;
constexpr FieldInfo kPctvFields[] = {{"D", 8}, {"F", 8}};
constexpr Item kPctvFrame[] = {mark(2 * kPctvUnit), space(8 * kPctvUnit), mark(kPctvUnit), bits(0, 8),
                               bits(1, 8),          mark(2 * kPctvUnit),  gap(100000)};

} // namespace

constinit const Row kF12x{
    .info = {ProtocolId::F12x, "f12x", "F12x", 37900, 0, 0, 0, 0, 1, kF12xFields},
    .coding = {2, {Symbol{kF12xUnit, -3 * kF12xUnit}, Symbol{3 * kF12xUnit, -kF12xUnit}}},
    .repeat = kF12xHeld,
    .ending = kF12xRelease,
    .endingMayBeLastRepeat = true,
    .tolerance = unitTolerance(kF12xUnit),
};

constinit const Row kPctv{
    .info = {ProtocolId::Pctv, "pctv", "PCTV", 38400, 0, 0, 0, 0, 1, kPctvFields},
    .coding = {2, {Symbol{-kPctvUnit}, Symbol{kPctvUnit}}},
    .repeat = kPctvFrame,
    .tolerance = unitTolerance(kPctvUnit),
};

} // namespace ircodec::shape
