#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The key status table: one entry "CC|S" per key record, CC the key code
// as the remote's key code list gives it, S the key's state digit. Entry i
// belongs to record i of the remote's key table. The table itself is the
// `keyStatusList` of DeviceTables; these operations work on it.

enum class KeyState : char {
    Empty = '0',    // no code stored for the key
    Assigned = '1', // the record holds a code that was not learned
    Learned = '2',  // the record holds a learned code
};

// How RefreshKeyPictures changes one key button.
struct KeyPictureChange
{
    enum class Look { Assigned, Learned };

    int button = 0;             // index into the button codes given
    Look look = Look::Assigned; // which picture set to show
    bool disableFirst = false;  // set IsEnable false before showing the picture

    friend bool operator==(const KeyPictureChange &, const KeyPictureChange &) = default;
};

namespace keystatus {

// The code of an entry (before its bar) and its state.
QStringView codeOf(const QString &entry);
std::optional<KeyState> stateOf(const QString &entry);

// The index of the first entry whose code equals `code`, letters compared
// without case.
std::optional<int> KeyEntryIndex(const QStringList &list, QStringView code);

// The state of the first entry whose code equals `code` exactly.
std::optional<KeyState> KeyStateOf(const QStringList &list, QStringView code);

// Entry i becomes its own code, "|" and the state. An index outside the
// table changes nothing.
void SetKeyState(QStringList &list, int index, KeyState state);

// The first entry whose code equals `code` exactly becomes Empty.
void ResetKeyState(QStringList &list, QStringView code);

// True when an entry is Learned.
bool AnyLearnedKey(const QStringList &list);

// What repainting the keypad from the table does, given the buttons' codes
// in the window's order (empty for command buttons): for every button and
// every entry whose code equals the button's exactly, a Learned entry gives
// {button, Learned, disable first}, an Assigned one {button, Assigned}.
// Empty entries and unmatched buttons give nothing; nothing is ever
// enabled or painted Empty here.
QList<KeyPictureChange> RefreshKeyPictures(const QStringList &list, const QStringList &buttonCodes);

} // namespace keystatus
