#pragma once

#include "controlcommands.h"

// The longest press "--hold MS" takes. Longer presses change nothing: the
// remote's capture buffer is full by then.
constexpr int kMaxHoldMs = 10000;

// The control commands that make the remote transmit: `emit KEYCODE` renders
// a key from the remote's memory; the protocol signals of `send`
// ("nec:0x04:0x08 [--hold MS]") put a protocol code in front of it.
ControlReply emitKeyCommand(UrcSimCore &core, const QStringList &args);

std::vector<SignalScheme> protocolSignalSchemes();
