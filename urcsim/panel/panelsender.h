#pragma once

#include "namedsignal.h"
#include "signaltext.h"

#include <QString>
#include <QStringList>

#include <optional>

class VirtualRemote;

// Pressing a key of a source remote in front of the virtual remote: the same
// `send` the control command runs, with the time the key was held.
namespace panelsender {

// What one press did.
struct Outcome
{
    bool taken = false;                // the remote captured the signal
    QString message;                   // one line for the status of the panel
    std::optional<SignalSpec> emitted; // the signal the source remote sent (with its toggle), if it could send one
};

// The words after `send` for a press of `holdMs`, at most kMaxHoldMs, written
// from the key's signal. Protocol keys repeat their frames while held; a raw
// signal is one recorded press and goes out as it is.
QStringList sendWords(const NamedSignal &key, int holdMs);

Outcome press(VirtualRemote &core, const NamedSignal &key, int holdMs);

} // namespace panelsender
