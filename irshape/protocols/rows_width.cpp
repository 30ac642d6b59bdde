// Protocols of one bit per symbol without a leader, or with a leader of
// their own (pulse-width, pulse-position and pulse-distance rows of the
// symbols group).
#include "rows.h"

#include "coding.h"

#include <array>
#include <bit>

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

// Zenith: {40k,520,msb}<1,-10|1,-1,1,-8>(S:1,<1:2|2:2>(F:D),-90m)*
// [D:1..8,S:0..1,F:0..255] (IRP Zenith; Zenith5 is D=5): a bit b of F goes
// out as b then ~b. D, the count of F's bits, picks one row per length.
constexpr int kZenithUnit = 520;
constexpr int kZenithLongest = 8;
constexpr FieldInfo kZenithFields[] = {{"D", 4}, {"S", 1}, {"F", 8}};
constexpr FieldInfo kZenithLengthFields[kZenithLongest][2] = {
    {{"S", 1}, {"F", 1}}, {{"S", 1}, {"F", 2}}, {{"S", 1}, {"F", 3}}, {{"S", 1}, {"F", 4}},
    {{"S", 1}, {"F", 5}}, {{"S", 1}, {"F", 6}}, {{"S", 1}, {"F", 7}}, {{"S", 1}, {"F", 8}}};

template<int N>
constexpr std::array<Item, 2 + 2 * N> zenithFrame()
{
    std::array<Item, 2 + 2 * N> items{};
    items[0] = bits(0, 1);
    for (int k = 0; k < N; ++k) {
        items[std::size_t(1 + 2 * k)] = bits(1, 1, N - 1 - k);
        items[std::size_t(2 + 2 * k)] = inverted(1, 1, N - 1 - k);
    }
    items[std::size_t(1 + 2 * N)] = gap(90000);
    return items;
}

template<int N>
constexpr auto kZenithFrame = zenithFrame<N>();

template<int N>
constexpr Row zenithLength()
{
    return Row{
        .info = {ProtocolId::Zenith, "zenith", "Zenith", 40000, 0, 0, 0, 0, 1, kZenithLengthFields[N - 1]},
        .coding = {2,
                   {Symbol{kZenithUnit, -10 * kZenithUnit},
                    Symbol{kZenithUnit, -kZenithUnit, kZenithUnit, -8 * kZenithUnit}}},
        .msbFirst = true,
        .repeat = kZenithFrame<N>,
        .variantValue = N,
        .tolerance = unitTolerance(kZenithUnit),
    };
}

constinit const Row kZenith1 = zenithLength<1>(), kZenith2 = zenithLength<2>(), kZenith3 = zenithLength<3>(),
                    kZenith4 = zenithLength<4>(), kZenith5 = zenithLength<5>(), kZenith6 = zenithLength<6>(),
                    kZenith7 = zenithLength<7>(), kZenith8 = zenithLength<8>();
constexpr const Row *kZenithLengths[] = {&kZenith5, &kZenith1, &kZenith2, &kZenith3,
                                         &kZenith4, &kZenith6, &kZenith7, &kZenith8};

bool zenithLengthFits(const Slots &s, const Slots & /*known*/)
{
    return s[0] >= 1 && s[0] <= kZenithLongest && s[2] >> s[0] == 0;
}

// Sony8: {40k,600}<1,-1|2,-1>(4,-1,F:8,^45m)[F:0..255] (IRP Sony8): SIRC's
// frame with 8 bits. The definition gives the frame once; a held key sends
// it again each 45 ms, as SIRC's frames go.
constexpr int kSony8Unit = 600;
constexpr FieldInfo kSony8Fields[] = {{"F", 8}};
constexpr Item kSony8Frame[] = {mark(4 * kSony8Unit), space(kSony8Unit), bits(0, 8), extent(45000)};

// F32: {37.9k,422,msb}<1,-3|3,-1>(D:8,S:8,F:8,E:8,-100m)* [D:0..255,
// S:0..255,F:0..255,E:0..255] (IRP F32): F12x's bits, 32 of them.
constexpr int kF32Unit = 422;
constexpr FieldInfo kF32Fields[] = {{"D", 8}, {"S", 8}, {"F", 8}, {"E", 8}};
constexpr Item kF32Frame[] = {bits(0, 8), bits(1, 8), bits(2, 8), bits(3, 8), gap(100000)};

// Lutron: {40k,2300,msb}<-1|1>(255:8,X:24,0:4)*[X:0..0xFFFFFF] (IRP Lutron):
// a bit is one unit without or with the carrier; the eight ones lead in
// (with X's first ones, one mark of 8 to 11 units) and the four zeros part
// the frames. X corrects one wrong bit (the protocol's documentation): six
// groups of a 3-bit Gray code and a bit that makes the group's parity odd,
// their 18 bits the 16 of device and command and two that give the even
// places and the odd places each an even parity. X is read group by group,
// each group checked as soon as it is read.
constexpr int kLutronUnit = 2300;
constexpr FieldInfo kLutronFields[] = {{"X", 24}};
constexpr Item kLutronFrame[] = {constant(0xFF, 8), bits(0, 4, 20), bits(0, 4, 16), bits(0, 4, 12),
                                 bits(0, 4, 8),     bits(0, 4, 4),  bits(0, 4, 0),  constant(0, 4)};
// Read two bits a symbol, in half the steps of one.
constexpr int u = kLutronUnit;
constexpr BitCoding kLutronCoding{4, {Symbol{-u, -u}, Symbol{-u, u}, Symbol{u, -u}, Symbol{u, u}}};
// Runs of up to 11 units: 12 % of one would take a unit more or less.
constexpr Tolerance kLutronTolerance{kLutronUnit * 35 / 100, 0};

bool lutronCode(const Slots &s, const Slots &known)
{
    std::uint32_t digits = 0; // the 18 bits the Gray code carries, first sent highest
    for (int group = 5; group >= 0; --group) {
        if ((known[0] >> (4 * group) & 0xF) != 0xF)
            return true;
        const auto nibble = std::uint32_t(s[0] >> (4 * group)) & 0xF;
        if (std::popcount(nibble) % 2 == 0)
            return false;
        std::uint32_t value = nibble >> 1; // Gray code to binary
        value ^= value >> 1;
        value ^= value >> 2;
        digits = digits << 3 | value;
    }
    constexpr std::uint32_t kEvenPlaces = 0x15555; // every other bit of 18
    return std::popcount(digits & kEvenPlaces) % 2 == 0 && std::popcount(digits & (kEvenPlaces << 1)) % 2 == 0;
}

} // namespace

constinit const Row kF12x{
    .info = {ProtocolId::F12x, "f12x", "F12x", 37900, 0, 0, 0, 0, 1, kF12xFields},
    .coding = {2, {Symbol{kF12xUnit, -3 * kF12xUnit}, Symbol{3 * kF12xUnit, -kF12xUnit}}},
    .repeat = kF12xHeld,
    .ending = kF12xRelease,
    .endingMayBeLastRepeat = true,
    .tolerance = unitTolerance(kF12xUnit),
};

constinit const Row kZenith{
    .info = {ProtocolId::Zenith, "zenith", "Zenith", 40000, 0, 0, 0, 0, 1, kZenithFields},
    .accept = zenithLengthFits,
    .variants = kZenithLengths,
    .tolerance = unitTolerance(kZenithUnit),
};

constinit const Row kPctv{
    .info = {ProtocolId::Pctv, "pctv", "PCTV", 38400, 0, 0, 0, 0, 1, kPctvFields},
    .coding = {2, {Symbol{-kPctvUnit}, Symbol{kPctvUnit}}},
    .repeat = kPctvFrame,
    .tolerance = unitTolerance(kPctvUnit),
};

constinit const Row kSony8{
    .info = {ProtocolId::Sony8, "sony8", "Sony8", 40000, 0, 0, 0, 0, 1, kSony8Fields},
    .coding = pulseWidth(kSony8Unit, 2 * kSony8Unit, kSony8Unit),
    .repeat = kSony8Frame,
    .tolerance = unitTolerance(kSony8Unit),
};

constinit const Row kF32{
    .info = {ProtocolId::F32, "f32", "F32", 37900, 0, 0, 0, 0, 1, kF32Fields},
    .coding = {2, {Symbol{kF32Unit, -3 * kF32Unit}, Symbol{3 * kF32Unit, -kF32Unit}}},
    .msbFirst = true,
    .repeat = kF32Frame,
    .tolerance = unitTolerance(kF32Unit),
};

constinit const Row kLutron{
    .info = {ProtocolId::Lutron, "lutron", "Lutron", 40000, 0, 0, 0, 0, 1, kLutronFields},
    .coding = kLutronCoding,
    .msbFirst = true,
    .repeat = kLutronFrame,
    .accept = lutronCode,
    .tolerance = kLutronTolerance,
};

} // namespace ircodec::shape
