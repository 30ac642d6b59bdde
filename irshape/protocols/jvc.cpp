// JVC: a leader on the first frame only, then 16 pulse-distance bits (device,
// command, least significant first) and a stop mark. Learned signals often
// hold the repeats alone, without a leader.
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

constexpr int kUnit = 527;
constexpr int kLeaderMark = 16 * kUnit;
constexpr int kLeaderSpace = 8 * kUnit;
// As the protocol's receivers check it (receiverTolerance).
constexpr Tolerance kTolerance = receiverTolerance(kUnit);
constexpr PulseDistance kBits{kUnit, kUnit, 3 * kUnit, kTolerance};
constexpr int kFirstPeriod = 59080;
constexpr int kRepeatPeriod = 46420;
// Frames are cut at spaces longer than the 4.2 ms leader space and shorter
// than the silence between frames: the 59.08 / 46.42 ms periods less at
// most 47 / 34 ms of frame (irshape/PROTOCOLS.md).
constexpr int kBurstGap = 6000;
constexpr std::size_t kBareDurations = 2 * 16 + 1;

struct Frame
{
    bool leader;
    std::uint32_t value;
};

std::optional<Frame> readFrame(DurationSpan b)
{
    const bool leader = b.size() == kBareDurations + 2;
    if (!leader && b.size() != kBareDurations)
        return std::nullopt;
    const auto v = readDistanceBits(b, leader ? 2 : 0, 16, kBits);
    if (!v || !markFits(b[b.size() - 1], v->excess, kUnit, kTolerance))
        return std::nullopt;
    if (leader
        && (!markFits(b[0], v->excess, kLeaderMark, kTolerance)
            || !spaceFits(b[1], v->excess, kLeaderSpace, kTolerance)))
        return std::nullopt;
    return Frame{leader, std::uint32_t(v->value)};
}

std::optional<Code> decodeJvc(DurationSpan d)
{
    // Repeats usually come without the leader; some remotes send it on every frame.
    const auto first = sameFrameInEveryBurst(d, kBurstGap, readFrame, [](const Frame &later, const Frame &head) {
        return later.value == head.value && (head.leader || !later.leader);
    });
    if (!first)
        return std::nullopt;
    return Code{first->leader ? ProtocolId::Jvc : ProtocolId::JvcNoLeader, first->value & 0xFF, first->value >> 8};
}

Durations renderJvc(const Code &code, int holdMs, bool /*toggle*/)
{
    const bool leader = code.protocol == ProtocolId::Jvc;
    const std::uint32_t v = (code.a & 0xFF) | (code.b & 0xFF) << 8;
    const int frames = framesHeld(holdMs, kRepeatPeriod, 1);
    SignalBuilder s;
    for (int f = 0; f < frames; ++f) {
        s.beginFrame();
        if (f == 0 && leader) {
            s.mark(kLeaderMark);
            s.space(kLeaderSpace);
        }
        s.distanceBits(v, 16, kBits);
        s.mark(kUnit);
        s.endFrame(f == 0 && leader ? kFirstPeriod : kRepeatPeriod, kBurstGap + 1000);
    }
    return s.finish();
}

constexpr ProtocolId kIds[] = {ProtocolId::Jvc, ProtocolId::JvcNoLeader};

} // namespace

constinit const Family kJvcFamily{decodeJvc, renderJvc, kIds};

} // namespace ircodec
