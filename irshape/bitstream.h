#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ircodec {

// Bits packed most significant first into a buffer of fixed size. What
// does not fit is counted but not written: finish() then counts more bytes
// than the buffer holds.
class BitWriter
{
public:
    explicit BitWriter(std::span<std::uint8_t> out)
        : m_out(out)
    {
    }
    // The low `bits` bits of value (at most 32): gathered in a word, written
    // out four bytes at a time.
    void put(std::uint32_t value, int bits)
    {
        if (bits <= 0)
            return;
        m_pending = m_pending << bits | (value & (bits == 32 ? ~0u : (1u << bits) - 1));
        m_pendingBits += bits;
        if (m_pendingBits >= 32) {
            m_pendingBits -= 32;
            const auto word = std::uint32_t(m_pending >> m_pendingBits);
            for (int k = 0; k < 4; ++k)
                write(std::uint8_t(word >> (24 - 8 * k)));
        }
    }
    // Writes the bits still gathered, the last byte padded with zero bits;
    // the number of bytes.
    std::size_t finish()
    {
        while (m_pendingBits >= 8) {
            m_pendingBits -= 8;
            write(std::uint8_t(m_pending >> m_pendingBits));
        }
        if (m_pendingBits > 0)
            write(std::uint8_t(m_pending << (8 - m_pendingBits)));
        m_pendingBits = 0;
        return m_size;
    }

private:
    void write(std::uint8_t byte)
    {
        if (m_size < m_out.size())
            m_out[m_size] = byte;
        ++m_size;
    }

    std::span<std::uint8_t> m_out;
    std::size_t m_size = 0;
    std::uint64_t m_pending = 0; // bits not yet written, the last m_pendingBits of them
    int m_pendingBits = 0;       // fewer than 32 between calls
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
