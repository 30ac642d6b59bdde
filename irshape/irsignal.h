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

} // namespace ircodec
