#pragma once

// What the remote sends for one of its keys on a first press, written as
// `urc-sim ctl emit` prints it ("FREQ_HZ D1 D2 ..."), or "error: " and why
// it sends nothing.

#include "emission.h"
#include "keysignal.h"
#include "virtualremote.h"

#include <QString>

inline QString emitted(const VirtualRemote &remote, quint8 keyCode)
{
    const emission::Emission e = emission::renderKey(remote.memory(), keyCode);
    return e.signal ? keysignal::signalText(*e.signal) : QStringLiteral("error: ") + e.error;
}
