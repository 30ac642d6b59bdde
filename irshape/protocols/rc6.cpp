// RC6: a 6 + 2 unit leader, then bi-phase with 444 µs half bits, most
// significant bit first; one is mark then space (the opposite of RC5).
// Start bit, three mode bits, a double-width trailer bit, then the data:
// mode 0 with 16 bits (address, command); mode 6 with 20 bits (device 8,
// subdevice 4, command 8) or 32 bits (a 16-bit vendor part and 16 bits of
// which the top one toggles on some remotes).
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

constexpr int kUnit = 444;
constexpr int kLeaderMarkUnits = 6;
constexpr int kLeaderSpaceUnits = 2;
constexpr int kFramePeriod = 106560;
// Frames are cut at spaces longer than any inside a frame (the 2-unit
// leader space, a double-width trailer next to a zero: under 2 ms) and far
// shorter than the silence between frames (the 107 ms period less about
// 23 ms of frame, irshape/PROTOCOLS.md).
constexpr int kBurstGap = 5000;
constexpr std::size_t kStartAt = kLeaderMarkUnits + kLeaderSpaceUnits;
constexpr std::size_t kModeAt = kStartAt + 2;
constexpr std::size_t kTrailerAt = kModeAt + 6;
constexpr std::size_t kDataAt = kTrailerAt + 4;
// A unit's edge as receivers take it: within 35 % of a unit of where the
// clock puts it, as for RC5's half bits (the same receivers read both).
constexpr int kOffGridPercent = 35;
// 16 to 32 data bits, less a final one's second half; the leader mark first.
constexpr BiphaseShape kShape{kUnit,
                              kLeaderMarkUnits,
                              int(kDataAt) + 2 * 16 - 1,
                              int(kDataAt) + 2 * 32,
                              {kLeaderMarkUnits, kLeaderMarkUnits},
                              kOffGridPercent};

struct Layout
{
    ProtocolId id;
    int mode;
    int bits;
};
constexpr Layout kLayouts[] = {
    {ProtocolId::Rc6, 0, 16},
    {ProtocolId::Rc6Mode6Bits20, 6, 20},
    {ProtocolId::Rc6Mode6Bits32, 6, 32},
};

struct Frame
{
    int mode;
    int bits;
    std::uint32_t value;

    friend bool operator==(const Frame &, const Frame &) = default;
};

std::optional<Frame> readFrame(DurationSpan b)
{
    auto h = biphaseLevels(b, kShape);
    if (!h)
        return std::nullopt;
    if (h->size() % 2 == 1)
        h->push_back(false); // the second half of a final one is the gap
    if (h->size() < kDataAt + 32 || (h->size() - kDataAt) % 2 != 0)
        return std::nullopt;
    for (std::size_t i = 0; i < kStartAt; ++i)
        if ((*h)[i] != (i < kLeaderMarkUnits))
            return std::nullopt;
    auto bitAt = [&](std::size_t at) { return (*h)[at] != (*h)[at + 1] ? int((*h)[at]) : -1; };
    if (bitAt(kStartAt) != 1)
        return std::nullopt;
    int mode = 0;
    for (int i = 0; i < 3; ++i) {
        const int bit = bitAt(kModeAt + 2 * std::size_t(i));
        if (bit < 0)
            return std::nullopt;
        mode = mode << 1 | bit;
    }
    const auto &t = *h;
    if (t[kTrailerAt] != t[kTrailerAt + 1] || t[kTrailerAt + 2] != t[kTrailerAt + 3]
        || t[kTrailerAt] == t[kTrailerAt + 2])
        return std::nullopt;
    const int bits = int(h->size() - kDataAt) / 2;
    if (bits > 32)
        return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
        const int bit = bitAt(kDataAt + 2 * std::size_t(i));
        if (bit < 0)
            return std::nullopt;
        v = (v << 1) | std::uint32_t(bit);
    }
    return Frame{mode, bits, v};
}

const Layout *layoutOf(ProtocolId id)
{
    for (const Layout &l : kLayouts)
        if (l.id == id)
            return &l;
    return nullptr;
}

std::optional<Code> decodeRc6(DurationSpan d)
{
    const auto first = sameFrameInEveryBurst(d, kBurstGap, readFrame);
    if (!first)
        return std::nullopt;
    for (const Layout &l : kLayouts) {
        if (l.mode != first->mode || l.bits != first->bits)
            continue;
        const std::uint32_t v = first->value;
        switch (l.id) {
        case ProtocolId::Rc6Mode6Bits20:
            return Code{l.id, v >> 8, v & 0xFF};
        case ProtocolId::Rc6Mode6Bits32:
            return Code{l.id, v >> 16, v & 0xFFFF};
        default:
            return Code{l.id, v >> 8, v & 0xFF};
        }
    }
    return std::nullopt;
}

Durations renderRc6(const Code &code, int holdMs, bool toggle)
{
    const Layout *layout = layoutOf(code.protocol);
    if (!layout)
        return {};
    std::uint32_t v = 0;
    if (code.protocol == ProtocolId::Rc6Mode6Bits32)
        v = (code.a & 0xFFFF) << 16 | (code.b & 0xFFFF);
    else if (code.protocol == ProtocolId::Rc6Mode6Bits20)
        v = (code.a & 0xFFF) << 8 | (code.b & 0xFF);
    else
        v = (code.a & 0xFF) << 8 | (code.b & 0xFF);

    const int frames = framesHeld(holdMs, kFramePeriod, 1);
    SignalBuilder s;
    for (int f = 0; f < frames; ++f) {
        s.beginFrame();
        s.mark(kLeaderMarkUnits * kUnit);
        s.space(kLeaderSpaceUnits * kUnit);
        s.biphaseBit(true, kUnit); // start bit
        for (int i = 2; i >= 0; --i)
            s.biphaseBit((layout->mode >> i) & 1, kUnit);
        // The trailer bit: mode 0 toggles it on every new press.
        s.biphaseBit(code.protocol == ProtocolId::Rc6 && toggle, 2 * kUnit);
        for (int i = layout->bits - 1; i >= 0; --i)
            s.biphaseBit((v >> i) & 1, kUnit);
        s.endFrame(kFramePeriod, kBurstGap + 1000);
    }
    return s.finish();
}

constexpr ProtocolId kIds[] = {ProtocolId::Rc6, ProtocolId::Rc6Mode6Bits20, ProtocolId::Rc6Mode6Bits32};

} // namespace

constinit const Family kRc6Family{decodeRc6, renderRc6, kIds};

} // namespace ircodec
