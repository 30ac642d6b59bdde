// SIRC (12, 15 and 20 bits): a 2400 µs leader, then pulse-width bits,
// least significant first: a 600 µs mark for zero, 1200 µs for one, each
// followed by a 600 µs space. Command 7 bits, then the device (5 or 8
// bits, or 5 bits and an 8-bit extension). A press sends three frames or more.
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

constexpr int kUnit = 600;
constexpr int kLeaderMark = 4 * kUnit;
constexpr int kZeroMark = kUnit;
constexpr int kOneMark = 2 * kUnit;
constexpr int kSpace = kUnit;
constexpr int kFramePeriod = 45000;
constexpr int kBurstGap = 3000;
constexpr int kLeastFrames = 3;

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
    if (!within(b[0], kLeaderMark, 25) || !within(b[1], kSpace, 50))
        return std::nullopt;

    std::uint32_t v = 0;
    std::vector<int> excess;
    constexpr int kZeroPeriod = kZeroMark + kSpace;
    constexpr int kOnePeriod = kOneMark + kSpace;
    for (int i = 0; i + 1 < bits; ++i) {
        const int mark = b[2 + 2 * std::size_t(i)];
        const int space = b[3 + 2 * std::size_t(i)];
        const int period = mark + space;
        if (period * 100 < kZeroPeriod * 70 || period * 100 > kOnePeriod * 130 || space * 100 < kSpace * 30
            || space > kOneMark)
            return std::nullopt;
        const bool one = period * 2 >= kZeroPeriod + kOnePeriod;
        excess.push_back(mark - (one ? kOneMark : kZeroMark));
        if (one)
            v |= 1u << i;
    }
    // The last space is the gap: judge the last mark by the excess of the rest.
    const int last = b[b.size() - 1] - medianExcess(excess);
    if (last * 100 < kZeroMark * 50 || last * 100 > kOneMark * 140)
        return std::nullopt;
    if (last * 2 >= kZeroMark + kOneMark)
        v |= 1u << (bits - 1);
    return Frame{bits, v};
}

} // namespace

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

Durations renderSirc(const Code &code, int holdMs)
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

} // namespace ircodec
