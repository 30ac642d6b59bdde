/*
 * Cuts a mark-first duration list into bursts at long spaces, and merges short mark spikes into
 * the spaces around them. splitBursts drains a BurstCursor, which keeps its place between calls.
 */
#include "timing.h"

#include <algorithm>

namespace ircodec {

std::vector<Burst> splitBursts(DurationSpan d, int minGapUs)
{
    std::vector<Burst> bursts;
    BurstCursor cursor(d, minGapUs);
    while (const auto burst = cursor.next())
        bursts.push_back(*burst);
    return bursts;
}

std::optional<Burst> BurstCursor::next()
{
    // Only odd indices are spaces, so each burst ends on the mark just before its gap.
    for (std::size_t i = m_begin + 1; i < m_d.size(); i += 2) {
        if (m_d[i] > m_minGapUs) {
            const Burst burst{m_begin, i};
            m_begin = i + 1;
            return burst;
        }
    }
    if (m_begin >= m_d.size())
        return std::nullopt;
    std::size_t end = m_d.size();
    if ((end - m_begin) % 2 == 0)
        --end; // ends with a space
    const Burst burst{m_begin, end};
    m_begin = m_d.size();
    return burst;
}

Durations withoutGlitches(DurationSpan d)
{
    std::vector<int> marks;
    for (std::size_t i = 0; i < d.size(); i += 2)
        marks.push_back(d[i]);
    if (marks.size() < 3)
        return Durations(d.begin(), d.end());
    std::nth_element(marks.begin(), marks.begin() + marks.size() / 2, marks.end());
    const int typical = marks[marks.size() / 2];
    // A typical mark of 560 µs gives a limit of min(250, 196) = 196.
    const int limit = std::min(kGlitchUs, typical * 35 / 100);

    Durations out;
    out.reserve(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) {
        // The first mark is never a spike, nor is a mark with no space after it. So out.back() is
        // always a space here, the spike and its following space join it, and marks stay at even
        // indices.
        const bool spike = i % 2 == 0 && i > 0 && i + 1 < d.size() && d[i] < limit;
        if (spike) {
            out.back() = addDurations(out.back(), addDurations(d[i], d[i + 1]));
            ++i;
        } else {
            out.push_back(d[i]);
        }
    }
    return out;
}

} // namespace ircodec
