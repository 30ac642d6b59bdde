// The windows that show what the remote holds, opened from the main window
// as a user does: a right-click on a key, the background menu.

#include "controlcommands.h"
#include "deskfixture.h"
#include "ibtn.h"
#include "keydetailswindow.h"
#include "keyreading.h"
#include "keytutortexts.h"
#include "remoteoverviewwindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace {

void rightClick(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}

// A right-click on a place of the window: the context menu event the
// platform sends for it.
void contextMenuAt(QWidget *window, QPoint at)
{
    QWidget *target = window->childAt(at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(window, at), window->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QStringList column(const QTableWidget *table, int row)
{
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << table->item(row, c)->text();
    return out;
}

int rowOfKey(const QTableWidget *table, const QString &code)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, RemoteOverviewWindow::KeyCode)->text() == code)
            return r;
    }
    return -1;
}

} // namespace

class TestInspectingWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!prepareWindowTests())
            QSKIP("the picture packs are not built");
    }

    // The right button's release opens the details; it does not click the
    // key (no learning message), and one window follows the next key.
    void rightClickOnAKeyShowsItsDetails()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        QVERIFY(!window.keyDetailsWindow());
        rightClick(desk.key("00"));
        KeyDetailsWindow *details = window.keyDetailsWindow();
        QVERIFY(details);
        QVERIFY(details->isVisible());
        QVERIFY(!details->isModal());
        QVERIFY(desk.prompts.shown.isEmpty());
        QCOMPARE(details->details().lines(),
                 (QStringList{"Key: POWER/TV", "Key code: 00", "State: Assigned", "Code: 010000",
                              "What it is: NEC — address 0x04, command 0x08"}));
        // What "Copy as text" gives is what the remote emits for the key.
        QCOMPARE(details->signalText(), runControlCommand(desk.remote.core, {"emit", "00"}).text);

        rightClick(desk.key("05"));
        QCOMPARE(window.keyDetailsWindow(), details);
        QCOMPARE(details->details().lines().first(), "Key: TV/MUTE");
        QCOMPARE(details->details().lines().at(2), "State: Empty");
        QVERIFY(!details->findChild<QPushButton *>("copyAsText")->isEnabled());

        // With the link down it says so and shows nothing stale.
        rightClick(desk.key("00"));
        desk.remote.core.unplug();
        details->refresh();
        QCOMPARE(details->details().lines(),
                 (QStringList{"Key: POWER/TV", "Key code: 00", keytutortext::remoteNotConnected()}));
        QVERIFY(!details->details().signal);
        desk.remote.core.plug();
    }

    // A key with the keyboard focus: the context-menu key and Shift+F10.
    void keyboardOpensDetails()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        IBtn *power = desk.key("00");
        power->setFocus(Qt::TabFocusReason);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), power->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(power, &menuKey);
        QVERIFY(window.keyDetailsWindow() && window.keyDetailsWindow()->isVisible());
        QCOMPARE(window.keyDetailsWindow()->details().lines().first(), "Key: POWER/TV");
        QVERIFY(!openMenu());

        IBtn *mute = desk.key("05");
        mute->setFocus(Qt::TabFocusReason);
        QTest::keyClick(mute, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(window.keyDetailsWindow()->details().lines().first(), "Key: TV/MUTE");
        QVERIFY(desk.prompts.shown.isEmpty());
    }

    // Learning a key through the window: while the capture is pending the
    // details are not read; once stored, the details and the overview show
    // the new code, and they follow its deletion.
    void windowsFollowALearnAndADelete()
    {
        Desk desk;
        desk.convertTo("010000::04:08:::");
        Tmainkeytutor &window = desk.open();
        window.openRemoteOverview();
        RemoteOverviewWindow *overview = window.remoteOverviewWindow();
        QVERIFY(overview && overview->isVisible());
        QTableWidget *keys = overview->keyTable();
        QCOMPARE(keys->rowCount(), 70);
        QCOMPARE(column(keys, rowOfKey(keys, "05")), (QStringList{"TV/MUTE", "05", "Empty", "", "no code", "0"}));

        desk.clickStart();
        rightClick(desk.key("05"));
        Desk::click(desk.key("05"));
        KeyDetailsWindow *details = window.keyDetailsWindow();
        details->refresh();
        QVERIFY(details->details().lines().last().startsWith("Not read while a key waits for a signal"));
        QVERIFY(desk.send(38000, necSignal()));
        QVERIFY(desk.captureHandled());

        QCOMPARE(details->details().lines(),
                 (QStringList{"Key: TV/MUTE", "Key code: 05", "State: Learned", "Code: 010000",
                              "What it is: NEC — address 0x04, command 0x08"}));
        QCOMPARE(column(keys, rowOfKey(keys, "05")),
                 (QStringList{"TV/MUTE", "05", "Learned", "010000", "NEC — address 0x04, command 0x08", "0"}));
        desk.clickStart();

        Desk::click(desk.control("delstudykey"));
        Desk::click(desk.key("05"));
        QCOMPARE(column(keys, rowOfKey(keys, "05")).at(2), "Empty");
        QCOMPARE(details->details().lines().at(2), "State: Empty");
    }

    // The background menu: first item the overview, greyed with the reason
    // while learning is on; keys and command buttons have no menu.
    void backgroundMenu()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        contextMenuAt(&window, {600, 100});
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Remote overview…"));
        QVERIFY(menu->actions().first()->isEnabled());
        menu->actions().first()->trigger();
        menu->close();
        QVERIFY(window.remoteOverviewWindow() && window.remoteOverviewWindow()->isVisible());
        QVERIFY(window.remoteOverviewWindow()->summaryLines().contains(
            "Custom code area: 0 of 4096 blocks used (0 of 32768 bytes), 4096 free (32768 bytes)"));

        desk.clickStart();
        std::unique_ptr<QMenu> learning(window.createBackgroundMenu(&window));
        QVERIFY(!learning->actions().first()->isEnabled());
        QCOMPARE(learning->actions().first()->toolTip(), "Not while learning is on: click Stop learning first.");
        // Keeping and sharing codes follow the overview, greyed by the same rule.
        QStringList texts;
        for (QAction *action : learning->actions()) {
            if (action->isSeparator())
                continue;
            texts << action->text();
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        }
        QCOMPARE(texts, QStringList({"Remote overview…", "Back up…", "Restore…", "Export…", "Import…"}));
        desk.clickStart();
        desk.remote.core.unplug();
        std::unique_ptr<QMenu> unplugged(window.createBackgroundMenu(&window));
        QCOMPARE(unplugged->actions().first()->toolTip(), keytutortext::remoteNotConnected());
        desk.remote.core.plug();

        for (const char *button : {"beginstudyibtn", "IBtn79", "updateibtn"}) {
            QWidget *w = desk.control(button);
            contextMenuAt(&window, w->geometry().center());
            QVERIFY2(!openMenu(), button);
        }
    }

    // A double-click on a row of the overview shows that key's details.
    void overviewRowOpensDetails()
    {
        Desk desk;
        Tmainkeytutor &window = desk.open();
        window.openRemoteOverview();
        QTableWidget *keys = window.remoteOverviewWindow()->keyTable();
        keys->sortItems(RemoteOverviewWindow::State, Qt::AscendingOrder);
        const int row = rowOfKey(keys, "20");
        emit keys->cellDoubleClicked(row, 0);
        QVERIFY(window.keyDetailsWindow());
        QCOMPARE(window.keyDetailsWindow()->details().lines().at(4), "What it is: SIRC — address 0x01, command 0x15");
    }
};

QTEST_MAIN(TestInspectingWindows)
#include "tst_inspectingwindows.moc"
