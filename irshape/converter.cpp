#include "converter.h"

#include "hexdigits.h"
#include "protocol.h"
#include "pulsebody.h"
#include "rawcode.h"

namespace ircodec {

std::string rawCodeId(const std::vector<std::uint8_t> &data)
{
    std::uint32_t h = 2166136261u; // FNV-1a
    for (std::uint8_t byte : data) {
        h ^= byte;
        h *= 16777619u;
    }
    const std::uint32_t first = kFirstStoredId + (h >> 16) % (0x100 - kFirstStoredId);
    return hexDigits(first, 2) + hexDigits(h & 0xFFFF, 4);
}

std::string convertDurations(DurationSpan d)
{
    if (d.empty())
        return {};
    if (const auto code = decodeProtocol(d))
        return formatConvertedText(convertedText(*code));
    const auto data = packRaw(d);
    if (!data)
        return {};
    const ConvertedText t{rawCodeId(*data), hexDigits(kRawFormat, 2), hexDigits(std::uint32_t(data->size() / kBlockBytes), 2),
                          hexBytes(*data)};
    return formatConvertedText(t);
}

std::string convertPulseBody(std::string_view body)
{
    const auto d = parsePulseBody(body);
    if (!d)
        return {};
    return convertDurations(*d);
}

std::optional<Signal> renderCode(std::string_view id, std::string_view a, std::string_view b,
                                 std::string_view dataHex, int holdMs)
{
    const auto widths = fieldWidths(id);
    const auto idValue = hexValue(id);
    if (!widths || !idValue)
        return std::nullopt;
    if ((*idValue >> 16) < kFirstStoredId) {
        const auto code = protocolCode(id, a, b);
        if (!code)
            return std::nullopt;
        return renderProtocol(*code, holdMs);
    }
    const auto format = hexValue(a);
    const auto data = bytesOfHex(dataHex);
    if (!format || *format != kRawFormat || !data)
        return std::nullopt;
    const auto d = unpackRaw(*data);
    if (!d)
        return std::nullopt;
    return Signal{kDefaultCarrierHz, *d};
}

} // namespace ircodec
