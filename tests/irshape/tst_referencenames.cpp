// The mapping from the reference decoder's names and parameters to our
// protocol keys and fields (reference_names.tsv), which
// bench/protocols_dev.sh reads: every row well formed, and, with the
// development captures, every name the reference gives them mapped, in
// terms of the parameters it gives that name.
#include "protocol.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

struct MappingRow
{
    int line = 0;
    QString reference, defaults, condition, key, fields;
};

const QStringList kColumns{"reference", "defaults", "condition", "key", "fields"};

QString irdataDir()
{
    const QString fromEnvironment = qEnvironmentVariable("KT_IRDATA_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(KT_IRDATA_DIR) : fromEnvironment;
}

// The rows of the file; a line out of shape is a problem.
QList<MappingRow> readMapping(QStringList &problems)
{
    QFile f(QStringLiteral(KT_SOURCE_DIR "/tests/irshape/reference_names.tsv"));
    if (!f.open(QIODevice::ReadOnly)) {
        problems << f.errorString();
        return {};
    }
    QList<MappingRow> rows;
    bool header = false;
    int line = 0;
    while (!f.atEnd()) {
        ++line;
        const QString text = QString::fromUtf8(f.readLine()).chopped(1);
        if (text.startsWith('#'))
            continue;
        const QStringList c = text.split('\t');
        if (!header) {
            if (c != kColumns)
                problems << QStringLiteral("line %1: the header is not %2").arg(line).arg(kColumns.join(' '));
            header = true;
            continue;
        }
        if (c.size() != kColumns.size()) {
            problems << QStringLiteral("line %1: %2 columns").arg(line).arg(c.size());
            continue;
        }
        rows.append({line, c[0], c[1], c[2], c[3], c[4]});
    }
    return rows;
}

// The names an expression reads, when it is one: integers, names and
// Python's integer operators, parentheses balanced.
std::optional<QSet<QString>> namesOf(const QString &expr)
{
    static const QRegularExpression token(
        QStringLiteral(R"(\s*(0x[0-9A-Fa-f]+|[0-9]+|[A-Za-z_][A-Za-z0-9_]*|<<|>>|==|!=|<=|>=|[-+*%&|^~()<>]))"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_]"));
    if (expr.trimmed().isEmpty())
        return std::nullopt;
    QSet<QString> names;
    int depth = 0;
    qsizetype at = 0;
    while (at < expr.size()) {
        const auto m = token.match(expr, at, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0)
            return expr.mid(at).trimmed().isEmpty() ? std::optional(names) : std::nullopt;
        const QString t = m.captured(1);
        depth += t == "(" ? 1 : t == ")" ? -1 : 0;
        if (depth < 0)
            return std::nullopt;
        // Python's words that join conditions are no parameters.
        if (name.match(t).hasMatch() && t != u"and" && t != u"or" && t != u"not")
            names.insert(t);
        at += m.capturedLength();
    }
    return depth == 0 ? std::optional(names) : std::nullopt;
}

// Default assignments: target -> expression.
std::optional<QList<std::pair<QString, QString>>> defaultsOf(const QString &text)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QList<std::pair<QString, QString>> out;
    for (const QString &part : text.split(';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf('=');
        const QString target = part.left(eq).trimmed();
        if (eq < 0 || !identifier.match(target).hasMatch() || !namesOf(part.mid(eq + 1)))
            return std::nullopt;
        out.append({target, part.mid(eq + 1)});
    }
    return out;
}

// Every expression of a row, the condition first when there is one; a
// field '*' (one the reading does not carry) is none.
QStringList expressionsOf(const MappingRow &r)
{
    QStringList e = r.fields.split(';');
    e.removeAll(QStringLiteral("*"));
    if (!r.condition.isEmpty())
        e.prepend(r.condition);
    return e;
}

} // namespace

class TestReferenceNames : public QObject
{
    Q_OBJECT

private slots:
    void wellFormed()
    {
        QStringList problems;
        const QList<MappingRow> rows = readMapping(problems);
        QVERIFY(!rows.isEmpty());
        static const QRegularExpression keyShape(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
        QSet<QString> seen;
        for (const MappingRow &r : rows) {
            const auto problem = [&](const QString &what) {
                problems << QStringLiteral("line %1 (%2 -> %3): %4").arg(r.line).arg(r.reference, r.key, what);
            };
            if (r.reference.isEmpty())
                problem(QStringLiteral("no reference name"));
            if (!keyShape.match(r.key).hasMatch())
                problem(QStringLiteral("the key is not lower case words joined by '-'"));
            if (!defaultsOf(r.defaults))
                problem(QStringLiteral("defaults are not NAME=EXPR;..."));
            for (const QString &e : expressionsOf(r))
                if (!namesOf(e))
                    problem(QStringLiteral("'%1' is no expression").arg(e));
            // A key the codec has gives as many fields as its notation.
            if (const auto *info = ircodec::protocolByKey(r.key.toStdString());
                info && r.fields != "*" && r.fields.count(';') + 1 != info->fieldCount())
                problem(QStringLiteral("%1 has %2 fields").arg(r.key).arg(info->fieldCount()));
            const QString once = r.reference + '\t' + r.condition + '\t' + r.key;
            if (seen.contains(once))
                problem(QStringLiteral("the same name, condition and key twice"));
            seen.insert(once);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // Every name the reference gives a development capture is mapped, and
    // each row reads only parameters the reference gives that name (or
    // its defaults set): a misspelt parameter would leave a field
    // uncompared.
    void coversEveryReferenceName()
    {
        QFile f(irdataDir() + "/decoded_dev.tsv");
        if (!f.open(QIODevice::ReadOnly))
            QSKIP("needs the development captures in ../shared/irdata (or KT_IRDATA_DIR)");
        QHash<QString, QSet<QString>> parameters; // per reference name, every parameter it gives
        const QStringList head = QString::fromUtf8(f.readLine()).trimmed().split('\t');
        const qsizetype protocol = head.indexOf("protocol"), params = head.indexOf("parameters");
        QVERIFY(protocol >= 0 && params >= 0);
        while (!f.atEnd()) {
            const QStringList c = QString::fromUtf8(f.readLine()).chopped(1).split('\t');
            if (c.size() <= params || c[protocol] == "-")
                continue;
            QSet<QString> &names = parameters[c[protocol]];
            for (const QString &word : c[params].split(' ', Qt::SkipEmptyParts))
                names.insert(word.section('=', 0, 0));
        }
        QVERIFY(parameters.size() > 20);

        QStringList problems;
        const QList<MappingRow> rows = readMapping(problems);
        QSet<QString> mapped;
        for (const MappingRow &r : rows) {
            mapped.insert(r.reference);
            if (!parameters.contains(r.reference))
                continue; // a name the development captures do not show
            QSet<QString> known = parameters.value(r.reference);
            for (const auto &[target, expr] : defaultsOf(r.defaults).value_or(QList<std::pair<QString, QString>>()))
                known.insert(target);
            for (const QString &e : expressionsOf(r))
                for (const QString &name : namesOf(e).value_or(QSet<QString>()))
                    if (!known.contains(name))
                        problems << QStringLiteral("line %1: %2 gives no %3").arg(r.line).arg(r.reference, name);
        }
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            if (!mapped.contains(it.key()))
                problems << QStringLiteral("no row for %1").arg(it.key());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestReferenceNames)
#include "tst_referencenames.moc"
