#pragma once

#include "picturelabel.h"

#include <QCursor>
#include <QPixmap>

#include <functional>

class ShellOpener;

// A push button drawn entirely by a picture; every key of the keypad and every
// command button of the main window is one.
//
// - While a mouse button is held on it, it sits shifted by (MoveRight,
//   MoveDown); each press shifts it once more and each release shifts it back.
// - A left release over the (still shifted) control raises clicked() before the
//   release is handled, so a press on its top row or left column gives no click.
//   A double click counts as one click.
// - IsEnable swaps the shown picture for DisablePic and back; it never stops
//   the control from taking clicks (setEnabled() does that). A disabled
//   control still shows its picture as it is, untinted (PictureLabel).
// - Every press asks the desktop to open `Path` (the keys carry their labels
//   there; command buttons leave it empty and ask nothing).
// - With the keyboard focus (it takes it by Tab, never by a click), Space or
//   Enter acts as a left press and its release as a left release; a frame
//   in the art's yellow shows the focus. Screen readers see a button named
//   and described by its accessible name and description.
class IBtn : public PictureLabel
{
    Q_OBJECT
    Q_PROPERTY(quint8 MoveDown READ moveDown WRITE setMoveDown)
    Q_PROPERTY(quint8 MoveRight READ moveRight WRITE setMoveRight)
    Q_PROPERTY(QString Path READ path WRITE setPath)
    Q_PROPERTY(bool IsEnable READ isEnable WRITE setIsEnable)
    Q_PROPERTY(QPixmap DisablePic READ disablePic WRITE setDisablePic)
    Q_PROPERTY(QString Code READ code WRITE setCode)

public:
    explicit IBtn(QWidget *parent = nullptr);

    quint8 moveDown() const { return m_moveDown; }
    void setMoveDown(quint8 pixels) { m_moveDown = pixels; }
    quint8 moveRight() const { return m_moveRight; }
    void setMoveRight(quint8 pixels) { m_moveRight = pixels; }

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    QString code() const { return m_code; }
    void setCode(const QString &code) { m_code = code; }

    bool isEnable() const { return m_isEnable; }
    // No comparison with the current value: false saves the shown picture and
    // shows DisablePic; true shows the saved picture (empty on a fresh control).
    void setIsEnable(bool enable);

    QPixmap disablePic() const { return m_disablePic; }
    void setDisablePic(const QPixmap &picture) { m_disablePic = picture; }

    // The shown picture (the same as QLabel's pixmap).
    QPixmap picture() const { return pixmap(); }
    void setPicture(const QPixmap &picture) { setPixmap(picture); }

    // Program-wide hooks. The opener receives the shell "open" requests
    // (nullptr restores the desktop opener); the error report receives the
    // failure of the directory change a ".exe" path asks for (default: a
    // warning on the console).
    static void setShellOpener(ShellOpener *opener);
    static void setErrorReport(std::function<void(const QString &)> report);

    // The cursor of every IBtn: the program's cursor resource ":/CUR" when it
    // has one, otherwise the arrow.
    static QCursor programCursor();

    // The part of `path` from the last "." after the last "/" (empty if none),
    // and the folder part up to and including the last "/".
    static QString extensionOf(const QString &path);
    static QString folderOf(const QString &path);

    // A left press and release from the keyboard or an assistive tool: the
    // same shift, shell request and click as with the mouse.
    void pressByKey(Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void releaseByKey(Qt::KeyboardModifiers modifiers = Qt::NoModifier);

signals:
    void clicked();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseMoved(Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // `over`: the release point lies on the (still shifted) control.
    void release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos, bool over);
    void openPath();

    quint8 m_moveDown = 1;
    quint8 m_moveRight = 1;
    QString m_path;
    bool m_isEnable = true;
    QPixmap m_disablePic;
    QString m_code;
    QPixmap m_savedPic;
    bool m_clickArmed = false; // a single left press is held
    int m_heldKey = 0;         // Space or Enter, while it is down
};
