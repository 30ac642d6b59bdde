#include "signalplot.h"

#include "timingplot.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPad = 4;
const QColor kBackground(0x1E, 0x23, 0x2A);
const QColor kTrace(0x5F, 0xD3, 0x8D);
const QColor kAxis(0x4A, 0x52, 0x5E);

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
    painter.fillRect(rect(), kBackground);
    const QRect area = rect().adjusted(kPad, kPad, -kPad, -kPad);
    const int low = area.bottom();
    const int high = area.top();
    painter.setPen(kAxis);
    painter.drawLine(area.left(), low, area.right(), low);
    if (m_durations.empty())
        return;

    QPainterPath trace;
    trace.moveTo(area.left(), low);
    for (const timingplot::Span &span : timingplot::markSpans(m_durations, area.width())) {
        const int from = area.left() + span.from;
        const int to = area.left() + span.to;
        trace.lineTo(from, low);
        trace.lineTo(from, high);
        trace.lineTo(to, high);
        trace.lineTo(to, low);
    }
    trace.lineTo(area.right(), low);
    painter.setPen(QPen(kTrace, 1));
    painter.drawPath(trace);
}
