// RC5 and RC5X: bi-phase, 889 µs half bits, most significant bit first;
// zero is mark then space, one is space then mark. The start bit's first
// half is silent, so a capture begins with its second half. The third bit
// toggles on every new press.
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

constexpr int kHalfBit = 889;
constexpr int kFramePeriod = 113792;
// Frames are cut at spaces longer than RC5X's pause (at most six half bits
// of space, 5.3 ms) and far shorter than the 89 ms between frames (a 113.8 ms
// period less 24.9 ms of frame, irshape/PROTOCOLS.md).
constexpr int kBurstGap = 8000;
constexpr int kRc5Halves = 28; // 14 bits
constexpr int kRc5xPauseHalves = 4;
constexpr int kRc5xHalves = 16 + kRc5xPauseHalves + 24;
// A half bit's edge as receivers take it: within 35 % of a half bit of
// where the clock puts it, the middle ground between the common receivers'
// ±25 % and the half unit at which a duration would count as another
// number of halves.
constexpr int kOffGridPercent = 35;
// The levels after the silent first half, less a final zero's last half;
// the start bit's mark is one half, or two when a zero follows it.
constexpr BiphaseShape kShape{kHalfBit, 6, kRc5Halves - 2, kRc5xHalves - 1, {1, 2}, kOffGridPercent};

struct Rc5Frame
{
    bool extended;
    std::uint32_t a;
    std::uint32_t b;

    friend bool operator==(const Rc5Frame &, const Rc5Frame &) = default;
};

// Bits from half-bit levels; -1 for a pair that is no bi-phase bit.
int bitAt(const std::vector<bool> &h, std::size_t at)
{
    if (h[at] == h[at + 1])
        return -1;
    return h[at] ? 0 : 1;
}

std::optional<std::uint32_t> bitsAt(const std::vector<bool> &h, std::size_t at, int count)
{
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
        const int bit = bitAt(h, at + 2 * std::size_t(i));
        if (bit < 0)
            return std::nullopt;
        v = (v << 1) | std::uint32_t(bit);
    }
    return v;
}

std::optional<Rc5Frame> readFrame(DurationSpan b)
{
    auto levels = biphaseLevels(b, kShape);
    if (!levels)
        return std::nullopt;
    std::vector<bool> h{false}; // the silent first half of the start bit
    h.insert(h.end(), levels->begin(), levels->end());
    if (h.size() % 2 == 1)
        h.push_back(false); // the last half of a final zero is the gap

    if (h.size() == kRc5Halves) {
        const auto bits = bitsAt(h, 0, 14);
        if (!bits || !(*bits & 0x2000))
            return std::nullopt;
        const bool field = *bits & 0x1000;
        const std::uint32_t address = (*bits >> 6) & 0x1F;
        const std::uint32_t command = (*bits & 0x3F) | (field ? 0 : 0x40);
        return Rc5Frame{false, address, command};
    }
    if (h.size() == kRc5xHalves) {
        const auto head = bitsAt(h, 0, 8);
        const auto tail = bitsAt(h, 16 + kRc5xPauseHalves, 12);
        for (int i = 16; i < 16 + kRc5xPauseHalves; ++i)
            if (h[std::size_t(i)])
                return std::nullopt;
        if (!head || !tail || !(*head & 0x80))
            return std::nullopt;
        const std::uint32_t s = (*tail >> 6) | ((*head & 0x40) ? 0 : 0x40);
        const std::uint32_t address = *head & 0x1F;
        return Rc5Frame{true, address, s << 8 | (*tail & 0x3F)};
    }
    return std::nullopt;
}

std::optional<Code> decodeRc5Family(DurationSpan d)
{
    const auto first = sameFrameInEveryBurst(d, kBurstGap, readFrame);
    if (!first)
        return std::nullopt;
    return Code{first->extended ? ProtocolId::Rc5x : ProtocolId::Rc5, first->a, first->b};
}

Durations renderRc5Family(const Code &code, int holdMs, bool toggle)
{
    const bool extended = code.protocol == ProtocolId::Rc5x;
    const int frames = framesHeld(holdMs, kFramePeriod, 1);
    SignalBuilder s;
    for (int f = 0; f < frames; ++f) {
        s.beginFrame();
        // Bits MSB first; a one is space then mark.
        auto bits = [&](std::uint32_t v, int count) {
            for (int i = count - 1; i >= 0; --i)
                s.biphaseBit(((v >> i) & 1) == 0, kHalfBit);
        };
        const std::uint32_t command = extended ? (code.b >> 8) & 0x7F : code.b & 0x7F;
        const std::uint32_t head = 1u << 7 | ((command & 0x40) ? 0u : 1u) << 6 | std::uint32_t(toggle) << 5
            | (code.a & 0x1F);
        bits(head, 8);
        if (extended) {
            s.space(kRc5xPauseHalves * kHalfBit);
            bits(command & 0x3F, 6);
            bits(code.b & 0x3F, 6);
        } else {
            bits(command & 0x3F, 6);
        }
        s.endFrame(kFramePeriod, kBurstGap + 1000);
    }
    return s.finish();
}

constexpr ProtocolId kIds[] = {ProtocolId::Rc5, ProtocolId::Rc5x};

} // namespace

constinit const Family kRc5Family{decodeRc5Family, renderRc5Family, kIds};

} // namespace ircodec
