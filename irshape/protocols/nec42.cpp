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
constexpr PulseDistance kBits{kUnit, kUnit, 3 * kUnit};
constexpr int kFrameGap = 42 * kUnit;
constexpr int kRepeatGap = 165 * kUnit;
constexpr int kBurstGap = 7000;
constexpr std::size_t kFrameDurations = 2 + 2 * 42 + 1;
constexpr std::size_t kRepeatDurations = 3;
constexpr std::uint64_t kAddressMask = 0x1FFF;

std::optional<std::uint64_t> readFrame(DurationSpan b)
{
    if (b.size() != kFrameDurations || !within(b[0], kLeaderMark, 20) || !within(b[1], kLeaderSpace, 20)
        || !within(b[kFrameDurations - 1], kUnit, 70))
        return std::nullopt;
    return readDistanceBits(b, 2, 42, kBits);
}

bool isRepeat(DurationSpan b)
{
    return b.size() == kRepeatDurations && within(b[0], kLeaderMark, 20) && within(b[1], kLeaderSpace, 20)
        && within(b[2], kUnit, 70);
}

} // namespace

std::optional<Code> decodeNec42(DurationSpan d)
{
    const auto bursts = splitBursts(d, kBurstGap);
    if (bursts.empty())
        return std::nullopt;
    const auto v = readFrame(d.subspan(bursts[0].begin, bursts[0].size()));
    if (!v)
        return std::nullopt;
    for (std::size_t i = 1; i < bursts.size(); ++i) {
        const DurationSpan b = d.subspan(bursts[i].begin, bursts[i].size());
        if (!isRepeat(b) && readFrame(b) != v)
            return std::nullopt;
    }
    const std::uint64_t address = *v & kAddressMask;
    const std::uint64_t inverse = (*v >> 13) & kAddressMask;
    const std::uint64_t command = (*v >> 26) & 0xFF;
    const std::uint64_t commandInverse = (*v >> 34) & 0xFF;
    if ((address ^ inverse) != kAddressMask || (command ^ commandInverse) != 0xFF)
        return std::nullopt;
    return Code{ProtocolId::Nec42, std::uint32_t(address), std::uint32_t(command)};
}

Durations renderNec42(const Code &code, int holdMs)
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

} // namespace ircodec
