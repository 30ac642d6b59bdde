#include "ibtn.h"

#include "shellopener.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

ShellOpener *g_opener = nullptr;

std::function<void(const QString &)> &errorReport()
{
    static std::function<void(const QString &)> report = [](const QString &text) {
        qWarning("%s", qPrintable(text));
    };
    return report;
}

ShellOpener &shellOpener()
{
    static DesktopShellOpener desktop;
    return g_opener ? *g_opener : desktop;
}

const QString kCursorResource = QStringLiteral(":/CUR");

} // namespace

IBtn::IBtn(QWidget *parent)
    : QLabel(parent)
{
    setCursor(programCursor());
    resize(80, 25);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Mouse moves without a held button drive the window's hover cursors.
    setMouseTracking(true);
}

void IBtn::setIsEnable(bool enable)
{
    if (enable) {
        setPixmap(m_savedPic);
    } else {
        m_savedPic = pixmap();
        setPixmap(m_disablePic);
    }
    m_isEnable = enable;
}

void IBtn::setShellOpener(ShellOpener *opener)
{
    g_opener = opener;
}

void IBtn::setErrorReport(std::function<void(const QString &)> report)
{
    errorReport() = std::move(report);
}

QCursor IBtn::programCursor()
{
    if (QFile::exists(kCursorResource)) {
        const QPixmap shape(kCursorResource);
        if (!shape.isNull())
            return QCursor(shape);
    }
    return QCursor(Qt::ArrowCursor);
}

QString IBtn::extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return {};
    return path.mid(dot);
}

QString IBtn::folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void IBtn::paintEvent(QPaintEvent *)
{
    // The picture as drawn, at the top left; a disabled QLabel would pale it,
    // and the greyed looks of the buttons are pictures of their own.
    const QPixmap shown = pixmap();
    if (!shown.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, shown);
    }
}

void IBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_clickArmed = true;
    press(event);
}

void IBtn::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click arrives only as this event. It moves
    // the control and asks the shell like any press, but a double click is
    // one click: its release raises none.
    if (event->button() == Qt::LeftButton)
        m_clickArmed = false;
    press(event);
}

void IBtn::press(QMouseEvent *event)
{
    event->accept();
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    move(x() + m_moveRight, y() + m_moveDown);
    openPath();
}

void IBtn::openPath()
{
    if (m_path.isEmpty())
        return;
    // A program is started from its own folder. The extension is matched as
    // written: ".EXE" is not a program here.
    if (extensionOf(m_path) == QLatin1String(".exe")) {
        const QString folder = folderOf(m_path);
        if (!folder.isEmpty() && !QDir::setCurrent(folder)) {
            errorReport()(QStringLiteral("Cannot change the current folder to %1").arg(folder));
            return;
        }
    }
    shellOpener().open(m_path);
}

void IBtn::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The control is still shifted here: whether the pointer is over it is
    // judged against its moved place.
    const QPoint local = mapFromGlobal(event->globalPosition()).toPoint();
    if (event->button() == Qt::LeftButton) {
        const bool armed = std::exchange(m_clickArmed, false);
        if (armed && rect().contains(local))
            emit clicked();
    }
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
    move(x() - m_moveRight, y() - m_moveDown);
}

void IBtn::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->modifiers(), event->position().toPoint());
    QLabel::mouseMoveEvent(event);
}
