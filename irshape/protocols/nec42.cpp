// NEC42: an 8800/4400 µs leader and 42 pulse-distance bits, least
// significant first: a 13-bit address, its inverse, the command and its
// inverse, then a stop mark. Held keys send 8800/4400 and a mark.
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

constexpr int kUnit = 550;
constexpr int kLeaderMark = 16 * kUnit;
constexpr int kLeaderSpace = 8 * kUnit;
// As the protocol's receivers check it (receiverTolerance).
constexpr Tolerance kTolerance = receiverTolerance(kUnit);
constexpr PulseDistance kBits{kUnit, kUnit, 3 * kUnit, kTolerance};
constexpr int kFrameGap = 42 * kUnit;
constexpr int kRepeatGap = 165 * kUnit;
// Frames are cut at spaces longer than the 4.4 ms leader space and shorter
// than the 23.1 ms (42-unit) space between frames.
constexpr int kBurstGap = 7000;
constexpr std::size_t kFrameDurations = 2 + 2 * 42 + 1;
constexpr std::size_t kRepeatDurations = 3;
constexpr std::uint64_t kAddressMask = 0x1FFF;

bool leaderFits(DurationSpan b, int excess)
{
    return markFits(b[0], excess, kLeaderMark, kTolerance) && spaceFits(b[1], excess, kLeaderSpace, kTolerance);
}

std::optional<DistanceBits> readFrame(DurationSpan b)
{
    if (b.size() != kFrameDurations)
        return std::nullopt;
    const auto v = readDistanceBits(b, 2, 42, kBits);
    if (!v || !leaderFits(b, v->excess) || !markFits(b[kFrameDurations - 1], v->excess, kUnit, kTolerance))
        return std::nullopt;
    return v;
}

// A repeat, timed by the excess of the frame before it.
bool isRepeat(DurationSpan b, int excess)
{
    return b.size() == kRepeatDurations && leaderFits(b, excess) && markFits(b[2], excess, kUnit, kTolerance);
}

std::optional<Code> decodeNec42(DurationSpan d)
{
    BurstCursor bursts(d, kBurstGap);
    const auto firstBurst = bursts.next();
    if (!firstBurst)
        return std::nullopt;
    const auto first = readFrame(d.subspan(firstBurst->begin, firstBurst->size()));
    if (!first)
        return std::nullopt;
    while (const auto burst = bursts.next()) {
        const DurationSpan b = d.subspan(burst->begin, burst->size());
        if (isRepeat(b, first->excess))
            continue;
        const auto again = readFrame(b);
        if (!again || again->value != first->value)
            return std::nullopt;
    }
    const std::uint64_t v = first->value;
    const std::uint64_t address = v & kAddressMask;
    const std::uint64_t inverse = (v >> 13) & kAddressMask;
    const std::uint64_t command = (v >> 26) & 0xFF;
    const std::uint64_t commandInverse = (v >> 34) & 0xFF;
    if ((address ^ inverse) != kAddressMask || (command ^ commandInverse) != 0xFF)
        return std::nullopt;
    return Code{ProtocolId::Nec42, std::uint32_t(address), std::uint32_t(command)};
}

Durations renderNec42(const Code &code, int holdMs, bool /*toggle*/)
{
    const std::uint64_t address = code.a & kAddressMask;
    const std::uint64_t command = code.b & 0xFF;
    const std::uint64_t bits = address | (~address & kAddressMask) << 13 | command << 26 | (~command & 0xFF) << 34;
    const int frameUs = kLeaderMark + kLeaderSpace + 42 * 3 * kUnit; // a rough frame length
    const int frames = framesHeld(holdMs, frameUs + kFrameGap, 1);
    SignalBuilder s;
    s.mark(kLeaderMark);
    s.space(kLeaderSpace);
    s.distanceBits(bits, 42, kBits);
    s.mark(kUnit);
    s.endFrameWithGap(kFrameGap);
    for (int f = 1; f < frames; ++f) {
        s.mark(kLeaderMark);
        s.space(kLeaderSpace);
        s.mark(kUnit);
        s.endFrameWithGap(kRepeatGap);
    }
    return s.finish();
}

constexpr ProtocolId kIds[] = {ProtocolId::Nec42};

} // namespace

constinit const Family kNec42Family{decodeNec42, renderNec42, kIds};

} // namespace ircodec
