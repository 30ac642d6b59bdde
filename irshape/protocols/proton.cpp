// Proton: a 8000/4000 µs leader, 8 device bits, a 500 µs mark and a 4 ms
// space, 8 command bits, a stop mark; pulse distance, least significant
// bit first, frames 63 ms apart.
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

constexpr int kUnit = 500;
constexpr int kLeaderMark = 16 * kUnit;
constexpr int kLeaderSpace = 8 * kUnit;
constexpr int kMiddleSpace = 8 * kUnit;
// As the protocol's receivers check it (receiverTolerance).
constexpr Tolerance kTolerance = receiverTolerance(kUnit);
constexpr PulseDistance kBits{kUnit, kUnit, 3 * kUnit, kTolerance};
constexpr int kFramePeriod = 63000;
// Frames are cut at spaces longer than the 4 ms leader and middle spaces
// and shorter than the silence between frames: the 63 ms period less at
// most 49 ms of frame.
constexpr int kBurstGap = 6000;
constexpr std::size_t kFrameDurations = 2 + 16 + 2 + 16 + 1;

std::optional<std::uint32_t> readFrame(DurationSpan b)
{
    if (b.size() != kFrameDurations)
        return std::nullopt;
    const auto device = readDistanceBits(b, 2, 8, kBits);
    const auto command = device ? readDistanceBits(b, 20, 8, kBits) : std::nullopt;
    if (!command)
        return std::nullopt;
    const int excess = device->excess;
    if (!markFits(b[0], excess, kLeaderMark, kTolerance) || !spaceFits(b[1], excess, kLeaderSpace, kTolerance)
        || !markFits(b[18], excess, kUnit, kTolerance) || !spaceFits(b[19], excess, kMiddleSpace, kTolerance)
        || !markFits(b[kFrameDurations - 1], excess, kUnit, kTolerance))
        return std::nullopt;
    return std::uint32_t(device->value | command->value << 8);
}

std::optional<Code> decodeProton(DurationSpan d)
{
    const auto first = sameFrameInEveryBurst(d, kBurstGap, readFrame);
    if (!first)
        return std::nullopt;
    return Code{ProtocolId::Proton, *first & 0xFF, *first >> 8};
}

Durations renderProton(const Code &code, int holdMs, bool /*toggle*/)
{
    const int frames = framesHeld(holdMs, kFramePeriod, 1);
    SignalBuilder s;
    for (int f = 0; f < frames; ++f) {
        s.beginFrame();
        s.mark(kLeaderMark);
        s.space(kLeaderSpace);
        s.distanceBits(code.a, 8, kBits);
        s.mark(kUnit);
        s.space(kMiddleSpace);
        s.distanceBits(code.b, 8, kBits);
        s.mark(kUnit);
        s.endFrame(kFramePeriod, kBurstGap + 1000);
    }
    return s.finish();
}

constexpr ProtocolId kIds[] = {ProtocolId::Proton};

} // namespace

constinit const Family kProtonFamily{decodeProton, renderProton, kIds};

} // namespace ircodec
