#include "startup.h"

#include "designart.h"
#include "keypicturesets.h"
#include "qidong.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <memory>

namespace {

constexpr int kSplashPauseMs = 500;
// How long the splash may take to reach the screen before the handshake
// starts regardless.
constexpr int kExposeWaitMs = 1000;

QPixmap splashPicture()
{
    return designPicture(DesignArt::kSplash, QGuiApplication::primaryScreen()->devicePixelRatio());
}

// Shows the splash and waits until the window system has drawn it, so that
// it is on screen before the long creation of the main window starts. The
// window is painted when it is exposed; painting it again would only wait
// for the window system to take the first picture.
void showPainted(QWidget &splash)
{
    splash.show();
    const QDeadlineTimer deadline(kExposeWaitMs);
    while (!deadline.hasExpired() && !(splash.windowHandle() && splash.windowHandle()->isExposed())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
}

} // namespace

int runKeytutor(DeviceLink &link, const Tmainkeytutor::Environment &environment)
{
    auto Form1 = std::make_unique<TForm1>(splashPicture());
    showPainted(*Form1);

    Tmainkeytutor mainkeytutor(link, environment);

    QThread::msleep(kSplashPauseMs);
    Form1->hide();
    Form1.reset();

    mainkeytutor.show();
    return QApplication::exec();
}
