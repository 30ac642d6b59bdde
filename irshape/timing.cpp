#include "timing.h"

#include <algorithm>

namespace ircodec {

std::vector<Burst> splitBursts(DurationSpan d, int minGapUs)
{
    std::vector<Burst> bursts;
    std::size_t begin = 0;
    for (std::size_t i = 1; i < d.size(); i += 2) {
        if (d[i] > minGapUs) {
            bursts.push_back({begin, i});
            begin = i + 1;
        }
    }
    if (begin < d.size()) {
        std::size_t end = d.size();
        if ((end - begin) % 2 == 0)
            --end; // ends with a space
        bursts.push_back({begin, end});
    }
    return bursts;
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
    const int limit = std::min(kGlitchUs, typical * 35 / 100);

    Durations out;
    out.reserve(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) {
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
