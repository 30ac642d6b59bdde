/*
 * Paints the window's own pictures: the full background with legend, title, label fields, hint
 * panel and button tray, plus the splash, the program icon and the exit and update buttons. Two
 * helpers are shared by the background, splash and icon: one draws fading signal arcs, the other a
 * small front view of a remote. The background and splash start from a Style::canvas at a pixel
 * ratio. The exit and update buttons start from Style::crop of an already drawn background at
 * their window rectangles, so drawBackground must come before them. The rectangles from
 * windowart.h fix every piece to the same window coordinates.
 */
#include "windowart.h"

#include "artstyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace WindowArt {

namespace {

// A caption text, right-aligned just before a rounded field drawn around `field`.
struct Caption
{
    // Read with QString::fromLatin1 when drawn.
    const char *text;
    QRect field; // the information label sits inside
};

// Behind lab_ykqtype, lab_softver, lab_gjbb and lab_usbstate.
const Caption kCaptions[] = {
    {"Remote type", QRect(658, 118, 225, 15)},
    {"Learning software version", QRect(657, 152, 225, 17)},
    {"System software version", QRect(658, 188, 221, 17)},
    {"Connection state", QRect(657, 226, 228, 15)},
};

// The label box runs from x 10 to 136, centred on 73, which is the key's centre when at.x is 51 as
// in the background. It starts 30 below the key's top and is 34 high, so a long label wraps to a
// second line.
void drawLegendKey(QPainter &p, QPointF at, Style::KeyLook look, const QString &text)
{
    Style::drawKey(p, QRectF(at, QSizeF(44, 26)), look, QString());
    p.setFont(Style::uiFont(12));
    p.setPen(Qt::white);
    p.drawText(QRectF(10, at.y() + 30, 126, 34), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

// Draws `count` concentric arcs around `from` with radius step * i, each 70 degrees wide and
// centred on `angle`. Qt counts angles in sixteenths of a degree, hence the * 16. Each ring loses
// 0.18 of the base alpha, so with 6 rings the outermost is at 0.1 of it.
void drawWaves(QPainter &p, QPointF from, qreal angle, int count, qreal step, const QColor &colour, qreal width)
{
    // Saves and restores so the caller's pen and brush survive the loop.
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= count; ++i) {
        QColor c = colour;
        c.setAlphaF(colour.alphaF() * (1.0 - 0.18 * (i - 1)));
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        const qreal r = step * i;
        p.drawArc(QRectF(from.x() - r, from.y() - r, 2 * r, 2 * r), int((angle - 35) * 16), 70 * 16);
    }
    p.restore();
}

// A small remote seen from the front, pointing up.
void drawMiniRemote(QPainter &p, const QRectF &r)
{
    // Every size below is a fraction of `r`, so the same drawing serves the 42-wide mark in the
    // background and the 18-wide remote in the icon.
    p.save();
    QLinearGradient side(r.topLeft(), r.topRight());
    side.setColorAt(0, QColor(26, 28, 33));
    side.setColorAt(0.5, QColor(70, 76, 86));
    side.setColorAt(1, QColor(26, 28, 33));
    p.setBrush(side);
    p.setPen(QPen(QColor(140, 148, 160), r.width() * 0.04));
    p.drawPath(Style::roundedRect(r, r.width() * 0.28));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 30, 40));
    // A red bar across the top 4 to 9 percent of the height.
    p.drawPath(Style::roundedRect(
        QRectF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.04, r.width() * 0.4, r.height() * 0.05),
        r.width() * 0.05));
    // Four rows of three small keys; (row + col) % 3 shifts the colours by one each row.
    const QColor dots[] = {QColor(214, 52, 44), QColor(52, 160, 70), QColor(130, 150, 172)};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.setBrush(dots[(row + col) % 3]);
            p.drawPath(Style::roundedRect(QRectF(r.left() + r.width() * (0.14 + col * 0.26),
                                                 r.top() + r.height() * (0.16 + row * 0.1), r.width() * 0.2,
                                                 r.height() * 0.06),
                                          r.width() * 0.05));
        }
    }
    p.setBrush(QColor(24, 26, 30));
    // A dark round pad at 68 percent of the height, with a smaller light centre.
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.68), r.width() * 0.3, r.width() * 0.3);
    p.setBrush(QColor(130, 150, 172));
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.68), r.width() * 0.1, r.width() * 0.1);
    p.restore();
}

} // namespace

QImage drawBackground(qreal ratio)
{
    // Painting below is in device-independent units; fills use deviceIndependentSize so they cover
    // the whole image at any ratio.
    QImage image = Style::canvas(kWindowSize, Style::kWindowBlue, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient base(0, 0, 0, kWindowSize.height());
    base.setColorAt(0, QColor(62, 138, 184));
    base.setColorAt(0.45, Style::kWindowBlue);
    base.setColorAt(1, QColor(38, 98, 138));
    p.fillRect(QRectF(QPointF(), image.deviceIndependentSize()), base);

    // A soft light behind the hint panel and the title.
    QRadialGradient glow(QPointF(680, 300), 420);
    // Fades from faint white at (680, 300) to nothing at radius 420.
    glow.setColorAt(0, QColor(255, 255, 255, 46));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(QPointF(), image.deviceIndependentSize()), glow);

    // Faint signal waves from the keypad's top towards the panel.
    drawWaves(p, QPointF(244, 12), -30, 6, 70, QColor(255, 255, 255, 34), 10);

    // Left column: the program's mark and the legend of key looks.
    drawMiniRemote(p, QRectF(52, 30, 42, 96));
    // The program's name centred under the mini remote in the 146-wide left column.
    p.setFont(Style::uiFont(14, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 132, 146, 20), Qt::AlignCenter, QStringLiteral("KEY TUTOR"));

    // This line and the one at y 536 frame the legend of key looks.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(18, 262), QPointF(128, 262));
    p.setFont(Style::uiFont(13, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 268, 146, 20), Qt::AlignCenter, QStringLiteral("Key colours"));
    drawLegendKey(p, QPointF(51, 300), Style::KeyLook::Learned, QStringLiteral("Learned code"));
    drawLegendKey(p, QPointF(51, 378), Style::KeyLook::Assigned, QStringLiteral("Code downloaded from the web site"));
    drawLegendKey(p, QPointF(51, 470), Style::KeyLook::Plain, QStringLiteral("No code"));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(18, 536), QPointF(128, 536));

    // Title line.
    p.setFont(Style::uiFont(30, true));
    // The same title is drawn 2 right and 2 down in translucent dark blue as a shadow, then in
    // white on top.
    p.setPen(QColor(10, 40, 70, 120));
    p.drawText(QPointF(384, 58), QStringLiteral("HLV-718 Learning Remote"));
    p.setPen(Qt::white);
    p.drawText(QPointF(382, 56), QStringLiteral("HLV-718 Learning Remote"));
    p.setFont(Style::uiFont(14));
    p.setPen(QColor(214, 236, 250));
    p.drawText(QPointF(384, 84), QStringLiteral("Teach its keys the codes of your other remote controls"));

    // Captions with their fields for the four information labels.
    for (const Caption &caption : kCaptions) {
        // The label's rect is widened by 8 left and right and by 5 top and bottom. The caption box
        // runs from x 380 to 12 before the widened field. For "Remote type", the field starts at
        // 650, so the caption box is 380 to 638, 258 wide.
        const QRectF field = QRectF(caption.field).adjusted(-8, -5, 8, 5);
        p.setPen(QPen(QColor(170, 210, 238, 160), 1));
        p.setBrush(QColor(16, 56, 92, 170));
        p.drawPath(Style::roundedRect(field, 6));
        p.setFont(Style::uiFont(13, true));
        p.setPen(Qt::white);
        p.drawText(QRectF(380, field.top(), field.left() - 392, field.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromLatin1(caption.text) + QLatin1Char(':'));
    }

    // The hint panel: hint area and status line above, mode pictures below.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // A shadow: the panel shape moved 3 right and 4 down in translucent black, under the panel
    // drawn next with its 2-wide rim.
    p.drawPath(Style::roundedRect(QRectF(kPanel).translated(3, 4), 12));
    p.setBrush(Style::kPanelBlue);
    p.setPen(QPen(Style::kPanelRim, 2));
    p.drawPath(Style::roundedRect(QRectF(kPanel), 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 40, 66));
    // A darker strip for the status line, narrowed by 2 on each side.
    p.drawPath(Style::roundedRect(QRectF(kStatusLine).adjusted(2, 0, -2, 0), 5));
    p.setPen(QPen(QColor(142, 193, 230, 110), 1));
    // Drawn at y 403.5 so the 1-wide line covers one pixel row at ratio 1.
    p.drawLine(QPointF(kPanel.left() + 14, 403.5), QPointF(kPanel.right() - 14, 403.5));

    // A tray under the command buttons.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // Frames the three buttons, which span x 432 to 924 and y 636 to 673. The tray runs from 418
    // to 938 and from 624 to 685, leaving 14 at the sides and 12 above and below.
    p.setBrush(QColor(12, 50, 84, 90));
    p.drawPath(Style::roundedRect(QRectF(418, 624, 520, 61), 14));

    p.setFont(Style::uiFont(11));
    p.setPen(QColor(200, 226, 244));
    p.drawText(QRectF(360, 708, 650, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Keep the remote connected by USB while you work with it."));
    // Returned as the canvas made it, without the RGB32 conversion that the panel pictures go
    // through.
    return image;
}

QImage drawSplash(const QImage &keypad)
{
    const QSize size(460, 260);
    // Takes the keypad's pixel ratio, so the keypad image can be drawn without losing detail.
    QImage image = Style::canvas(size, Style::kWindowBlue, keypad.devicePixelRatio());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient base(0, 0, size.width(), size.height());
    base.setColorAt(0, QColor(70, 148, 196));
    base.setColorAt(1, QColor(28, 84, 124));
    p.fillRect(QRectF(QPointF(), image.deviceIndependentSize()), base);
    drawWaves(p, QPointF(70, 34), -20, 5, 44, QColor(255, 255, 255, 60), 6);

    // Scaled in device pixels, 232 times the ratio: at ratio 2 that gives 464 pixels, which is 232
    // units high at the keypad's ratio.
    const QImage small = keypad.scaledToHeight(qRound(232 * keypad.devicePixelRatio()), Qt::SmoothTransformation);
    p.drawImage(QPointF(38, 14), small);

    p.setPen(QColor(10, 40, 70, 120));
    p.setFont(Style::uiFont(40, true));
    p.drawText(QPointF(148, 104), QStringLiteral("HLV-718"));
    p.setPen(Qt::white);
    p.drawText(QPointF(146, 102), QStringLiteral("HLV-718"));
    p.setFont(Style::uiFont(17, true));
    p.drawText(QPointF(148, 134), QStringLiteral("Learning Remote"));
    p.setFont(Style::uiFont(14));
    p.setPen(QColor(214, 236, 250));
    p.drawText(QRectF(148, 146, 290, 44), Qt::TextWordWrap,
               QStringLiteral("Teach its keys the codes of your other remote controls"));
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawLine(QPointF(148, 204), QPointF(430, 204));
    p.setFont(Style::uiFont(12));
    p.setPen(QColor(230, 242, 250));
    p.drawText(QRectF(148, 210, 290, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Starting, please wait…"));
    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    p.setBrush(Qt::NoBrush);
    // Inset by 1 so the 2-wide border lies fully inside the 460 by 260 image.
    p.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
    return image;
}

QImage drawIcon(int size)
{
    // Not a Style::canvas: a transparent ARGB image, so the corners outside the rounded square
    // stay clear.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything is drawn in a 64-unit square scaled to `size`; for 32 the scale is 0.5.
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient base(0, 0, 0, 64);
    base.setColorAt(0, QColor(74, 156, 206));
    base.setColorAt(1, QColor(30, 90, 134));
    p.setBrush(base);
    p.setPen(QPen(QColor(20, 60, 96), 1.5));
    p.drawPath(Style::roundedRect(QRectF(2, 2, 60, 60), 13));
    drawWaves(p, QPointF(26, 26), 45, 3, 9, QColor(255, 255, 255, 230), 3.2);
    // Moves the origin to (24, 30) and turns it by -35 degrees. The remote's rect is centred on x
    // 0 around this origin, so it turns about a point near its top.
    p.translate(24, 30);
    p.rotate(-35);
    drawMiniRemote(p, QRectF(-9, -6, 18, 40));
    return image;
}

QImage drawExit(const QImage &background)
{
    // The 50 by 43 patch of the background under the exit button. A circle of radius 17 centred at
    // (25, 21) spans x 8 to 42 and y 4 to 38.
    QImage image = Style::crop(background, kExitButton);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(25, 21);
    const qreal r = 17;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    // A shadow disc 1.5 below the button's disc.
    p.drawEllipse(c + QPointF(0, 1.5), r, r);
    // The gradient's centre is moved up and to the left of the disc's centre, giving a highlight
    // there.
    QRadialGradient fill(c - QPointF(5, 6), r * 1.6);
    fill.setColorAt(0, QColor(255, 130, 120));
    fill.setColorAt(1, QColor(196, 30, 26));
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // The cross's arms reach 6.5 from the centre each way, well inside the radius of 17.
    const qreal k = 6.5;
    p.drawLine(c + QPointF(-k, -k), c + QPointF(k, k));
    p.drawLine(c + QPointF(k, -k), c + QPointF(-k, k));
    return image;
}

QImage drawUpdate(const QImage &background)
{
    // The 50 by 44 patch of the background under the update button.
    QImage image = Style::crop(background, kUpdateButton);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Monitor.
    const QRectF screen(5, 16, 30, 20);
    p.setPen(QPen(QColor(40, 44, 52), 1.5));
    p.setBrush(QColor(226, 232, 238));
    p.drawPath(Style::roundedRect(screen, 3));
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, QColor(120, 200, 250));
    glass.setColorAt(1, QColor(30, 100, 170));
    p.setBrush(glass);
    p.setPen(Qt::NoPen);
    // The glass is inset 3 inside the screen's light bezel.
    p.drawRect(screen.adjusted(3, 3, -3, -3));
    p.setBrush(QColor(226, 232, 238));
    p.setPen(QPen(QColor(40, 44, 52), 1.2));
    // The stand narrows from the screen's bottom at 36 down to the foot at 40.
    p.drawPolygon(QPolygonF{QPointF(16, 36), QPointF(24, 36), QPointF(26, 40), QPointF(14, 40)});
    p.drawPath(Style::roundedRect(QRectF(9, 40, 22, 3), 1.5));
    // Dish aerial on a mast beside it, with a signal.
    p.setPen(QPen(QColor(230, 234, 240), 2));
    // The mast stands at x 40 from its foot at y 40 up to 22, with a base bar from x 36 to 44 at y
    // 41.
    p.drawLine(QPointF(40, 40), QPointF(40, 22));
    p.drawLine(QPointF(36, 41), QPointF(44, 41));
    p.save();
    // The dish is drawn in a frame at the mast's top (40, 18), turned by -35 degrees; the restore
    // undoes this before the waves are drawn.
    p.translate(40, 18);
    p.rotate(-35);
    QPainterPath dish;
    dish.moveTo(-9, 0);
    dish.quadTo(0, 11, 9, 0);
    dish.closeSubpath();
    p.setBrush(QColor(240, 244, 248));
    p.setPen(QPen(QColor(40, 44, 52), 1.2));
    p.drawPath(dish);
    p.setPen(QPen(QColor(40, 44, 52), 1.2));
    p.drawLine(QPointF(0, 5), QPointF(0, -5));
    p.setBrush(QColor(230, 60, 50));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(0, -5.5), 1.8, 1.8);
    p.restore();
    drawWaves(p, QPointF(36, 12), 55, 2, 5, QColor(255, 255, 255, 220), 1.6);
    return image;
}

} // namespace WindowArt
