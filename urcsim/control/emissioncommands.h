#pragma once

#include "controlreply.h"

#include <QStringList>

class VirtualRemote;

// The control command that makes the remote transmit a key: `emit KEYCODE
// [--hold MS]` renders the key from the remote's memory.
ControlReply emitKeyCommand(VirtualRemote &core, const QStringList &args);
