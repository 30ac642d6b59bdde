/*
 * Paints a signal's durations as bars over a millisecond time axis and turns wheel, drag and
 * double-click into zoom, pan and show-all on the PlotView that holds the visible window. All
 * time-to-pixel mapping stays in PlotView; the widget supplies only the plot width and pointer
 * fractions across it. The duration under the pointer is reported through pointedAt on every move
 * and cleared on a new signal and when the pointer leaves.
 */
#include "signalplotwidget.h"

#include "keytutortexts.h"
#include "plotmarks.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// The plot area loses kPad on each side and kAxisHeight more at the bottom, where the tick labels
// go.
constexpr int kPad = 6;
constexpr int kAxisHeight = 18;
constexpr int kMinTickPx = 70;
// One wheel notch zooms by this factor.
constexpr double kZoomPerNotch = 1.25;

const QColor kBackground(plotmarks::kBackground);
const QColor kMark(plotmarks::kMark);
const QColor kAxis(plotmarks::kAxis);
const QColor kGrid(plotmarks::kGrid);

} // namespace

SignalPlotWidget::SignalPlotWidget(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setMinimumSize(240, 90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::OpenHandCursor);
    setToolTip(keytutortext::plotToolTip());
}

void SignalPlotWidget::setSignal(const ircodec::Durations &durations)
{
    m_view.setSignal(durations);
    emit pointedAt({});
    update();
}

QSize SignalPlotWidget::sizeHint() const
{
    return {560, 140};
}

QRect SignalPlotWidget::plotArea() const
{
    return rect().adjusted(kPad, kPad, -kPad, -kPad - kAxisHeight);
}

double SignalPlotWidget::fractionAt(int x) const
{
    const QRect area = plotArea();
    // Maps a widget x to 0..1 across the plot area, clamped so a pointer beyond either edge counts
    // as that edge, and 0 for a zero or negative width; with the area starting at x=6 and 200
    // wide, x=106 gives 0.5.
    return area.width() > 0 ? std::clamp(double(x - area.left()) / area.width(), 0.0, 1.0) : 0.0;
}

void SignalPlotWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const QRect area = plotArea();
    painter.setPen(kAxis);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    // The axis line is drawn before this check, so an empty plot still shows it under the message.
    if (m_view.durations().empty()) {
        painter.drawText(area, Qt::AlignCenter, keytutortext::noSignal());
        return;
    }

    // The time axis: ticks in ms, 1, 2 or 5 times a power of ten apart.
    const double stepMs = m_view.tickStepMs(area.width(), kMinTickPx);
    const double startMs = m_view.startUs() / 1000.0;
    const double endMs = startMs + m_view.spanUs() / 1000.0;
    // Label decimals follow the step: 0.5 ms gives floor(log10 0.5) = -1, so one decimal, and
    // steps of 1 ms or more give none.
    const int decimals = std::max(0, -int(std::floor(std::log10(stepMs))));
    // Ticks start at the first multiple of the step inside the view; the 1e-9 slack keeps a tick
    // exactly at the end from being lost to rounding, and each label is centred in an 80 px box
    // under its tick.
    for (double t = std::ceil(startMs / stepMs) * stepMs; t <= endMs + 1e-9; t += stepMs) {
        const int x = area.left() + int(std::lround((t - startMs) / (endMs - startMs) * area.width()));
        painter.setPen(kGrid);
        painter.drawLine(x, area.top(), x, area.bottom());
        painter.setPen(kAxis);
        painter.drawText(QRect(x - 40, area.bottom() + 2, 80, kAxisHeight), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("%1 ms").arg(t, 0, 'f', decimals));
    }

    // Bars fill the lower four fifths of the plot area; their from and to are pixel offsets from
    // the area's left edge.
    const QRect bars = area.adjusted(0, area.height() / 5, 0, 0);
    for (const PlotView::Bar &bar : m_view.bars(area.width()))
        painter.fillRect(QRect(area.left() + bar.from, bars.top(), bar.to - bar.from, bars.height()), kMark);
}

void SignalPlotWidget::wheelEvent(QWheelEvent *event)
{
    // A standard notch is 120 in angleDelta, so finer devices zoom by fractions of a notch; two
    // notches give 1.25² = 1.5625 around the pointer's fraction, and the event is accepted even
    // when it did not zoom.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) {
        m_view.zoom(std::pow(kZoomPerNotch, notches), fractionAt(int(event->position().x())));
        update();
    }
    event->accept();
}

void SignalPlotWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_dragFrom = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void SignalPlotWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_dragging && plotArea().width() > 0) {
        // Pans by the pointer's movement as a fraction of the plot width, positive when dragged
        // left, then restarts from here so each move adds only its own step.
        m_view.pan(double(m_dragFrom.x() - at.x()) / plotArea().width());
        m_dragFrom = at;
        update();
    }
    // Recomputed on every move, dragging or not, because mouse tracking is on.
    const auto hit = m_view.hitAt(m_view.timeAt(fractionAt(at.x())));
    emit pointedAt(hit ? PlotView::hitText(*hit, int(m_view.durations().size())) : QString());
}

void SignalPlotWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

void SignalPlotWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    m_view.showAll();
    update();
}

void SignalPlotWidget::leaveEvent(QEvent *event)
{
    emit pointedAt({});
    QWidget::leaveEvent(event);
}
