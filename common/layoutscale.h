#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// One factor for a whole fixed layout, so that a window drawn for one size
// fits a smaller area: every place of the layout is scaled by it. Factor 1
// leaves every place as designed.
class LayoutScale
{
public:
    // The largest factor, at most 1, at which `design` fits into
    // `available`; 1 when the area is unknown (empty).
    static LayoutScale toFit(QSize design, QSize available);

    explicit LayoutScale(double factor = 1.0);

    double factor() const { return m_factor; }
    bool isIdentity() const { return m_factor == 1.0; }

    // A place of the layout: its edges are scaled and rounded, so places
    // that touch or overlap as designed still do, and a place never grows
    // past the scaled edge of the one that holds it.
    QRect place(const QRect &designed) const;
    QSize size(QSize designed) const { return place(QRect(QPoint(0, 0), designed)).size(); }
    int length(int designed) const;

    friend bool operator==(const LayoutScale &, const LayoutScale &) = default;

private:
    double m_factor = 1.0;
};
