#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace ircodec {

// Bits packed most significant first.
class BitWriter
{
public:
    // The low `bits` bits of value (at most 32), as many at a time as the
    // last byte has room for.
    void put(std::uint32_t value, int bits)
    {
        while (bits > 0) {
            if (m_used == 0)
                m_bytes.push_back(0);
            const int room = 8 - m_used;
            const int take = bits < room ? bits : room;
            const std::uint32_t chunk = (value >> (bits - take)) & ((1u << take) - 1);
            m_bytes.back() |= std::uint8_t(chunk << (room - take));
            m_used = (m_used + take) % 8;
            bits -= take;
        }
    }
    std::vector<std::uint8_t> bytes() const & { return m_bytes; }
    std::vector<std::uint8_t> bytes() && { return std::move(m_bytes); }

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
