#pragma once

#include "irsignal.h"
#include "namedsignal.h"
#include "protocol.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// An infrared signal written as text, the way `urc-sim ctl send`, the source
// remotes of the front panel and files of codes give it:
// "raw:FREQ_HZ:D1,D2,..." or a protocol code "nec:0x04:0x08 [--hold MS]":
// the protocol's key, then one number per field (A and B, address and
// command, for the protocols the remote has always known; each field of its
// definition in turn for the others: "rc6-m:0x80:0x0F:0x04:0x0C:0x06").

// The carrier and the durations a raw signal may have.
constexpr int kMaxCarrierHz = 500000;
constexpr int kMaxDurationUs = 1000000;

// The longest press "--hold MS" takes. Longer presses change nothing: the
// remote's capture buffer is full by then.
constexpr int kMaxHoldMs = 10000;

// A signal read from its text: carrier and durations.
struct SignalSpec
{
    int carrierHz = 0;
    std::vector<int> durationsUs; // mark first, alternating, as the first press sends it
    // For a protocol with a toggle: the durations of press number `press`
    // (its toggle takes press modulo the protocol's press states).
    std::function<std::vector<int>(unsigned press)> withPress;
    // The protocol code the text names; nothing for a raw signal.
    std::optional<ircodec::Code> code;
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

// A raw signal checked as "raw:FREQ_HZ:D1,D2,..." is: the carrier and the
// durations as they were written (each refusal quotes the word it refuses),
// or as numbers.
std::optional<ircodec::Signal> rawSignal(const QString &carrierHz, const QStringList &durationsUs, QString *error);
std::optional<ircodec::Signal> rawSignal(int carrierHz, const ircodec::Durations &durationsUs, QString *error);

// A typed signal written as `send` takes it: "raw:38000:9000,4500,560", or
// "nec:0x04:0x08" for a protocol code (its fields as codenotation::fieldDigits
// writes them). A named signal is written as its code when it has one.
QString sendText(const ircodec::Signal &signal);
QString sendText(const ircodec::Code &code);
QString sendText(const NamedSignal &signal);
