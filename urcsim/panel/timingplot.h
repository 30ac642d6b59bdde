#pragma once

#include <QString>

#include <vector>

// The words under the front panel's timing plot (the marks' columns come
// from plotmarks).
namespace timingplot {

// "38 kHz, 67.6 ms, 68 durations"
QString summary(int carrierHz, const std::vector<int> &durationsUs);

} // namespace timingplot
