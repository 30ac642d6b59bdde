#pragma once

#include "protocol.h"

namespace ircodec {

// Whether the remote, keeping `code` instead of the signal, would send what
// it captured: the code's press, nominally timed, must give back each of
// the capture's first frames, and every further frame of the capture must
// be a frame the code's remote sends (its press or the repeats of a held
// key, with either toggle); the last frame may be cut short by the end of
// the capture. Gaps between frames count only within the press.
//
// Each sent duration must lie within max(kReplayToleranceUs,
// kReplayTolerancePermille ‰) of the captured one, once the capture's marks
// are shortened (and the spaces after them lengthened) by one mark excess
// of 0 to kReplayMaxExcessUs that fits the whole mark and space pair:
// what a learned key must give back of the signal it learned, less a few
// microseconds for the jitter of the capture.
bool codeReplays(DurationSpan captured, const Code &code);

constexpr int kReplayToleranceUs = 76;
constexpr int kReplayTolerancePermille = 95;
constexpr int kReplayMaxExcessUs = 246;

} // namespace ircodec
