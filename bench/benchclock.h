#pragma once

#include <ctime>

// CLOCK_MONOTONIC in nanoseconds: one time line for every process of a run,
// so that times noted by different programs can be subtracted.
inline long long monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}
