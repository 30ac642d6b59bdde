#pragma once

#include "irsignal.h"
#include "plotmarks.h"

#include <QString>

#include <optional>
#include <vector>

// The arithmetic of the key details window's signal plot: which stretch of
// the signal is in view (zoomed with the wheel, moved by dragging), where
// the marks fall in it, which duration lies under the pointer, and the
// time axis' ticks. Times in microseconds from the signal's start.
class PlotView
{
public:
    // The narrowest view: a few carrier periods.
    static constexpr double kMinSpanUs = 100;

    // The whole signal in view.
    void setSignal(const ircodec::Durations &durations);
    const ircodec::Durations &durations() const { return m_durations; }
    double totalUs() const { return m_total; }

    double startUs() const { return m_start; }
    double spanUs() const { return m_span; }

    // Zooms by `factor` (above 1: closer) keeping the time at `fraction` of
    // the width where it is; never narrower than kMinSpanUs nor wider than
    // the signal.
    void zoom(double factor, double fraction);
    // Moves the view by a part of its width (positive: later times come in).
    void pan(double fraction);
    void showAll();

    double timeAt(double fraction) const { return m_start + fraction * m_span; }

    // Pixel columns [from, to) where the carrier is on in a plot `widthPx`
    // wide; every mark in view covers at least one column.
    using Bar = plotmarks::Columns;
    std::vector<Bar> bars(int widthPx) const;

    // The duration at a time: its index, whether it is a mark, its length
    // and where it starts.
    struct Hit
    {
        int index = 0;
        bool mark = true;
        int us = 0;
        double startUs = 0;
    };
    std::optional<Hit> hitAt(double us) const;
    // "mark 560 µs at 9.000 ms (duration 3 of 67)"
    static QString hitText(const Hit &hit, int count);

    // The step of the time axis' ticks in ms: 1, 2 or 5 times a power of
    // ten, so that ticks stand at least `minPx` apart.
    double tickStepMs(int widthPx, int minPx) const;

private:
    void clamp();

    ircodec::Durations m_durations;
    std::vector<double> m_starts; // start of each duration
    double m_total = 0;
    double m_start = 0;
    double m_span = 0;
};
