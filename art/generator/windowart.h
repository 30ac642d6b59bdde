#pragma once

#include <QImage>
#include <QRect>

// The window's own pictures: the background with its legend, title, captions
// and hint panel; the splash; the program icon; the exit and update buttons.
namespace WindowArt {

inline constexpr QSize kWindowSize{1028, 737};
// The hint panel, a little larger than the pictures that sit in it so they
// lie on its flat fill whatever their exact place.
inline constexpr QRect kPanel{465, 269, 428, 318};
inline constexpr QRect kStatusLine{467, 375, 422, 22};
inline constexpr QRect kStartButton{432, 636, 137, 37};
inline constexpr QRect kDeleteButton{609, 636, 137, 37};
inline constexpr QRect kDeleteAllButton{787, 636, 137, 37};
inline constexpr QRect kExitButton{969, 5, 50, 43};
inline constexpr QRect kUpdateButton{969, 49, 50, 44};

// `ratio` is the pixel ratio of the screen the picture is drawn for
// (Style::canvas); the others take that of the picture they are drawn from.
QImage drawBackground(qreal ratio = 1);
// `keypad` is the body with its keys, for a small view of the remote.
QImage drawSplash(const QImage &keypad);
QImage drawIcon(int size);
QImage drawExit(const QImage &background);
QImage drawUpdate(const QImage &background);

} // namespace WindowArt
