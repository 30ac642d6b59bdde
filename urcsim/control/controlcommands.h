#pragma once

#include "controlreply.h"
#include "signaltext.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class VirtualRemote;

// The commands of `urc-sim ctl`, run by the remote on its own core. Each
// command is one row of controlCommands(): its first word, a usage line, a
// summary for `urc-sim --help` and its handler, which gets the words after
// the first. A command that succeeds says so in its output.
struct ControlCommand
{
    QString name;
    QString usage;
    QString summary;
    std::function<ControlReply(VirtualRemote &core, const QStringList &args)> run;
};

const std::vector<ControlCommand> &controlCommands();

// Runs a whole command line (first word names the command).
ControlReply runControlCommand(VirtualRemote &core, const QStringList &words);

// What `send` does with a parsed signal: one new press of a key. A signal
// with a toggle takes the remote's next press number; `signal` ends holding
// the durations that went out.
ControlReply sendPress(VirtualRemote &core, SignalSpec &signal);
