#pragma once

#include "namedsignal.h"
#include "protocol.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The keys read from a file of signals, and the signals of it that were left
// out, each as "line N: NAME: why".
struct SignalFile
{
    QList<NamedSignal> keys;
    QStringList skipped;
};

// Files of signals a source remote can be made from:
// - an .ir signals file: blocks of "key: value" lines, each opened by "name:",
//   either "type: raw" with "frequency", "duty_cycle" (a fraction from 0 to
//   1, when given) and "data" (durations in microseconds, mark first, over
//   one or many lines) or "type: parsed" with "protocol", "address" and
//   "command" (4 hex bytes each, least significant first); a name holds no
//   NUL;
// - a list of durations: numbers in microseconds, mark first, separated by
//   spaces, commas or line breaks, signs ignored; '#' starts a comment; an
//   optional "frequency N" (or "carrier N") gives the carrier in Hz, 38000
//   when absent. The whole file is one signal, named after the file.
// Every signal is read once, into its carrier and durations and, for a parsed
// block, its protocol code; it is checked as `send` would check its text, so
// a key that loads is a key that sends. Reading takes time in proportion to
// the file's size, whatever its shape.
class LoadProgress;

namespace signalfile {

constexpr int kDefaultCarrierHz = 38000;
// Larger files are not signal files.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

// Nothing, with the reason, when the file cannot be read or holds no signal;
// nothing with an empty reason when `progress` was cancelled.
std::optional<SignalFile> read(const QString &path, QString *error, const LoadProgress *progress = nullptr);

bool looksLikeIrFile(const QString &text);
SignalFile parseIrFile(const QString &text);
std::optional<NamedSignal> parseDurationList(const QString &text, const QString &name, QString *error);

// The protocol code of a parsed block: the protocol name the .ir file uses
// and the value of its address and command fields. Nothing, with the reason,
// for a protocol or value the codec cannot send.
std::optional<ircodec::Code> parsedCode(const QString &protocol, quint32 address, quint32 command, QString *error);

// The other way: the protocol name, address and command of a parsed block
// that sends `code`; nothing when the .ir format has no name for it.
struct ParsedFields
{
    QString protocol;
    quint32 address = 0;
    quint32 command = 0;
};
std::optional<ParsedFields> parsedFields(const ircodec::Code &code);

} // namespace signalfile
