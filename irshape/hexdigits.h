#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ircodec {

// True when every character is a hexadecimal digit (either case).
bool isHexText(std::string_view text);

// The value of 1 to 8 hexadecimal digits (either case).
std::optional<std::uint32_t> hexValue(std::string_view digits);

// The value of four hexadecimal digits at `p`; -1 when one is none.
int hexWordValue(const char *p);

// v as `digits` upper-case hexadecimal digits (the low digits of v).
std::string hexDigits(std::uint32_t v, int digits);
void appendHexDigits(std::string &out, std::uint32_t v, int digits);

inline std::string hexWord(std::uint32_t v)
{
    return hexDigits(v, 4);
}

// Bytes as upper-case digit pairs, and back (nothing for odd or non-hex text).
std::string hexBytes(const std::vector<std::uint8_t> &bytes);
void appendHexBytes(std::string &out, std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> bytesOfHex(std::string_view text);

} // namespace ircodec
