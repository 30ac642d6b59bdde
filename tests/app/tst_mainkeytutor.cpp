/*
 * Qt Test cases for the main window, each built on its own Desk, which holds a simulated remote
 * whose core can be unplugged, plugged back or swapped, a prompts recorder that keeps every box as
 * "kind: text" and answers through onAsk, an environment and a display. Some cases run the whole
 * program through runKeytutor and watch its windows from outside with topLevel; the rest open the
 * window with desk.open() and check controls by object name. initTestCase must pass first, because
 * every window case needs the picture packs. Cases cover startup order and failure, the look after
 * showing, stacking, the hint area, close and update rules, link loss, keys, cursors, layout
 * scaling, dragging and the keyboard.
 */
#include "designart.h"
#include "deskfixture.h"
#include "displaymode.h"
#include "ibtn.h"
#include "keypadlayout.h"
#include "keystatuslist.h"
#include "mainkeytutor.h"
#include "messageprompts.h"
#include "picturelabel.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Expected link-prompt text; recorded entries put the box kind first, as in "retryLink: " followed
// by this text.
const QString kNoRemote = QStringLiteral("No URC is found, please check USB Connection!");
// The box that refuses a close while learning; whether it was recorded tells a refused close from
// an accepted one.
const QString kLearningClose = QStringLiteral(
    "information: It is learning now! Please stop learning first if you want to quit operational system！");

// The null check keeps two empty pixmaps from counting as equal, so a control with no picture
// never passes for one painted with a given picture.
bool sameImage(const QPixmap &a, const QPixmap &b)
{
    return !a.isNull() && a.toImage() == b.toImage();
}

// Returns nullptr when no open top-level window has that name; runKeytutor creates its windows
// itself, so this is the only way to reach them.
QWidget *topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name))
            return widget;
    }
    return nullptr;
}

} // namespace

class TestMainKeytutor : public QObject
{
    Q_OBJECT

private slots:
    // Stops the run here with one message instead of a failure in every window case.
    void initTestCase() { QVERIFY2(prepareWindowTests(), "picture packs are not built"); }

    // Splash up and painted during the handshake (its prompts included), gone
    // 500 ms later and before the main window shows; the loop ends with the
    // window.
    void startupOrder()
    {
        Desk desk;
        // The first handshake then fails and asks retryLink, which is the moment at which the
        // splash and main window are sampled.
        desk.remote.core.unplug();
        QStringList seen;
        QElapsedTimer sinceHandshake;
        // Records the box kind with the state of both windows, then plugs the remote back and
        // answers Retry so the next handshake succeeds; the timer starts at that answer to measure
        // the pause before the main window.
        desk.prompts.onAsk = [&](const QString &kind, const QString &) {
            QWidget *splash = topLevel("Form1");
            QWidget *main = topLevel("mainkeytutor");
            // The splash is a splash-screen window, with no task-bar entry.
            seen << QStringLiteral("%1 splash=%2 main=%3 title=%4")
                        .arg(kind)
                        .arg(splash && splash->isVisible() && splash->windowType() == Qt::SplashScreen)
                        .arg(main && main->isVisible())
                        .arg(promptTitle());
            desk.remote.core.plug();
            sinceHandshake.start();
            return true;
        };
        // The main window appears inside runKeytutor's own event loop, so a 5 ms timer polls for
        // it. At the first sighting it stops, records whether the splash still exists and whether
        // 500 ms have passed since the answer, then clicks EXIT so the loop ends.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *main = topLevel("mainkeytutor");
            if (!main || !main->isVisible())
                return;
            poll.stop();
            seen << QStringLiteral("shown splash=%1 paused=%2")
                        .arg(topLevel("Form1") != nullptr)
                        .arg(sinceHandshake.elapsed() >= 500);
            main->findChild<IBtn *>(QStringLiteral("IBtn79"))->clicked();
        });
        poll.start(5);

        // Exactly two entries are expected: one prompt with the splash up as a splash screen and
        // the main window hidden, then the main window shown with the splash already gone after
        // the pause.
        QCOMPARE(runKeytutor(desk.remote, desk.environment), 0);
        QCOMPARE(seen,
                 (QStringList{QStringLiteral("retryLink splash=1 main=0 title=HLV-718"),
                              QStringLiteral("shown splash=0 paused=1")}));
    }

    // Cancel at the link prompt: the program still returns 0, records only that one prompt and
    // leaves no main window behind.
    void startupFailedEndsTheProgram()
    {
        Desk desk;
        desk.remote.core.unplug();
        desk.prompts.onAsk = [](const QString &, const QString &) { return false; }; // Cancel
        QCOMPARE(runKeytutor(desk.remote, desk.environment), 0);
        QCOMPARE(desk.prompts.shown, QStringList{QStringLiteral("retryLink: ") + kNoRemote});
        QVERIFY(topLevel("mainkeytutor") == nullptr);
    }

    // Two ways a start through desk.open() fails: the link prompt cancelled (packs present, remote
    // unplugged), or pictures missing. monitorStarted says whether a link monitor exists
    // afterwards: none in the first row, one in the second.
    void startupFailedClosesAtOnce_data()
    {
        QTest::addColumn<bool>("packs");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("monitorStarted");
        QTest::newRow("link prompt cancelled")
            << true << QStringList{QStringLiteral("retryLink: ") + kNoRemote} << false;
        QTest::newRow("pictures missing")
            << false << QStringList{QStringLiteral("information: load picture failly")} << true;
    }
    void startupFailedClosesAtOnce()
    {
        QFETCH(bool, packs);
        QFETCH(QStringList, shown);
        QFETCH(bool, monitorStarted);
        Desk desk;
        if (packs) {
            desk.remote.core.unplug();
            desk.prompts.onAsk = [](const QString &, const QString &) { return false; };
        } else {
            // Packs are looked up only in the Desk's own folder, which the row expects to give the
            // "load picture" information box.
            desk.environment.packFolders = {desk.folder.path()};
        }
        Tmainkeytutor &window = desk.open();
        // Polled, because the window hides itself after the failure rather than within open().
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(window.StartupFailed());
        QCOMPARE(desk.prompts.shown, shown);
        QCOMPARE(window.linkMonitor() != nullptr, monitorStarted);
        // A started monitor must also have finished, so a failed start leaves no monitor running.
        if (window.linkMonitor())
            QVERIFY(window.linkMonitor()->isFinished());
    }

    void lookAfterShow_data()
    {
        QTest::addColumn<QString>("learned");
        // Second row learns code "05" on the remote; the row name gives that key's path.
        QTest::newRow("no key learned") << QString();
        QTest::newRow("TV/MUTE learned") << QStringLiteral("05");
    }
    void lookAfterShow()
    {
        QFETCH(QString, learned);
        Desk desk;
        if (!learned.isEmpty())
            desk.learnedOnRemote(indexOf(learned));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // any decides which mode picture shows and whether the delete buttons are on.
        const bool any = !learned.isEmpty();

        QCOMPARE(window.size(), QSize(1028, 737));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        // The task-bar entry reads the application title.
        QCOMPARE(window.windowTitle(), QStringLiteral("HLV-718"));
        QCOMPARE(window.windowRole(), QStringLiteral("mainkeytutor"));
        // The window's top sits at the top of the screen's available area.
        QCOMPARE(window.y(), window.screen()->availableGeometry().top());
        QCOMPARE(desk.control<QLabel>("lab_softver")->text(), QStringLiteral("V 2.2"));
        QCOMPARE(desk.control<QLabel>("lab_ykqtype")->text(), QStringLiteral("HLV-718"));
        QCOMPARE(desk.control<QLabel>("lab_gjbb")->text(), QStringLiteral(" 2.0"));
        QTRY_COMPARE(desk.control<QLabel>("lab_usbstate")->text(), QStringLiteral(" Connected"));

        // Image4 shows when some key is learned, Image8 when none; Image5 and Image7 stay hidden
        // at start.
        QCOMPARE(desk.control("Image4")->isVisible(), any);
        QCOMPARE(desk.control("Image8")->isVisible(), !any);
        QVERIFY(!desk.control("Image5")->isVisible());
        QVERIFY(!desk.control("Image7")->isVisible());
        // The mode picture on show is painted with its design picture.
        QTRY_VERIFY(sameImage(desk.control<QLabel>(any ? "Image4" : "Image8")->pixmap(),
                              QPixmap(any ? DesignArt::kImage4 : DesignArt::kImage8)));
        QVERIFY(desk.control("Imagehint")->isVisible());
        // At idle the still hint shows the "gifquilto" panel.
        QVERIFY(sameImage(desk.control<QLabel>("Imagehint")->pixmap(), window.panels().value("gifquilto")));
        QVERIFY(!desk.control("donghuaflash2")->isVisible());
        QVERIFY(desk.control("ykqbox")->isVisible());

        // Both delete buttons are enabled only with a learned key, and their pictures switch
        // between the panels named "delete"/"clear" and "deletehui"/"clearhui".
        auto *del = desk.control<IBtn>("delstudykey");
        auto *delAll = desk.control<IBtn>("delallstudykey");
        QCOMPARE(del->isEnabled(), any);
        QCOMPARE(delAll->isEnabled(), any);
        QVERIFY(sameImage(del->picture(), window.panels().value(any ? "delete" : "deletehui")));
        QVERIFY(sameImage(delAll->picture(), window.panels().value(any ? "clear" : "clearhui")));
        QVERIFY(desk.control<IBtn>("beginstudyibtn")->isEnabled());
        QVERIFY(!window.DeleteMode());

        // Every key from the remote's state: Learned and Assigned keys show
        // their set's picture, Empty keys keep their design picture (their
        // plain look, the EmptyKeyPictures one).
        int assigned = 0;
        for (IBtn *key : window.keys()) {
            // Each key's state comes from the tables' keyStatusList by code; a key with no state
            // fails with its code printed.
            const auto state = keystatus::KeyStateOf(window.tables().keyStatusList, key->code());
            QVERIFY2(state, qPrintable(key->code()));
            if (*state == KeyState::Learned) {
                QVERIFY(sameImage(key->picture(), window.keyPictures().picture(KeySet::Learned, key->code())));
                QVERIFY(!key->isEnable());
            } else if (*state == KeyState::Assigned) {
                QVERIFY(sameImage(key->picture(), window.keyPictures().picture(KeySet::Assigned, key->code())));
                ++assigned;
            } else {
                // Checking against the Assigned picture too rules out an Empty key painted with
                // the Assigned set.
                QVERIFY(!sameImage(key->picture(), window.keyPictures().picture(KeySet::Assigned, key->code())));
                QVERIFY(sameImage(key->picture(), window.keyPictures().picture(KeySet::Empty, key->code())));
                QVERIFY(key->isEnable());
            }
        }
        // At least one Assigned key must exist, so the Assigned branch is really exercised.
        QVERIFY(assigned > 0);
        // Key "05" has isEnable false exactly in the row where it was learned.
        QCOMPARE(window.keyByCode(QStringLiteral("05"))->isEnable(), !any);
    }

    void narrowScreenAsksAndSwitches()
    {
        Desk desk;
        // With only 800x600 offered, the window shows the size box, switches the display once and
        // still finishes building its labels.
        desk.display.sizes = {QSize(800, 600)};
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(desk.prompts.shown,
                 QStringList{QStringLiteral("information: Current differentiate rate of your display is800*600\r\n"
                                            "To run this software, please change it to  1024*768")});
        QCOMPARE(desk.display.switches, 1);
        QCOMPARE(desk.control<QLabel>("lab_softver")->text(), QStringLiteral("V 2.2"));
    }

    // Overlapping controls in their stacking order: the animation above the
    // still hint, Image8 above Image7 above Image5 above Image4.
    void stacking()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A point where the still hint and the animation overlap; showing the animation must put
        // it on top.
        const QPoint hint(600, 300);
        QCOMPARE(window.childAt(hint)->objectName(), QStringLiteral("Imagehint"));
        desk.control("donghuaflash2")->show();
        QCOMPARE(window.childAt(hint)->objectName(), QStringLiteral("donghuaflash2"));

        const QPoint mode(600, 500);
        // All four mode pictures are shown, then hidden from the top down; each hide must reveal
        // the next one beneath at the same point.
        for (const char *name : {"Image4", "Image5", "Image7", "Image8"})
            desk.control(name)->show();
        for (const char *name : {"Image8", "Image7", "Image5", "Image4"}) {
            QCOMPARE(window.childAt(mode)->objectName(), QLatin1String(name));
            desk.control(name)->hide();
        }
        // A point over the keypad hits a key whose parent is the "keypad" widget.
        QCOMPARE(window.childAt(QPoint(200, 300))->parentWidget()->objectName(), QStringLiteral("keypad"));
    }

    // The animation plays from its own copy of the movie; the still hint
    // comes back with the picture of its situation.
    void hintArea()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *still = desk.control<QLabel>("Imagehint");
        auto *player = desk.control<QLabel>("donghuaflash2");

        // The Capturing hint hides the still picture and plays the movie file in the player.
        window.look().showHint(LookRules::Hint::Capturing, desk.environment.movieFile);
        QVERIFY(!still->isVisible());
        QVERIFY(player->isVisible());
        QVERIFY(player->movie());
        // Deleting the file after the start and still receiving two frames shows the player does
        // not read the file while it plays.
        QVERIFY(QFile::remove(desk.environment.movieFile));
        QSignalSpy frames(player->movie(), &QMovie::frameChanged);
        QVERIFY(frames.wait());
        QVERIFY(frames.wait());
        QCOMPARE(player->movie()->state(), QMovie::Running);

        // Waiting brings back the still "jpgjingtai" panel and removes the player's movie.
        window.look().showHint(LookRules::Hint::Waiting);
        QVERIFY(still->isVisible());
        QVERIFY(!player->isVisible());
        QVERIFY(!player->movie());
        QVERIFY(sameImage(still->pixmap(), window.panels().value("jpgjingtai")));
        window.look().showHint(LookRules::Hint::Idle);
        QVERIFY(sameImage(still->pixmap(), window.panels().value("gifquilto")));
    }

    void closeRules_data()
    {
        QTest::addColumn<bool>("learning");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<bool>("accepted");
        // A close is refused only while learning with the remote connected; unplugged learning,
        // deleting and idle all accept.
        QTest::newRow("learning, connected") << true << false << true << false;
        QTest::newRow("learning, unplugged") << true << false << false << true;
        QTest::newRow("deleting") << false << true << true << true;
        QTest::newRow("idle") << false << false << true << true;
    }
    void closeRules()
    {
        QFETCH(bool, learning);
        QFETCH(bool, deleting);
        QFETCH(bool, plugged);
        QFETCH(bool, accepted);
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The movie file exists before the close; an accepted close removes it.
        QVERIFY(QFile::exists(desk.environment.movieFile));
        desk.enterModes(learning, deleting);
        if (!plugged)
            desk.remote.core.unplug();

        desk.control<IBtn>("IBtn79")->clicked();
        // Every check turns with accepted: window hidden, Closing set, no learning box, monitor
        // finished, movie file removed.
        QCOMPARE(window.isVisible(), !accepted);
        QCOMPARE(window.Closing(), accepted);
        QCOMPARE(desk.prompts.shown.contains(kLearningClose), !accepted);
        QCOMPARE(window.linkMonitor()->isFinished(), accepted);
        QCOMPARE(QFile::exists(desk.environment.movieFile), !accepted);
    }

    void updateMessages_data()
    {
        QTest::addColumn<bool>("learning");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("message");
        // Deleting cannot go on while learning is on.
        QTest::newRow("learning wins") << true << true
                                       << "It is learning now! Please quit learning mode before updating！";
        QTest::newRow("deleting") << false << true << "It is deleting now! Please quit deleting mode before updating";
        QTest::newRow("neither") << false << false << "Your software do not need to update";
    }
    void updateMessages()
    {
        QFETCH(bool, learning);
        QFETCH(bool, deleting);
        QFETCH(QString, message);
        Desk desk;
        Tmainkeytutor &window = desk.open();
        desk.enterModes(learning, deleting);
        // Cleared so the check sees only the box from the update button.
        desk.prompts.shown.clear();
        desk.control<IBtn>("updateibtn")->clicked();
        QCOMPARE(desk.prompts.shown, QStringList{QStringLiteral("information: ") + message});
        QCOMPARE(window.LearnMode(), learning);
        // Updating leaves the modes as they were; delete mode is not entered while learning, so it
        // is on only in the "deleting" row.
        QCOMPARE(window.DeleteMode(), deleting && !learning);
    }

    // Link lost: keypad hidden and buttons disabled before the HINT box; the
    // same remote back and Retry: all back, also the delete buttons that no
    // learned key enabled before.
    void linkLostAndBack()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList atPrompt;
        // Each prompt records the keypad, the buttons and the USB label as they stand while the
        // box is open.
        desk.prompts.onAsk = [&](const QString &kind, const QString &) {
            atPrompt << QStringLiteral("%1 keypad=%2 start=%3 delete=%4 all=%5 usb=%6")
                            .arg(kind)
                            .arg(desk.control("ykqbox")->isVisible())
                            .arg(desk.control("beginstudyibtn")->isEnabled())
                            .arg(desk.control("delstudykey")->isEnabled())
                            .arg(desk.control("delallstudykey")->isEnabled())
                            .arg(desk.control<QLabel>("lab_usbstate")->text());
            // The first Retry meets an unplugged remote and brings a second box; plugging during
            // the second answer lets that Retry succeed.
            if (atPrompt.size() == 2)
                desk.remote.core.plug(); // Retry once while still unplugged
            return true;
        };
        desk.remote.core.unplug();
        QTRY_COMPARE(atPrompt.size(), 2);
        QTRY_VERIFY(desk.control("ykqbox")->isVisible());
        // Both boxes saw the keypad hidden, every button disabled and " Disconnected".
        QCOMPARE(atPrompt.first(), QStringLiteral("hintRetryCancel keypad=0 start=0 delete=0 all=0 usb= Disconnected"));
        QCOMPARE(atPrompt.last(), atPrompt.first());
        QVERIFY(desk.control("beginstudyibtn")->isEnabled());
        // After Retry the delete buttons are enabled even though no key was learned.
        QVERIFY(desk.control("delstudykey")->isEnabled());
        QVERIFY(desk.control("delallstudykey")->isEnabled());
        QCOMPARE(desk.control<QLabel>("lab_usbstate")->text(), QStringLiteral(" Connected"));
        QVERIFY(window.isVisible());
        // The close question was never asked, since every answer was Retry.
        QCOMPARE(desk.prompts.count(QStringLiteral("hintOkCancel")), 0);
    }

    void linkMonitorEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("learning");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("closed");
        const QString retry = QStringLiteral("hintRetryCancel: ") + kNoRemote;
        const QString close = QStringLiteral("hintOkCancel: Do you close software?");
        // swap: each answer swaps in another remote, plugs it and retries; the monitor ends and
        // the window closes, except while learning, where the learning box keeps it open. close:
        // Retry is cancelled, then the close question is accepted.
        QTest::newRow("another remote") << "swap" << false << QStringList{retry} << true;
        QTest::newRow("another remote while learning") << "swap" << true << QStringList{retry, kLearningClose} << false;
        QTest::newRow("cancel, then OK") << "close" << false << QStringList{retry, close} << true;
    }
    void linkMonitorEnds()
    {
        QFETCH(QString, how);
        QFETCH(bool, learning);
        QFETCH(QStringList, shown);
        QFETCH(bool, closed);
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk.enterModes(learning, false);
        desk.prompts.onAsk = [&](const QString &kind, const QString &) {
            if (how == QLatin1String("swap")) {
                desk.remote.core.swap();
                desk.remote.core.plug();
                return true;
            }
            // Only the close question gets a yes, so the Retry box is cancelled and the close
            // accepted.
            return kind == QLatin1String("hintOkCancel");
        };
        desk.remote.core.unplug();
        QTRY_VERIFY(window.linkMonitor()->isFinished());
        QTRY_COMPARE(desk.prompts.shown, shown);
        // The monitor's end reaches the window through a queued call.
        QTRY_COMPARE(window.isVisible(), !closed);
        QCOMPARE(window.Closing(), closed);
    }

    // A swap takes the remote off the link before the other one arrives, so
    // the monitor notices it. Learning then keeps the window open, but it
    // can be stopped and the program left with EXIT.
    void swapWhileLearningLeadsToExit()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(desk.control("beginstudyibtn"), Qt::LeftButton);
        QVERIFY(window.LearnMode());
        desk.prompts.onAsk = [](const QString &, const QString &) { return true; }; // Retry, then OK
        desk.remote.core.swap();
        // Waits longer than the default, since the monitor must first notice the swap.
        QTRY_VERIFY_WITH_TIMEOUT(window.linkMonitor()->isFinished(), 20000);
        // The monitor ends because another remote answered.
        QCOMPARE(window.linkMonitor()->endReason(), linkstate::EndReason::OtherRemote);
        QTRY_COMPARE(desk.prompts.shown.last(), kLearningClose);
        QVERIFY(desk.prompts.shown.first().startsWith(QStringLiteral("hintRetryCancel: ")));
        QVERIFY(window.isVisible());
        // The window stays, but with the keypad hidden and both delete buttons disabled.
        QVERIFY(!desk.control("ykqbox")->isVisible());
        QVERIFY(!desk.control("delstudykey")->isEnabled());
        QVERIFY(!desk.control("delallstudykey")->isEnabled());

        // A second click on the start button ends learning, after which EXIT is no longer refused.
        QTest::mouseClick(desk.control("beginstudyibtn"), Qt::LeftButton); // Stop learning
        QVERIFY(!window.LearnMode());
        QTest::mouseClick(desk.control("IBtn79"), Qt::LeftButton); // EXIT
        QTRY_VERIFY(!window.isVisible());
    }

    void cancelThenCancelKeepsRunning()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Every box is cancelled; after three prompts the window is still shown, the monitor still
        // runs and the keypad stays hidden.
        desk.prompts.onAsk = [](const QString &, const QString &) { return false; };
        desk.remote.core.unplug();
        QTRY_VERIFY(desk.prompts.shown.size() >= 3);
        QVERIFY(window.isVisible());
        QVERIFY(!window.linkMonitor()->isFinished());
        QVERIFY(!desk.control("ykqbox")->isVisible());
    }

    // A close that arrives while the monitor's box is open must not wait on
    // the monitor, which waits on the box.
    void closeWhileHintBoxOpen()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The answer closes the window while the monitor's box is still open, then answers Retry.
        desk.prompts.onAsk = [&](const QString &, const QString &) {
            window.close();
            return true;
        };
        desk.remote.core.unplug();
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(window.linkMonitor()->isFinished());
        // The monitor ends as stopped, not through a remote answer.
        QCOMPARE(window.linkMonitor()->endReason(), linkstate::EndReason::Stopped);
    }

    void keysPassThemselves_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("path");
        // Some keys pass their clicks to another key's handler; the recorded path must still be
        // that of the clicked key, never of the key owning the handler.
        QTest::newRow("own handler") << "IBtn27"
                                     << "CBL/INFO";
        QTest::newRow("IBtn27's handler") << "IBtn43"
                                          << "CBL/PREV";
        QTest::newRow("IBtn35 itself") << "IBtn35"
                                       << "CBL/UP";
        QTest::newRow("IBtn35's handler 1") << "IBtn49"
                                            << "CBL/LEFT";
        QTest::newRow("IBtn35's handler 2") << "IBtn53"
                                            << "CBL/RIGHT";
        QTest::newRow("IBtn35's handler 3") << "IBtn57"
                                            << "CBL/前";
    }
    void keysPassThemselves()
    {
        QFETCH(QString, control);
        QFETCH(QString, path);
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *key = window.findChild<IBtn *>(control);
        QVERIFY(key);
        Desk::click(key);
        // Exactly one path per click.
        QCOMPARE(desk.handledKeys, QStringList{path});
    }

    void hoverCursors_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("shape");
        // Four command buttons turn to a pointing hand on hover; the delete button and a key keep
        // the arrow.
        QTest::newRow("start") << "beginstudyibtn" << int(Qt::PointingHandCursor);
        QTest::newRow("update") << "updateibtn" << int(Qt::PointingHandCursor);
        QTest::newRow("delete all") << "delallstudykey" << int(Qt::PointingHandCursor);
        QTest::newRow("exit") << "IBtn79" << int(Qt::PointingHandCursor);
        QTest::newRow("delete") << "delstudykey" << int(Qt::ArrowCursor);
        QTest::newRow("a key") << "IBtn1" << int(Qt::ArrowCursor);
    }
    void hoverCursors()
    {
        QFETCH(QString, control);
        QFETCH(int, shape);
        Desk desk;
        // Learning "00" enables both delete buttons.
        desk.learnedOnRemote(indexOf(u"00")); // delete buttons enabled
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *button = window.findChild<IBtn *>(control);
        // Before the pointer enters, every button shows the arrow.
        QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(button, QPoint(5, 5));
        QTest::mouseMove(button, QPoint(8, 8));
        QTRY_COMPARE(int(button->cursor().shape()), shape);
        // Leaving the button does not reset its shape.
        QTest::mouseMove(&window, QPoint(1, 1));
        QCOMPARE(int(button->cursor().shape()), shape); // it stays
    }

    // On a smaller work area every control is laid out at one factor: places,
    // pictures and the places that take clicks; factor 1 is the design.
    void layoutAtOneFactor()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect exitDesigned(969, 5, 50, 43);
        const QRect imageDesigned(472, 411, 410, 168);

        // At 0.7 the 1028x737 design gives 719.6x515.9, expected as 720x516; the 15 px label font
        // gives 10.5, expected as 11.
        const LayoutScale scale(0.7);
        window.applyLayoutScale(scale);
        QCOMPARE(window.size(), QSize(720, 516));
        QCOMPARE(desk.control("IBtn79")->geometry(), scale.place(exitDesigned));
        QCOMPARE(desk.control("Image4")->geometry(), scale.place(imageDesigned));
        QCOMPARE(desk.control<PictureLabel>("Image4")->pictureScale(), 0.7);
        auto *box = desk.control<QScrollArea>("ykqbox");
        // The key box's widget matches its viewport, so nothing can be scrolled.
        QCOMPARE(box->widget()->size(), box->viewport()->size()); // nothing to scroll
        QCOMPARE(desk.control<QLabel>("runstate_lab")->font().pixelSize(), 11);
        for (IBtn *key : window.keys()) {
            // Every key is placed at its keypad place scaled, with its picture drawn at the same
            // factor.
            QCOMPARE(key->geometry(), scale.place(keypadKeyByCode(key->code())->place));
            QCOMPARE(key->pictureScale(), 0.7);
        }

        // A click in the middle of a key's scaled place reaches that key.
        const QRect ok = scale.place(keypadKeyByCode(u"44")->place);
        // The centre of key "44"'s scaled place is mapped from the box widget into window
        // coordinates and sent to the window handle, so it goes through real hit-testing.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, box->widget()->mapTo(&window, ok.center()));
        QCOMPARE(desk.handledKeys, QStringList{QStringLiteral("CBL/OK")});

        // Factor 1 restores the design geometry and font exactly.
        window.applyLayoutScale(LayoutScale(1.0));
        QCOMPARE(window.size(), QSize(1028, 737));
        QCOMPARE(desk.control("IBtn79")->geometry(), exitDesigned);
        QCOMPARE(desk.control("Image4")->geometry(), imageDesigned);
        QCOMPARE(desk.control<QLabel>("runstate_lab")->font().pixelSize(), 15);
    }

    void dragByTheBackground()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint start = window.pos();
        // A point over the background picture Image1, away from every control.
        const QPoint background(60, 700);
        QVERIFY(window.childAt(background)->objectName() == QStringLiteral("Image1"));
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, background);
        QTest::mouseMove(window.windowHandle(), background + QPoint(40, 25));
        // A press there and a move of (40, 25) move the window by the same amount.
        QTRY_COMPARE(window.pos(), start + QPoint(40, 25));
        // The window went with the pointer: it is over the same place again.
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, background);
        // After the release, pointer moves no longer drag it.
        QTest::mouseMove(window.windowHandle(), background + QPoint(50, 50));
        QCOMPARE(window.pos(), start + QPoint(40, 25));
    }

    // Tab and Shift+Tab go round the command buttons and the keypad, which
    // is one stop; arrows move inside the keypad; Space presses.
    void keyboard()
    {
        Desk desk;
        // Learning "00" enables the delete buttons, so they become Tab stops.
        desk.learnedOnRemote(indexOf(u"00")); // delete buttons enabled
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), &window);
        auto focusName = [] { return QApplication::focusWidget()->objectName(); };

        QStringList tabs;
        // Seven Tabs cover five command buttons and the keypad stop (IBtn1 at first), then wrap to
        // the start button.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tabs << focusName();
        }
        QCOMPARE(tabs,
                 (QStringList{"beginstudyibtn", "delstudykey", "delallstudykey", "IBtn79", "updateibtn", "IBtn1",
                              "beginstudyibtn"}));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(), QStringLiteral("IBtn1"));
        QStringList moves;
        // After each arrow the focused key's path is recorded, to trace moves inside the keypad.
        for (Qt::Key arrow : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
            QTest::keyClick(QApplication::focusWidget(), arrow);
            moves << static_cast<IBtn *>(QApplication::focusWidget())->path();
        }
        QCOMPARE(moves, (QStringList{"POWER/CBL", "TV/MUTE", "TV/F2", "TV/F1", "TV/ AV/TV"}));
        // The keypad's stop is now the key last reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("IBtn5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(desk.handledKeys, QStringList{QStringLiteral("TV/ AV/TV")});

        // Names and states for assistive tools.
        auto *key = window.keyByCode(QStringLiteral("06"));
        QCOMPARE(key->accessibleName(), QStringLiteral("TV/VOL+"));
        // The learned key "00" describes itself as a learned code.
        QCOMPARE(window.keyByCode(QStringLiteral("00"))->accessibleDescription(), QStringLiteral("learned code"));
        QCOMPARE(desk.control("IBtn79")->accessibleName(), QStringLiteral("EXIT"));
    }
};

// QTEST_MAIN builds the QApplication that topLevel and the windows need; the moc include is
// required because the test class is declared in this .cpp.
QTEST_MAIN(TestMainKeytutor)
#include "tst_mainkeytutor.moc"
