#pragma once

#include <QList>
#include <QRect>

#include <optional>

// Moving between the places of a two-dimensional layout with the arrow keys:
// from one place to the nearest one in a direction, judged by their centres.
enum class Direction { Left, Right, Up, Down };

// The index of the place that an arrow in `direction` moves to from
// `places[from]`: among the places whose centres lie that way (within 45
// degrees of it), the one with the least distance along the direction plus
// twice the distance across it.
// Nothing when no place lies that way.
std::optional<qsizetype> nearestPlace(const QList<QRect> &places, qsizetype from, Direction direction);
