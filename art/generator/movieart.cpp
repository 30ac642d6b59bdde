/*
 * Draws a short looping movie: a finger presses a key on another remote, signal arcs travel right,
 * and the learning remote's lamp lights. Each frame is described by a FrameState, which says how
 * far the finger is down, which arcs show and whether the lamp is on. drawFrame paints the layers
 * back to front: background, the other remote, arcs, the learning remote and the hand. A caption
 * is then fitted outside the clip. drawMovie runs a fixed list of states and gives each frame its
 * delay.
 */
#include "movieart.h"

#include "artstyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace MovieArt {

namespace {

const QColor kSkin(242, 196, 156);
const QColor kSkinEdge(168, 110, 70);

// One frame's pose, read by drawFrame.
struct FrameState
{
    qreal fingerDrop; // 0 raised, 1 on the key
    int firstWave;    // signal arcs shown: firstWave .. lastWave (none if last < first)
    int lastWave;
    bool lampOn;
};

void drawBackground(QPainter &p)
{
    p.fillRect(QRect(QPoint(0, 0), kMovieSize), Style::kPanelBlue);
    const QRectF frame(0.5, 0.5, kMovieSize.width() - 1, kMovieSize.height() - 1);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, QColor(40, 110, 164));
    fill.setColorAt(1, QColor(26, 78, 122));
    p.setBrush(fill);
    p.setPen(QPen(QColor(142, 193, 230, 200), 1));
    p.drawPath(Style::roundedRect(frame, 8));
}

// The other remote, lying with its front pointing right.
void drawOtherRemote(QPainter &p, bool keyDown)
{
    const QRectF body(18, 38, 136, 30);
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, QColor(210, 214, 220));
    shade.setColorAt(1, QColor(130, 136, 146));
    p.setBrush(shade);
    p.setPen(QPen(QColor(70, 74, 82), 1.2));
    p.drawPath(Style::roundedRect(body, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 46));
    p.drawPath(Style::roundedRect(QRectF(148, 45, 8, 16), 3)); // emitter
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 2; ++j) {
            // Slot i 3, j 0 lies at x 90, y 43 (30 + 3 * 20). That is the key under the finger,
            // drawn separately below.
            if (i == 3 && j == 0)
                continue;
            p.setBrush(QColor(96, 100, 110));
            p.drawPath(Style::roundedRect(QRectF(30 + i * 20, 43 + j * 11, 13, 7), 3));
        }
    }
    // The key under the finger.
    p.setBrush(keyDown ? QColor(255, 190, 40) : QColor(80, 84, 94));
    // When pressed, the key is lit and drawn 1 px lower.
    p.drawPath(Style::roundedRect(QRectF(90, keyDown ? 44 : 43, 13, 7), 3));
}

// A hand from above, its index finger over the key at x 96.
void drawHand(QPainter &p, qreal drop)
{
    // At drop 0 the whole hand is lifted 12 px, at 0.5 it is lifted 6 px, and at 1 its finger
    // rests on the key.
    const qreal lift = (1 - drop) * 12;
    p.save();
    p.translate(0, -lift);
    p.setPen(QPen(kSkinEdge, 1.2));
    p.setBrush(kSkin);
    // Index finger, reaching down to the key.
    p.drawPath(Style::roundedRect(QRectF(90, 6, 12, 42), 6));
    // The fist: back of the hand with the folded fingers' knuckles.
    p.drawPath(Style::roundedRect(QRectF(92, -22, 44, 36), 14));
    p.setBrush(Qt::NoBrush);
    // Start and span are in sixteenths of a degree, as QPainter arcs expect.
    for (int k = 0; k < 3; ++k)
        p.drawArc(QRectF(104 + k * 10, 2, 10, 10), 200 * 16, 140 * 16);
    // Thumb along the finger.
    p.setBrush(kSkin);
    p.drawPath(Style::roundedRect(QRectF(82, -6, 16, 22), 7));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 232, 220));
    p.drawEllipse(QRectF(92.5, 37, 7, 8)); // nail
    // Cuff of the sleeve at the edge of the picture.
    p.setBrush(QColor(70, 120, 190));
    p.setPen(QPen(QColor(30, 60, 110), 1));
    p.drawPath(Style::roundedRect(QRectF(118, -30, 34, 30), 6));
    p.restore();
}

// The HLV-718, front pointing left.
void drawLearningRemote(QPainter &p, bool lampOn)
{
    const QRectF body(262, 34, 132, 34);
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, QColor(72, 78, 88));
    shade.setColorAt(1, QColor(26, 28, 33));
    p.setBrush(shade);
    p.setPen(QPen(QColor(150, 158, 170), 1.2));
    p.drawPath(Style::roundedRect(body, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 28, 38));
    p.drawPath(Style::roundedRect(QRectF(258, 42, 9, 18), 3)); // receiver window
    const QColor keys[] = {QColor(214, 52, 44), QColor(52, 160, 70), QColor(130, 150, 172)};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 2; ++j) {
            // The key colours cycle through the three entries by (i + j) % 3, so neighbouring keys
            // differ.
            p.setBrush(keys[(i + j) % 3]);
            p.drawPath(Style::roundedRect(QRectF(290 + i * 19, 41 + j * 12, 12, 7), 3));
        }
    }
    // Signal lamp.
    if (lampOn) {
        QRadialGradient glow(QPointF(278, 44), 9);
        glow.setColorAt(0, QColor(160, 255, 150, 230));
        glow.setColorAt(1, QColor(160, 255, 150, 0));
        p.setBrush(glow);
        p.drawEllipse(QPointF(278, 44), 9, 9);
    }
    p.setBrush(lampOn ? QColor(150, 255, 140) : QColor(30, 70, 36));
    p.drawEllipse(QPointF(278, 44), 3, 3);
    p.setFont(Style::uiFont(9, true));
    p.setPen(QColor(200, 208, 220));
    p.drawText(QRectF(286, 58, 104, 10), Qt::AlignCenter, QStringLiteral("HLV-718"));
}

void drawWaves(QPainter &p, int first, int last)
{
    p.setBrush(Qt::NoBrush);
    for (int i = first; i <= last; ++i) {
        // Arc i has radius 14 + 22i and alpha 230 - 30i, so arc 3 has radius 80 and alpha 140. All
        // arcs are centred on (156, 53) near the emitter and span 28 degrees either side of
        // horizontal.
        const qreal r = 14 + i * 22;
        QColor c(255, 80, 70, 230 - i * 30);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(156 - r, 53 - r, 2 * r, 2 * r), -28 * 16, 56 * 16);
    }
}

QImage drawFrame(const FrameState &state)
{
    QImage image = Style::canvas(kMovieSize, Style::kPanelBlue);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackground(p);
    // Keeps the scene inside the frame's 1 px border; the lifted hand is cut off at the top edge.
    p.setClipRect(QRectF(1, 1, kMovieSize.width() - 2, kMovieSize.height() - 2));
    // The key shows as pressed only at a full drop, so a half-lowered finger leaves it up.
    drawOtherRemote(p, state.fingerDrop >= 1);
    drawWaves(p, state.firstWave, state.lastWave);
    drawLearningRemote(p, state.lampOn);
    drawHand(p, state.fingerDrop);
    p.setClipping(false);
    // Between the largest wave's tip (x 229) and the right edge, sized to
    // fit whatever font the build machine has.
    Style::drawFittedText(p, QRectF(233, 3, 170, 17), QStringLiteral("Hold the key about 2 seconds"), Qt::white,
                          QColor(8, 36, 60, 140), 10, 8, true);
    // Flattened to RGB32, so the frames carry no alpha.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

Movie drawMovie()
{
    // The finger lowers over three frames, the arcs grow out to three, and the lamp lights once
    // three arcs show. Then a second burst runs, the last arc fades out while the finger
    // half-lifts, and the movie ends raised as it began.
    const FrameState states[] = {
        {0.0, 0, -1, false}, {0.5, 0, -1, false}, {1.0, 0, 0, false}, {1.0, 0, 1, false},
        {1.0, 0, 2, true},   {1.0, 1, 3, true},   {1.0, 2, 3, true},  {1.0, 0, 1, true},
        {1.0, 0, 2, true},   {1.0, 1, 3, true},   {0.5, 3, 3, false}, {0.0, 0, -1, false},
    };
    Movie movie;
    for (const FrameState &state : states) {
        movie.frames << drawFrame(state);
        movie.delaysCs << 16;
    }
    // Every frame waits 16 centiseconds except the first, the raised-hand pose, which holds for
    // 60.
    movie.delaysCs.first() = 60;
    return movie;
}

} // namespace MovieArt
