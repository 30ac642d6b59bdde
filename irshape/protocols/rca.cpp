// RCA: a 3680/3680 µs leader, 24 pulse-distance bits most significant first
// (device 4, command 8, then both inverted), a stop mark and an 8-unit space.
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

constexpr int kUnit = 460;
constexpr int kLeaderMark = 8 * kUnit;
constexpr int kLeaderSpace = 8 * kUnit;
// As the protocol's receivers check it (receiverTolerance).
constexpr Tolerance kTolerance = receiverTolerance(kUnit);
constexpr PulseDistance kBits{kUnit, 2 * kUnit, 4 * kUnit, kTolerance};
constexpr int kTrailingGap = 16 * kUnit;
// Frames are cut at spaces longer than the 3.7 ms leader space and shorter
// than the 7.4 ms (16-unit) space after a frame.
constexpr int kBurstGap = 5000;
constexpr std::size_t kFrameDurations = 2 + 2 * 24 + 1;
constexpr int kRepeatPeriod = 64000;

std::optional<std::uint32_t> readFrame(DurationSpan b)
{
    if (b.size() != kFrameDurations)
        return std::nullopt;
    const auto v = readDistanceBits(b, 2, 24, kBits, BitOrder::MsbFirst);
    if (!v || ((v->value >> 12) ^ (v->value & 0xFFF)) != 0xFFF || !markFits(b[0], v->excess, kLeaderMark, kTolerance)
        || !spaceFits(b[1], v->excess, kLeaderSpace, kTolerance)
        || !markFits(b[kFrameDurations - 1], v->excess, kUnit, kTolerance))
        return std::nullopt;
    return std::uint32_t(v->value >> 12);
}

std::optional<Code> decodeRca(DurationSpan d)
{
    const auto first = sameFrameInEveryBurst(d, kBurstGap, readFrame);
    if (!first)
        return std::nullopt;
    return Code{ProtocolId::Rca, *first >> 8, *first & 0xFF};
}

Durations renderRca(const Code &code, int holdMs, bool /*toggle*/)
{
    const std::uint32_t head = (code.a & 0xF) << 8 | (code.b & 0xFF);
    const std::uint32_t bits = head << 12 | (~head & 0xFFF);
    const int frames = framesHeld(holdMs, kRepeatPeriod, 1);
    SignalBuilder s;
    for (int f = 0; f < frames; ++f) {
        s.mark(kLeaderMark);
        s.space(kLeaderSpace);
        s.distanceBits(bits, 24, kBits, BitOrder::MsbFirst);
        s.mark(kUnit);
        s.endFrameWithGap(kTrailingGap);
    }
    return s.finish();
}

constexpr ProtocolId kIds[] = {ProtocolId::Rca};

} // namespace

constinit const Family kRcaFamily{decodeRca, renderRca, kIds};

} // namespace ircodec
