#include "ibtn.h"

#include "keytutortexts.h"
#include "shellopener.h"
#include "uilog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

ShellOpener *g_opener = nullptr;

std::function<void(const QString &)> &errorReport()
{
    static std::function<void(const QString &)> report = [](const QString &text) {
        qCWarning(lcUi, "%s", qUtf8Printable(text));
    };
    return report;
}

ShellOpener &shellOpener()
{
    static DesktopShellOpener desktop;
    return g_opener ? *g_opener : desktop;
}

const QString kCursorResource = QStringLiteral(":/CUR");

// The focus frame: the yellow of the hint panels' marks, edged in the
// panel's dark blue so that it shows on light and dark pictures alike.
const QColor kFocusYellow(255, 214, 64);
const QColor kFocusEdge(10, 40, 66);

bool isPressKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// To assistive tools an IBtn is a push button that can be pressed.
class IBtnAccessible : public QAccessibleWidget
{
public:
    explicit IBtnAccessible(IBtn *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }

    void doAction(const QString &action) override
    {
        auto *button = static_cast<IBtn *>(widget());
        if (action != pressAction() || !button->isEnabled()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        button->pressByKey();
        button->releaseByKey();
    }
};

QAccessibleInterface *accessibleIBtn(const QString &className, QObject *object)
{
    if (className == QLatin1String("IBtn") && object && object->isWidgetType())
        return new IBtnAccessible(static_cast<IBtn *>(object));
    return nullptr;
}

} // namespace

IBtn::IBtn(QWidget *parent)
    : PictureLabel(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleIBtn);
        return true;
    }();
    Q_UNUSED(accessible);
    setCursor(programCursor());
    resize(80, 25);
    setFocusPolicy(Qt::TabFocus);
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

void IBtn::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_clickArmed = true;
    press(event->button(), event->modifiers(), event->position().toPoint());
}

void IBtn::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click arrives only as this event. It moves
    // the control and asks the shell like any press, but a double click is
    // one click: its release raises none.
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_clickArmed = false;
    press(event->button(), event->modifiers(), event->position().toPoint());
}

void IBtn::press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    emit mouseDown(button, modifiers, pos);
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
            errorReport()(keytutortext::cannotChangeFolder(folder));
            return;
        }
    }
    qCDebug(lcUi, "picture button: opening %s", qUtf8Printable(m_path));
    shellOpener().open(m_path);
}

void IBtn::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The control is still shifted here: whether the pointer is over it is
    // judged against its moved place.
    const QPoint local = mapFromGlobal(event->globalPosition()).toPoint();
    release(event->button(), event->modifiers(), event->position().toPoint(), rect().contains(local));
}

void IBtn::release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos, bool over)
{
    if (button == Qt::LeftButton) {
        const bool armed = std::exchange(m_clickArmed, false);
        if (armed && over)
            emit clicked();
    }
    emit mouseUp(button, modifiers, pos);
    move(x() - m_moveRight, y() - m_moveDown);
}

void IBtn::pressByKey(Qt::KeyboardModifiers modifiers)
{
    m_clickArmed = true;
    press(Qt::LeftButton, modifiers, rect().center());
}

void IBtn::releaseByKey(Qt::KeyboardModifiers modifiers)
{
    release(Qt::LeftButton, modifiers, rect().center(), true);
}

void IBtn::keyPressEvent(QKeyEvent *event)
{
    if (!isPressKey(event->key())) {
        PictureLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || m_heldKey)
        return;
    m_heldKey = event->key();
    pressByKey(event->modifiers());
}

void IBtn::keyReleaseEvent(QKeyEvent *event)
{
    if (!isPressKey(event->key())) {
        PictureLabel::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || event->key() != m_heldKey)
        return;
    m_heldKey = 0;
    releaseByKey(event->modifiers());
}

void IBtn::focusInEvent(QFocusEvent *event)
{
    PictureLabel::focusInEvent(event);
    update();
}

void IBtn::focusOutEvent(QFocusEvent *event)
{
    // A key held down while the focus goes is let go without a click.
    if (std::exchange(m_heldKey, 0)) {
        m_clickArmed = false;
        release(Qt::LeftButton, Qt::NoModifier, rect().center(), false);
    }
    PictureLabel::focusOutEvent(event);
    update();
}

void IBtn::paintEvent(QPaintEvent *event)
{
    PictureLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal radius = std::clamp(std::min(frame.width(), frame.height()) * 0.32, 3.0, 9.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kFocusEdge, 3));
    painter.drawRoundedRect(frame, radius, radius);
    painter.setPen(QPen(kFocusYellow, 1.6));
    painter.drawRoundedRect(frame, radius, radius);
}

void IBtn::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->modifiers(), event->position().toPoint());
    PictureLabel::mouseMoveEvent(event);
}
