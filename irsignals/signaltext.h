#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// An infrared signal written as text, the way `urc-sim ctl send`, the source
// remotes of the front panel and files of codes give it:
// "raw:FREQ_HZ:D1,D2,..." or a protocol code "nec:0x04:0x08 [--hold MS]".

// The longest press "--hold MS" takes. Longer presses change nothing: the
// remote's capture buffer is full by then.
constexpr int kMaxHoldMs = 10000;

// A signal read from its text: carrier and durations.
struct SignalSpec
{
    int carrierHz = 0;
    std::vector<int> durationsUs; // mark first, alternating, the toggle bit clear
    // For a protocol with a toggle bit: the press's durations with the bit given.
    std::function<std::vector<int>(bool toggle)> withToggle;
};

// How a signal text is read: one row per scheme, the text before the first
// ':' naming it ("raw:FREQ_HZ:D1,D2,..."). A parser gets the rest of the
// text and the words after it; it fills `error` when it fails.
struct SignalScheme
{
    QString name;
    QString usage;
    std::function<std::optional<SignalSpec>(const QString &rest, const QStringList &options, QString *error)> parse;
};

// "raw" first, then one scheme per protocol the codec renders.
const std::vector<SignalScheme> &signalSchemes();

// The signal of the words `args` (the text, then its options); nothing, with
// the reason, when they are not one.
std::optional<SignalSpec> parseSignal(const QStringList &args, QString *error);

// "--hold MS" among the options; 0 when absent.
std::optional<int> holdOption(const QStringList &options, QString *error);
