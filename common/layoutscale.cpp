/*
 * Shrinks a fixed layout to fit an area: toFit derives one factor, and place, size and length
 * scale designed coordinates by it and round them.
 */
#include "layoutscale.h"

#include <algorithm>
#include <cmath>

LayoutScale LayoutScale::toFit(QSize design, QSize available)
{
    if (design.isEmpty() || available.isEmpty())
        return LayoutScale();
    const double across = double(available.width()) / design.width();
    const double down = double(available.height()) / design.height();
    // Capped at 1, so a larger area never enlarges the layout: 1024x768 into 800x600 gives min(1,
    // 0.78125, 0.78125) = 0.78125.
    return LayoutScale(std::min({1.0, across, down}));
}

LayoutScale::LayoutScale(double factor)
    : m_factor(factor > 0 && factor < 1 ? factor : 1.0)
{
}

int LayoutScale::length(int designed) const
{
    return int(std::lround(designed * m_factor));
}

QRect LayoutScale::place(const QRect &designed) const
{
    const int left = length(designed.left());
    const int top = length(designed.top());
    // Edges, not widths, are rounded: at 0.5, places spanning x 0–3 and 3–6 become 0–2 and 2–3, so
    // they still touch.
    const int right = length(designed.left() + designed.width());
    const int bottom = length(designed.top() + designed.height());
    return QRect(left, top, right - left, bottom - top);
}
