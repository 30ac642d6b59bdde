// Kaseikyo, the 48-bit family, and Panasonic in it: a 3456/1728 µs leader,
// 48 pulse-distance bits least significant first, a stop mark, a 74.7 ms
// gap. Bytes 0 and 1 name the vendor. Two checked layouts occur:
// - D:8 S:8 F:8 and their xor (Panasonic when the vendor is 2002h);
// - vendor parity nibble, D:4, S:8, F:8, E:4 and a nibble checksum.
#include "coding.h"
#include "families.h"

#include <array>

namespace ircodec {

namespace {

constexpr int kUnit = 432;
constexpr int kLeaderMark = 8 * kUnit;
constexpr int kLeaderSpace = 4 * kUnit;
// As the protocol's receivers check it (receiverTolerance).
constexpr Tolerance kTolerance = receiverTolerance(kUnit);
constexpr PulseDistance kBits{kUnit, kUnit, 3 * kUnit, kTolerance};
constexpr int kTrailingGap = 173 * kUnit;
// Frames are cut at spaces longer than the 1.7 ms leader space and far
// shorter than the 74.7 ms gap after a frame (irshape/PROTOCOLS.md).
constexpr int kBurstGap = 5000;
constexpr std::size_t kFrameDurations = 2 + 2 * 48 + 1;
constexpr std::uint8_t kPanasonicVendor0 = 0x02;
constexpr std::uint8_t kPanasonicVendor1 = 0x20;

std::optional<std::uint64_t> readFrame(DurationSpan b)
{
    if (b.size() != kFrameDurations)
        return std::nullopt;
    const auto v = readDistanceBits(b, 2, 48, kBits);
    if (!v || !markFits(b[0], v->excess, kLeaderMark, kTolerance)
        || !spaceFits(b[1], v->excess, kLeaderSpace, kTolerance)
        || !markFits(b[kFrameDurations - 1], v->excess, kUnit, kTolerance))
        return std::nullopt;
    return v->value;
}

std::uint8_t nibbleParity(std::uint8_t v)
{
    return std::uint8_t((v >> 4) ^ (v & 0xF));
}

std::array<std::uint8_t, 6> bytesOf(std::uint64_t bits)
{
    std::array<std::uint8_t, 6> b{};
    for (int k = 0; k < 6; ++k)
        b[std::size_t(k)] = std::uint8_t(bits >> (8 * k));
    return b;
}

std::uint8_t checksumNibble(std::uint8_t d, std::uint8_t s, std::uint8_t f, std::uint8_t e)
{
    return std::uint8_t((d ^ nibbleParity(s) ^ nibbleParity(f) ^ e) & 0xF);
}

std::optional<Code> decodeKaseikyo(DurationSpan d)
{
    const auto first = sameFrameInEveryBurst(d, kBurstGap, readFrame);
    if (!first)
        return std::nullopt;
    const auto b = bytesOf(*first);
    const std::uint32_t vendor = b[0] | std::uint32_t(b[1]) << 8;
    if (b[5] == (b[2] ^ b[3] ^ b[4])) {
        if (b[0] == kPanasonicVendor0 && b[1] == kPanasonicVendor1)
            return Code{ProtocolId::Panasonic, std::uint32_t(b[2] | b[3] << 8), b[4]};
        return Code{ProtocolId::KaseikyoXor, vendor | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24, b[4]};
    }
    const std::uint8_t parity = nibbleParity(b[0] ^ b[1]) & 0xF;
    const std::uint8_t dev = b[2] >> 4;
    const std::uint8_t extra = b[5] & 0xF;
    if ((b[2] & 0xF) != parity || (b[5] >> 4) != checksumNibble(dev, b[3], b[4], extra))
        return std::nullopt;
    return Code{ProtocolId::Kaseikyo, vendor | std::uint32_t(dev) << 16 | std::uint32_t(b[3]) << 24,
                b[4] | std::uint32_t(extra) << 8};
}

Durations renderKaseikyo(const Code &code, int holdMs, bool /*toggle*/)
{
    std::array<std::uint8_t, 6> b{};
    if (code.protocol == ProtocolId::Panasonic) {
        b = {kPanasonicVendor0,         kPanasonicVendor1,    std::uint8_t(code.a),
             std::uint8_t(code.a >> 8), std::uint8_t(code.b), 0};
        b[5] = b[2] ^ b[3] ^ b[4];
    } else if (code.protocol == ProtocolId::KaseikyoXor) {
        b = {std::uint8_t(code.a),       std::uint8_t(code.a >> 8), std::uint8_t(code.a >> 16),
             std::uint8_t(code.a >> 24), std::uint8_t(code.b),      0};
        b[5] = b[2] ^ b[3] ^ b[4];
    } else {
        const std::uint8_t m = std::uint8_t(code.a), n = std::uint8_t(code.a >> 8);
        const std::uint8_t dev = (code.a >> 16) & 0xF, s = std::uint8_t(code.a >> 24);
        const std::uint8_t f = std::uint8_t(code.b), e = (code.b >> 8) & 0xF;
        b = {m, n, std::uint8_t(dev << 4 | (nibbleParity(m ^ n) & 0xF)),
             s, f, std::uint8_t(checksumNibble(dev, s, f, e) << 4 | e)};
    }
    std::uint64_t bits = 0;
    for (int k = 0; k < 6; ++k)
        bits |= std::uint64_t(b[std::size_t(k)]) << (8 * k);

    const int frameUs = kLeaderMark + kLeaderSpace + 48 * 3 * kUnit; // a rough period: frame plus gap
    const int frames = framesHeld(holdMs, frameUs + kTrailingGap, 1);
    SignalBuilder s;
    for (int f = 0; f < frames; ++f) {
        s.mark(kLeaderMark);
        s.space(kLeaderSpace);
        s.distanceBits(bits, 48, kBits);
        s.mark(kUnit);
        s.endFrameWithGap(kTrailingGap);
    }
    return s.finish();
}

constexpr ProtocolId kIds[] = {ProtocolId::Kaseikyo, ProtocolId::KaseikyoXor, ProtocolId::Panasonic};

} // namespace

constinit const Family kKaseikyoFamily{decodeKaseikyo, renderKaseikyo, kIds};

} // namespace ircodec
