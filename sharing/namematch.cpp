/*
 * Decides which key Path a file's signal name belongs to by comparing case-folded forms, with
 * spaces taken as underscores. Matcher folds each Path once into two pairs of forms, whole and
 * after its last '/', each with its lircd.conf form. A match is looked for among the whole forms
 * first, and among the last parts only when no whole form matched; more than one hit is ambiguous
 * and never guessed.
 */
#include "namematch.h"

namespace namematch {

namespace {

QString folded(const QString &text)
{
    QString f = text.toCaseFolded();
    // Since lircName also turns a space into '_', "tv vol+" folds to "tv_vol+", which equals the
    // folded lircd.conf form of "TV/VOL+".
    f.replace(QLatin1Char(' '), QLatin1Char('_'));
    return f;
}

// A name's folded forms: itself, and its lircd.conf form.
QStringList foldedForms(const QString &name)
{
    return {folded(name), folded(lircName(name))};
}

// The keys one of whose forms the folded name equals.
QList<int> keysNamed(const QString &foldedName, const QList<QStringList> &forms)
{
    QList<int> keys;
    for (int i = 0; i < forms.size(); ++i)
        if (forms[i].contains(foldedName))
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
    return Matcher(paths).match(name);
}

Matcher::Matcher(const QStringList &paths)
{
    for (const QString &path : paths) {
        m_whole << foldedForms(path);
        m_last << foldedForms(path.section(QLatin1Char('/'), -1));
    }
}

Match Matcher::match(const QString &name) const
{
    const QString f = folded(name);
    QList<int> keys = keysNamed(f, m_whole);
    // A whole-Path hit, even an ambiguous one, keeps the last parts from being tried.
    if (keys.isEmpty())
        keys = keysNamed(f, m_last);
    if (keys.size() == 1)
        return Match{Match::Kind::Matched, keys.first(), {}};
    if (keys.isEmpty())
        return Match{};
    return Match{Match::Kind::Ambiguous, -1, keys};
}

} // namespace namematch
