/*
 * Drives an IBtn inside a shown 200 x 200 window with real pointer and key events. It checks what
 * the control asks of the shell opener and the error report, what it does to the current folder
 * and its own position, and what its clicked and mouseDown signals give. init installs a
 * RecordingOpener and an error collector as the class-wide hooks, then builds a fresh window with
 * the control at (50, 60), sized 30 x 20. cleanup deletes the window, clears both hooks and
 * restores the starting folder, so no case leaks folder or hook state into the next. Data-driven
 * cases pair a _data table with the case of the same name.
 */
#include "ibtn.h"
#include "recordingopener.h"
#include "shellopener.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// Makes an 8 x 8 pixmap of one colour, so that a single pixel read back tells which picture a
// control holds.
QPixmap filled(QColor colour)
{
    QPixmap picture(8, 8);
    picture.fill(colour);
    return picture;
}

// Reads the top-left pixel of the control's current picture; with pictures made by filled, that
// one pixel names which of them is showing.
QRgb colourOf(const IBtn &button)
{
    return button.picture().toImage().pixel(0, 0);
}

} // namespace

// Each private slot is one case run by QTEST_MAIN, with init before it and cleanup after it.
class TestIBtn : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults();
    void pathRequests_data();
    void pathRequests();
    void failedFolderChangeSkipsRequest();
    void isEnableSwitchesPictures();
    void isEnableTrueOnFreshControlShowsNothing();
    void disabledShowsPictureUntinted();
    void pressShiftsAndReleaseReturns();
    void doubleClickPressShiftsOnce();
    void clickNeedsReleaseOverMovedControl_data();
    void clickNeedsReleaseOverMovedControl();
    void keyActsAsLeftPressAndRelease_data();
    void keyActsAsLeftPressAndRelease();
    void keyHeldWhileFocusGoesGivesNoClick();
    void focusByTabOnlyWithFrame();
    void pictureScaledWithLayout();

private:
    // Events go through the window, as a real pointer's would, so the local
    // position of a release follows the control's shifted place.
    void press(Qt::MouseButton button, QPoint at) { QTest::mousePress(m_window->windowHandle(), button, {}, at); }
    void release(Qt::MouseButton button, QPoint at) { QTest::mouseRelease(m_window->windowHandle(), button, {}, at); }

    // Keeps, in order, every path the control hands to the shell opener; init empties it before
    // each case.
    RecordingOpener m_opener;
    // Texts passed to the error report hook during one case; cases expect it empty unless a folder
    // change fails.
    QStringList m_errors;
    // Current folder at init, put back by cleanup because a program path makes the control change
    // folder.
    QString m_startFolder;
    // Owned here and deleted in cleanup; m_button is its child and goes with it.
    QWidget *m_window = nullptr;
    IBtn *m_button = nullptr;
};

void TestIBtn::init()
{
    m_opener.requests.clear();
    m_errors.clear();
    m_startFolder = QDir::currentPath();
    // The opener and error report are static hooks on IBtn, so they are set before any control
    // acts and reset in cleanup, or a later case would write into a destroyed test object.
    IBtn::setShellOpener(&m_opener);
    IBtn::setErrorReport([this](const QString &text) { m_errors << text; });

    m_window = new QWidget;
    m_window->resize(200, 200);
    m_button = new IBtn(m_window);
    // Fixed place and size: the click-area rows rely on 30 x 20 and the one-pixel shift from here.
    m_button->setGeometry(50, 60, 30, 20);
    m_window->show();
    // Events go through the window handle, which reaches the control only once the window is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestIBtn::cleanup()
{
    delete m_window;
    IBtn::setShellOpener(nullptr);
    IBtn::setErrorReport(nullptr);
    // A program path changes the process-wide current folder; without this the next case would
    // start elsewhere.
    QDir::setCurrent(m_startFolder);
}

void TestIBtn::defaults()
{
    // A control with no parent and no setup shows the built-in values: 80 x 25, shift of 1 on each
    // axis, isEnable true, no DisablePic.
    IBtn fresh;
    QCOMPARE(fresh.size(), QSize(80, 25));
    QCOMPARE(fresh.moveDown(), quint8(1));
    QCOMPARE(fresh.moveRight(), quint8(1));
    QVERIFY(fresh.isEnable());
    QVERIFY(fresh.disablePic().isNull());
    // No ":/CUR" resource in this program: the arrow.
    QCOMPARE(fresh.cursor().shape(), Qt::ArrowCursor);
}

// %1 stands for the temporary folder, filled in by pathRequests. Only the lowercase .exe row whose
// dot follows the last slash expects the current folder to become the program's folder; the last
// row points through a real folder named with .exe.
void TestIBtn::pathRequests_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("changesFolder");

    QTest::newRow("empty: command button") << QString() << false;
    QTest::newRow("key label") << QStringLiteral("POWER/TV") << false;
    QTest::newRow("capital .EXE is no program") << QStringLiteral("%1/Prog.EXE") << false;
    QTest::newRow("program: its folder first") << QStringLiteral("%1/prog.exe") << true;
    QTest::newRow("dot before last slash") << QStringLiteral("%1.exe/prog") << false;
}

void TestIBtn::pathRequests()
{
    QFETCH(QString, path);
    QFETCH(bool, changesFolder);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Makes a sibling folder ending in .exe, so the last row's path passes through an existing
    // folder; it is removed at the end.
    QVERIFY(QDir().mkpath(folder.path() + QStringLiteral(".exe")));
    if (path.contains(QLatin1String("%1")))
        path = path.arg(folder.path());
    m_button->setPath(path);

    // One request per press, whatever the button; the second press of a
    // double click counts as a press.
    const QPoint at = m_button->geometry().center();
    // Three press and release pairs, then a double click whose two presses bring the total to five
    // presses, hence five requests below.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        press(button, at);
        release(button, at);
    }
    QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, {}, at);

    // An empty path expects no request at all; any other path is expected five times, once per
    // press.
    const QStringList expected = path.isEmpty() ? QStringList() : QStringList(5, path);
    QCOMPARE(m_opener.requests, expected);
    // Compared with the canonical path because QDir::currentPath resolves links that the temporary
    // folder's own path may go through.
    QCOMPARE(QDir::currentPath() == QDir(folder.path()).canonicalPath(), changesFolder);
    QVERIFY(m_errors.isEmpty());
    QDir().rmdir(folder.path() + QStringLiteral(".exe"));
}

// A program in a folder that does not exist: the folder change fails, so no request goes out and
// one error naming the folder is reported. The shift and the click still happen.
void TestIBtn::failedFolderChangeSkipsRequest()
{
    m_button->setPath(QStringLiteral("/no/such/folder/prog.exe"));
    QSignalSpy clicks(m_button, &IBtn::clicked);
    const QPoint rest = m_button->pos();

    const QPoint at = m_button->geometry().center();
    press(Qt::LeftButton, at);
    // The default offsets of 1 and 1 move the control one pixel right and down while pressed.
    QCOMPARE(m_button->pos(), rest + QPoint(1, 1));
    release(Qt::LeftButton, at);

    QVERIFY(m_opener.requests.isEmpty());
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_errors.first().contains(QLatin1String("/no/such/folder/")));
    QCOMPARE(QDir::currentPath(), m_startFolder);
    QCOMPARE(m_button->pos(), rest);
    QCOMPARE(clicks.count(), 1);
}

void TestIBtn::isEnableSwitchesPictures()
{
    const QColor shown(Qt::red), disabled(Qt::blue), assigned(Qt::green);
    m_button->setPicture(filled(shown));
    m_button->setDisablePic(filled(disabled));

    // False shows DisablePic; true brings back the picture saved when false was set.
    m_button->setIsEnable(false);
    QCOMPARE(colourOf(*m_button), disabled.rgb());
    m_button->setIsEnable(true);
    QCOMPARE(colourOf(*m_button), shown.rgb());

    // The second false saves what shows then: the first one's DisablePic, or
    // whatever was assigned since.
    m_button->setIsEnable(false);
    m_button->setPicture(filled(assigned));
    // Second false in a row: the green picture now showing is the one saved, and DisablePic shows
    // again.
    m_button->setIsEnable(false);
    QCOMPARE(colourOf(*m_button), disabled.rgb());
    m_button->setIsEnable(true);
    QCOMPARE(colourOf(*m_button), assigned.rgb());
    QVERIFY(m_button->isEnable());

    // The switch only changes pictures: a "disabled" look still clicks.
    m_button->setIsEnable(false);
    // A key label, not a program, so the click gives one request and no folder change.
    m_button->setPath(QStringLiteral("POWER/TV"));
    QSignalSpy clicks(m_button, &IBtn::clicked);
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, m_button->geometry().center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(m_opener.requests, QStringList{QStringLiteral("POWER/TV")});

    // Changing the DisablePic source later leaves the control's copy alone.
    QPixmap source = filled(Qt::yellow);
    // The control's DisablePic must not follow later changes to the pixmap it was given.
    m_button->setDisablePic(source);
    source.fill(Qt::black);
    QCOMPARE(m_button->disablePic().toImage().pixel(0, 0), QColor(Qt::yellow).rgb());
}

// True without an earlier false brings back a saved picture that was never set, so the picture
// becomes null.
void TestIBtn::isEnableTrueOnFreshControlShowsNothing()
{
    m_button->setPicture(filled(Qt::red));
    m_button->setIsEnable(true);
    QVERIFY(m_button->picture().isNull());
}

// Qt's own setEnabled(false), unlike setIsEnable, stops the pointer; the grab of the top-left 8 x
// 8 must match the plain picture, with no disabled tint drawn.
void TestIBtn::disabledShowsPictureUntinted()
{
    m_button->setPicture(filled(QColor(120, 40, 200)));
    m_button->setEnabled(false);
    // Both sides go to Format_RGB32 so that a widget grab and a pixmap's image compare by colour,
    // not by pixel format.
    const QImage shown = m_button->grab(QRect(0, 0, 8, 8)).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, filled(QColor(120, 40, 200)).toImage().convertToFormat(QImage::Format_RGB32));

    // Disabled takes no presses: no shift, no request, no click.
    m_button->setPath(QStringLiteral("POWER/TV"));
    QSignalSpy clicks(m_button, &IBtn::clicked);
    const QPoint rest = m_button->pos();
    press(Qt::LeftButton, m_button->geometry().center());
    QCOMPARE(m_button->pos(), rest);
    release(Qt::LeftButton, m_button->geometry().center());
    QVERIFY(m_opener.requests.isEmpty());
    QCOMPARE(clicks.count(), 0);
}

// Each held button adds one shift: left then right gives (2, 2), and each release takes one back.
// Only the left release clicks.
void TestIBtn::pressShiftsAndReleaseReturns()
{
    const QPoint rest = m_button->pos();
    const QPoint at = m_button->geometry().center();
    QSignalSpy clicks(m_button, &IBtn::clicked);

    press(Qt::LeftButton, at);
    press(Qt::RightButton, at);
    QCOMPARE(m_button->pos(), rest + QPoint(2, 2));
    release(Qt::RightButton, at);
    QCOMPARE(m_button->pos(), rest + QPoint(1, 1));
    release(Qt::LeftButton, at);
    QCOMPARE(m_button->pos(), rest);
    QCOMPARE(clicks.count(), 1);

    // Unsigned byte offsets, each on its own axis.
    m_button->setMoveDown(200);
    m_button->setMoveRight(3);
    // The middle button shifts and returns but never clicks, so the count stays at 1.
    press(Qt::MiddleButton, at);
    QCOMPARE(m_button->pos(), rest + QPoint(3, 200));
    release(Qt::MiddleButton, at);
    QCOMPARE(m_button->pos(), rest);
    QCOMPARE(clicks.count(), 1);
}

void TestIBtn::doubleClickPressShiftsOnce()
{
    const QPoint rest = m_button->pos();
    QSignalSpy clicks(m_button, &IBtn::clicked);
    QList<QPoint> pressedAt;
    // Records the control's position at each mouseDown, before that press shifts it.
    connect(m_button, &IBtn::mouseDown, this, [&] { pressedAt << m_button->pos(); });

    // Both presses of a double click shift the control from its rest place;
    // the pair gives one click.
    QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, {}, m_button->geometry().center());
    // Both recorded places equal rest: the control came back between the presses, and the second
    // press starts from rest again.
    QCOMPARE(pressedAt, QList<QPoint>({rest, rest}));
    QCOMPARE(m_button->pos(), rest);
    QCOMPARE(clicks.count(), 1);
}

void TestIBtn::clickNeedsReleaseOverMovedControl_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("clicks");

    // The control is 30 x 20; after the shift of (1, 1) its own top row and
    // left column lie outside it.
    QTest::newRow("top row") << QPoint(10, 0) << false;
    QTest::newRow("left column") << QPoint(0, 10) << false;
    QTest::newRow("top left corner") << QPoint(0, 0) << false;
    QTest::newRow("second row and column") << QPoint(1, 1) << true;
    // (29, 19) lands at (28, 18) inside the moved control, so it clicks; any offset with a 0 lands
    // at -1 on that axis.
    QTest::newRow("bottom right corner") << QPoint(29, 19) << true;
}

void TestIBtn::clickNeedsReleaseOverMovedControl()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, clicks);

    QSignalSpy clicked(m_button, &IBtn::clicked);
    // pos() is in window coordinates like the event point, so the offset picks a pixel of the
    // resting control.
    const QPoint at = m_button->pos() + offset;
    press(Qt::LeftButton, at);
    release(Qt::LeftButton, at);
    QCOMPARE(clicked.count(), clicks ? 1 : 0);

    // Only the left button clicks.
    press(Qt::RightButton, m_button->geometry().center());
    release(Qt::RightButton, m_button->geometry().center());
    QCOMPARE(clicked.count(), clicks ? 1 : 0);
}

void TestIBtn::keyActsAsLeftPressAndRelease_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Keypad Enter comes with KeypadModifier, as the platform sends it.
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestIBtn::keyActsAsLeftPressAndRelease()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    m_button->setPath(QStringLiteral("TV/VOL+"));
    m_button->setFocus(Qt::TabFocusReason);
    const QPoint rest = m_button->pos();
    QSignalSpy clicks(m_button, &IBtn::clicked);
    QSignalSpy downs(m_button, &IBtn::mouseDown);

    const auto k = Qt::Key(key);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // The first press shifts once and sends the request at once, before any release.
    QTest::keyPress(m_button, k, mods);
    QCOMPARE(m_button->pos(), rest + QPoint(1, 1));
    QCOMPARE(m_opener.requests, QStringList{QStringLiteral("TV/VOL+")});
    // A key held down repeats; the control stays shifted once.
    QTest::keyPress(m_button, k, mods);
    // Builds a key press with its autorepeat flag set, as the platform sends for a held key;
    // neither this nor the second plain press may shift again or emit mouseDown again.
    QKeyEvent repeat(QEvent::KeyPress, key, mods, QString(), true);
    QCoreApplication::sendEvent(m_button, &repeat);
    QCOMPARE(m_button->pos(), rest + QPoint(1, 1));
    QCOMPARE(downs.count(), 1);
    // mouseDown carries the button as its first argument; a key counts as the left button.
    QCOMPARE(downs.first().at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(clicks.count(), 0);

    // The release returns the control and emits the one click, with no second request.
    QTest::keyRelease(m_button, k, mods);
    QCOMPARE(m_button->pos(), rest);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(m_opener.requests.size(), 1);
}

// A second control takes the focus while Space is held. Losing the focus must put the first
// control back to rest at once, and the later release must not click.
void TestIBtn::keyHeldWhileFocusGoesGivesNoClick()
{
    auto *other = new IBtn(m_window);
    other->show();
    // setFocus only moves the focus in an active window.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_button->setFocus(Qt::TabFocusReason);
    const QPoint rest = m_button->pos();
    QSignalSpy clicks(m_button, &IBtn::clicked);
    QTest::keyPress(m_button, Qt::Key_Space);
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_button->pos(), rest);
    QTest::keyRelease(m_button, Qt::Key_Space);
    QCOMPARE(m_button->pos(), rest);
    QCOMPARE(clicks.count(), 0);
}

// A 40 x 30 control filled with one colour; pixel (20, 1) lies on the top edge, where a focus
// frame is drawn.
void TestIBtn::focusByTabOnlyWithFrame()
{
    QPixmap picture(40, 30);
    picture.fill(QColor(120, 40, 200));
    m_button->setPicture(picture);
    m_button->resize(40, 30);
    const auto frameColour = [this] { return m_button->grab().toImage().pixelColor(20, 1); };

    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Starts with the focus on the window itself, not on the control.
    m_window->setFocus();

    // A click does not take the focus: no frame for the mouse.
    press(Qt::LeftButton, m_button->geometry().center());
    release(Qt::LeftButton, m_button->geometry().center());
    QVERIFY(!m_button->hasFocus());
    const QColor unfocused = frameColour();
    QCOMPARE(unfocused, QColor(120, 40, 200));

    QTest::keyClick(m_window, Qt::Key_Tab);
    QVERIFY(m_button->hasFocus());
    const QColor focused = frameColour();
    QVERIFY2(focused != unfocused, qPrintable(focused.name()));
    // The frame is the yellow of the art, over its dark edge.
    QVERIFY(focused.red() > 200 && focused.green() > 160 && focused.blue() < 140);
}

// Scale 0.5 draws the 20 x 10 picture at 10 x 5 from the top left: (8, 3) falls inside, (12, 3)
// lies right of it and (5, 7) below it.
void TestIBtn::pictureScaledWithLayout()
{
    QPixmap picture(20, 10);
    picture.fill(Qt::red);
    m_button->setPicture(picture);
    m_button->setPictureScale(0.5);
    const QImage shown = m_button->grab(QRect(0, 0, 20, 10)).toImage();
    QCOMPARE(shown.pixelColor(8, 3), QColor(Qt::red));
    QVERIFY(shown.pixelColor(12, 3) != QColor(Qt::red));
    QVERIFY(shown.pixelColor(5, 7) != QColor(Qt::red));
    // The picture itself stays as it was given.
    QCOMPARE(m_button->picture().size(), QSize(20, 10));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestIBtn)
#include "tst_ibtn.moc"
