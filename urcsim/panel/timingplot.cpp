#include "timingplot.h"
#include "urcsimtexts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace timingplot {

std::vector<Span> markSpans(const std::vector<int> &durationsUs, int widthPx)
{
    std::vector<Span> spans;
    const double total = std::accumulate(durationsUs.begin(), durationsUs.end(), 0.0);
    if (widthPx <= 0 || total <= 0)
        return spans;
    const double scale = widthPx / total;
    double t = 0;
    for (std::size_t i = 0; i < durationsUs.size(); ++i) {
        const double end = t + std::max(0, durationsUs[i]);
        if (i % 2 == 0 && end > t) {
            const int from = std::min(widthPx - 1, int(std::floor(t * scale)));
            const int to = std::max(from + 1, std::min(widthPx, int(std::ceil(end * scale))));
            if (!spans.empty() && from <= spans.back().to)
                spans.back().to = std::max(spans.back().to, to);
            else
                spans.push_back({from, to});
        }
        t = end;
    }
    return spans;
}

QString summary(int carrierHz, const std::vector<int> &durationsUs)
{
    const double ms = std::accumulate(durationsUs.begin(), durationsUs.end(), 0.0) / 1000.0;
    const QString carrier = carrierHz > 0 ? urcsimtext::carrierKHz(carrierHz / 1000.0) : urcsimtext::noCarrier();
    return urcsimtext::signalSummary(carrier, ms, durationsUs.size());
}

} // namespace timingplot
