#pragma once

#include <QString>

#include <vector>

// Whether an emitted signal stands for the captured signal it was learned
// from, judged on the durations alone, whatever the code it was learned as.
//
// Each emitted duration must lie within max(80 µs, 10 %) of the captured
// one, where a captured mark may be up to 250 µs longer than a cleanly timed
// one and the space after it as much shorter: receivers stretch marks by
// the delay of their demodulator.
namespace signalmatch {

using Durations = std::vector<int>;

constexpr int kMinToleranceUs = 80;
constexpr int kTolerancePercent = 10;
constexpr int kMaxMarkExcessUs = 250;
// Spaces this long or longer part frames: longer than any space inside a
// frame of the known protocols (NEC's 4.5 ms leader space, RC5X's pause).
constexpr int kFrameGapUs = 6000;

// The first place where `emitted` does not stand for `captured`, as a
// reason; empty when every duration does.
QString durationMismatch(const Durations &captured, const Durations &emitted);

// A protocol code's press. The capture must begin as one of `presses` (one
// press of the code, as many frames as both have; a remote that toggles a
// bit sends either form), and every further frame of the capture must be a
// frame of a press or of `repeats` (what the remote sends while the key is
// held); the last frame may be cut short by the end of the capture.
QString pressMismatch(const Durations &captured, const std::vector<Durations> &presses,
                      const std::vector<Durations> &repeats, int releaseFrames = 0);

} // namespace signalmatch
