#pragma once

// qidong: the splash window, on screen while the main window is created. A
// splash-screen window: it has no task-bar entry.

#include <QPixmap>
#include <QWidget>

class QLabel;

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize{462, 258};
    static constexpr QPoint kPosition{301, 196};

    explicit TForm1(const QPixmap &picture, QWidget *parent = nullptr);

private:
    QLabel *Image1 = nullptr;
};
