#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ircodec {

// Bits packed most significant first.
class BitWriter
{
public:
    void put(std::uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_used == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1)
                m_bytes.back() |= std::uint8_t(0x80 >> m_used);
            m_used = (m_used + 1) % 8;
        }
    }
    std::vector<std::uint8_t> bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    int m_used = 0; // bits used in the last byte
};

class BitReader
{
public:
    explicit BitReader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    // Nothing once the bytes run out.
    std::optional<std::uint32_t> get(int bits)
    {
        if (m_pos + std::size_t(bits) > m_bytes.size() * 8)
            return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < bits; ++i, ++m_pos)
            v = (v << 1) | ((m_bytes[m_pos / 8] >> (7 - m_pos % 8)) & 1);
        return v;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

} // namespace ircodec
