/*
 * Draws the pictures of the hint panel: the idle and waiting hints, key-look swatches, command
 * buttons, and the mode pictures with numbered steps and notes. Each picture starts from a
 * Style::canvas at the requested pixel ratio, or from a crop of a given background. It is painted
 * in device-independent units and converted to opaque RGB32 before it is returned. The mode
 * pictures share one text size: modeTextSize is called first over every Hints set, then
 * drawModePicture draws each set at that size, using the same paragraph measure and gaps that
 * modeFits counts.
 */
#include "panelart.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace PanelArt {

namespace {

// The inset frame of the hint area.
void drawHintFrame(QPainter &p, QSize size)
{
    // Fills the whole picture with panel blue first, so the corners outside the rounded frame
    // match the panel the picture lies on.
    p.fillRect(QRect(QPoint(0, 0), size), Style::kPanelBlue);
    // The 1.5 inset keeps the 1.2-wide pen inside the image, since the pen's outer edge sits at
    // 0.9. For the 413 by 86 hint, the frame is 410 by 83.
    const QRectF frame(1.5, 1.5, size.width() - 3, size.height() - 3);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, QColor(40, 110, 164));
    fill.setColorAt(1, QColor(26, 78, 122));
    p.setBrush(fill);
    p.setPen(QPen(QColor(142, 193, 230, 200), 1.2));
    p.drawPath(Style::roundedRect(frame, 8));
}

// The title sits bottom-aligned in the top half of `box`, and the wrapped line starts 4 below the
// middle. For the idle box (64, 10, 336, 66), the title band is y 10 to 43 and the line starts at
// 47. The title is drawn twice: first one pixel right and down in translucent dark blue as a
// shadow, then in white on top.
void drawHeadline(QPainter &p, const QRectF &box, const QString &title, const QString &line)
{
    p.setFont(Style::uiFont(17, true));
    p.setPen(QColor(8, 36, 60, 140));
    p.drawText(box.adjusted(1, 1, 1, 1).adjusted(0, 0, 0, -box.height() / 2), Qt::AlignLeft | Qt::AlignBottom, title);
    p.setPen(Qt::white);
    p.drawText(box.adjusted(0, 0, 0, -box.height() / 2), Qt::AlignLeft | Qt::AlignBottom, title);
    p.setFont(Style::uiFont(13));
    p.setPen(QColor(214, 236, 250));
    p.drawText(box.adjusted(0, box.height() / 2 + 4, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line);
}

QImage toOpaque(const QImage &image)
{
    // Drops the alpha channel, so the returned picture carries no transparency.
    return image.convertToFormat(QImage::Format_RGB32);
}

// Lays out `text` wrapped to `width`; returns the height taken.
qreal paragraphHeight(const QString &text, const QFont &font, qreal width)
{
    // The 1000-high box only gives the layout room to run; the wrap at `width` decides the height
    // returned.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap, text).height();
}

} // namespace

QImage drawIdleHint(qreal ratio)
{
    QImage image = Style::canvas(kHintSize, Style::kPanelBlue, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawHintFrame(p, kHintSize);
    // A remote with three keys in the looks of the legend.
    const QRectF r(18, 10, 30, 66);
    // Dark at both edges and light in the middle across the width, so the body looks rounded;
    // drawMiniRemote uses the same stops.
    QLinearGradient side(r.topLeft(), r.topRight());
    side.setColorAt(0, QColor(26, 28, 33));
    side.setColorAt(0.5, QColor(70, 76, 86));
    side.setColorAt(1, QColor(26, 28, 33));
    p.setBrush(side);
    p.setPen(QPen(QColor(150, 158, 170), 1));
    p.drawPath(Style::roundedRect(r, 8));
    // The three looks stacked 16 apart, with no label, in the order of the legend in the window
    // background: Learned, Assigned, Plain.
    Style::drawKey(p, QRectF(22, 20, 22, 14), Style::KeyLook::Learned, QString());
    Style::drawKey(p, QRectF(22, 36, 22, 14), Style::KeyLook::Assigned, QString());
    Style::drawKey(p, QRectF(22, 52, 22, 14), Style::KeyLook::Plain, QString());
    // Shown at start, after each stored code while learning goes on, and
    // once learning was stopped: the wording fits all three.
    drawHeadline(p, QRectF(64, 10, 336, 66), QStringLiteral("Ready"),
                 QStringLiteral("Choose a key on the keypad,\nor use the buttons below."));
    return toOpaque(image);
}

QImage drawWaitingHint(qreal ratio)
{
    QImage image = Style::canvas(kHintSize, Style::kPanelBlue, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawHintFrame(p, kHintSize);
    // A big arrow pointing at the keypad on the left, with a key under a
    // pointer.
    QPainterPath arrow;
    // The tip is at (12, 43), and the head spans y 17 to 69. The shaft runs from x 38 to 60
    // between y 32 and 54, so the shaft's middle, 43, is level with the tip.
    arrow.moveTo(12, 43);
    arrow.lineTo(38, 17);
    arrow.lineTo(38, 32);
    arrow.lineTo(60, 32);
    arrow.lineTo(60, 54);
    arrow.lineTo(38, 54);
    arrow.lineTo(38, 69);
    arrow.closeSubpath();
    // Runs from the head's top to its bottom, so the amber darkens down the whole arrow.
    QLinearGradient amber(0, 17, 0, 69);
    amber.setColorAt(0, QColor(255, 236, 140));
    amber.setColorAt(1, QColor(255, 168, 0));
    p.setBrush(amber);
    p.setPen(QPen(QColor(150, 86, 0), 1.2));
    p.drawPath(arrow);
    // The key sits just right of the shaft's end at x 60, and the headline box starts at 108, past
    // the key's right edge at 96.
    Style::drawKey(p, QRectF(66, 30, 30, 26), Style::KeyLook::Learning, QStringLiteral("KEY"));
    drawHeadline(p, QRectF(108, 10, 296, 66), QStringLiteral("Click the key to learn"),
                 QStringLiteral("on the keypad at the left."));
    return toOpaque(image);
}

QImage drawSwatch(Style::KeyLook look, qreal ratio)
{
    // A 46 by 28 picture that the key fills edge to edge.
    QImage image = Style::canvas(QSize(46, 28), Style::kPanelBlue, ratio);
    QPainter p(&image);
    Style::drawKey(p, QRectF(0, 0, 46, 28), look, QString());
    return toOpaque(image);
}

QImage drawButton(const QImage &background, const QRect &place, const QString &text, Style::ButtonIcon icon,
                  bool greyed)
{
    // Starts from the background pixels under `place`, so the button's rounded corners blend with
    // the window around them.
    QImage image = Style::crop(background, place);
    QPainter p(&image);
    Style::drawButton(p, QRectF(QPointF(0, 0), place.size()), text, icon, greyed);
    return toOpaque(image);
}

namespace {

constexpr qreal kModeLeft = 14;
constexpr qreal kModeTextLeft = kModeLeft + 24;
// 413 minus a right margin of 12, minus the text's left edge at 38, gives 363.
constexpr qreal kModeTextWidth = kModeSize.width() - 12 - kModeTextLeft;

// Counts the layout the way drawModePicture paints it: 30 for the heading, then each step's
// wrapped height plus 4 and each note's height plus 2. The set fits if the total is at most 164,
// that is 170 minus 6.
bool modeFits(const Hints &hints, qreal size)
{
    const QFont font = Style::uiFont(size);
    qreal height = 30;
    for (const QString &step : hints.steps)
        height += paragraphHeight(step, font, kModeTextWidth) + 4;
    for (const QString &note : hints.notes)
        height += paragraphHeight(note, font, kModeTextWidth) + 2;
    return height <= kModeSize.height() - 6;
}

} // namespace

qreal modeTextSize(const QList<Hints> &all)
{
    // Tries 14, then steps down by 0.5 until every set fits or the size reaches 9, which is
    // returned whatever fits. If all fit first at 12.5, the sizes 14, 13.5, 13 and 12.5 are tried.
    // An empty list makes all_of true, so it returns 14.
    qreal size = 14;
    while (size > 9 && !std::all_of(all.begin(), all.end(), [&](const Hints &h) { return modeFits(h, size); }))
        size -= 0.5;
    return size;
}

QImage drawModePicture(const Hints &hints, qreal size, qreal ratio)
{
    QImage image = Style::canvas(kModeSize, Style::kPanelBlue, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal left = kModeLeft, textLeft = kModeTextLeft, textWidth = kModeTextWidth;

    const QFont font = Style::uiFont(size);
    const QFont bold = Style::uiFont(size, true);

    // Heading with an information mark.
    p.setPen(Qt::NoPen);
    // A yellow disc with a bold "i" centred in the same 16-square rect.
    p.setBrush(QColor(255, 214, 64));
    p.drawEllipse(QRectF(left, 7, 16, 16));
    p.setFont(Style::uiFont(12, true));
    p.setPen(Style::kPanelBlue);
    p.drawText(QRectF(left, 7, 16, 16), Qt::AlignCenter, QStringLiteral("i"));
    p.setFont(Style::uiFont(16, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(textLeft, 4, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Hints"));

    // The first item starts below the heading at 30, the same start that modeFits counts from.
    qreal y = 30;
    for (int i = 0; i < hints.steps.size(); ++i) {
        // The number disc, 17 across, is placed one unit lower than the text so it lines up with
        // the first text line.
        const QRectF number(left, y + 1, 17, 17);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(142, 193, 230));
        p.drawEllipse(number);
        p.setFont(Style::uiFont(11, true));
        p.setPen(Style::kPanelBlue);
        // i + 1, so the numbering starts at 1.
        p.drawText(number, Qt::AlignCenter, QString::number(i + 1));
        p.setFont(font);
        p.setPen(Qt::white);
        const qreal h = paragraphHeight(hints.steps[i], font, textWidth);
        // The rect is 2 taller than the measured text so the last line is not clipped, while y
        // moves on by h + 4 as modeFits counts.
        p.drawText(QRectF(textLeft, y, textWidth, h + 2), Qt::TextWordWrap, hints.steps[i]);
        y += h + 4;
    }
    for (const QString &note : hints.notes) {
        p.setFont(bold);
        p.setPen(Style::kNoteGreen);
        // A bold check mark in the same left column where the step numbers sit.
        p.drawText(QRectF(left, y, 24, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("\u2714"));
        // The pen stays kNoteGreen, so note text is green while step text is white.
        p.setFont(font);
        const qreal h = paragraphHeight(note, font, textWidth);
        p.drawText(QRectF(textLeft, y, textWidth, h + 2), Qt::TextWordWrap, note);
        y += h + 2;
    }
    return toOpaque(image);
}

Hints idleHints()
{
    // Three steps and no notes.
    return {{QStringLiteral("To learn keys, click \u201cStart to learn\u201d."),
             QStringLiteral("To delete a code, click \u201cDelete\u201d, then the red key."),
             QStringLiteral("To clear all learned codes, click \u201cDelete all\u201d.")},
            {}};
}

Hints learningHints()
{
    return {{QStringLiteral("Click the key to be learned on the keypad at the left."),
             QStringLiteral(
                 "Press the matching key of the other remote, aimed at the HLV-718, as the animation above shows."),
             QStringLiteral("Repeat for other keys."), QStringLiteral("Click \u201cStop learning\u201d to finish.")},
            {QStringLiteral("Keep the USB connection until learning is stopped."),
             QStringLiteral("Hold the key of the other remote for at least 2 seconds.")}};
}

Hints deletingHints()
{
    return {{QStringLiteral("Choose a red key on the keypad."), QStringLiteral("Confirm in the box that follows."),
             QStringLiteral("Repeat for other keys."), QStringLiteral("Click \u201cStop deleting\u201d to finish.")},
            {QStringLiteral("A box reports the success or failure of each deletion.")}};
}

Hints firstHintOnly()
{
    // Takes the first step of idleHints, so the two wordings stay the same; idleHints must keep at
    // least one step.
    return {{idleHints().steps.first()}, {}};
}

} // namespace PanelArt
