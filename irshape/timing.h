#pragma once

#include "irsignal.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace ircodec {

// True when `measured` lies within `percent` of `nominal`.
constexpr bool within(int measured, int nominal, int percent)
{
    const long diff = long(measured) - nominal;
    return (diff < 0 ? -diff : diff) * 100 <= long(nominal) * percent;
}

// Pulse-distance bits told apart by their period (mark + space): real
// receivers stretch marks and shorten spaces, but the period holds.
struct PulseDistance
{
    int markUs;
    int zeroSpaceUs;
    int oneSpaceUs;

    constexpr int zeroPeriod() const { return markUs + zeroSpaceUs; }
    constexpr int onePeriod() const { return markUs + oneSpaceUs; }

    // 0 or 1, or -1 when the pair is neither bit.
    constexpr int bit(int mark, int space) const
    {
        const long long period = (long long)mark + space;
        if (space <= 0 || mark * 100LL < markUs * 35LL || mark * 100LL > markUs * 180LL)
            return -1;
        if (period * 100 < zeroPeriod() * 70LL || period * 100 > onePeriod() * 130LL)
            return -1;
        return period * 2 < zeroPeriod() + onePeriod() ? 0 : 1;
    }
};

// A stretch of a signal between two long spaces: [begin, end) indices,
// starting and ending with a mark.
struct Burst
{
    std::size_t begin;
    std::size_t end;
    std::size_t size() const { return end - begin; }
};

// The signal cut at every space longer than `minGapUs`. A trailing space
// is not part of any burst.
std::vector<Burst> splitBursts(DurationSpan d, int minGapUs);

// The same bursts one at a time, for readers that may stop at the first.
class BurstCursor
{
public:
    BurstCursor(DurationSpan d, int minGapUs) : m_d(d), m_minGapUs(minGapUs) {}
    // The next burst; nothing after the last.
    std::optional<Burst> next();

private:
    DurationSpan m_d;
    int m_minGapUs;
    std::size_t m_begin = 0;
};

// Mark shorter than this share of the typical mark and shorter than
// kGlitchUs: a spike that splits a space.
constexpr int kGlitchUs = 250;

// The signal with short spikes merged into the spaces around them.
Durations withoutGlitches(DurationSpan d);

} // namespace ircodec
