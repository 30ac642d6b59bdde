/*
 * Converts between hexadecimal text and numbers or bytes. Every reader looks characters up in one
 * table built at compile time, which gives a digit's value or -1, so upper and lower case read
 * alike. The writers always emit upper case into strings sized beforehand.
 */
#include "hexdigits.h"

#include <array>

namespace ircodec {

namespace {

// The value of each character as a hexadecimal digit, -1 for others.
constexpr auto kDigitValues = [] {
    std::array<signed char, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[std::size_t(c)] = c >= '0' && c <= '9' ? c - '0'
            : c >= 'A' && c <= 'F'                    ? c - 'A' + 10
            : c >= 'a' && c <= 'f'                    ? c - 'a' + 10
                                                      : -1;
    }
    return values;
}();

int digitValue(char c)
{
    // The cast to unsigned char keeps characters above 7Fh from indexing below the table.
    return kDigitValues[static_cast<unsigned char>(c)];
}

constexpr char kDigits[] = "0123456789ABCDEF";

} // namespace

bool isHexText(std::string_view text)
{
    for (char c : text)
        if (digitValue(c) < 0)
            return false;
    return true;
}

std::optional<std::uint32_t> hexValue(std::string_view digits)
{
    // At most 8 digits, so the value fits 32 bits; empty text gives nothing rather than 0.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t v = 0;
    for (char c : digits) {
        const int d = digitValue(c);
        if (d < 0)
            return std::nullopt;
        v = (v << 4) | std::uint32_t(d);
    }
    return v;
}

int hexWordValue(const char *p)
{
    const int a = digitValue(p[0]), b = digitValue(p[1]), c = digitValue(p[2]), d = digitValue(p[3]);
    // The OR is negative only when some value is -1, since valid digits are 0 to 15. p must point
    // at four readable characters.
    if ((a | b | c | d) < 0)
        return -1;
    return a << 12 | b << 8 | c << 4 | d;
}

std::string hexDigits(std::uint32_t v, int digits)
{
    std::string out;
    appendHexDigits(out, v, digits);
    return out;
}

void appendHexDigits(std::string &out, std::uint32_t v, int digits)
{
    const std::size_t at = out.size();
    out.resize(at + std::size_t(digits));
    // Fills from the last digit back, so only the low digits of v remain: v 0x1234 with 2 digits
    // gives "34".
    for (int i = digits - 1; i >= 0; --i) {
        out[at + std::size_t(i)] = kDigits[v & 0xF];
        v >>= 4;
    }
}

std::string hexBytes(const std::vector<std::uint8_t> &bytes)
{
    std::string out;
    appendHexBytes(out, bytes);
    return out;
}

void appendHexBytes(std::string &out, std::span<const std::uint8_t> bytes)
{
    std::size_t at = out.size();
    out.resize(at + 2 * bytes.size());
    for (std::uint8_t b : bytes) {
        out[at++] = kDigits[b >> 4];
        out[at++] = kDigits[b & 0xF];
    }
}

std::optional<std::vector<std::uint8_t>> bytesOfHex(std::string_view text)
{
    // Odd length is refused before pairs are read, so text[i + 1] always exists.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = digitValue(text[i]);
        const int lo = digitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.push_back(std::uint8_t(hi * 16 + lo));
    }
    return out;
}

} // namespace ircodec
