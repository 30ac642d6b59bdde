#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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
    QString error; // the first problem found; no rows then
};

SignalTable readSignalTable(const QString &path);

// The file a row's signal comes from: its source without the "#button".
QByteArray sourceFile(const SignalRow &row);
