#pragma once

#include "artstyle.h"

#include <QImage>
#include <QRect>
#include <QString>

// The pictures of the hint panel and the command buttons.
namespace PanelArt {

inline constexpr QSize kHintSize{413, 86};
inline constexpr QSize kModeSize{413, 170};

// The idle hint ("gifquilto") and the waiting hint ("jpgjingtai").
// `ratio` is the pixel ratio of the screen the picture is drawn for
// (Style::canvas).
QImage drawIdleHint(qreal ratio = 1);
QImage drawWaitingHint(qreal ratio = 1);

// A key-look sample ("jpgred", "jpgblue", "jpggreen").
QImage drawSwatch(Style::KeyLook look, qreal ratio = 1);

// A command button drawn over the background at its place (at the
// background's pixel ratio).
QImage drawButton(const QImage &background, const QRect &place, const QString &text, Style::ButtonIcon icon,
                  bool greyed);

// The mode pictures: a numbered list of hints and notes, white on blue.
struct Hints
{
    QStringList steps;
    QStringList notes;
};
// The text size that lets every one of `all` fit, so the four pictures
// letter alike.
qreal modeTextSize(const QList<Hints> &all);
QImage drawModePicture(const Hints &hints, qreal textSize, qreal ratio = 1);

// The texts of Image4, Image5, Image7 and Image8.
Hints idleHints(); // learning, deleting and clearing
Hints learningHints();
Hints deletingHints();
Hints firstHintOnly(); // how to start learning

} // namespace PanelArt
