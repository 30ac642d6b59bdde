// Sharp and Denon: 15 pulse-distance bits, least significant first
// (device 5, command 8, extension 2), a stop mark, no leader. A press sends
// the frame, then the same frame with command and extension inverted, each
// half padded to 67 ms from its start (about 40 ms of silence or more). Sharp's extension is 1 (2 inverted), Denon's 0 (3).
// Some remotes repeat the first half alone.
#include "coding.h"
#include "families.h"

namespace ircodec {

namespace {

constexpr int kUnit = 264;
// As the protocol's receivers check it (receiverTolerance).
constexpr Tolerance kTolerance = receiverTolerance(kUnit);
constexpr PulseDistance kBits{kUnit, 3 * kUnit, 7 * kUnit, kTolerance};
constexpr int kHalfPeriod = 67000;
// Halves are cut at spaces longer than a one's 1.85 ms space and far
// shorter than the 40 ms or more between them (67 ms period, irshape/PROTOCOLS.md).
constexpr int kBurstGap = 5000;
constexpr std::size_t kHalfDurations = 2 * 15 + 1;
constexpr std::uint32_t kSharpExtension = 1;
constexpr std::uint32_t kDenonExtension = 0;

struct Half
{
    std::uint32_t device;
    std::uint32_t command;
    std::uint32_t extension;
};

std::optional<Half> readHalf(DurationSpan b)
{
    if (b.size() != kHalfDurations)
        return std::nullopt;
    const auto bits = readDistanceBits(b, 0, 15, kBits);
    if (!bits || !markFits(b[kHalfDurations - 1], bits->excess, kUnit, kTolerance))
        return std::nullopt;
    const std::uint64_t v = bits->value;
    return Half{std::uint32_t(v & 0x1F), std::uint32_t((v >> 5) & 0xFF), std::uint32_t(v >> 13)};
}

std::uint32_t halfBits(std::uint32_t device, std::uint32_t command, std::uint32_t extension)
{
    return (device & 0x1F) | (command & 0xFF) << 5 | (extension & 3) << 13;
}

std::optional<Code> decodeSharpFamily(DurationSpan d)
{
    // Every half read and checked against the first in turn.
    std::optional<Half> first;
    bool sharp = false;
    std::uint32_t normalExtension = 0;
    bool firstInverted = false;
    std::uint32_t command = 0;
    bool allNormal = true;
    bool alternating = true;
    std::size_t halves = 0;
    BurstCursor bursts(d, kBurstGap);
    while (const auto burst = bursts.next()) {
        const auto h = readHalf(d.subspan(burst->begin, burst->size()));
        if (!h)
            return std::nullopt;
        if (!first) {
            first = h;
            sharp = first->extension == kSharpExtension || first->extension == (~kSharpExtension & 3);
            normalExtension = sharp ? kSharpExtension : kDenonExtension;
            firstInverted = first->extension != normalExtension;
            command = firstInverted ? ~first->command & 0xFF : first->command;
        }
        if (h->device != first->device)
            return std::nullopt;
        const bool normal = h->extension == normalExtension && h->command == command;
        const bool inverted = h->extension == (~normalExtension & 3) && h->command == (~command & 0xFF);
        if (!normal && !inverted)
            return std::nullopt;
        allNormal = allNormal && normal;
        alternating = alternating && (inverted == (firstInverted != (halves % 2 == 1)));
        ++halves;
    }
    if (!first)
        return std::nullopt;
    ProtocolId id;
    if (allNormal)
        id = sharp ? ProtocolId::SharpSingle : ProtocolId::DenonSingle;
    else if (alternating && halves >= 2)
        id = sharp ? ProtocolId::Sharp : ProtocolId::Denon;
    else
        return std::nullopt;
    return Code{id, first->device, command};
}

Durations renderSharpFamily(const Code &code, int holdMs, bool /*toggle*/)
{
    const bool sharp = code.protocol == ProtocolId::Sharp || code.protocol == ProtocolId::SharpSingle;
    const bool single = code.protocol == ProtocolId::SharpSingle || code.protocol == ProtocolId::DenonSingle;
    const std::uint32_t extension = sharp ? kSharpExtension : kDenonExtension;
    const int presses = framesHeld(holdMs, single ? kHalfPeriod : 2 * kHalfPeriod, 1);

    SignalBuilder s;
    auto half = [&](std::uint32_t bits) {
        s.beginFrame();
        s.distanceBits(bits, 15, kBits);
        s.mark(kUnit);
        s.endFrame(kHalfPeriod, kBurstGap + 1000);
    };
    for (int p = 0; p < presses; ++p) {
        half(halfBits(code.a, code.b, extension));
        if (!single)
            half(halfBits(code.a, ~code.b, ~extension));
    }
    return s.finish();
}

constexpr ProtocolId kIds[] = {ProtocolId::Sharp, ProtocolId::SharpSingle, ProtocolId::Denon, ProtocolId::DenonSingle};

} // namespace

constinit const Family kSharpFamily{decodeSharpFamily, renderSharpFamily, kIds};

} // namespace ircodec
