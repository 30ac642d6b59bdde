#pragma once

#include "protocol.h"
#include "remoteformat.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ircodec {

// The converted text: "id::A:B:::data", all hex. A protocol code the
// remote renders by itself has the id PP0000 (PP the protocol number, below
// 22h) and no data; a code stored in the custom code area has an id whose
// first byte is 22h or more, A = its format (kRawFormat: packed durations,
// kCodedFormat: a protocol's coded form), B = its blocks.
struct ConvertedText
{
    std::string id;
    std::string a;
    std::string b;
    std::string data;
};

constexpr int kKeyRecordBytes = remoteformat::kKeyRecordBytes;
constexpr int kRecordHeaderBytes = remoteformat::kRecordHeaderBytes;
constexpr int kIdBytes = remoteformat::kCodeIdBytes;
constexpr std::uint8_t kFirstStoredId = 0x22;
constexpr std::uint8_t kRawFormat = 0x01;
constexpr std::uint8_t kCodedFormat = 0x02;

// The id of stored code data: three bytes derived from the data, the first
// one 22h or more.
std::string rawCodeId(std::span<const std::uint8_t> data);

std::optional<ConvertedText> parseConvertedText(std::string_view text);
std::string formatConvertedText(const ConvertedText &t);
// Appends "id::A:B:::" to `out`: the converted text up to its data.
void appendConvertedHead(std::string &out, std::string_view id, std::string_view a, std::string_view b);

// Widths in bytes of A and B that follow a code id in a key record: the id
// alone tells them, so a record can be read back whatever stale bytes
// follow it. Nothing for an id that is neither a protocol nor a stored code.
struct FieldWidths
{
    int a;
    int b;
};
std::optional<FieldWidths> fieldWidths(std::string_view id);

// The code a key record names: header, id, A and B (as hex text).
struct RecordCode
{
    std::string header; // six digits, "C00080" or "C00000" for a learned key
    std::string id;
    std::string a;
    std::string b;
    bool stored() const; // its data lies in the custom code area
};
std::optional<RecordCode> parseKeyRecord(std::string_view recordHex);

// The protocol code of an id and two fields; nothing when the id is no
// protocol's or a field is out of range.
std::optional<Code> protocolCode(std::string_view id, std::string_view a, std::string_view b);

// The converted text of a protocol code: its id and fields, or for a code
// kept in coded form, the form's id, format, blocks and data.
ConvertedText convertedText(const Code &code);

// The protocol code a converted text's parts name: a protocol id with its
// fields, or a stored code in coded form (A its format, data as hex);
// nothing for raw data and for parts that name no code.
std::optional<Code> codeOfParts(std::string_view id, std::string_view a, std::string_view b, std::string_view dataHex);

// The code stored data of format `format` holds: a coded form's; nothing
// for raw data or data that is no well-formed coded form.
std::optional<Code> storedProtocolCode(std::uint32_t format, std::span<const std::uint8_t> data);

} // namespace ircodec
