/*
 * Draws the shared artwork onto canvases whose device pixel ratio lets callers give sizes in
 * window pixels. drawKey takes its colours from coloursOf and paints a halo or shadow, a body
 * gradient and a gloss. It then passes the glyph to drawGlyph and the caption to drawFittedText.
 * drawButton draws a pill and an icon disc, and letters its text through drawFittedText at one
 * pinned size. drawKey, drawButton, drawFittedText and drawGlyph each save and restore the
 * painter.
 */
#include "artstyle.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace Style {

// Gives the colours for each look: gradient top and bottom, outline, caption, and caption shadow.
// Learning uses dark text with a pale shadow on its bright yellow. A value outside the enum gets
// default, invalid colours.
KeyColours coloursOf(KeyLook look)
{
    switch (look) {
    case KeyLook::Plain:
        return {QColor(176, 193, 211), QColor(102, 124, 149), QColor(44, 56, 72), Qt::white, QColor(40, 52, 68)};
    case KeyLook::Learned:
        return {QColor(246, 132, 122), QColor(196, 40, 34), QColor(104, 16, 12), Qt::white, QColor(110, 14, 10)};
    case KeyLook::Learning:
        return {QColor(255, 247, 176), QColor(255, 176, 0), QColor(170, 96, 0), QColor(72, 40, 0),
                QColor(255, 240, 170)};
    case KeyLook::Assigned:
        return {QColor(146, 218, 140), QColor(40, 142, 56), QColor(18, 80, 28), Qt::white, QColor(16, 76, 26)};
    }
    return {};
}

QFont uiFont(qreal pixelSize, bool bold, bool condensed)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setBold(bold);
    if (condensed)
        font.setStretch(QFont::Condensed);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QImage canvas(QSize size, const QColor &background, qreal ratio)
{
    // For size 100 x 40 and ratio 2, the image is 200 x 80 pixels but paints as 100 x 40 window
    // pixels.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    return image;
}

QImage crop(const QImage &from, const QRect &rect)
{
    const qreal ratio = from.devicePixelRatio();
    // Scales the window-pixel rect by the source's ratio: at ratio 2, a 10 x 10 rect at (5, 5)
    // copies 20 x 20 pixels from (10, 10).
    const QRect pixels(rect.topLeft() * ratio, rect.size() * ratio);
    return from.copy(pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {

// Where a caption without spaces may break: between words of mixed case
// ("Step|Backward"), after the leading "STEP" ("STEP|FORWARD"), after a "/".
QStringList splitCaption(const QString &text)
{
    // Only the first space splits, so the second part keeps any further spaces. A space at index 0
    // is not used.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space > 0)
        return {text.left(space), text.mid(space + 1)};
    // The first lower-to-upper change splits the text; all-capital text has none and falls through
    // to the next rule.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isUpper() && text[i - 1].isLower())
            return {text.left(i), text.mid(i)};
    }
    // The length must be over five, so at least two letters follow "STEP": "STEPS" is not split,
    // but "STEPUP" is.
    if (text.size() > 5 && text.startsWith(QLatin1String("STEP")))
        return {text.left(4), text.mid(4)};
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // The slash must sit strictly inside the text, since one at either end would leave an empty
    // line. The slash stays on the first line.
    if (slash > 0 && slash < text.size() - 1)
        return {text.left(slash + 1), text.mid(slash + 1)};
    return {};
}

void drawGlyph(QPainter &p, const QRectF &box, Glyph glyph, const QColor &colour)
{
    const qreal s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (glyph == Glyph::Power) {
        QPen pen(colour, std::max(1.2, s * 0.14), Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const qreal r = s * 0.36;
        // Qt angles are in sixteenths of a degree. A 300° arc from 120° leaves a 60° gap at the
        // top, and the stem line runs from above the ring down into that gap.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120 * 16, 300 * 16);
        p.drawLine(QPointF(c.x(), c.y() - r * 1.25), QPointF(c.x(), c.y() - r * 0.15));
    } else if (glyph != Glyph::None) {
        // Each arrow is a triangle with its tip r from the centre and its base 0.6 r on the other
        // side.
        const qreal r = s * 0.38;
        QPolygonF tri;
        switch (glyph) {
        case Glyph::Up:
            tri << QPointF(c.x(), c.y() - r) << QPointF(c.x() + r, c.y() + r * 0.6)
                << QPointF(c.x() - r, c.y() + r * 0.6);
            break;
        case Glyph::Down:
            tri << QPointF(c.x(), c.y() + r) << QPointF(c.x() + r, c.y() - r * 0.6)
                << QPointF(c.x() - r, c.y() - r * 0.6);
            break;
        case Glyph::Left:
            tri << QPointF(c.x() - r, c.y()) << QPointF(c.x() + r * 0.6, c.y() - r)
                << QPointF(c.x() + r * 0.6, c.y() + r);
            break;
        case Glyph::Right:
            tri << QPointF(c.x() + r, c.y()) << QPointF(c.x() - r * 0.6, c.y() - r)
                << QPointF(c.x() - r * 0.6, c.y() + r);
            break;
        default:
            break;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(tri);
    }
    p.restore();
}

} // namespace

void drawFittedText(QPainter &p, const QRectF &box, const QString &text, const QColor &colour, const QColor &shadow,
                    qreal maxPixels, qreal minPixels, bool bold)
{
    const QStringList two = splitCaption(text);
    struct Layout
    {
        QStringList lines;
        QFont font;
    };
    auto fits = [&](const QStringList &lines, const QFont &font, qreal squeeze) {
        const QFontMetricsF fm(font);
        // Lines are spaced at ascent plus half the descent, tighter than the font's full height.
        // The drawing code below uses the same spacing.
        const qreal lineHeight = fm.ascent() + fm.descent() * 0.5;
        // The half-pixel slack accepts layouts that miss only by rounding.
        if (lineHeight * lines.size() > box.height() + 0.5)
            return false;
        for (const QString &line : lines) {
            if (fm.horizontalAdvance(line) * squeeze > box.width())
                return false;
        }
        return true;
    };

    // The largest size wins; at each size an unsqueezed layout is preferred,
    // then one narrowed to no less than 78 % of its width.
    Layout chosen{{text}, uiFont(minPixels, bold, true)};
    qreal squeeze = 1.0;
    bool found = false;
    // The size steps down one pixel at a time, so maxPixels 12 and minPixels 6 try at most seven
    // sizes. Within one size the squeeze factor is the outer loop, so two unsqueezed lines beat
    // one line squeezed to 88 %.
    for (qreal px = maxPixels; px >= minPixels && !found; px -= 1) {
        const QList<Layout> candidates{
            {{text}, uiFont(px, bold, false)},
            {{text}, uiFont(px, bold, true)},
            {two, uiFont(px, bold, false)},
            {two, uiFont(px, bold, true)},
        };
        for (qreal factor : {1.0, 0.88, 0.76}) {
            for (const Layout &candidate : candidates) {
                if (!candidate.lines.isEmpty() && fits(candidate.lines, candidate.font, factor)) {
                    chosen = candidate;
                    squeeze = factor;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
    }
    // When nothing fits even at minPixels, the single condensed line at minPixels is drawn at the
    // narrowest squeeze and can spill past the box.
    if (!found)
        squeeze = 0.76;

    const QFontMetricsF fm(chosen.font);
    const qreal lineHeight = fm.ascent() + fm.descent() * 0.5;
    const qreal total = lineHeight * chosen.lines.size();
    // Centres the block vertically: the first baseline sits half the block's height above the
    // centre plus one ascent, nudged up by a tenth of the descent.
    qreal baseline = box.center().y() - total / 2 + fm.ascent() - fm.descent() * 0.1;
    p.save();
    p.setFont(chosen.font);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const QString &line : chosen.lines) {
        const qreal w = fm.horizontalAdvance(line) * squeeze;
        const qreal x = box.center().x() - w / 2;
        p.save();
        // The code translates to the line's start before scaling, so the squeeze pulls the glyphs
        // toward that start. Because x was computed from the squeezed width, the line stays
        // centred.
        p.translate(x, baseline);
        p.scale(squeeze, 1);
        if (shadow.isValid()) {
            p.setPen(shadow);
            p.drawText(QPointF(0, 1), line);
        }
        p.setPen(colour);
        p.drawText(QPointF(0, 0), line);
        p.restore();
        baseline += lineHeight;
    }
    p.restore();
}

void drawKey(QPainter &p, const QRectF &rect, KeyLook look, const QString &caption, Glyph glyph)
{
    const KeyColours c = coloursOf(look);
    const bool learning = look == KeyLook::Learning;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Learning gets a wider inset to leave room for its halo. The extra pixel at the bottom leaves
    // room for the shadow's offset.
    const qreal inset = learning ? 2.0 : 1.0;
    QRectF body = rect.adjusted(inset, inset, -inset, -inset - 1);
    // The corner radius is 0.32 of the smaller side, held between 3 and 9; a body 20 pixels high
    // gets 6.4.
    const qreal radius = std::clamp(std::min(body.width(), body.height()) * 0.32, 3.0, 9.0);

    if (learning) {
        // A warm halo marks the key that waits for a signal.
        const QColor halo[] = {QColor(255, 150, 0, 110), QColor(255, 236, 120, 200), QColor(255, 255, 235, 255)};
        for (int ring = 0; ring < 3; ++ring) {
            // The three rings grow 2.0, 1.2 and 0.4 pixels and are paler and more opaque each
            // time. They are painted outer first, so each one covers the middle of the one before.
            const qreal grow = 2.0 - ring * 0.8;
            p.setPen(Qt::NoPen);
            p.setBrush(halo[ring]);
            p.drawPath(roundedRect(body.adjusted(-grow, -grow, grow, grow + 1), radius + grow));
        }
    } else {
        // Drop shadow on the body.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawPath(roundedRect(body.translated(0, 1.2), radius));
    }

    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, c.top);
    // The middle stop is the plain average of top and bottom. Placing it at 0.55 lets the lighter
    // half reach a little below the middle.
    fill.setColorAt(0.55,
                    QColor::fromRgbF((c.top.redF() + c.bottom.redF()) / 2, (c.top.greenF() + c.bottom.greenF()) / 2,
                                     (c.top.blueF() + c.bottom.blueF()) / 2));
    fill.setColorAt(1, c.bottom);
    p.setBrush(fill);
    p.setPen(QPen(c.border, 1));
    p.drawPath(roundedRect(body, radius));

    // Gloss on the upper half.
    QRectF gloss = body.adjusted(1.5, 1.2, -1.5, -body.height() * 0.5);
    QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, learning ? 150 : 95));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawPath(roundedRect(gloss, std::max(1.0, radius - 1.5)));

    const qreal pad = body.width() < 30 ? 1 : 2;
    QRectF textBox = body.adjusted(pad, 1.5, -pad, -1);
    if (glyph != Glyph::None) {
        QRectF glyphBox;
        // Tall keys put the glyph above the caption, and short keys put it at the left. The power
        // sign stacks from 20 pixels up, the arrows only from 24.
        if (body.height() >= 24 || (glyph == Glyph::Power && body.height() >= 20)) {
            const qreal h = std::min(textBox.height() * 0.42, 11.0);
            glyphBox = QRectF(textBox.left(), textBox.top() + 1, textBox.width(), h);
            textBox.setTop(glyphBox.bottom());
        } else {
            const qreal w = std::min(textBox.height() * 0.8, 11.0);
            glyphBox = QRectF(textBox.left() + 1, textBox.top(), w, textBox.height());
            textBox.setLeft(glyphBox.right() + 1);
        }
        drawGlyph(p, glyphBox, glyph, c.text);
    }
    // Captions are fitted between 12 and 6 pixels, bold by default.
    drawFittedText(p, textBox, caption, c.text, c.shadow, 12, 6);
    p.restore();
}

void drawButton(QPainter &p, const QRectF &rect, const QString &text, ButtonIcon icon, bool greyed)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = rect.adjusted(1.5, 1.5, -1.5, -2.5);
    // Half the body's height, so both ends are full semicircles.
    const qreal radius = body.height() / 2;

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawPath(roundedRect(body.translated(0, 1.5), radius));

    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, greyed ? QColor(236, 236, 236) : QColor(255, 255, 255));
    fill.setColorAt(0.5, greyed ? QColor(214, 214, 214) : QColor(222, 236, 248));
    fill.setColorAt(1, greyed ? QColor(186, 186, 186) : QColor(170, 204, 232));
    p.setBrush(fill);
    p.setPen(QPen(greyed ? QColor(130, 130, 130) : QColor(18, 62, 104), 1.2));
    p.drawPath(roundedRect(body, radius));

    // The icon disc.
    const qreal d = body.height() - 8;
    // The disc is 8 pixels shorter than the body, sits 5 pixels in from its left end, and is
    // centred vertically.
    const QRectF disc(body.left() + 5, body.center().y() - d / 2, d, d);
    QColor discColour;
    switch (icon) {
    case ButtonIcon::Start:
        discColour = QColor(46, 160, 67);
        break;
    case ButtonIcon::Stop:
    case ButtonIcon::Delete:
    case ButtonIcon::DeleteAll:
        discColour = QColor(214, 48, 40);
        break;
    }
    // Greyed buttons drop the icon's colour, so every greyed disc is the same grey.
    if (greyed)
        discColour = QColor(150, 150, 150);
    QRadialGradient discFill(disc.center() - QPointF(d * 0.2, d * 0.25), d * 0.8);
    discFill.setColorAt(0, discColour.lighter(150));
    discFill.setColorAt(1, discColour);
    p.setBrush(discFill);
    p.setPen(QPen(discColour.darker(140), 1));
    p.drawEllipse(disc);

    const QPointF c = disc.center();
    const qreal r = d * 0.26;
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    switch (icon) {
    case ButtonIcon::Start:
        p.drawPolygon(QPolygonF{QPointF(c.x() - r * 0.7, c.y() - r), QPointF(c.x() + r * 1.1, c.y()),
                                QPointF(c.x() - r * 0.7, c.y() + r)});
        break;
    case ButtonIcon::Stop:
        p.drawRect(QRectF(c.x() - r * 0.85, c.y() - r * 0.85, r * 1.7, r * 1.7));
        break;
    case ButtonIcon::Delete:
    case ButtonIcon::DeleteAll: {
        p.setPen(QPen(Qt::white, d * 0.13, Qt::SolidLine, Qt::RoundCap));
        // Delete all draws a slightly smaller cross moved left, with a vertical bar to its right.
        const qreal k = icon == ButtonIcon::DeleteAll ? 0.85 : 1.0;
        const QPointF o = icon == ButtonIcon::DeleteAll ? QPointF(-r * 0.45, 0) : QPointF();
        p.drawLine(c + o + QPointF(-r * k, -r * k), c + o + QPointF(r * k, r * k));
        p.drawLine(c + o + QPointF(r * k, -r * k), c + o + QPointF(-r * k, r * k));
        if (icon == ButtonIcon::DeleteAll) {
            p.setPen(QPen(Qt::white, d * 0.1, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(r * 1.25, -r * 0.9), c + QPointF(r * 1.25, r * 0.9));
        }
        break;
    }
    }

    // The text runs from 4 pixels right of the disc to 6 pixels short of the body's right end.
    const QRectF textBox(disc.right() + 4, body.top() + 2, body.right() - disc.right() - 10, body.height() - 4);
    // All buttons letter their texts at one size: the largest at which the
    // longest of them fits.
    static const QStringList kTexts{QStringLiteral("Start to learn"), QStringLiteral("Stop learning"),
                                    QStringLiteral("Delete"),         QStringLiteral("Delete all"),
                                    QStringLiteral("Stop deleting"),  text};
    // Tries sizes 14 down to 10. If none fits, the loop ends at 9 and that size is used.
    qreal px = 14;
    for (; px > 9; px -= 1) {
        const QFontMetricsF fm(uiFont(px, true));
        if (std::all_of(kTexts.begin(), kTexts.end(),
                        [&](const QString &t) { return fm.horizontalAdvance(t) <= textBox.width(); }))
            break;
    }
    // Passing px as both limits pins the size, so only the line break, the condensed face and the
    // squeeze can vary.
    drawFittedText(p, textBox, text, greyed ? QColor(128, 128, 128) : QColor(16, 52, 88),
                   greyed ? QColor(245, 245, 245) : QColor(255, 255, 255, 200), px, px);
    p.restore();
}

} // namespace Style
