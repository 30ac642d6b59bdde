/*
 * Returns only the panel's point: right of keytutor's window when there is room, else at the left
 * edge when the panel fits before the keypad box, else at the right edge.
 */
#include "panelplacement.h"

#include <algorithm>

namespace panelplacement {

QPoint position(const QRect &work, const QSize &panel)
{
    const int companionLeft = work.left() + std::max(0, (work.width() - kCompanionSize.width()) / 2);
    const int companionRight = companionLeft + kCompanionSize.width(); // first column past it
    const int width = panel.width() + kFrameMargin;

    int x = work.right() + 1 - width;
    if (work.right() + 1 - companionRight >= width)
        x = companionRight;
    else if (companionLeft + kCompanionKeypadLeft - work.left() >= width)
        x = work.left();
    // The clamp to the left edge keeps a panel wider than the work area on screen.
    return {std::max(work.left(), x), work.top()};
}

} // namespace panelplacement
