/*
 * Reads and edits the key status table, each entry a key code, a bar and a state digit. codeOf and
 * stateOf split one entry; the lookups take the first matching code, KeyEntryIndex ignoring case
 * while KeyStateOf and ResetKeyState compare exactly.
 */
#include "keystatuslist.h"

namespace keystatus {

namespace {

constexpr QChar kBar = u'|';

} // namespace

// An entry is normally "CC|S"; one made from a failed read of the key code
// list has no code ("|S"), and one whose record was never read no state.
QStringView codeOf(const QString &entry)
{
    const qsizetype bar = entry.indexOf(kBar);
    // Without a bar the whole entry is the code: "A1" gives "A1", while "|2" gives an empty code.
    return QStringView(entry).left(bar < 0 ? entry.size() : bar);
}

std::optional<KeyState> stateOf(const QString &entry)
{
    const qsizetype bar = entry.indexOf(kBar);
    // An entry that ends at its bar, such as "A1|", has no state; any digit other than 0, 1 or 2
    // has none either.
    if (bar < 0 || bar + 1 >= entry.size())
        return std::nullopt;
    switch (entry.at(bar + 1).unicode()) {
    case u'0':
        return KeyState::Empty;
    case u'1':
        return KeyState::Assigned;
    case u'2':
        return KeyState::Learned;
    default:
        return std::nullopt;
    }
}

std::optional<int> KeyEntryIndex(const QStringList &list, QStringView code)
{
    // An empty code is refused because it would otherwise match the entries from a failed read of
    // the code list, whose code is empty.
    if (code.isEmpty())
        return std::nullopt;
    for (int i = 0; i < list.size(); ++i)
        if (codeOf(list.at(i)).compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

std::optional<KeyState> KeyStateOf(const QStringList &list, QStringView code)
{
    if (code.isEmpty())
        return std::nullopt;
    for (const QString &entry : list)
        if (codeOf(entry) == code)
            return stateOf(entry);
    return std::nullopt;
}

void SetKeyState(QStringList &list, int index, KeyState state)
{
    if (index < 0 || index >= list.size())
        return;
    // The enum's values are the digit characters themselves, so "a1|1" set to Learned becomes
    // "a1|2"; an entry without a bar keeps its whole text as the code.
    list[index] = codeOf(list.at(index)).toString() + kBar + QChar(char(state));
}

void ResetKeyState(QStringList &list, QStringView code)
{
    if (code.isEmpty())
        return;
    for (int i = 0; i < list.size(); ++i) {
        if (codeOf(list.at(i)) == code) {
            SetKeyState(list, i, KeyState::Empty);
            return;
        }
    }
}

bool AnyLearnedKey(const QStringList &list)
{
    for (const QString &entry : list)
        if (stateOf(entry) == KeyState::Learned)
            return true;
    return false;
}

QList<KeyPictureChange> RefreshKeyPictures(const QStringList &list, const QStringList &buttonCodes)
{
    QList<KeyPictureChange> changes;
    for (int b = 0; b < buttonCodes.size(); ++b) {
        const QString &code = buttonCodes.at(b);
        if (code.isEmpty())
            continue;
        // There is no break after a match: each matching entry adds its own change for the same
        // button.
        for (const QString &entry : list) {
            if (codeOf(entry) != code)
                continue;
            const auto state = stateOf(entry);
            if (state == KeyState::Learned)
                changes.append({b, KeyPictureChange::Look::Learned, true});
            else if (state == KeyState::Assigned)
                changes.append({b, KeyPictureChange::Look::Assigned, false});
        }
    }
    return changes;
}

} // namespace keystatus
