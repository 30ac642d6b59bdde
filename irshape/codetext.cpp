/*
 * Converts between protocol codes, key records and the converted text "id::A:B:::data".
 * fieldWidths reads the widths of A and B from the id alone; parseKeyRecord uses them to split a
 * record, and protocolCode uses them to check the fields before filling a Code, either field by
 * field or as whole A and B values. convertedText goes the other way. Ids whose first byte is
 * kFirstStoredId or more name stored data: codeOfParts hands those to storedProtocolCode, and
 * rawCodeId derives such an id from a hash of the data.
 */
#include "codetext.h"

#include "codedform.h"
#include "hexdigits.h"
#include "remoteformat.h"

namespace ircodec {

namespace {

// How a protocol named field by field lays its fields out in a key record:
// the first field is A, the others one after the other are B.
FieldWidths recordWidths(const ProtocolInfo &info)
{
    // The first field's bytes go to A and every later field's to B: fields of 8, 12 and 4 bits
    // give A 1 byte and B 2 + 1 = 3 bytes.
    FieldWidths w{0, 0};
    for (std::size_t f = 0; f < info.fields.size(); ++f)
        (f == 0 ? w.a : w.b) += fieldBytes(info.fields[f].bits);
    return w;
}

} // namespace

std::string rawCodeId(std::span<const std::uint8_t> data)
{
    std::uint32_t h = 2166136261u; // FNV-1a
    for (std::uint8_t byte : data) {
        h ^= byte;
        h *= 16777619u;
    }
    // The top 16 bits pick a first byte from kFirstStoredId to FFh, so the id never reads as a
    // protocol id: 0x00DE gives 0x22 + 0xDE % 0xDE = 0x22. The low 16 bits become the last four
    // digits.
    const std::uint32_t first = kFirstStoredId + (h >> 16) % (0x100 - kFirstStoredId);
    return hexDigits(first, 2) + hexDigits(h & 0xFFFF, 4);
}

std::optional<ConvertedText> parseConvertedText(std::string_view text)
{
    // Splits at the first "::", the next ':' and then the next ":::": "010000::00:FF:::" gives id
    // 010000, A 00, B FF and empty data.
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
    // The id must be exactly kIdBytes bytes of hex. A, B and data may be empty, but each must hold
    // whole bytes.
    if (t.id.size() != 2 * kIdBytes || !isHexText(t.id) || !isHexText(t.a) || !isHexText(t.b) || !isHexText(t.data)
        || t.a.size() % 2 || t.b.size() % 2 || t.data.size() % 2)
        return std::nullopt;
    return t;
}

std::string formatConvertedText(const ConvertedText &t)
{
    std::string out;
    // The 6 is the length of the separators "::", ":" and ":::".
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
    // The id is read as one 24-bit value, so *v >> 16 is its first byte.
    const auto v = id.size() == 2 * kIdBytes ? hexValue(id) : std::nullopt;
    if (!v)
        return std::nullopt;
    const std::uint8_t first = std::uint8_t(*v >> 16);
    // Any stored-code id has one byte of A (the format) and one of B (the block count), whatever
    // its other digits.
    if (first >= kFirstStoredId)
        return FieldWidths{1, 1};
    const ProtocolInfo *info = protocolInfo(first);
    // A protocol id must end in 0000, as convertedText writes it.
    if (!info || (*v & 0xFFFF) != 0)
        return std::nullopt;
    if (!info->fields.empty())
        return recordWidths(*info);
    // Protocols without named fields take their widths from their table row.
    return FieldWidths{info->aBytes, info->bBytes};
}

bool RecordCode::stored() const
{
    // Reads the header byte at kCustomMarkByte as two hex digits and tests the custom code bit.
    const auto mark = hexValue(header.substr(2 * remoteformat::kCustomMarkByte, 2));
    return mark && (*mark & remoteformat::kCustomCodeMark);
}

std::optional<RecordCode> parseKeyRecord(std::string_view recordHex)
{
    // Layout: header, id, then A and B, whose widths come from the id. Digits after B are ignored,
    // but A and B must end within kKeyRecordBytes.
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
    // Only protocol ids are taken here; stored-code ids reach codeOfParts' other path.
    if (!widths || !idValue || (*idValue >> 16) >= kFirstStoredId)
        return std::nullopt;
    // A and B must have exactly the widths the id gives, so one-byte fields need two digits each.
    if (a.size() != 2 * std::size_t(widths->a) || b.size() != 2 * std::size_t(widths->b))
        return std::nullopt;
    const ProtocolInfo *info = protocolInfo(std::uint8_t(*idValue >> 16));
    if (!info)
        return std::nullopt;
    Code code{info->id};
    if (info->fields.empty()) {
        const auto av = hexValue(a);
        const auto bv = hexValue(b);
        if (!av || !bv)
            return std::nullopt;
        code.a = *av;
        code.b = *bv;
    } else {
        // A is the first field, B the others in turn.
        std::size_t at = 0;
        for (std::size_t f = 0; f < info->fields.size(); ++f) {
            const std::string_view text = f == 0 ? a : b;
            const std::size_t digits = 2 * std::size_t(fieldBytes(info->fields[f].bits));
            if (f == 1)
                at = 0;
            const auto v = hexValue(text.substr(at, digits));
            if (!v || at + digits > text.size())
                return std::nullopt;
            setFieldValue(code, int(f), *v);
            at += digits;
        }
    }
    // Whatever path filled it, a field wider than its protocol allows refuses the code.
    if (!fieldsInRange(code))
        return std::nullopt;
    return code;
}

ConvertedText convertedText(const Code &code)
{
    const ProtocolInfo *info = protocolInfo(code.protocol);
    // A coded protocol is stored as its coded form: the id is the form's hash, A the coded format
    // and B the block count, so a 16-byte form gives B 02.
    if (info->coded()) {
        const std::vector<std::uint8_t> data = codedForm(code);
        return ConvertedText{rawCodeId(data), hexDigits(kCodedFormat, 2),
                             hexDigits(std::uint32_t(data.size() / remoteformat::kBlockBytes), 2), hexBytes(data)};
    }
    // Otherwise the id is the protocol number followed by 0000, so protocol 5 gives 050000, and
    // the data stays empty.
    const std::string id = hexDigits(std::uint32_t(code.protocol), 2) + "0000";
    if (info->fields.empty())
        return ConvertedText{id, hexDigits(code.a, 2 * info->aBytes), hexDigits(code.b, 2 * info->bBytes), {}};
    ConvertedText t{id, {}, {}, {}};
    // Fields are laid out as recordWidths reads them, each padded to its byte width.
    for (std::size_t f = 0; f < info->fields.size(); ++f)
        (f == 0 ? t.a : t.b) += hexDigits(fieldValue(code, int(f)), 2 * fieldBytes(info->fields[f].bits));
    return t;
}

std::optional<Code> codeOfParts(std::string_view id, std::string_view a, std::string_view b, std::string_view dataHex)
{
    const auto idValue = id.size() == 2 * kIdBytes ? hexValue(id) : std::nullopt;
    if (!idValue)
        return std::nullopt;
    // Protocol ids go to protocolCode, which ignores the data.
    if ((*idValue >> 16) < kFirstStoredId)
        return protocolCode(id, a, b);
    const auto format = hexValue(a);
    const auto data = bytesOfHex(dataHex);
    if (!format || !data)
        return std::nullopt;
    // B, the block count, is not checked here; codeOfCodedForm checks the data's length itself.
    return storedProtocolCode(*format, *data);
}

std::optional<Code> storedProtocolCode(std::uint32_t format, std::span<const std::uint8_t> data)
{
    // Raw data and any other format hold no protocol code.
    if (format != kCodedFormat)
        return std::nullopt;
    return codeOfCodedForm(data);
}

} // namespace ircodec
