#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which key a signal of a file belongs to, by its name.
//
// A name matches a key when it equals the key's Path (letter case ignored,
// '_' and ' ' taken as equal, and a Path's lircd.conf form taken as the
// Path), or else when it equals the part of a Path after its last '/' and
// exactly one key has that part. Ambiguous and unmatched names are never
// guessed.
namespace namematch {

// The name as lircd.conf can hold it: every character other than a letter,
// a digit, '+' or '-' becomes '_' ("TV/ AV/TV" -> "TV__AV_TV"; "CBL/前"
// keeps its letter, so that it stays apart from "CBL/后").
QString lircName(const QString &name);

struct Match
{
    enum class Kind { Matched, Ambiguous, Unmatched };
    Kind kind = Kind::Unmatched;
    int key = -1;          // index into the paths, when matched
    QList<int> candidates; // the keys an ambiguous name could mean
};

Match match(const QString &name, const QStringList &paths);

// The same for many names against the same paths: the paths' forms are
// made once, not once per name.
class Matcher
{
public:
    explicit Matcher(const QStringList &paths);
    Match match(const QString &name) const;

private:
    // Per path, folded: the whole Path and its lircd.conf form, then the part
    // after its last '/' and that part's lircd.conf form.
    QList<QStringList> m_whole, m_last;
};

} // namespace namematch
