#pragma once

#include "keysignal.h"

#include <QByteArray>

// What the remote transmits when a key is pressed: it reads the key's record
// and, for a code stored in the custom code area, the code's directory entry
// and blocks from its memory, and renders the signal (carrier and durations)
// from them with keysignal.
namespace emission {

using Emission = keysignal::KeySignal;

// The signal of the key with `keyCode` in a memory image laid out as in
// factorylayout.h, held for holdMs (0: a short press), as press number
// `press` (the toggle, where the key's protocol has one, follows it).
Emission renderKey(const QByteArray &memory, quint8 keyCode, int holdMs = 0, unsigned press = 0);

// The signal of key record `index`.
Emission renderRecord(const QByteArray &memory, int index, int holdMs = 0, unsigned press = 0);

} // namespace emission
