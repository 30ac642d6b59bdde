#include "writeplan.h"

#include <algorithm>
#include <optional>

namespace irdevice {

namespace {

// The durations as marks and spaces of positive length, mark first: a mark
// or space of no length is none, and its neighbours are one. A space first
// or last is returned apart.
std::vector<qint64> cleaned(const std::vector<int> &durationsUs, qint64 *trailingSpace)
{
    std::vector<qint64> out;
    bool lastWasMark = false;
    for (std::size_t i = 0; i < durationsUs.size(); ++i) {
        const qint64 us = durationsUs[i];
        const bool mark = i % 2 == 0;
        if (us <= 0)
            continue;
        if (out.empty() && !mark)
            continue; // silence before the first mark
        if (!out.empty() && mark == lastWasMark)
            out.back() += us;
        else
            out.push_back(us);
        lastWasMark = mark;
    }
    *trailingSpace = 0;
    if (!out.empty() && !lastWasMark) {
        *trailingSpace = out.back();
        out.pop_back();
    }
    for (std::size_t i = 0; i < out.size(); i += 2)
        out[i] = std::min<qint64>(out[i], kMaxWriteUs);
    return out;
}

} // namespace

std::vector<Write> planWrites(const std::vector<int> &durationsUs)
{
    qint64 trailing = 0;
    const std::vector<qint64> d = cleaned(durationsUs, &trailing);
    std::vector<Write> writes;
    std::size_t start = 0; // a mark
    while (start < d.size()) {
        // The furthest mark the write may end on.
        std::size_t end = start;
        qint64 total = d[start];
        while (end + 2 < d.size() && int(end + 3 - start) <= kMaxWriteValues
               && total + d[end + 1] + d[end + 2] <= kMaxWriteUs) {
            total += d[end + 1] + d[end + 2];
            end += 2;
        }
        if (end + 1 < d.size()) {
            // The rest does not fit: cut at the last frame gap within
            // reach, else at the longest space.
            std::optional<std::size_t> gap;
            std::size_t longest = start;
            for (std::size_t m = start; m <= end; m += 2) {
                if (d[m + 1] >= kFrameGapUs)
                    gap = m;
                if (d[m + 1] >= d[longest + 1])
                    longest = m;
            }
            end = gap.value_or(longest);
        }
        Write w;
        w.values.assign(d.begin() + qsizetype(start), d.begin() + qsizetype(end) + 1);
        w.waitUs = end + 1 < d.size() ? int(d[end + 1]) : 0;
        writes.push_back(std::move(w));
        start = end + 2;
    }
    if (!writes.empty())
        writes.back().waitUs = int(std::max<qint64>(std::min<qint64>(trailing, kMaxWriteUs), kSignalGapUs));
    return writes;
}

} // namespace irdevice
