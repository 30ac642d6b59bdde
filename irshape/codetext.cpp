#include "codetext.h"

#include "hexdigits.h"
#include "remoteformat.h"

namespace ircodec {

std::optional<ConvertedText> parseConvertedText(std::string_view text)
{
    const std::size_t idEnd = text.find("::");
    if (idEnd == std::string_view::npos)
        return std::nullopt;
    const std::size_t aEnd = text.find(':', idEnd + 2);
    if (aEnd == std::string_view::npos)
        return std::nullopt;
    const std::size_t bEnd = text.find(":::", aEnd + 1);
    if (bEnd == std::string_view::npos)
        return std::nullopt;
    ConvertedText t{std::string(text.substr(0, idEnd)), std::string(text.substr(idEnd + 2, aEnd - idEnd - 2)),
                    std::string(text.substr(aEnd + 1, bEnd - aEnd - 1)), std::string(text.substr(bEnd + 3))};
    if (t.id.size() != 2 * kIdBytes || !isHexText(t.id) || !isHexText(t.a) || !isHexText(t.b) || !isHexText(t.data)
        || t.a.size() % 2 || t.b.size() % 2 || t.data.size() % 2)
        return std::nullopt;
    return t;
}

std::string formatConvertedText(const ConvertedText &t)
{
    std::string out;
    out.reserve(t.id.size() + t.a.size() + t.b.size() + t.data.size() + 6);
    appendConvertedHead(out, t.id, t.a, t.b);
    out += t.data;
    return out;
}

void appendConvertedHead(std::string &out, std::string_view id, std::string_view a, std::string_view b)
{
    out += id;
    out += "::";
    out += a;
    out += ':';
    out += b;
    out += ":::";
}

std::optional<FieldWidths> fieldWidths(std::string_view id)
{
    const auto v = id.size() == 2 * kIdBytes ? hexValue(id) : std::nullopt;
    if (!v)
        return std::nullopt;
    const std::uint8_t first = std::uint8_t(*v >> 16);
    if (first >= kFirstStoredId)
        return FieldWidths{1, 1};
    const ProtocolInfo *info = protocolInfo(first);
    if (!info || (*v & 0xFFFF) != 0)
        return std::nullopt;
    return FieldWidths{info->aBytes, info->bBytes};
}

bool RecordCode::stored() const
{
    const auto mark = hexValue(header.substr(2 * remoteformat::kCustomMarkByte, 2));
    return mark && (*mark & remoteformat::kCustomCodeMark);
}

std::optional<RecordCode> parseKeyRecord(std::string_view recordHex)
{
    constexpr std::size_t kIdAt = 2 * kRecordHeaderBytes;
    if (recordHex.size() < kIdAt + 2 * kIdBytes || !isHexText(recordHex))
        return std::nullopt;
    RecordCode r;
    r.header = std::string(recordHex.substr(0, kIdAt));
    r.id = std::string(recordHex.substr(kIdAt, 2 * kIdBytes));
    const auto widths = fieldWidths(r.id);
    if (!widths)
        return std::nullopt;
    const std::size_t aAt = kIdAt + 2 * kIdBytes;
    const std::size_t bAt = aAt + 2 * std::size_t(widths->a);
    const std::size_t end = bAt + 2 * std::size_t(widths->b);
    if (end > recordHex.size() || end > 2 * std::size_t(kKeyRecordBytes))
        return std::nullopt;
    r.a = std::string(recordHex.substr(aAt, bAt - aAt));
    r.b = std::string(recordHex.substr(bAt, end - bAt));
    return r;
}

std::optional<Code> protocolCode(std::string_view id, std::string_view a, std::string_view b)
{
    const auto widths = fieldWidths(id);
    const auto idValue = hexValue(id);
    if (!widths || !idValue || (*idValue >> 16) >= kFirstStoredId)
        return std::nullopt;
    if (a.size() != 2 * std::size_t(widths->a) || b.size() != 2 * std::size_t(widths->b))
        return std::nullopt;
    const ProtocolInfo *info = protocolInfo(std::uint8_t(*idValue >> 16));
    const auto av = hexValue(a);
    const auto bv = hexValue(b);
    if (!info || !av || !bv || (*av & ~info->aMax) || (*bv & ~info->bMax))
        return std::nullopt;
    return Code{info->id, *av, *bv};
}

ConvertedText convertedText(const Code &code)
{
    const ProtocolInfo *info = protocolInfo(code.protocol);
    return ConvertedText{hexDigits(std::uint32_t(code.protocol), 2) + "0000",
                         hexDigits(code.a, 2 * info->aBytes),
                         hexDigits(code.b, 2 * info->bBytes),
                         {}};
}

} // namespace ircodec
