#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Rows of a table of infrared signals: tab-separated with a header line
// naming the columns; `id`, `frequency_hz` and `timings_us` (durations in
// microseconds, mark first, separated by spaces) are needed,
// `source` ("repository:path#button"), `strict_label` and
// `strict_label_value` are read when present.
struct SignalRow
{
    QByteArray id;
    QByteArray source;
    int frequencyHz = 0;
    std::vector<int> durationsUs;
    QByteArray label;
    QByteArray labelValue;
};

struct SignalTable
{
    QList<SignalRow> rows;
    QString error;       // the first problem found; no rows then
    QStringList skipped; // signals of an .ir file left out, "line N: NAME: why"
    bool isIrFile = false;
};

// A table as above, or an .ir signal file: each raw block is a row, and each
// parsed block a row of the signal its protocol renders, labelled with the
// code that signal carries (protocol and fields as the codec names them).
// Blocks that cannot be read or rendered are left out and listed.
SignalTable readSignalTable(const QString &path);

// The file a row's signal comes from: its source without the "#button".
QByteArray sourceFile(const SignalRow &row);
