/*
 * Writes the one-line summary of a signal: its carrier in kHz or no carrier, its total length in
 * milliseconds, and its number of durations.
 */
#include "timingplot.h"
#include "urcsimtexts.h"

#include <numeric>

namespace timingplot {

QString summary(int carrierHz, const std::vector<int> &durationsUs)
{
    // Durations summing to 67600 µs give 67.6 ms.
    const double ms = std::accumulate(durationsUs.begin(), durationsUs.end(), 0.0) / 1000.0;
    const QString carrier = carrierHz > 0 ? urcsimtext::carrierKHz(carrierHz / 1000.0) : urcsimtext::noCarrier();
    return urcsimtext::signalSummary(carrier, ms, durationsUs.size());
}

} // namespace timingplot
