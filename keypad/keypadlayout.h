#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

#include <array>

// The keypad of the HLV-718 as plain data: for each of its 70 keys the label
// (`Path`), the key code (`Code`), the control name of the window design, the
// control whose click handler the key is bound to, and its place inside the
// keypad box. Shared by the window and the art generator, so it needs QtCore
// only.

struct KeypadKey
{
    const char *path;    // UTF-8 key label, e.g. "POWER/TV", "CBL/前"
    const char *code;    // two hexadecimal digits, e.g. "00", "85"
    const char *control; // design control name, "IBtn1" ... "IBtn73"
    const char *handler; // control whose click handler this key uses
    QRect place;         // left, top, width, height inside the keypad box

    QString pathText() const { return QString::fromUtf8(path); }
    QString codeText() const { return QString::fromLatin1(code); }
    QString controlName() const { return QString::fromLatin1(control); }
    QString handlerName() const { return QString::fromLatin1(handler); }
};

inline constexpr int kKeypadKeyCount = 70;
// The keypad box and the body picture that fills it.
inline constexpr QSize kKeypadSize{197, 731};

// All keys in code order ("00" first, "85" last).
const std::array<KeypadKey, kKeypadKeyCount> &keypadKeys();

// The key with the given code, or nullptr (the keypad has none above "85").
const KeypadKey *keypadKeyByCode(QStringView code);

// The key with the given design control name, or nullptr.
const KeypadKey *keypadKeyByControl(QStringView control);

// The name printed on a key: its label after the first "/", trimmed
// ("TV/VOL+" -> "VOL+", "TV/ AV/TV" -> "AV/TV", "POWER/TV" -> "TV").
QString keyCaption(QStringView path);
