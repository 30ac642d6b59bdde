// NEC, NEC extended, NEC with a 16-bit command, Samsung32: 32 pulse-distance
// bits after a leader, a stop mark, frames 108 ms apart.
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

constexpr int kUnit = 564;
constexpr int kLeaderMark = 16 * kUnit;
constexpr int kLeaderSpace = 8 * kUnit;
constexpr int kDittoSpace = 4 * kUnit;
constexpr int kSamsungLeaderMark = 8 * kUnit;
constexpr PulseDistance kBits{kUnit, kUnit, 3 * kUnit};
constexpr int kFramePeriod = 108000;
constexpr int kBurstGap = 7000;
constexpr int kLeaderTolerance = 22; // percent
constexpr int kFrameDurations = 2 + 2 * 32 + 1;
constexpr int kDittoDurations = 3;

enum class Leader { None, Nec, Samsung };

Leader leaderOf(int mark, int space)
{
    if (!within(space, kLeaderSpace, kLeaderTolerance))
        return Leader::None;
    if (within(mark, kLeaderMark, kLeaderTolerance))
        return Leader::Nec;
    if (within(mark, kSamsungLeaderMark, kLeaderTolerance))
        return Leader::Samsung;
    return Leader::None;
}

bool isStopMark(int mark)
{
    return within(mark, kUnit, 70);
}

struct Frame
{
    Leader leader;
    std::uint32_t bits;
};

std::optional<Frame> readFrame(DurationSpan b)
{
    if (b.size() != kFrameDurations)
        return std::nullopt;
    const Leader leader = leaderOf(b[0], b[1]);
    if (leader == Leader::None || !isStopMark(b[kFrameDurations - 1]))
        return std::nullopt;
    const auto bits = readDistanceBits(b, 2, 32, kBits);
    if (!bits)
        return std::nullopt;
    return Frame{leader, std::uint32_t(*bits)};
}

bool isDitto(DurationSpan b)
{
    return b.size() == kDittoDurations && within(b[0], kLeaderMark, kLeaderTolerance)
        && within(b[1], kDittoSpace, 25) && isStopMark(b[2]);
}

std::uint8_t byteOf(std::uint32_t bits, int k)
{
    return std::uint8_t(bits >> (8 * k));
}

} // namespace

std::optional<Code> decodeNecFamily(DurationSpan d)
{
    const auto bursts = splitBursts(d, kBurstGap);
    if (bursts.empty())
        return std::nullopt;
    const auto first = readFrame(d.subspan(bursts[0].begin, bursts[0].size()));
    if (!first)
        return std::nullopt;
    for (std::size_t i = 1; i < bursts.size(); ++i) {
        const DurationSpan b = d.subspan(bursts[i].begin, bursts[i].size());
        if (first->leader == Leader::Nec && isDitto(b))
            continue;
        const auto again = readFrame(b);
        if (!again || again->bits != first->bits || again->leader != first->leader)
            return std::nullopt;
    }

    const std::uint8_t b0 = byteOf(first->bits, 0), b1 = byteOf(first->bits, 1);
    const std::uint8_t b2 = byteOf(first->bits, 2), b3 = byteOf(first->bits, 3);
    const bool commandChecked = b3 == std::uint8_t(~b2);
    if (first->leader == Leader::Samsung) {
        if (b1 != b0 || !commandChecked)
            return std::nullopt;
        return Code{ProtocolId::Samsung32, b0, b2};
    }
    if (commandChecked && b1 == std::uint8_t(~b0))
        return Code{ProtocolId::Nec, b0, b2};
    if (commandChecked)
        return Code{ProtocolId::NecExt, std::uint32_t(b0 | b1 << 8), b2};
    return Code{ProtocolId::NecF16, std::uint32_t(b0 | b1 << 8), std::uint32_t(b2 | b3 << 8)};
}

Durations renderNecFamily(const Code &code, int holdMs)
{
    std::uint32_t bits = 0;
    switch (code.protocol) {
    case ProtocolId::Nec:
        bits = (code.a & 0xFF) | (~code.a & 0xFF) << 8 | (code.b & 0xFF) << 16 | (~code.b & 0xFF) << 24;
        break;
    case ProtocolId::NecExt:
        bits = (code.a & 0xFFFF) | (code.b & 0xFF) << 16 | (~code.b & 0xFF) << 24;
        break;
    case ProtocolId::NecF16:
        bits = (code.a & 0xFFFF) | (code.b & 0xFFFF) << 16;
        break;
    case ProtocolId::Samsung32:
        bits = (code.a & 0xFF) | (code.a & 0xFF) << 8 | (code.b & 0xFF) << 16 | (~code.b & 0xFF) << 24;
        break;
    default:
        return {};
    }
    const bool samsung = code.protocol == ProtocolId::Samsung32;
    const int frames = framesHeld(holdMs, kFramePeriod, 1);

    SignalBuilder s;
    for (int f = 0; f < frames; ++f) {
        s.beginFrame();
        if (f == 0 || samsung) {
            s.mark(samsung ? kSamsungLeaderMark : kLeaderMark);
            s.space(kLeaderSpace);
            s.distanceBits(bits, 32, kBits);
        } else {
            s.mark(kLeaderMark);
            s.space(kDittoSpace);
        }
        s.mark(kUnit);
        s.endFrame(kFramePeriod, kBurstGap + 1000);
    }
    return s.finish();
}

} // namespace ircodec
