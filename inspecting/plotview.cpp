/*
 * Keeps a window (start and span, in µs) over a list of durations. m_starts holds each duration's
 * cumulative start so that hit tests are a binary search. setSignal rebuilds the starts and total
 * and shows everything; zoom and pan move the window, and clamp keeps it inside the signal.
 */
#include "plotview.h"

#include "keytutortexts.h"

#include <algorithm>
#include <cmath>

void PlotView::setSignal(const ircodec::Durations &durations)
{
    m_durations = durations;
    m_starts.clear();
    double t = 0;
    for (int us : durations) {
        m_starts.push_back(t);
        // A negative duration adds no time.
        t += std::max(0, us);
    }
    m_total = t;
    showAll();
}

void PlotView::showAll()
{
    m_start = 0;
    m_span = m_total;
}

void PlotView::clamp()
{
    if (m_total <= 0) {
        m_start = m_span = 0;
        return;
    }
    // The lower bound is min(kMinSpanUs, total), so a signal shorter than kMinSpanUs can still be
    // shown whole.
    m_span = std::clamp(m_span, std::min(kMinSpanUs, m_total), m_total);
    m_start = std::clamp(m_start, 0.0, m_total - m_span);
}

void PlotView::zoom(double factor, double fraction)
{
    if (factor <= 0 || m_total <= 0)
        return;
    // The anchor is taken before the span changes. With total 10000, start 0, span 10000 and
    // zoom(2, 0.5), the anchor is 5000, the span 5000 and the start 2500.
    const double anchor = timeAt(fraction);
    m_span /= factor;
    clamp();
    m_start = anchor - fraction * m_span;
    clamp();
}

void PlotView::pan(double fraction)
{
    m_start += fraction * m_span;
    clamp();
}

std::vector<PlotView::Bar> PlotView::bars(int widthPx) const
{
    return plotmarks::markColumns(m_durations, m_start, m_span, widthPx);
}

std::optional<PlotView::Hit> PlotView::hitAt(double us) const
{
    if (m_durations.empty() || us < 0 || us >= m_total)
        return std::nullopt;
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), us);
    // upper_bound finds the first start after `us`; the one before it is the duration containing
    // `us`. Even indexes are marks.
    const int index = int(it - m_starts.begin()) - 1;
    return Hit{index, index % 2 == 0, m_durations[std::size_t(index)], m_starts[std::size_t(index)]};
}

QString PlotView::hitText(const Hit &hit, int count)
{
    return keytutortext::durationAt(hit.mark, hit.us, hit.startUs / 1000.0, hit.index + 1, count);
}

double PlotView::tickStepMs(int widthPx, int minPx) const
{
    if (widthPx <= 0 || m_span <= 0)
        return 1;
    // With a span of 20000 µs, a width of 400 and minPx 50, wanted is 2.5 ms and power is 1.
    // Neither 1 nor 2 reaches 2.5, so the step is 5 ms.
    const double wanted = m_span / 1000.0 * minPx / widthPx;
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= wanted)
            return m * power;
    }
    return 10 * power;
}
