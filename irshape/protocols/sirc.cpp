// SIRC (12, 15 and 20 bits): a 2400 µs leader, then pulse-width bits,
// least significant first: a 600 µs mark for zero, 1200 µs for one, each
// followed by a 600 µs space. Command 7 bits, then the device (5 or 8
// bits, or 5 bits and an 8-bit extension). A press sends three frames or more.
#include "coding.h"
#include "families.h"

#include <array>

namespace ircodec {

namespace {

constexpr int kUnit = 600;
constexpr int kLeaderMark = 4 * kUnit;
constexpr int kZeroMark = kUnit;
constexpr int kOneMark = 2 * kUnit;
constexpr int kSpace = kUnit;
constexpr int kFramePeriod = 45000;
// Frames are cut at spaces longer than the 600 µs bit spaces and shorter
// than the silence between frames: the 45 ms period less at most 39 ms of a
// 20-bit frame (irshape/PROTOCOLS.md).
constexpr int kBurstGap = 3000;
constexpr int kLeastFrames = 3;
constexpr int kZeroPeriod = kZeroMark + kSpace;
constexpr int kOnePeriod = kOneMark + kSpace;
// As the protocol's receivers check it (receiverTolerance): the Linux
// kernel's Sony decoder takes marks and spaces within half a unit.
constexpr Tolerance kTolerance = receiverTolerance(kUnit);

struct Frame
{
    int bits;
    std::uint32_t value;

    friend bool operator==(const Frame &, const Frame &) = default;
};

std::optional<Frame> readFrame(DurationSpan b)
{
    if (b.size() % 2 == 0)
        return std::nullopt;
    const int bits = int(b.size() - 1) / 2;
    if (bits != 12 && bits != 15 && bits != 20)
        return std::nullopt;

    // Bits by their period; the last one, whose space is the gap, by its mark.
    std::uint32_t v = 0;
    std::array<int, 20> excessSpace;
    std::size_t excessCount = 0;
    for (int i = 0; i < bits; ++i) {
        const int mark = b[2 + 2 * std::size_t(i)];
        const bool last = i + 1 == bits;
        const int period = last ? 0 : mark + b[3 + 2 * std::size_t(i)];
        const bool one = last ? false : period * 2 >= kZeroPeriod + kOnePeriod;
        if (one)
            v |= 1u << i;
        if (!last)
            excessSpace[excessCount++] = mark - (one ? kOneMark : kZeroMark);
    }
    const auto measured = medianExcess(std::span(excessSpace).first(excessCount));
    if (!measured)
        return std::nullopt;
    const int excess = *measured;
    const int lastMark = b[b.size() - 1];
    if ((lastMark - excess) * 2 >= kZeroMark + kOneMark)
        v |= 1u << (bits - 1);

    if (!markFits(b[0], excess, kLeaderMark, kTolerance) || !spaceFits(b[1], excess, kSpace, kTolerance))
        return std::nullopt;
    for (int i = 0; i < bits; ++i) {
        const int nominal = (v >> i) & 1 ? kOneMark : kZeroMark;
        if (!markFits(b[2 + 2 * std::size_t(i)], excess, nominal, kTolerance))
            return std::nullopt;
        if (i + 1 < bits) {
            const int space = b[3 + 2 * std::size_t(i)];
            if (!spaceFits(space, excess, kSpace, kTolerance)
                || !markFits(b[2 + 2 * std::size_t(i)] + space, 0, nominal + kSpace, kTolerance))
                return std::nullopt;
        }
    }
    return Frame{bits, v};
}

std::optional<Code> decodeSirc(DurationSpan d)
{
    const auto first = sameFrameInEveryBurst(d, kBurstGap, readFrame);
    if (!first)
        return std::nullopt;
    const std::uint32_t command = first->value & 0x7F;
    switch (first->bits) {
    case 12:
        return Code{ProtocolId::Sirc12, first->value >> 7, command};
    case 15:
        return Code{ProtocolId::Sirc15, first->value >> 7, command};
    default:
        return Code{ProtocolId::Sirc20, ((first->value >> 7) & 0x1F) | ((first->value >> 12) & 0xFF) << 8, command};
    }
}

Durations renderSirc(const Code &code, int holdMs, bool /*toggle*/)
{
    int bits = 12;
    std::uint32_t v = code.b & 0x7F;
    if (code.protocol == ProtocolId::Sirc12) {
        v |= (code.a & 0x1F) << 7;
    } else if (code.protocol == ProtocolId::Sirc15) {
        bits = 15;
        v |= (code.a & 0xFF) << 7;
    } else {
        bits = 20;
        v |= (code.a & 0x1F) << 7 | ((code.a >> 8) & 0xFF) << 12;
    }
    const int frames = framesHeld(holdMs, kFramePeriod, kLeastFrames);
    SignalBuilder s;
    for (int f = 0; f < frames; ++f) {
        s.beginFrame();
        s.mark(kLeaderMark);
        s.space(kSpace);
        for (int i = 0; i < bits; ++i) {
            s.mark(((v >> i) & 1) ? kOneMark : kZeroMark);
            if (i + 1 < bits)
                s.space(kSpace);
        }
        s.endFrame(kFramePeriod, kBurstGap + 1000);
    }
    return s.finish();
}

constexpr ProtocolId kIds[] = {ProtocolId::Sirc12, ProtocolId::Sirc15, ProtocolId::Sirc20};

} // namespace

constinit const Family kSircFamily{decodeSirc, renderSirc, kIds};

} // namespace ircodec
