/*
 * Turns captured durations into converted text, and converted text back into a signal.
 * convertDurations first asks recogniseProtocol for a code that replays the capture and writes
 * that code's text. Failing that, it packs the durations as raw data under a hashed id with format
 * kRawFormat. renderCode reverses this: protocol ids and coded stored data go through
 * renderProtocol, and raw stored data is unpacked and sent at the default carrier.
 */
#include "converter.h"

#include "hexdigits.h"
#include "protocol.h"
#include "pulsebody.h"
#include "rawcode.h"

namespace ircodec {

std::string convertDurations(DurationSpan d)
{
    std::string out;
    convertDurations(d, out);
    return out;
}

void convertDurations(DurationSpan d, std::string &out)
{
    // Clearing first makes every early return leave "" as the result.
    out.clear();
    if (d.empty())
        return;
    if (const auto code = recogniseProtocol(d)) {
        const ConvertedText t = convertedText(*code);
        appendConvertedHead(out, t.id, t.a, t.b);
        out += t.data;
        return;
    }
    PackedRaw packed;
    // Durations that packRaw cannot hold give "": the signal does not fit the remote.
    if (!packRaw(d, packed))
        return;
    const auto data = packed.data();
    // The text is built in place: the data's digits go straight after the
    // head, whose short fields need no allocation.
    std::string a, b;
    appendHexDigits(a, kRawFormat, 2);
    appendHexDigits(b, std::uint32_t(data.size() / kBlockBytes), 2);
    // The 6 covers the separators, and each data byte takes two digits.
    out.reserve(2 * kIdBytes + a.size() + b.size() + 6 + 2 * data.size());
    appendConvertedHead(out, rawCodeId(data), a, b);
    appendHexBytes(out, data);
}

std::string convertPulseBody(std::string_view body)
{
    std::string out;
    convertPulseBody(body, out);
    return out;
}

void convertPulseBody(std::string_view body, std::string &out)
{
    out.clear();
    if (const auto d = parsePulseBody(body))
        convertDurations(*d, out);
}

std::optional<Signal> renderCode(std::string_view id, std::string_view a, std::string_view b, std::string_view dataHex,
                                 int holdMs, unsigned press)
{
    const auto widths = fieldWidths(id);
    const auto idValue = hexValue(id);
    // An id that fieldWidths rejects is refused before any field is read, whichever path it would
    // take.
    if (!widths || !idValue)
        return std::nullopt;
    if ((*idValue >> 16) < kFirstStoredId) {
        const auto code = protocolCode(id, a, b);
        if (!code)
            return std::nullopt;
        return renderProtocol(*code, holdMs, press);
    }
    const auto format = hexValue(a);
    const auto data = bytesOfHex(dataHex);
    if (!format || !data)
        return std::nullopt;
    if (*format == kCodedFormat) {
        const auto code = storedProtocolCode(*format, *data);
        if (!code)
            return std::nullopt;
        return renderProtocol(*code, holdMs, press);
    }
    // A format that is neither coded nor raw names nothing to render.
    if (*format != kRawFormat)
        return std::nullopt;
    const auto d = unpackRaw(*data);
    if (!d)
        return std::nullopt;
    // Raw data keeps no carrier, so kDefaultCarrierHz is used; holdMs and press have no effect on
    // this path.
    return Signal{kDefaultCarrierHz, *d};
}

} // namespace ircodec
