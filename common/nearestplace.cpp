/*
 * Finds the arrow-key target among rectangles. Each other centre's offset from the starting centre
 * is split into a distance along the direction and a distance across it. Centres outside the
 * 45-degree cone are dropped, and the lowest weighted score wins.
 */
#include "nearestplace.h"

#include <cmath>
#include <limits>

std::optional<qsizetype> nearestPlace(const QList<QRect> &places, qsizetype from, Direction direction)
{
    // An index outside the list gives no result rather than a neighbour.
    if (from < 0 || from >= places.size())
        return std::nullopt;
    const QPointF origin = QRectF(places[from]).center();
    std::optional<qsizetype> best;
    double bestScore = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < places.size(); ++i) {
        if (i == from)
            continue;
        const QPointF offset = QRectF(places[i]).center() - origin;
        double along = 0;
        double across = 0;
        // Each case turns the offset so that along is positive in the arrow's direction; y grows
        // downward in Qt, so Up negates y.
        switch (direction) {
        case Direction::Left:
            along = -offset.x();
            across = offset.y();
            break;
        case Direction::Right:
            along = offset.x();
            across = offset.y();
            break;
        case Direction::Up:
            along = -offset.y();
            across = offset.x();
            break;
        case Direction::Down:
            along = offset.y();
            across = offset.x();
            break;
        }
        // Only what lies within 45 degrees of the direction.
        if (along <= 0 || std::abs(across) > along)
            continue;
        // Across counts double. Moving Right from (0,0), a centre at (10,0) scores 10 and one at
        // (6,4) scores 14, so (10,0) wins though it is farther away.
        const double score = along + 2 * std::abs(across);
        // Strict comparison: on a tie the lower index is kept.
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}
