#pragma once

#include <QImage>
#include <QList>

// The animation of the hint area during a capture: a hand presses a key of
// another remote aimed at the HLV-718, whose lamp answers the signal.
namespace MovieArt {

inline constexpr QSize kMovieSize{409, 84};

struct Movie
{
    QList<QImage> frames;
    QList<int> delaysCs; // hundredths of a second per frame
};

Movie drawMovie();

} // namespace MovieArt
