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

// Receivers lengthen marks and shorten the spaces after them by the delay
// of their demodulator: real captures show up to about +240 µs, and slow
// transmitter clocks and captures quantised to carrier periods a little
// less than nominal. A signal whose marks stray further is not the protocol.
constexpr int kMinMarkExcessUs = -100;
constexpr int kMaxMarkExcessUs = 260;

// How far a duration may stray from its nominal length: `us`, or `percent`
// of the nominal length when that is more.
struct Tolerance
{
    int us;
    int percent;

    constexpr bool fits(long diff, int nominal) const
    {
        const long limit = long(nominal) * percent / 100;
        return (diff < 0 ? -diff : diff) <= (limit > us ? limit : us);
    }
};

// True when a mark, less the receiver's mark excess, lies within tolerance
// of its nominal length; spaces gain the excess instead.
constexpr bool markFits(int us, int excess, int nominal, Tolerance t)
{
    return t.fits(long(us) - excess - nominal, nominal);
}
constexpr bool spaceFits(int us, int excess, int nominal, Tolerance t)
{
    return t.fits(long(us) + excess - nominal, nominal);
}

// Pulse-distance bits: a mark, then a short space for zero and a long one
// for one. Bits are told apart by their period (mark + space), which the
// receiver's excess leaves alone; the period, and the mark and space once
// the excess is removed, must each fit their nominal length.
struct PulseDistance
{
    int markUs;
    int zeroSpaceUs;
    int oneSpaceUs;
    Tolerance tolerance;

    constexpr int zeroPeriod() const { return markUs + zeroSpaceUs; }
    constexpr int onePeriod() const { return markUs + oneSpaceUs; }

    // 0 or 1, or -1 when the pair is neither bit.
    constexpr int bit(int mark, int space, int excess) const
    {
        const int period = mark + space;
        const int b = period * 2 < zeroPeriod() + onePeriod() ? 0 : 1;
        const int nominalSpace = b ? oneSpaceUs : zeroSpaceUs;
        if (!markFits(period, 0, markUs + nominalSpace, tolerance) || !markFits(mark, excess, markUs, tolerance)
            || !spaceFits(space, excess, nominalSpace, tolerance))
            return -1;
        return b;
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
    BurstCursor(DurationSpan d, int minGapUs)
        : m_d(d)
        , m_minGapUs(minGapUs)
    {
    }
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
