#pragma once

#include "layoutscale.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// A window of a fixed design laid out at one factor: every control's place,
// font and picture scale follow it, and the window stays inside the work
// area of its screen.
class ScaledLayout : public QObject
{
    Q_OBJECT

public:
    ScaledLayout(QWidget *window, QSize designSize);

    // The places and fonts of the direct children of `parents` as designed
    // (factor 1), with the window's own font.
    void rememberDesign(const QList<QWidget *> &parents);
    // `inner` and its `body` fill `box` exactly at every factor, so that
    // the box never scrolls.
    void fillExactly(QWidget *box, QWidget *inner, QWidget *body);

    LayoutScale scale() const { return m_scale; }
    // Places, sizes, fonts and pictures of every control at `scale`.
    void apply(const LayoutScale &scale);
    // Fits the window again whenever its screen or the screen's work area
    // changes.
    void followScreen();

public slots:
    // The factor that fits the work area of the window's screen; the first
    // time at the top of that area, centred across it, later wherever the
    // user put it, inside the area.
    void fitToScreen();

private:
    struct Design
    {
        QPointer<QWidget> control;
        QRect place;
        std::optional<QFont> font;
    };

    QWidget *m_window;
    const QSize m_designSize;
    QList<Design> m_design;
    QFont m_designFont;
    QWidget *m_box = nullptr;
    QWidget *m_inner = nullptr;
    QWidget *m_body = nullptr;
    LayoutScale m_scale;
    bool m_placed = false;
};
