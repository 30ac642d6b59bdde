// The front panel against the remote's core: switches, the waiting light,
// keys that send while held, and remotes loaded from files.

#include "capturesynth.h"
#include "controlcommands.h"
#include "frontpanel.h"
#include "ownkeys.h"
#include "protocol.h"
#include "signalplot.h"
#include "slowfile.h"
#include "virtualremote.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

QPushButton *keyNamed(const FrontPanel &panel, const QString &name)
{
    for (QPushButton *b : panel.keyButtons()) {
        if (b->text() == name)
            return b;
    }
    return nullptr;
}

int remoteNamed(const FrontPanel &panel, const QString &name)
{
    return panel.findChild<QComboBox *>(QStringLiteral("sourceRemotes"))->findText(name);
}

QString text(const FrontPanel &panel, const char *name)
{
    return panel.findChild<QLabel *>(QLatin1String(name))->text();
}

bool lightOn(const FrontPanel &panel)
{
    return panel.findChild<QLabel *>(QStringLiteral("waitLight"))->property("lit").toBool();
}

// keytutor's side while it waits for a capture: it asks the remote every few
// milliseconds and keeps what arrives.
class Host
{
public:
    explicit Host(VirtualRemote &core)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &core] {
            if (const auto c = core.collectNow(capturesynth::kCaptureChars))
                capture = c;
        });
    }
    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }

    std::optional<QByteArray> capture;

private:
    QTimer m_timer;
};

// Presses a key and lets it go after about `holdMs`.
void hold(QPushButton *key, int holdMs)
{
    QTest::mousePress(key, Qt::LeftButton);
    QTest::qWait(holdMs);
    QTest::mouseRelease(key, Qt::LeftButton);
}

} // namespace

class TestFrontPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void rawKeyWhileWaiting();
    void keyWhileNotWaiting();
    void heldProtocolKeyRepeats();
    void toggleKeyPlotsWhatWasSent_data();
    void toggleKeyPlotsWhatWasSent();
    void lightGoesOutWhenTheHostGivesUp();
    void switchesDriveAndFollowTheRemote();
    void loadedFileBecomesARemote();
    void slowFileShowsProgressAndCancels_data();
    void slowFileShowsProgressAndCancels();
    void ownKeysSendWhatTheRemoteHolds();
    void ownKeyCaptionsReadWhole();
    void decodedText_data();
    void decodedText();
};

// The air conditioner's key, let go while the remote waits: the remote
// captures it, the light goes out, and the plot shows the signal.
void TestFrontPanel::rawKeyWhileWaiting()
{
    VirtualRemote core;
    FrontPanel panel(core);
    panel.show();
    QVERIFY(!lightOn(panel));
    Host host(core);
    QVERIFY(core.SetCodeCarrierWave());
    host.start();
    QTRY_VERIFY(lightOn(panel));

    panel.showRemote(remoteNamed(panel, QStringLiteral("Air conditioner (raw)")));
    QPushButton *key = keyNamed(panel, QStringLiteral("ON/OFF"));
    QVERIFY(key);
    QSignalSpy sent(&panel, &FrontPanel::signalSent);
    hold(key, 20);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0], (QList<QVariant>{QStringLiteral("ON/OFF"), true}));
    QVERIFY(!lightOn(panel));
    QCOMPARE(text(panel, "status"), QStringLiteral("Signal received."));
    QCOMPARE(text(panel, "lastSignal"),
             QStringLiteral("Air conditioner (raw), ON/OFF: 38 kHz, 242.3 ms, 439 durations"));
    const std::vector<int> plotted = panel.findChild<SignalPlot *>()->durations();
    QCOMPARE(plotted.size(), 439u);

    // What the remote captured is the plotted signal through its receiver
    // (the core's first capture uses its seed as it is).
    QTRY_VERIFY(host.capture);
    QCOMPARE(*host.capture, renderCapture(38000, plotted, 1));
}

// A key let go while the remote does not wait still shows its signal, and
// the remote keeps nothing.
void TestFrontPanel::keyWhileNotWaiting()
{
    VirtualRemote core;
    FrontPanel panel(core);
    panel.show();
    panel.showRemote(remoteNamed(panel, QStringLiteral("Air conditioner (raw)")));
    QSignalSpy sent(&panel, &FrontPanel::signalSent);
    hold(keyNamed(panel, QStringLiteral("ON/OFF")), 1);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0][1].toBool(), false);
    QCOMPARE(text(panel, "status"), QStringLiteral("The remote is not waiting for a signal; it was ignored."));
    QCOMPARE(panel.findChild<SignalPlot *>()->durations().size(), 439u);
    QVERIFY(!core.collectNow(capturesynth::kCaptureChars));

    core.unplug();
    hold(keyNamed(panel, QStringLiteral("ON/OFF")), 1);
    QCOMPARE(text(panel, "status"), QStringLiteral("The remote is unplugged; the signal was ignored."));
}

// A TV key sends its NEC frame; held, its repeat frames follow, as long as
// the mouse button stays down.
void TestFrontPanel::heldProtocolKeyRepeats()
{
    VirtualRemote core;
    FrontPanel panel(core);
    panel.show();
    panel.showRemote(remoteNamed(panel, QStringLiteral("TV (NEC)")));
    QPushButton *mute = keyNamed(panel, QStringLiteral("MUTE"));
    QVERIFY(mute);
    QCOMPARE(mute->toolTip(), QStringLiteral("send nec:0x04:0x09"));

    QVERIFY(core.SetCodeCarrierWave());
    hold(mute, 0);
    QCOMPARE(text(panel, "status"), QStringLiteral("Signal received."));
    const std::size_t tap = panel.findChild<SignalPlot *>()->durations().size();
    QCOMPARE(tap, 67u); // leader, 32 bits, stop mark
    QVERIFY(core.collectNow(capturesynth::kCaptureChars));

    QVERIFY(core.SetCodeCarrierWave());
    hold(mute, 400);
    const std::size_t held = panel.findChild<SignalPlot *>()->durations().size();
    QVERIFY2(held >= tap + 3 * 3, qPrintable(QString::number(held))); // at least three repeat frames
    QVERIFY(core.collectNow(capturesynth::kCaptureChars));
}

// RC5 and RC6 keys flip their toggle bit on every press: the plot shows the
// press as it went out, which is what the remote captured.
void TestFrontPanel::toggleKeyPlotsWhatWasSent_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<int>("carrierHz");
    QTest::newRow("rc5") << QStringLiteral("Amplifier (RC5)") << 36000;
    QTest::newRow("rc6") << QStringLiteral("Cable box (RC6)") << 36000;
}

void TestFrontPanel::toggleKeyPlotsWhatWasSent()
{
    QFETCH(QString, remote);
    QFETCH(int, carrierHz);
    VirtualRemote core;
    FrontPanel panel(core);
    panel.show();
    panel.showRemote(remoteNamed(panel, remote));
    std::vector<std::vector<int>> plots;
    for (quint32 seed : {1u, 2u}) { // each capture of the core takes the next seed
        QVERIFY(core.SetCodeCarrierWave());
        hold(keyNamed(panel, QStringLiteral("POWER")), 0);
        plots.push_back(panel.findChild<SignalPlot *>()->durations());
        const auto capture = core.collectNow(capturesynth::kCaptureChars);
        QVERIFY(capture);
        QCOMPARE(*capture, renderCapture(carrierHz, plots.back(), seed));
    }
    QVERIFY(plots[0] != plots[1]);
}

// The host sets up the receiver, then stops asking for a capture (its wait
// timed out): the light goes out, though the remote would still take a
// signal; it comes on again when the host asks again.
void TestFrontPanel::lightGoesOutWhenTheHostGivesUp()
{
    VirtualRemote core;
    FrontPanel panel(core);
    panel.show();
    Host host(core);
    QVERIFY(core.SetCodeCarrierWave());
    host.start();
    QTRY_VERIFY(lightOn(panel));
    host.stop();
    QTRY_VERIFY(!lightOn(panel));
    QVERIFY(core.waitingForSignal());
    host.start();
    QTRY_VERIFY(lightOn(panel));
}

// The switches change the remote, and changes made elsewhere (the control
// command) show on them. Unplugging puts out the light.
void TestFrontPanel::switchesDriveAndFollowTheRemote()
{
    VirtualRemote core;
    FrontPanel panel(core);
    panel.show();
    auto *usb = panel.findChild<QPushButton *>(QStringLiteral("usbSwitch"));
    auto *swap = panel.findChild<QPushButton *>(QStringLiteral("swapSwitch"));
    QVERIFY(usb->isChecked());
    QVERIFY(!swap->isChecked());
    Host host(core);
    QVERIFY(core.SetCodeCarrierWave());
    host.start();
    QTRY_VERIFY(lightOn(panel));

    QTest::mouseClick(usb, Qt::LeftButton);
    QVERIFY(!core.plugged());
    QVERIFY(!usb->isChecked());
    QCOMPARE(usb->text(), QStringLiteral("USB: unplugged"));
    QVERIFY(!lightOn(panel));
    QTest::mouseClick(usb, Qt::LeftButton);
    QVERIFY(core.plugged());

    const QByteArray desk = core.identity();
    QTest::mouseClick(swap, Qt::LeftButton);
    QVERIFY(core.swapped());
    QVERIFY(core.identity() != desk);
    QTest::mouseClick(swap, Qt::LeftButton);
    QCOMPARE(core.identity(), desk);

    core.unplug();
    QTRY_VERIFY(!usb->isChecked());
    core.swap(); // plugs the other remote in, after a moment off the link
    QTRY_VERIFY(swap->isChecked());
    QTRY_VERIFY(usb->isChecked());
}

// A loaded file adds a remote whose keys send the file's signals; a file
// without signals adds nothing.
void TestFrontPanel::loadedFileBecomesARemote()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("fan.ir")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Filetype: IR signals file\nVersion: 1\n"
               "name: Speed\ntype: raw\nfrequency: 38000\nduty_cycle: 0.33\ndata: 1300 400 1300 400 400 800\n"
               "name: Broken\ntype: raw\nfrequency: 38000\ndata: 1300 x\n");
    file.close();

    VirtualRemote core;
    FrontPanel panel(core);
    panel.show();
    const int before = panel.remoteCount();
    QString error;
    QStringList skipped;
    QVERIFY2(panel.loadSignals(file.fileName(), &error, &skipped), qPrintable(error));
    QCOMPARE(skipped, QStringList{QStringLiteral("line 8: Broken: data holds 'x', not a duration")});
    QCOMPARE(panel.remoteCount(), before + 1);
    QStringList names;
    for (QPushButton *b : panel.keyButtons())
        names << b->text();
    QCOMPARE(names, QStringList{QStringLiteral("Speed")});

    QVERIFY(core.SetCodeCarrierWave());
    hold(keyNamed(panel, QStringLiteral("Speed")), 1);
    QCOMPARE(text(panel, "lastSignal"), QStringLiteral("fan.ir, Speed: 38 kHz, 4.6 ms, 6 durations"));
    QVERIFY(core.collectNow(capturesynth::kCaptureChars));

    QVERIFY(!panel.loadSignals(dir.filePath(QStringLiteral("none.ir")), &error));
    QCOMPARE(panel.remoteCount(), before + 1);
}

// A file that takes long to read is read off the panel's thread: the
// progress window shows, and Cancel adds nothing and says nothing.
void TestFrontPanel::slowFileShowsProgressAndCancels_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("waited for") << false;
    QTest::newRow("cancelled") << true;
}
void TestFrontPanel::slowFileShowsProgressAndCancels()
{
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    SlowFile file(dir.filePath(QStringLiteral("fan.ir")),
                  "Filetype: IR signals file\nVersion: 1\nname: Speed\ntype: raw\nfrequency: 38000\ndata: 1300 400\n");
    QVERIFY(file.made());
    VirtualRemote core;
    FrontPanel panel(core);
    panel.show();
    const int before = panel.remoteCount();
    bool shown = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &panel, [&] {
        auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (shown || !dialog || !dialog->isVisible())
            return;
        shown = true;
        if (cancel)
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        file.release();
    });
    watch.start(10);

    QString error = QStringLiteral("unset");
    QCOMPARE(panel.loadSignals(dir.filePath(QStringLiteral("fan.ir")), &error), !cancel);
    QVERIFY(shown);
    QCOMPARE(error, QString());
    QCOMPARE(panel.remoteCount(), before + (cancel ? 0 : 1));
}

// The HLV-718's own keys: those without a code are greyed, a press sends
// what `urc-sim ctl emit` sends, and the plot and its line show it decoded.
void TestFrontPanel::ownKeysSendWhatTheRemoteHolds()
{
    VirtualRemote core;
    FrontPanel panel(core);
    panel.show();
    panel.showOwnKeys(true);
    const QList<QPushButton *> keys = panel.ownKeyButtons();
    QCOMPARE(keys.size(), 70);
    QStringList enabled;
    for (const QPushButton *key : keys) {
        if (key->isEnabled())
            enabled << key->property("keyCode").toString();
    }
    QCOMPARE(enabled, (QStringList{"00", "01", "02", "03", "20", "21"}));
    QCOMPARE(keys[0]->text(), QStringLiteral("TV"));
    QCOMPARE(keys[0]->toolTip(), QStringLiteral("POWER/TV (key code 00)"));

    QSignalSpy sent(&panel, &FrontPanel::ownKeySent);
    hold(keys[0], 0);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0], (QList<QVariant>{QStringLiteral("00"), true}));
    QVERIFY2(text(panel, "lastSignal").startsWith("HLV-718, POWER/TV: NEC — address 0x04, command 0x08; 38 kHz"),
             qPrintable(text(panel, "lastSignal")));
    // A short press: at least the frame `emit` sends for a tap.
    const QStringList emitted = runControlCommand(core, {"emit", "00"}).text.split(' ');
    const std::vector<int> plotted = panel.findChild<SignalPlot *>()->durations();
    QVERIFY(plotted.size() >= std::size_t(emitted.size() - 1));
    for (qsizetype i = 1; i < emitted.size(); ++i)
        QCOMPARE(plotted[std::size_t(i - 1)], emitted[i].toInt());

    // A key the remote learns becomes pressable.
    QVERIFY(!keys[5]->isEnabled());
    core.poke(0x1100 + 5 * 22, QByteArray::fromHex("C00000010000042A"));
    QTRY_VERIFY(keys[5]->isEnabled());
    hold(keys[5], 0);
    QVERIFY(text(panel, "lastSignal").startsWith("HLV-718, TV/MUTE: NEC — address 0x04, command 0x2A; "));
}

void TestFrontPanel::decodedText_data()
{
    QTest::addColumn<QList<int>>("durations");
    QTest::addColumn<QString>("text");
    QTest::newRow("odd timing") << QList<int>{3000, 1000, 500, 500, 500} << "raw";
    const ircodec::Signal rc5 = ircodec::renderProtocol({ircodec::ProtocolId::Rc5, 0x05, 0x23});
    QTest::newRow("rc5") << QList<int>(rc5.durations.begin(), rc5.durations.end())
                         << "RC5 — address 0x05, command 0x23";
}

void TestFrontPanel::decodedText()
{
    QFETCH(QList<int>, durations);
    QFETCH(QString, text);
    QCOMPARE(ownkeys::decodedText({durations.begin(), durations.end()}), text);
}

QTEST_MAIN(TestFrontPanel)
// Every key's caption reads whole inside its button (less its 2 px border and
// 1 px padding) at the panel's width, the long ones ("StepBackward") smaller
// or in two lines.
void TestFrontPanel::ownKeyCaptionsReadWhole()
{
    VirtualRemote core;
    FrontPanel panel(core);
    panel.show();
    panel.showOwnKeys(true);
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QList<QPushButton *> keys = panel.ownKeyButtons();
    const QList<ownkeys::Key> own = ownkeys::keys();
    QCOMPARE(keys.size(), own.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QPushButton *key = keys[i];
        const QStringList lines = key->text().split('\n');
        QCOMPARE(lines.join(QString()).remove(' '), QString(own[i].caption).remove(' '));
        for (const QString &line : lines) {
            QVERIFY2(key->fontMetrics().horizontalAdvance(line) <= key->width() - 4,
                     qPrintable(QStringLiteral("%1 in %2 px").arg(line).arg(key->width())));
        }
        QVERIFY(lines.size() * key->fontMetrics().height() <= key->height() - 2);
    }
}

#include "tst_frontpanel.moc"
