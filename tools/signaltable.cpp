#include "signaltable.h"

#include <QFile>

SignalTable readSignalTable(const QString &path)
{
    SignalTable table;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        table.error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return table;
    }
    const QList<QByteArray> head = f.readLine().trimmed().split('\t');
    const qsizetype id = head.indexOf("id"), frequency = head.indexOf("frequency_hz"),
                    timings = head.indexOf("timings_us"), label = head.indexOf("strict_label"),
                    value = head.indexOf("strict_label_value");
    if (id < 0 || frequency < 0 || timings < 0) {
        table.error = QStringLiteral("%1: the header needs the columns id, frequency_hz and timings_us").arg(path);
        return table;
    }
    int line = 1;
    while (!f.atEnd()) {
        ++line;
        QByteArray text = f.readLine();
        if (text.endsWith('\n'))
            text.chop(1);
        if (text.endsWith('\r'))
            text.chop(1);
        if (text.isEmpty())
            continue;
        const QList<QByteArray> c = text.split('\t');
        auto fail = [&](const QString &why) {
            table.rows.clear();
            table.error = QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(why);
            return table;
        };
        if (c.size() != head.size())
            return fail(QStringLiteral("%1 columns, the header has %2").arg(c.size()).arg(head.size()));
        SignalRow row;
        row.id = c[id];
        bool ok = false;
        row.frequencyHz = c[frequency].isEmpty() ? 0 : c[frequency].toInt(&ok);
        if (!c[frequency].isEmpty() && (!ok || row.frequencyHz < 0))
            return fail(QStringLiteral("frequency '%1' is not a number of hertz").arg(QString::fromUtf8(c[frequency])));
        for (const QByteArray &t : c[timings].split(' ')) {
            if (t.isEmpty())
                continue;
            const int us = t.toInt(&ok);
            if (!ok || us <= 0)
                return fail(QStringLiteral("duration '%1' is not a number of microseconds").arg(QString::fromUtf8(t)));
            row.durationsUs.push_back(us);
        }
        if (row.durationsUs.empty())
            return fail(QStringLiteral("no durations"));
        if (label >= 0)
            row.label = c[label];
        if (value >= 0)
            row.labelValue = c[value];
        table.rows.append(row);
    }
    return table;
}
