// RC6 mode 0: a 6 + 2 unit leader, then bi-phase with 444 µs half bits,
// most significant bit first; one is mark then space (the opposite of RC5).
// Start bit, three mode bits, a double-width toggle bit, 8 address bits and
// 8 command bits.
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

constexpr int kUnit = 444;
constexpr int kLeaderMarkUnits = 6;
constexpr int kLeaderSpaceUnits = 2;
constexpr int kFramePeriod = 106560;
constexpr int kBurstGap = 5000;
constexpr std::size_t kStartAt = kLeaderMarkUnits + kLeaderSpaceUnits;
constexpr std::size_t kModeAt = kStartAt + 2;
constexpr std::size_t kToggleAt = kModeAt + 6;
constexpr std::size_t kDataAt = kToggleAt + 4;
constexpr std::size_t kHalves = kDataAt + 32;

std::optional<std::uint32_t> readFrame(DurationSpan b)
{
    auto h = biphaseLevels(b, kUnit, kLeaderMarkUnits);
    if (!h)
        return std::nullopt;
    if (h->size() % 2 == 1)
        h->push_back(false); // the second half of a final one is the gap
    if (h->size() != kHalves)
        return std::nullopt;
    for (std::size_t i = 0; i < kStartAt; ++i)
        if ((*h)[i] != (i < kLeaderMarkUnits))
            return std::nullopt;
    auto bitAt = [&](std::size_t at) { return (*h)[at] != (*h)[at + 1] ? int((*h)[at]) : -1; };
    if (bitAt(kStartAt) != 1)
        return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (bitAt(kModeAt + 2 * std::size_t(i)) != 0)
            return std::nullopt;
    const auto &t = *h;
    if (t[kToggleAt] != t[kToggleAt + 1] || t[kToggleAt + 2] != t[kToggleAt + 3] || t[kToggleAt] == t[kToggleAt + 2])
        return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 16; ++i) {
        const int bit = bitAt(kDataAt + 2 * std::size_t(i));
        if (bit < 0)
            return std::nullopt;
        v = (v << 1) | std::uint32_t(bit);
    }
    return v;
}

} // namespace

std::optional<Code> decodeRc6(DurationSpan d)
{
    const auto bursts = splitBursts(d, kBurstGap);
    std::optional<std::uint32_t> first;
    for (const Burst &burst : bursts) {
        const auto v = readFrame(d.subspan(burst.begin, burst.size()));
        if (!v || (first && *v != *first))
            return std::nullopt;
        first = v;
    }
    if (!first)
        return std::nullopt;
    return Code{ProtocolId::Rc6, *first >> 8, *first & 0xFF};
}

Durations renderRc6(const Code &code, int holdMs)
{
    const int frames = framesHeld(holdMs, kFramePeriod, 1);
    SignalBuilder s;
    for (int f = 0; f < frames; ++f) {
        s.beginFrame();
        s.mark(kLeaderMarkUnits * kUnit);
        s.space(kLeaderSpaceUnits * kUnit);
        s.biphaseBit(true, kUnit); // start bit
        for (int i = 0; i < 3; ++i)
            s.biphaseBit(false, kUnit); // mode 0
        s.biphaseBit(false, 2 * kUnit); // toggle 0
        const std::uint32_t v = (code.a & 0xFF) << 8 | (code.b & 0xFF);
        for (int i = 15; i >= 0; --i)
            s.biphaseBit((v >> i) & 1, kUnit);
        s.endFrame(kFramePeriod, kBurstGap + 1000);
    }
    return s.finish();
}

} // namespace ircodec
