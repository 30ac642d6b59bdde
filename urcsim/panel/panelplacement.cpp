/*
 * Picks the panel's top-left point from where keytutor's centred window falls in the work area,
 * and reports whether the panel lies over part of it.
 */
#include "panelplacement.h"

#include <algorithm>

namespace panelplacement {

Placement place(const QRect &work, const QSize &panel)
{
    const int companionLeft = work.left() + std::max(0, (work.width() - kCompanionSize.width()) / 2);
    const int companionRight = companionLeft + kCompanionSize.width(); // first column past it
    const int width = panel.width() + kFrameMargin;

    // Example: a work area 1920 wide at x 0 puts the window at 446 to 1474. That leaves 446
    // columns, and a 250-wide panel needs 258, so it goes at 1474 with no overlap.
    if (work.right() + 1 - companionRight >= width)
        return {{companionRight, work.top()}, false};
    // Overlap is reported only when the panel reaches past the window's left edge into its
    // background strip.
    if (companionLeft + kCompanionKeypadLeft - work.left() >= width)
        return {work.topLeft(), companionLeft - work.left() < width};
    return {{std::max(work.left(), work.right() + 1 - width), work.top()}, true};
}

} // namespace panelplacement
