#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace ircodec {

// Working storage of `size` elements for one call: in place up to N, so
// that the common signal costs no allocation, on the heap beyond. The
// elements start out unset.
template<typename T, std::size_t N>
class Scratch
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit Scratch(std::size_t size)
    {
        if (size <= N) {
            m_items = std::span<T>(m_inPlace).first(size);
        } else {
            m_heap.resize(size);
            m_items = m_heap;
        }
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    std::span<T> span() const { return m_items; }
    T &operator[](std::size_t i) const { return m_items[i]; }
    std::size_t size() const { return m_items.size(); }
    T *begin() const { return m_items.data(); }
    T *end() const { return m_items.data() + m_items.size(); }

private:
    std::array<T, N> m_inPlace;
    std::vector<T> m_heap;
    std::span<T> m_items;
};

} // namespace ircodec
