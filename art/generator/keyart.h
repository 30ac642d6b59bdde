#pragma once

#include "artstyle.h"
#include "keypadlayout.h"

#include <QImage>

// The keypad: the remote's body without keys, and the key pictures drawn on
// top of the body at each key's place, so that they blend into it.
namespace KeyArt {

// The place of the keypad box on the window (its body sits over the
// background there).
inline constexpr QPoint kKeypadOrigin{146, 0};

QImage drawBody(const QImage &background);
// The body over `base` (197 x 731, at its pixel ratio), e.g. a transparent
// one. A key is drawn at the body's pixel ratio.
QImage drawBodyOn(QImage base);
QImage drawKey(const QImage &body, const KeypadKey &key, Style::KeyLook look);
// A picture number that no key uses: a small key showing the number.
QImage drawSpare(int number, Style::KeyLook look, qreal ratio = 1);

} // namespace KeyArt
