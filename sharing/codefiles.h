#pragma once

#include "irsignal.h"
#include "namedsignal.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Files of infrared codes that other tools read and write:
// - .ir signal files ("Filetype: IR signals file", "Version: 1", one
//   "name:" block per signal, "type: parsed" with protocol, address and
//   command, or "type: raw" with frequency, duty_cycle and data); the
//   Filetype header comes before the first signal;
// - lircd.conf with raw_codes: one remote, one code per name, durations in
//   microseconds; names there hold no spaces (see namematch.h);
// - Pronto hex, one line per signal: the name, a tab, the code. Only the
//   learned form (0000) is read; it is the one written.
class LoadProgress;

namespace codefiles {

enum class Format { Ir, Lirc, Pronto };

// "ir", "lirc", "pronto"; nothing for another name.
std::optional<Format> formatByName(const QString &name);
QString formatName(Format format);

// Writing: a parsed block for a protocol code the .ir format can name, raw
// data otherwise; lircd.conf and Pronto always hold the durations.
QByteArray write(Format format, const QList<NamedSignal> &items, const QString &remoteName = QStringLiteral("HLV-718"));

// Reading, the format told by the text itself. Nothing, with the reason
// naming the line, when any signal of the file cannot be read: a file is
// taken whole or not at all. A trailing space after the last mark is
// silence, not part of the signal, and is left out.
struct ReadResult
{
    Format format = Format::Ir;
    QList<NamedSignal> items;
};
std::optional<ReadResult> read(const QByteArray &text, QString *error);
std::optional<ReadResult> load(const QString &path, QString *error, const LoadProgress *progress = nullptr);

// Pronto learned code of a signal, and back.
QString prontoCode(const ircodec::Signal &signal);
std::optional<ircodec::Signal> parsePronto(QStringView code, QString *error);

} // namespace codefiles
