#pragma once

#include <QLabel>
#include <QPixmap>

// A picture drawn at its natural size from the top-left corner, never paled
// when disabled. When the window is laid out at a factor below 1, the
// picture is drawn smaller by the same factor, smoothly; a picture with
// more pixels than the screen needs (a 2x one on a 1.5 screen) is reduced
// smoothly too.
class PictureLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PictureLabel(QWidget *parent = nullptr);

    qreal pictureScale() const { return m_pictureScale; }
    void setPictureScale(qreal scale);

    // `picture` as it is drawn at `scale` on a screen of ratio `screenRatio`:
    // the same picture when nothing changes, a smoothly resized one
    // otherwise (kept in the pixmap cache).
    static QPixmap scaledPicture(const QPixmap &picture, qreal scale, qreal screenRatio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_pictureScale = 1.0;
};
