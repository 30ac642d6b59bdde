/*
 * Draws the label's pixmap itself from the top-left corner, scaled by a per-label factor and the
 * screen's device pixel ratio. Resized copies are made smoothly and kept in QPixmapCache, so
 * repaints at the same size reuse them.
 */
#include "picturelabel.h"

#include <QPainter>
#include <QPixmapCache>

PictureLabel::PictureLabel(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureLabel::setPictureScale(qreal scale)
{
    if (scale == m_pictureScale)
        return;
    m_pictureScale = scale;
    update();
}

QPixmap PictureLabel::scaledPicture(const QPixmap &picture, qreal scale, qreal screenRatio)
{
    // The picture is returned unchanged when no scaling is asked for and its pixel ratio already
    // matches the screen.
    if (picture.isNull() || (scale == 1.0 && picture.devicePixelRatio() == screenRatio))
        return picture;
    // E.g. a 100x40 logical picture at scale 0.8 on a 1.5 screen gives 120x48 pixels, drawn at
    // ratio 1.5 as 80x32 logical.
    const QSize pixels = (picture.deviceIndependentSize() * scale * screenRatio).toSize();
    // The key combines the picture's identity with the target pixel size, so each size of each
    // picture is cached separately.
    const QString key =
        QStringLiteral("kt-picture-%1-%2x%3").arg(picture.cacheKey()).arg(pixels.width()).arg(pixels.height());
    QPixmap scaled;
    if (!QPixmapCache::find(key, &scaled)) {
        scaled = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(screenRatio);
        QPixmapCache::insert(key, scaled);
    }
    return scaled;
}

void PictureLabel::paintEvent(QPaintEvent *)
{
    const QPixmap shown = scaledPicture(pixmap(), m_pictureScale, devicePixelRatio());
    if (!shown.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, shown);
    }
}
