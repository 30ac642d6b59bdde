/*
 * Lays a window of fixed design size out at one factor. rememberDesign records each direct child's
 * geometry and, when set on the control itself, its font at factor 1. apply then rebuilds the
 * window's size and font, every control and every picture from that record, never from current
 * geometry, so repeated calls do not compound. fitToScreen picks the factor for the screen's work
 * area and places the window, and followScreen reruns it when the screen or its area changes.
 */
#include "scaledlayout.h"

#include "picturelabel.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Scales whichever size the font carries: the point size when it is positive, otherwise the pixel
// size, rounded and kept at least 1; 11 px at 0.5 gives 6 (lround of 5.5), and 1 px at 0.3 gives
// 1, not 0.
QFont scaledFont(QFont font, double factor)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    return font;
}

} // namespace

ScaledLayout::ScaledLayout(QWidget *window, QSize designSize)
    : QObject(window)
    , m_window(window)
    , m_designSize(designSize)
{
}

void ScaledLayout::rememberDesign(const QList<QWidget *> &parents)
{
    m_designFont = m_window->font();
    for (QWidget *parent : parents) {
        for (QWidget *control : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            std::optional<QFont> font;
            // Only a font set on the control itself is kept; a control with an inherited font
            // stores none and follows the window's scaled font.
            if (control->testAttribute(Qt::WA_SetFont))
                font = control->font();
            m_design.append({control, control->geometry(), font});
        }
    }
}

void ScaledLayout::fillExactly(QWidget *box, QWidget *inner, QWidget *body)
{
    m_box = box;
    m_inner = inner;
    m_body = body;
}

void ScaledLayout::apply(const LayoutScale &scale)
{
    m_scale = scale;
    m_window->setFixedSize(scale.size(m_designSize));
    m_window->setFont(scaledFont(m_designFont, scale.factor()));
    for (const Design &design : std::as_const(m_design)) {
        // The QPointer is null once a recorded control was destroyed, so its entry is skipped.
        if (!design.control)
            continue;
        design.control->setGeometry(scale.place(design.place));
        if (design.font)
            design.control->setFont(scaledFont(*design.font, scale.factor()));
        if (auto *picture = qobject_cast<PictureLabel *>(design.control))
            picture->setPictureScale(scale.factor());
    }
    // Runs after the controls are placed because the box's size is final only then; inner is fixed
    // to that size and body covers inner's whole rect.
    if (m_box && m_inner) {
        m_inner->setFixedSize(m_box->size());
        if (m_body)
            m_body->setGeometry(m_inner->rect());
    }
}

void ScaledLayout::fitToScreen()
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    const LayoutScale scale = LayoutScale::toFit(m_designSize, work.size());
    // Applies only on a changed factor, so a work-area change that keeps the factor only re-places
    // the window.
    if (!(scale == m_scale))
        apply(scale);
    QWidget *w = m_window;
    // The first fit centres the window across the work area (offset 0 when it is wider) at its
    // top; later fits keep the user's position but clamp it inside, falling back to the left or
    // top edge when the window is larger. With work x 0..1919 and a window 800 wide, x is clamped
    // to 0..1120.
    if (!m_placed) {
        w->move(work.left() + std::max(0, (work.width() - w->width()) / 2), work.top());
        m_placed = true;
    } else {
        w->move(std::clamp(w->x(), work.left(), std::max(work.left(), work.right() + 1 - w->width())),
                std::clamp(w->y(), work.top(), std::max(work.top(), work.bottom() + 1 - w->height())));
    }
}

// Follows the current screen directly; on a screen change it refits at once and hooks the new
// screen, and UniqueConnection keeps a screen the window returns to from being connected twice.
void ScaledLayout::followScreen()
{
    if (QScreen *screen = m_window->screen())
        connect(screen, &QScreen::availableGeometryChanged, this, &ScaledLayout::fitToScreen);
    if (QWindow *window = m_window->windowHandle())
        connect(window, &QWindow::screenChanged, this, [this](QScreen *screen) {
            fitToScreen();
            connect(screen, &QScreen::availableGeometryChanged, this, &ScaledLayout::fitToScreen, Qt::UniqueConnection);
        });
}
