#pragma once

#include "irsignal.h"
#include "plotview.h"

#include <QPoint>
#include <QWidget>

// A signal as a timing plot: marks as filled bars on a time axis in ms.
// The wheel zooms around the pointer, dragging moves the view, and the
// duration under the pointer is told through pointedAt().
class SignalPlotWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SignalPlotWidget(QWidget *parent = nullptr);

    void setSignal(const ircodec::Durations &durations);
    void clear() { setSignal({}); }
    const PlotView &view() const { return m_view; }

    QSize sizeHint() const override;

signals:
    // The duration under the pointer as text; empty when there is none.
    void pointedAt(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRect plotArea() const;
    double fractionAt(int x) const;

    PlotView m_view;
    bool m_dragging = false;
    QPoint m_dragFrom;
};
