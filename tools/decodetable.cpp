/*
 * Builds the two columns of the decode listing from a signal table.
 */
#include "decodetable.h"

#include <QHash>

namespace decodetable {

QList<QByteArray> rowIds(const SignalTable &table)
{
    QList<QByteArray> ids;
    ids.reserve(table.rows.size());
    QHash<QByteArray, int> uses;
    if (table.isIrFile)
        for (const SignalRow &row : table.rows)
            ++uses[row.id];
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const QByteArray &id = table.rows[i].id;
        // uses is filled only for .ir files, so in any other table value() is 0 and the id stays;
        // ids a, b, a in an .ir file show as 1, b, 3.
        QByteArray shown = uses.value(id) > 1 ? QByteArray::number(i + 1) : id;
        ids.append(shown.replace('\t', ' '));
    }
    return ids;
}

QString what(RoundTrip &trip, const SignalRow &row)
{
    if (!trip.learn(row).result.learned)
        return QStringLiteral("-");
    const auto key = trip.learnedKey();
    return key ? learnedkeys::whatText(*key) : QStringLiteral("-");
}

} // namespace decodetable
