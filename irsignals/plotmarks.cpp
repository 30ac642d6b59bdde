/*
 * Maps a duration list onto pixel columns where the carrier is on, for a window of the signal or
 * for the whole of it. The whole-signal form sums the durations and calls the windowed form.
 */
#include "plotmarks.h"

#include <algorithm>
#include <cmath>

namespace plotmarks {

std::vector<Columns> markColumns(const ircodec::Durations &durations, double startUs, double spanUs, int widthPx)
{
    std::vector<Columns> out;
    if (widthPx <= 0 || spanUs <= 0)
        return out;
    const double scale = widthPx / spanUs;
    const double endUs = startUs + spanUs;
    double from = 0;
    // Stops at the first duration that starts past the window's end.
    for (std::size_t i = 0; i < durations.size() && from < endUs; ++i) {
        const double to = from + std::max(0, durations[i]);
        // Only marks (even indices) that end inside or after the window and have a length are
        // drawn.
        if (i % 2 == 0 && to > startUs && to > from) {
            const int x0 = std::clamp(int(std::floor((from - startUs) * scale)), 0, widthPx - 1);
            // Width 100 over 10000 µs gives a scale of 0.01. A mark from 20 to 25 µs then gets x0
            // = 0 and x1 = 1, so it still shows.
            const int x1 = std::max(x0 + 1, std::min(widthPx, int(std::ceil((to - startUs) * scale))));
            // Columns that touch or overlap the previous run extend it instead of starting a new
            // one.
            if (!out.empty() && x0 <= out.back().to)
                out.back().to = std::max(out.back().to, x1);
            else
                out.push_back({x0, x1});
        }
        from = to;
    }
    return out;
}

std::vector<Columns> markColumns(const ircodec::Durations &durations, int widthPx)
{
    double totalUs = 0;
    // Negative durations count as zero here too, matching the loop above.
    for (int us : durations)
        totalUs += std::max(0, us);
    return markColumns(durations, 0, totalUs, widthPx);
}

} // namespace plotmarks
