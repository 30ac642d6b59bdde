#pragma once

#include "irsignal.h"
#include "protocol.h"

#include <QString>

// What a key's code is, in words a user of infrared tools reads:
//   "NEC — address 0x04, command 0x08"
//   "raw — 68 durations in 2 frames, carrier 38 kHz, 12 blocks (96 bytes) of the remote's memory"
namespace codenotation {

// Spaces this long or longer end a frame (the raw packing cuts its segments
// at the same length).
constexpr int kFrameGapUs = 5000;

// A recognised protocol with its fields in that protocol's usual notation.
QString protocolText(const ircodec::Code &code);

// A code stored in the custom code area: the signal it renders and the
// blocks it takes.
QString rawText(const ircodec::Signal &signal, int blocks);

// Frames of a signal: runs of durations between spaces of kFrameGapUs or more.
int frameCount(const ircodec::Durations &durations);

// "38 kHz", "36.7 kHz".
QString carrierText(int carrierHz);

} // namespace codenotation
