#pragma once

#include <QtGlobal>

#include <vector>

// A signal cut into writes the kernel takes: each write is pulse, space,
// ..., pulse (an odd count), with no zero value, at most kMaxWriteValues
// values and kMaxWriteUs in all. The space after the last pulse of a write
// is never sent, so it is waited out before the next write: a signal is cut
// at its frame gaps where it must be cut, and kept whole where it fits.
namespace irdevice {

constexpr int kMaxWriteValues = 1024;
constexpr int kMaxWriteUs = 500'000;
// Spaces this long or longer are gaps between frames.
constexpr int kFrameGapUs = 5000;
// The silence kept after a signal, so that a receiver ends its press before
// the next signal begins.
constexpr int kSignalGapUs = 125'000;

struct Write
{
    std::vector<quint32> values;
    int waitUs = 0; // the silence after it, waited out
};

// The writes of `durationsUs` (mark first). Zero and negative durations
// join their neighbours; a trailing space adds to the last wait, which is
// at least kSignalGapUs; a mark longer than kMaxWriteUs is cut to that.
std::vector<Write> planWrites(const std::vector<int> &durationsUs);

} // namespace irdevice
