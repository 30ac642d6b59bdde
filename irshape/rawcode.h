#pragma once

#include "irsignal.h"
#include "remoteformat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ircodec {

// A signal the remote cannot render from a protocol, stored as code data in
// the custom code area. Durations are grouped into classes (marks and spaces
// apart), each within max(76 µs, 9.5 %) of its class value so the rendered
// signal stays within max(80 µs, 10 %) of the original. Class values are
// round figures (the class's mean on a coarse step), so that a second
// capture of the same signal, jittered a microsecond or two otherwise, is
// mostly packed to the same data. The signal is cut into segments at
// spaces of 5 ms or more; equal segments are kept once.
//
// Layout, bits most significant first, zero-padded to whole 8-byte blocks:
//   u8   mark classes M (1..255), u8 space classes S (0..255)
//   M, then S class values, 12 bits each: 8-bit mantissa m, 4-bit
//        exponent e, value m << e µs (m < 256 when e = 0)
//   u8   distinct segments G (1..255)
//   each segment: u12 marks K (1..4095), then mark, space, …, mark as
//        class indices of ceil(log2 M) and ceil(log2 S) bits
//   u12  segments played L (1..4095), then segment index (ceil(log2 G)
//        bits) and, between two segments, the gap's space class.
constexpr int kBlockBytes = remoteformat::kBlockBytes;
constexpr int kMaxBlocks = 255;

// Whole blocks; nothing when the signal is empty or too long for 255 blocks.
std::optional<std::vector<std::uint8_t>> packRaw(DurationSpan d);

// Packed data held in place, as much as the remote stores.
struct PackedRaw
{
    std::array<std::uint8_t, kMaxBlocks * kBlockBytes> bytes;
    std::size_t size = 0;

    std::span<const std::uint8_t> data() const { return std::span(bytes).first(size); }
};
// The same packing written to `out`; false where packRaw gives nothing.
bool packRaw(DurationSpan d, PackedRaw &out);

// The durations of packed data; nothing when it is not well formed.
std::optional<Durations> unpackRaw(std::span<const std::uint8_t> data);

// Whether packed data gives back `captured` as packing the capture itself
// would: as many durations, each within the reach a class value has of its
// members. A second capture of a stored signal, packed a little apart by
// the receiver's jitter, is given back by the stored copy.
bool rawGivesBack(std::span<const std::uint8_t> data, DurationSpan captured);

// The 12-bit form of a class value and back.
std::uint32_t toFloat12(int us);
int fromFloat12(std::uint32_t f);

} // namespace ircodec
