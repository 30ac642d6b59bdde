#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the front panel goes so that keytutor's window, which sits at the top
// of the work area centred across it, stays usable beside it.
namespace panelplacement {

constexpr QSize kCompanionSize{1028, 737};
// Left edge of keytutor's keypad box; left of it the window holds only its
// background, which the panel may cover.
constexpr int kCompanionKeypadLeft = 146;
// Room for a window frame the panel gets from the desktop.
constexpr int kFrameMargin = 8;

// Right of keytutor's window when there is room (there is never more on its
// left), else over its background strip at the left edge, else at the right
// edge of the work area; always at the top.
struct Placement
{
    QPoint at;
    bool overlaps = false; // over a part of keytutor's window
    friend bool operator==(const Placement &, const Placement &) = default;
};
Placement place(const QRect &work, const QSize &panel);

} // namespace panelplacement
