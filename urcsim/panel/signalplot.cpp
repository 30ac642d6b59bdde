/*
 * Paints the durations it holds as a square wave across a padded area: a baseline at the bottom,
 * with each mark raised to the top over the columns plotmarks gives it. setSignal keeps the vector
 * and schedules a repaint; paintEvent redraws everything each time.
 */
#include "signalplot.h"

#include "plotmarks.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPad = 4;

} // namespace

SignalPlot::SignalPlot(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SignalPlot::setSignal(const std::vector<int> &durationsUs)
{
    m_durations = durationsUs;
    update();
}

QSize SignalPlot::sizeHint() const
{
    return {220, 56};
}

void SignalPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(plotmarks::kBackground));
    const QRect area = rect().adjusted(kPad, kPad, -kPad, -kPad);
    const int low = area.bottom();
    const int high = area.top();
    painter.setPen(QColor(plotmarks::kBaseline));
    painter.drawLine(area.left(), low, area.right(), low);
    // With no durations, only the background and the baseline are drawn.
    if (m_durations.empty())
        return;

    QPainterPath trace;
    trace.moveTo(area.left(), low);
    // The spans are column offsets inside the padded area. Each one drops to the baseline first,
    // so the spaces between marks stay low.
    for (const plotmarks::Columns &span : plotmarks::markColumns(m_durations, area.width())) {
        const int from = area.left() + span.from;
        const int to = area.left() + span.to;
        trace.lineTo(from, low);
        trace.lineTo(from, high);
        trace.lineTo(to, high);
        trace.lineTo(to, low);
    }
    // The trace ends on the baseline at the right edge, so it always spans the full width.
    trace.lineTo(area.right(), low);
    painter.setPen(QPen(QColor(plotmarks::kMark), 1));
    painter.drawPath(trace);
}
