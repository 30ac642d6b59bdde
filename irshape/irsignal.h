#pragma once

#include <span>
#include <vector>

namespace ircodec {

// Durations of an infrared signal in microseconds: mark, space, mark, …
// starting with a mark (even index = carrier on).
using Durations = std::vector<int>;
using DurationSpan = std::span<const int>;

struct Signal
{
    int carrierHz = 0;
    Durations durations;
};

constexpr int kDefaultCarrierHz = 38000;

// Longest duration kept: a silence of 100 s says no more than one of that.
constexpr int kLongestDurationUs = 100'000'000;

constexpr int addDurations(int a, int b)
{
    const long long sum = (long long)a + b;
    return sum > kLongestDurationUs ? kLongestDurationUs : int(sum);
}

} // namespace ircodec
