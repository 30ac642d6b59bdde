#pragma once

#include "controlreply.h"

#include <QStringList>

class VirtualRemote;

// The control command that makes the remote transmit a key: `emit KEYCODE
// [--hold MS]` renders the key from the remote's memory, and sends it through
// the real transmitter when there is one.
ControlReply emitKeyCommand(VirtualRemote &core, const QStringList &args);
