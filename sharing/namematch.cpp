#include "namematch.h"

namespace namematch {

namespace {

QString folded(const QString &text)
{
    QString f = text.toCaseFolded();
    f.replace(QLatin1Char(' '), QLatin1Char('_'));
    return f;
}

bool sameName(const QString &foldedName, const QString &keyName)
{
    return foldedName == folded(keyName) || foldedName == folded(lircName(keyName));
}

// The keys whose name (given by `part`) the folded name equals.
template<typename Part>
QList<int> keysNamed(const QString &foldedName, const QStringList &paths, Part part)
{
    QList<int> keys;
    for (int i = 0; i < paths.size(); ++i)
        if (sameName(foldedName, part(paths[i])))
            keys << i;
    return keys;
}

} // namespace

QString lircName(const QString &name)
{
    QString out = name;
    for (QChar &c : out)
        if (!c.isLetterOrNumber() && c != QLatin1Char('+') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return out;
}

Match match(const QString &name, const QStringList &paths)
{
    const QString f = folded(name);
    QList<int> keys = keysNamed(f, paths, [](const QString &path) { return path; });
    if (keys.isEmpty())
        keys = keysNamed(f, paths, [](const QString &path) { return path.section(QLatin1Char('/'), -1); });
    if (keys.size() == 1)
        return Match{Match::Kind::Matched, keys.first(), {}};
    if (keys.isEmpty())
        return Match{};
    return Match{Match::Kind::Ambiguous, -1, keys};
}

} // namespace namematch
