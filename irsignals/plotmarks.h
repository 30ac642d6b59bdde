#pragma once

#include "irsignal.h"

#include <vector>

// A signal drawn as a timing plot, the part every plot shares: the pixel
// columns its marks cover and the plots' colours. keytutor's signal plot
// (a stretch of the signal, zoomed and moved) and the virtual remote's
// timing plot (the whole signal) draw with it.
namespace plotmarks {

// Columns [from, to) where the carrier is on.
struct Columns
{
    int from = 0;
    int to = 0;
    friend bool operator==(const Columns &, const Columns &) = default;
};

// The marks of the stretch [startUs, startUs + spanUs) of a signal
// (durations in µs, mark first) in a plot `widthPx` wide. Every mark in view
// covers at least one column, so a short mark in a long signal still shows;
// marks closer than a column merge.
std::vector<Columns> markColumns(const ircodec::Durations &durations, double startUs, double spanUs, int widthPx);
// The whole signal across the width.
std::vector<Columns> markColumns(const ircodec::Durations &durations, int widthPx);

// The plots' colours, 0xRRGGBB (a QColor takes them as they are).
constexpr unsigned kBackground = 0x1E232A;
constexpr unsigned kMark = 0x5FD38D;
constexpr unsigned kAxis = 0x8A93A0;     // the time axis and its labels
constexpr unsigned kGrid = 0x333A44;     // the ticks' lines across the plot
constexpr unsigned kBaseline = 0x4A525E; // the carrier-off level of a plot without a time axis

} // namespace plotmarks
