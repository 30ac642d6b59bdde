#pragma once

#include <QString>

#include <vector>

// The level of an infrared signal over time, drawn into a strip of pixels.
namespace timingplot {

// Columns [from, to) where the carrier is on. Every mark covers at least one
// column, so a short mark in a long signal still shows; marks closer than a
// column merge.
struct Span
{
    int from = 0;
    int to = 0;
    friend bool operator==(const Span &, const Span &) = default;
};

// Durations in microseconds, mark first.
std::vector<Span> markSpans(const std::vector<int> &durationsUs, int widthPx);

// "38 kHz, 67.6 ms, 68 durations"
QString summary(int carrierHz, const std::vector<int> &durationsUs);

} // namespace timingplot
