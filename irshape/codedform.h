#pragma once

#include "protocol.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ircodec {

// The coded form of a code the remote cannot render from a key record
// alone (a protocol number of kFirstCodedProtocol or more): kept in the
// custom code area like raw data, with format kCodedFormat in field A.
// Layout: the protocol number, then each field of the protocol in turn,
// most significant byte first, in as many bytes as its width needs; zeros
// up to a whole 8-byte block.
std::vector<std::uint8_t> codedForm(const Code &code);

// The code of coded data; nothing when the data is no well-formed coded
// form (unknown protocol, a field out of range, too short or too long,
// padding that is not zero).
std::optional<Code> codeOfCodedForm(std::span<const std::uint8_t> data);

// Bytes a field of `bits` takes in a key record or a coded form.
constexpr int fieldBytes(int bits)
{
    return (bits + 7) / 8;
}

} // namespace ircodec
