/*
 * Draws the remote's keypad art: a body image with shell, face plate, lens, lamp, rings,
 * separators, name plate and grille, painted over a crop of the window background. It also draws
 * per-key pictures cut from that body, and small spare keys that show a number. The body has to
 * exist first, because drawKey crops the body at the key's place and paints over it. Each key is
 * painted twice, once for colour and once on transparent for its outline, and the outline then
 * trims the coloured copy. glyphOf maps a key's path to the arrow or power symbol passed to
 * Style::drawKey.
 */
#include "keyart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace KeyArt {

namespace {

// A path under "POWER/" gets the power glyph whatever its caption. Otherwise only the exact
// captions UP, DOWN, LEFT and RIGHT pick an arrow, and every other key gets none.
Style::Glyph glyphOf(const QString &path)
{
    const QString caption = keyCaption(path);
    if (path.startsWith(QLatin1String("POWER/")))
        return Style::Glyph::Power;
    if (caption == QLatin1String("UP"))
        return Style::Glyph::Up;
    if (caption == QLatin1String("DOWN"))
        return Style::Glyph::Down;
    if (caption == QLatin1String("LEFT"))
        return Style::Glyph::Left;
    if (caption == QLatin1String("RIGHT"))
        return Style::Glyph::Right;
    return Style::Glyph::None;
}

// A recessed ring behind a navigation cluster.
void drawRing(QPainter &p, QPointF centre, qreal rx, qreal ry)
{
    QRadialGradient well(centre, std::max(rx, ry));
    well.setColorAt(0, QColor(24, 26, 30));
    well.setColorAt(0.85, QColor(34, 37, 43));
    well.setColorAt(1, QColor(70, 76, 86));
    p.setBrush(well);
    p.setPen(QPen(QColor(96, 104, 116), 1.2));
    p.drawEllipse(centre, rx, ry);
}

// Draws a rule from x 22 to 175. With a label, it leaves a gap centred on x 98.5 that is the
// label's advance plus 10. For example, a 20 px label gives w 30, so the lines stop at 83.5 and
// resume at 113.5.
void drawSeparator(QPainter &p, qreal y, const QString &label)
{
    p.setPen(QPen(QColor(110, 118, 130, 150), 1));
    if (label.isEmpty()) {
        p.drawLine(QPointF(22, y), QPointF(175, y));
        return;
    }
    const QFont font = Style::uiFont(8, true);
    const qreal w = QFontMetricsF(font).horizontalAdvance(label) + 10;
    p.drawLine(QPointF(22, y), QPointF(98.5 - w / 2, y));
    p.drawLine(QPointF(98.5 + w / 2, y), QPointF(175, y));
    p.setFont(font);
    p.setPen(QColor(170, 178, 190));
    p.drawText(QRectF(98.5 - w / 2, y - 6, w, 12), Qt::AlignCenter, label);
}

} // namespace

QImage drawBody(const QImage &background)
{
    return drawBodyOn(Style::crop(background, QRect(kKeypadOrigin, kKeypadSize)));
}

QImage drawBodyOn(QImage image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The shell is inset 4 px at the sides, 2 at the top and 3 at the bottom, which leaves room
    // for the shadow's 2/3 px offset.
    const QRectF shell(4, 2, kKeypadSize.width() - 8, kKeypadSize.height() - 5);

    // Shadow, then the shell lit from the middle like a rounded case.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    // The shadow goes first, shifted right and down, so the shell drawn over it leaves only a dark
    // rim at its lower right.
    p.drawPath(Style::roundedRect(shell.translated(2, 3), 36));
    QLinearGradient side(shell.topLeft(), shell.topRight());
    side.setColorAt(0, QColor(22, 24, 28));
    side.setColorAt(0.12, Style::kBodyTop);
    side.setColorAt(0.5, QColor(66, 72, 82));
    side.setColorAt(0.88, Style::kBodyTop);
    side.setColorAt(1, QColor(22, 24, 28));
    p.setBrush(side);
    p.setPen(QPen(QColor(120, 128, 140), 1.5));
    p.drawPath(Style::roundedRect(shell, 36));

    // The face plate that carries the keys.
    const QRectF face = shell.adjusted(8, 30, -8, -110);
    QLinearGradient plate(face.topLeft(), face.bottomLeft());
    plate.setColorAt(0, QColor(44, 48, 56));
    plate.setColorAt(1, QColor(34, 37, 43));
    p.setBrush(plate);
    p.setPen(QPen(QColor(18, 20, 24), 1));
    p.drawPath(Style::roundedRect(face, 18));

    // Infrared window and the signal lamp at the top.
    QRadialGradient lens(QPointF(98.5, 16), 26);
    lens.setColorAt(0, QColor(150, 30, 40));
    lens.setColorAt(0.6, QColor(70, 10, 18));
    lens.setColorAt(1, QColor(20, 6, 8));
    p.setBrush(lens);
    p.setPen(QPen(QColor(10, 10, 12), 1));
    p.drawPath(Style::roundedRect(QRectF(68, 8, 61, 16), 8));
    p.setBrush(QColor(255, 255, 255, 60));
    p.setPen(Qt::NoPen);
    p.drawPath(Style::roundedRect(QRectF(74, 10, 49, 4), 2));
    QRadialGradient lamp(QPointF(152, 20), 4);
    lamp.setColorAt(0, QColor(160, 255, 160));
    lamp.setColorAt(1, QColor(20, 110, 30));
    p.setBrush(lamp);
    p.drawEllipse(QPointF(152, 20), 3, 3);

    drawRing(p, QPointF(99, 318), 50, 50);
    drawRing(p, QPointF(100, 495), 53, 40);

    drawSeparator(p, 80, QStringLiteral("TV"));
    drawSeparator(p, 135, QString());
    drawSeparator(p, 372, QStringLiteral("DVD"));
    drawSeparator(p, 539, QStringLiteral("AMP"));

    // Name plate below the keys.
    p.setFont(Style::uiFont(22, true));
    QLinearGradient silver(QPointF(0, 630), QPointF(0, 656));
    silver.setColorAt(0, QColor(240, 244, 248));
    silver.setColorAt(1, QColor(150, 160, 172));
    p.setPen(QPen(QBrush(silver), 1));
    p.drawText(QRectF(0, 626, kKeypadSize.width(), 32), Qt::AlignCenter, QStringLiteral("HLV-718"));
    p.setFont(Style::uiFont(9, true));
    p.setPen(QColor(150, 162, 176));
    p.drawText(QRectF(0, 656, kKeypadSize.width(), 14), Qt::AlignCenter, QStringLiteral("LEARNING REMOTE"));
    // Grille of the battery cover.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 22, 26));
    // Three rows of nine dots, 9.2 px apart from x 62, so the last column sits at 135.6.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 9; ++col)
            p.drawEllipse(QPointF(62 + col * 9.2, 690 + row * 8), 1.8, 1.8);
    }
    return image;
}

QImage drawKey(const QImage &body, const KeypadKey &key, Style::KeyLook look)
{
    // Drawn over the body so that its edges blend into it; what lies outside
    // the key stays see-through, so keys whose places overlap (the navigation
    // clusters) do not cut into each other.
    const QRectF rect(QPointF(0, 0), key.place.size());
    // The crop gives the key its surrounding body pixels. The separate transparent canvas records
    // only where the key itself paints.
    QImage image = Style::crop(body, key.place);
    QImage shape = Style::canvas(key.place.size(), Qt::transparent, body.devicePixelRatio());
    for (QImage *target : {&image, &shape}) {
        QPainter p(target);
        Style::drawKey(p, rect, look, keyCaption(key.pathText()), glyphOf(key.pathText()));
    }
    // Converted so each scan line can be read as 32-bit QRgb values and cleared pixels keep alpha
    // 0.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const QRgb *outline = reinterpret_cast<const QRgb *>(shape.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Pixels where the key's own painting has alpha below 24 are cleared. Faint
            // antialiased fringes are dropped along with everything outside the shape.
            if (qAlpha(outline[x]) < 24)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

QImage drawSpare(int number, Style::KeyLook look, qreal ratio)
{
    QImage image = Style::canvas(QSize(24, 16), QColor(40, 44, 51), ratio);
    QPainter p(&image);
    // The number is shown in upper-case hex padded to two digits, so 10 becomes "0A" and 255
    // becomes "FF".
    Style::drawKey(p, QRectF(0, 0, 24, 16), look, QString::number(number, 16).toUpper().rightJustified(2, u'0'));
    return image;
}

} // namespace KeyArt
