// Protocols whose symbols carry two bits each.
#include "rows.h"

#include "coding.h"

namespace ircodec::shape {

namespace {

// DirecTV: {40k,600,msb}<1,-1|1,-2|2,-1|2,-2>([10][5],-2,D:4,F:8,C:4,1,-50)+
// {C=7*(F:2:6)+5*(F:2:4)+3*(F:2:2)+(F:2)}: a 10-unit leader on the first
// frame, 5 units on repeats (IRP DirecTV).
constexpr int kDirecTvUnit = 600;
constexpr FieldInfo kDirecTvFields[] = {{"D", 4}, {"F", 8}};
constexpr int kDirecTvCheck = 2;
constexpr Item kDirecTvFirst[] = {mark(10 * kDirecTvUnit), space(2 * kDirecTvUnit), bits(0, 4),
                                  bits(1, 8),              bits(kDirecTvCheck, 4),  mark(kDirecTvUnit),
                                  gap(50 * kDirecTvUnit)};
constexpr Item kDirecTvRepeat[] = {mark(5 * kDirecTvUnit), space(2 * kDirecTvUnit), bits(0, 4),
                                   bits(1, 8),             bits(kDirecTvCheck, 4),  mark(kDirecTvUnit),
                                   gap(50 * kDirecTvUnit)};

void direcTvCheck(Slots &s)
{
    const std::uint64_t f = s[1];
    s[kDirecTvCheck] = (7 * (f >> 6 & 3) + 5 * (f >> 4 & 3) + 3 * (f >> 2 & 3) + (f & 3)) & 15;
}

constexpr int u = kDirecTvUnit;

} // namespace

constinit const Row kDirecTv{
    .info = {ProtocolId::DirecTv, "directv", "DirecTV", 40000, 0, 0, 0, 0, 1, kDirecTvFields},
    .coding = {4, {Symbol{u, -u}, Symbol{u, -2 * u}, Symbol{2 * u, -u}, Symbol{2 * u, -2 * u}}},
    .msbFirst = true,
    .intro = kDirecTvFirst,
    .repeat = kDirecTvRepeat,
    .leastRepeats = 0,
    .derivedSlots = 1u << kDirecTvCheck,
    .derive = direcTvCheck,
    .tolerance = unitTolerance(kDirecTvUnit),
};

} // namespace ircodec::shape
