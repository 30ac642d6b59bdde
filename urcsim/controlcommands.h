#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class UrcSimCore;

// The commands of `urc-sim ctl`, run by the remote on its own core. Each
// command is one row of controlCommands(): its first word, a usage line, a
// summary for `urc-sim --help` and its handler, which gets the words after
// the first. A command that succeeds says so in its output.
struct ControlReply
{
    bool ok = false;
    QString text; // output on success, a one-line error otherwise

    static ControlReply success(const QString &text = {}) { return {true, text}; }
    static ControlReply failure(const QString &error) { return {false, error}; }
};

struct ControlCommand
{
    QString name;
    QString usage;
    QString summary;
    std::function<ControlReply(UrcSimCore &core, const QStringList &args)> run;
};

const std::vector<ControlCommand> &controlCommands();

// Runs a whole command line (first word names the command).
ControlReply runControlCommand(UrcSimCore &core, const QStringList &words);

// An infrared signal given on the command line of `send`.
struct SignalSpec
{
    int carrierHz = 0;
    std::vector<int> durationsUs; // mark first, alternating, the toggle bit clear
    // For a protocol with a toggle bit: the press's durations with the bit given.
    std::function<std::vector<int>(bool toggle)> withToggle;
};

// How `send` reads a signal: one row per scheme, the text before the first
// ':' naming it ("raw:FREQ_HZ:D1,D2,..."). A parser gets the rest of the
// text and the words after it; it fills `error` when it fails.
struct SignalScheme
{
    QString name;
    QString usage;
    std::function<std::optional<SignalSpec>(const QString &rest, const QStringList &options, QString *error)> parse;
};

const std::vector<SignalScheme> &signalSchemes();
std::optional<SignalSpec> parseSignal(const QStringList &args, QString *error);
