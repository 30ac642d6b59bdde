#include "qidong.h"

#include <QLabel>

TForm1::TForm1(const QPixmap &picture, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("启动界面"));
    setFixedSize(kClientSize);
    move(kPosition);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    // Drawn at its natural size from the top-left: the picture is 460 x 260,
    // so its last two rows are cut and a strip of background shows on the right.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);
    Image1->setPixmap(picture);
}
