#pragma once

#include "controlreply.h"

#include <QStringList>

class UrcSimCore;

// The control command that makes the remote transmit a key: `emit KEYCODE
// [--hold MS]` renders the key from the remote's memory.
ControlReply emitKeyCommand(UrcSimCore &core, const QStringList &args);
