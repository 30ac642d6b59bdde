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
constexpr PulseDistance kBits{kUnit, kUnit, 3 * kUnit};
constexpr int kFramePeriod = 63000;
constexpr int kBurstGap = 6000;
constexpr std::size_t kFrameDurations = 2 + 16 + 2 + 16 + 1;

std::optional<std::uint32_t> readFrame(DurationSpan b)
{
    if (b.size() != kFrameDurations || !within(b[0], kLeaderMark, 20) || !within(b[1], kLeaderSpace, 20)
        || !within(b[19], kMiddleSpace, 20) || !within(b[18], kUnit, 70) || !within(b[kFrameDurations - 1], kUnit, 70))
        return std::nullopt;
    const auto device = readDistanceBits(b, 2, 8, kBits);
    const auto command = readDistanceBits(b, 20, 8, kBits);
    if (!device || !command)
        return std::nullopt;
    return std::uint32_t(*device | *command << 8);
}

} // namespace

std::optional<Code> decodeProton(DurationSpan d)
{
    const auto first = sameFrameInEveryBurst(d, kBurstGap, readFrame);
    if (!first)
        return std::nullopt;
    return Code{ProtocolId::Proton, *first & 0xFF, *first >> 8};
}

Durations renderProton(const Code &code, int holdMs)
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

} // namespace ircodec
