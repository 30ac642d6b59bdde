// NEC, NEC extended, NEC with a 16-bit command, Samsung32: 32 pulse-distance
// bits after a leader, a stop mark, frames 108 ms apart.
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

// One unit is 564 µs, so the NEC leader is a 9024 µs mark and a 4512 µs space, a ditto space is
// 2256 µs, and Samsung's leader mark is 4512 µs.
constexpr int kUnit = 564;
constexpr int kLeaderMark = 16 * kUnit;
constexpr int kLeaderSpace = 8 * kUnit;
constexpr int kDittoSpace = 4 * kUnit;
constexpr int kSamsungLeaderMark = 8 * kUnit;
// As the protocol's receivers check it (receiverTolerance).
constexpr Tolerance kTolerance = receiverTolerance(kUnit);
// Each bit is a one-unit mark followed by a one-unit space for 0 or a three-unit space for 1.
constexpr PulseDistance kBits{kUnit, kUnit, 3 * kUnit, kTolerance};
constexpr int kFramePeriod = 108000;
// Frames are cut at spaces longer than the 4.5 ms leader space and far
// shorter than the silence between frames: the 108 ms period less 68 ms of
// frame (16 ones and 16 zeros) or 12 ms of ditto (irshape/PROTOCOLS.md).
constexpr int kBurstGap = 7000;
// A frame is 67 durations: leader mark and space, a mark and space per bit, and the stop mark; a
// ditto is leader mark, ditto space and stop mark.
constexpr int kFrameDurations = 2 + 2 * 32 + 1;
constexpr int kDittoDurations = 3;

enum class Leader { None, Nec, Samsung };

// Both leaders share the 8-unit space, so it is checked first and the mark then chooses between
// NEC's 16 units and Samsung's 8.
Leader leaderOf(int mark, int space, int excess)
{
    if (!spaceFits(space, excess, kLeaderSpace, kTolerance))
        return Leader::None;
    if (markFits(mark, excess, kLeaderMark, kTolerance))
        return Leader::Nec;
    // Samsung's receivers take its shorter leader mark as strictly as a bit.
    if (markFits(mark, excess, kSamsungLeaderMark, kTolerance))
        return Leader::Samsung;
    return Leader::None;
}

// The excess is kept so that later dittos, which have no bits to estimate their own, are checked
// against it.
struct Frame
{
    Leader leader;
    std::uint32_t bits;
    int excess;
};

// The bits are read before the leader because their marks give the excess that the leader and stop
// mark are checked with.
std::optional<Frame> readFrame(DurationSpan b)
{
    if (b.size() != kFrameDurations)
        return std::nullopt;
    const auto bits = readDistanceBits(b, 2, 32, kBits);
    if (!bits)
        return std::nullopt;
    const Leader leader = leaderOf(b[0], b[1], bits->excess);
    if (leader == Leader::None || !markFits(b[kFrameDurations - 1], bits->excess, kUnit, kTolerance))
        return std::nullopt;
    return Frame{leader, std::uint32_t(bits->value), bits->excess};
}

// A ditto, timed by the excess of the frame before it.
bool isDitto(DurationSpan b, int excess)
{
    return b.size() == kDittoDurations && markFits(b[0], excess, kLeaderMark, kTolerance)
        && spaceFits(b[1], excess, kDittoSpace, kTolerance) && markFits(b[2], excess, kUnit, kTolerance);
}

// With bits sent least significant first, byte 0 is the first one on the air.
std::uint8_t byteOf(std::uint32_t bits, int k)
{
    return std::uint8_t(bits >> (8 * k));
}

// The first burst must read as a full frame; each later burst must be a ditto (only after an NEC
// leader, timed with the first frame's excess) or the same 32 bits under the same leader, or the
// whole signal is rejected.
std::optional<Code> decodeNecFamily(DurationSpan d)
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
        if (first->leader == Leader::Nec && isDitto(b, first->excess))
            continue;
        const auto again = readFrame(b);
        if (!again || again->bits != first->bits || again->leader != first->leader)
            return std::nullopt;
    }

    const std::uint8_t b0 = byteOf(first->bits, 0), b1 = byteOf(first->bits, 1);
    const std::uint8_t b2 = byteOf(first->bits, 2), b3 = byteOf(first->bits, 3);
    // For example, bytes 04 FB 08 F7 pass both complement checks and give Nec a=4 b=8; with byte 1
    // not ~04 the result is NecExt a=b0|b1<<8; with neither check, NecF16.
    const bool commandChecked = b3 == std::uint8_t(~b2);
    // A Samsung leader needs the address byte sent twice and a checked command; otherwise it is
    // rejected rather than tried as NEC.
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

Durations renderNecFamily(const Code &code, int holdMs, bool /*toggle*/)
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
    // A 250 ms hold gives 1 + 250000/108000 = 3 frames.
    const int frames = framesHeld(holdMs, kFramePeriod, 1);

    SignalBuilder s;
    for (int f = 0; f < frames; ++f) {
        s.beginFrame();
        // NEC sends the full frame once and dittos after it; Samsung repeats the full frame.
        if (f == 0 || samsung) {
            s.mark(samsung ? kSamsungLeaderMark : kLeaderMark);
            s.space(kLeaderSpace);
            s.distanceBits(bits, 32, kBits);
        } else {
            s.mark(kLeaderMark);
            s.space(kDittoSpace);
        }
        s.mark(kUnit);
        // Padding to the 108 ms period, and to at least 8000 µs, keeps every gap above kBurstGap
        // so the decoder cuts bursts there.
        s.endFrame(kFramePeriod, kBurstGap + 1000);
    }
    return s.finish();
}

constexpr ProtocolId kIds[] = {ProtocolId::Nec, ProtocolId::NecExt, ProtocolId::NecF16, ProtocolId::Samsung32};

} // namespace

constinit const Family kNecFamily{decodeNecFamily, renderNecFamily, kIds};

} // namespace ircodec
