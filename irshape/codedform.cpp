/*
 * Converts a protocol code to its coded form and back. codedForm writes the protocol number, then
 * each field most significant byte first, in as many bytes as its width needs, and pads with zeros
 * to whole blocks. codeOfCodedForm reads the same layout back. It refuses an unknown or uncoded
 * protocol, data too short for the fields, blocks beyond those the fields need, non-zero padding
 * and fields out of range.
 */
#include "codedform.h"

#include "remoteformat.h"

namespace ircodec {

std::vector<std::uint8_t> codedForm(const Code &code)
{
    const ProtocolInfo *info = protocolInfo(code.protocol);
    // The protocol number is always the first byte; with no ProtocolInfo the form is that byte
    // alone, padded to one block.
    std::vector<std::uint8_t> out{std::uint8_t(code.protocol)};
    if (info) {
        for (std::size_t f = 0; f < info->fields.size(); ++f) {
            const std::uint32_t v = fieldValue(code, int(f));
            // A 12-bit field takes two bytes, v >> 8 then v; the uint8_t cast keeps only the low
            // byte of each shift.
            for (int k = fieldBytes(info->fields[f].bits) - 1; k >= 0; --k)
                out.push_back(std::uint8_t(v >> (8 * k)));
        }
    }
    // Rounds up to whole blocks: with 8-byte blocks, 5 bytes become 8 and 9 become 16.
    out.resize((out.size() + remoteformat::kBlockBytes - 1) / remoteformat::kBlockBytes * remoteformat::kBlockBytes);
    return out;
}

std::optional<Code> codeOfCodedForm(std::span<const std::uint8_t> data)
{
    if (data.empty() || data.size() % remoteformat::kBlockBytes)
        return std::nullopt;
    const ProtocolInfo *info = protocolInfo(data[0]);
    if (!info || !info->coded() || info->fields.empty())
        return std::nullopt;
    Code code{info->id};
    std::size_t at = 1;
    for (std::size_t f = 0; f < info->fields.size(); ++f) {
        std::uint32_t v = 0;
        for (int k = 0; k < fieldBytes(info->fields[f].bits); ++k) {
            if (at >= data.size())
                return std::nullopt;
            v = v << 8 | data[at++];
        }
        setFieldValue(code, int(f), v);
    }
    // The data must be exactly the blocks the fields need: with 8-byte blocks and 5 bytes read, 8
    // bytes pass and 16 are refused.
    const std::size_t blocks = (at + remoteformat::kBlockBytes - 1) / remoteformat::kBlockBytes;
    if (data.size() != blocks * remoteformat::kBlockBytes || !fieldsInRange(code))
        return std::nullopt;
    // The padding after the last field must be all zero.
    for (; at < data.size(); ++at)
        if (data[at] != 0)
            return std::nullopt;
    return code;
}

} // namespace ircodec
