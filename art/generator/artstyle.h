#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

// The look shared by every picture of the program: colours, fonts and the
// drawing of keys, buttons and panels.
namespace Style {

// The window's own background colour; the artwork is built around it.
inline const QColor kWindowBlue{53, 124, 168};
inline const QColor kPanelBlue{24, 72, 112}; // hint panel and mode pictures
inline const QColor kPanelRim{142, 193, 230};
inline const QColor kNoteGreen{124, 226, 120}; // notes on the mode pictures
inline const QColor kBodyTop{58, 63, 72};      // keypad body
inline const QColor kBodyBottom{30, 33, 38};

// The four looks of a key.
enum class KeyLook { Plain, Learned, Learning, Assigned };

struct KeyColours
{
    QColor top, bottom, border, text, shadow;
};
KeyColours coloursOf(KeyLook look);

// Fonts by pixel size. `condensed` picks the narrow face for long names.
QFont uiFont(qreal pixelSize, bool bold = false, bool condensed = false);

// A key at `rect` (the whole picture is the key's place): a rounded, lit
// rubber key with its caption fitted in. `glyph` draws an arrow or power sign
// beside the caption for the keys that carry one.
enum class Glyph { None, Power, Up, Down, Left, Right };
void drawKey(QPainter &p, const QRectF &rect, KeyLook look, const QString &caption, Glyph glyph = Glyph::None);

// Draws `text` as large as fits into `box` (up to `maxPixels`), on one line
// or broken into two, in the normal or the condensed face.
void drawFittedText(QPainter &p, const QRectF &box, const QString &text, const QColor &colour, const QColor &shadow,
                    qreal maxPixels, qreal minPixels = 6, bool bold = true);

// A command button (137 x 37 on the window): a glossy pill with an icon and
// its text; `greyed` for the unavailable look.
enum class ButtonIcon { Start, Stop, Delete, DeleteAll };
void drawButton(QPainter &p, const QRectF &rect, const QString &text, ButtonIcon icon, bool greyed);

QPainterPath roundedRect(const QRectF &rect, qreal radius);

// An image of `size` filled with `background` (or a crop of it). Sizes and
// places are in the window's pixels; a picture drawn for a screen of pixel
// ratio `ratio` has that many image pixels for each of them (and says so in
// its devicePixelRatio), so everything painted on it is drawn that finely.
// A crop keeps the ratio of the image it comes from.
QImage canvas(QSize size, const QColor &background, qreal ratio = 1);
QImage crop(const QImage &from, const QRect &rect);

} // namespace Style
