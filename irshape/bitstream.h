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
    // The low `bits` bits of value (at most 32): gathered in a word, whole
    // bytes written out as they fill.
    void put(std::uint32_t value, int bits)
    {
        if (bits <= 0)
            return;
        m_pending = m_pending << bits | (value & (bits == 32 ? ~0u : (1u << bits) - 1));
        m_pendingBits += bits;
        while (m_pendingBits >= 8) {
            m_pendingBits -= 8;
            m_bytes.push_back(std::uint8_t(m_pending >> m_pendingBits));
        }
    }
    void reserve(std::size_t bytes) { m_bytes.reserve(bytes); }
    // The bytes, the last one padded with zero bits.
    std::vector<std::uint8_t> bytes() const &
    {
        BitWriter w = *this;
        return std::move(w).bytes();
    }
    std::vector<std::uint8_t> bytes() &&
    {
        if (m_pendingBits > 0)
            m_bytes.push_back(std::uint8_t(m_pending << (8 - m_pendingBits)));
        m_pendingBits = 0;
        return std::move(m_bytes);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_pending = 0; // bits not yet written, the last m_pendingBits of them
    int m_pendingBits = 0;       // fewer than 8 between calls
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
