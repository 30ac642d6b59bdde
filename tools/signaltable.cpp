/*
 * Reads infrared signals into rows, either from a tab-separated table or, when the first 4096
 * bytes look like an .ir file, from that file's keys. For a table, the header line fixes each
 * column's index and every later non-empty line becomes one row. The first bad line clears all
 * rows and sets the error, so a table ends up with either rows or an error. For an .ir file, a key
 * that cannot become a row is listed in `skipped` instead, and only an empty result is an error.
 */
#include "signaltable.h"

#include "irtooltexts.h"
#include "labelcheck.h"
#include "protocol.h"
#include "signalfile.h"

#include <QFile>

namespace {

SignalTable readIrFile(const QString &path, const QString &text)
{
    SignalTable table;
    table.isIrFile = true;
    const SignalFile file = signalfile::parseIrFile(text);
    table.skipped = file.skipped;
    // Raw keys keep an empty label. A parsed key is labelled by decoding the durations its
    // protocol rendered, so the label names the code the signal actually carries.
    for (const NamedSignal &key : file.keys) {
        SignalRow row{key.name.toUtf8(), {}, key.signal.carrierHz, key.signal.durations, {}, {}};
        if (!key.isRaw()) {
            const auto code = ircodec::decodeProtocol(key.signal.durations);
            if (!code) {
                // The key's line number and name let the reason be found in the .ir file. The key
                // gives no row.
                table.skipped << QStringLiteral("line %1: %2: its rendered signal decodes as no code")
                                     .arg(key.line)
                                     .arg(key.name);
                continue;
            }
            row.label = ircodec::protocolInfo(code->protocol)->label;
            row.labelValue = QByteArray::fromStdString(ircodec::fieldText(*code));
        }
        table.rows.append(row);
    }
    if (table.rows.isEmpty())
        table.error = QStringLiteral("%1: no signal could be read").arg(path);
    return table;
}

} // namespace

SignalTable readSignalTable(const QString &path)
{
    SignalTable table;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        table.error = irtooltext::fileError(path, f.errorString());
        return table;
    }
    // peek leaves the bytes unread, so the table path below still starts reading at the header
    // line.
    const QString start = QString::fromUtf8(f.peek(4096));
    if (signalfile::looksLikeIrFile(start))
        return readIrFile(path, QString::fromUtf8(f.readAll()));
    const QList<QByteArray> head = f.readLine().trimmed().split('\t');
    const qsizetype id = head.indexOf("id"), frequency = head.indexOf("frequency_hz"),
                    timings = head.indexOf("timings_us"), label = head.indexOf("strict_label"),
                    value = head.indexOf("strict_label_value"), source = head.indexOf("source");
    // Optional columns stay at -1 and are never read.
    if (id < 0 || frequency < 0 || timings < 0) {
        table.error = irtooltext::tableHeaderColumns(path);
        return table;
    }
    // Counts file lines from the header's 1, blank lines included, so error messages point at the
    // real line in the file.
    int line = 1;
    while (!f.atEnd()) {
        ++line;
        QByteArray text = f.readLine();
        // Strips "\n" and then "\r", so lines ending in CRLF parse the same as LF ones.
        if (text.endsWith('\n'))
            text.chop(1);
        if (text.endsWith('\r'))
            text.chop(1);
        if (text.isEmpty())
            continue;
        const QList<QByteArray> c = text.split('\t');
        auto fail = [&](const QString &why) {
            table.rows.clear();
            table.error = irtooltext::tableLineError(path, line, why);
            return table;
        };
        // Every line must have exactly as many columns as the header, empty ones included.
        if (c.size() != head.size())
            return fail(irtooltext::tableColumnCount(c.size(), head.size()));
        SignalRow row;
        row.id = c[id];
        bool ok = false;
        // An empty frequency means 0. Anything else must be a non-negative integer.
        row.frequencyHz = c[frequency].isEmpty() ? 0 : c[frequency].toInt(&ok);
        if (!c[frequency].isEmpty() && (!ok || row.frequencyHz < 0))
            return fail(irtooltext::tableFrequency(QString::fromUtf8(c[frequency])));
        // Pieces left empty by repeated spaces are skipped, so "9000  4500" gives two durations.
        for (const QByteArray &t : c[timings].split(' ')) {
            if (t.isEmpty())
                continue;
            const int us = t.toInt(&ok);
            if (!ok || us <= 0)
                return fail(irtooltext::tableDuration(QString::fromUtf8(t)));
            row.durationsUs.push_back(us);
        }
        if (row.durationsUs.empty())
            return fail(irtooltext::tableNoDurations());
        if (source >= 0)
            row.source = c[source];
        if (label >= 0)
            row.label = c[label];
        if (value >= 0)
            row.labelValue = c[value];
        table.rows.append(row);
    }
    return table;
}

QByteArray sourceFile(const SignalRow &row)
{
    // lastIndexOf keeps any earlier '#': "repo:a#b#POWER" gives "repo:a#b". Without a '#', the
    // whole source is returned.
    const qsizetype hash = row.source.lastIndexOf('#');
    return hash < 0 ? row.source : row.source.left(hash);
}
