// The front panel with kernel infrared devices beside the remote, scripted:
// it names them, shows what the receiver sees (decoded, or raw with its
// durations, and plotted), a press the receiver lost and a device that has
// gone. The picture of a received press is written to KT_SHOT_DIR, with
// what `urc-sim ctl ir` answers then.

#include "capturesynth.h"
#include "controlcommands.h"
#include "fakeirdevice.h"
#include "frontpanel.h"
#include "infraredstation.h"
#include "necsignal.h"
#include "signalplot.h"
#include "virtualremote.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString kDevice = QStringLiteral("/dev/lirc0");

QString text(const FrontPanel &panel, const char *name)
{
    const auto *label = panel.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("(none)");
}

std::vector<quint32> pressThenTimeout(const std::vector<int> &durations, int frequencyHz = 0)
{
    std::vector<quint32> v = mode2Press(durations);
    if (frequencyHz)
        v.push_back(mode2Frequency(frequencyHz));
    v.push_back(mode2Timeout(200000));
    return v;
}

struct Desk
{
    VirtualRemote core;
    FakeIrSystem system;
    std::shared_ptr<FakeIrState> device;
    std::unique_ptr<InfraredStation> station;
    std::unique_ptr<FrontPanel> panel;

    // One device that receives and sends, as `urc-sim --ir-device` opens it.
    bool open(irdevice::Features features, int carrierHz = 38000)
    {
        device = system.addDevice(kDevice, features);
        QString error;
        station = InfraredStation::open(core, {kDevice, kDevice, carrierHz}, system, &error);
        if (!station)
            return false;
        panel = std::make_unique<FrontPanel>(core);
        panel->showInfrared(station.get());
        panel->show();
        return true;
    }

    // The panel once the receiver's values have come through.
    bool receive(const std::vector<quint32> &values)
    {
        QSignalSpy seen(station.get(), &InfraredStation::pressSeen);
        QSignalSpy dropped(station.get(), &InfraredStation::pressDropped);
        device->push(values);
        return QTest::qWaitFor([&] { return !seen.isEmpty() || !dropped.isEmpty(); }, 5000);
    }
};

} // namespace

class TestIrDevicePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The devices' line: the carrier measured, or the one taken for presses.
    void namesTheDevices_data()
    {
        QTest::addColumn<uint>("features");
        QTest::addColumn<int>("carrierHz");
        QTest::addColumn<QString>("line");
        const uint both = LIRC_CAN_REC_MODE2 | LIRC_CAN_SEND_PULSE;
        QTest::newRow("measured") << (both | LIRC_CAN_MEASURE_CARRIER) << 38000
                                  << "Infrared receiver /dev/lirc0: carrier measured\n"
                                     "Infrared transmitter /dev/lirc0";
        QTest::newRow("given") << both << 36700
                               << "Infrared receiver /dev/lirc0: carrier taken as 36.7 kHz\n"
                                  "Infrared transmitter /dev/lirc0";
    }

    void namesTheDevices()
    {
        QFETCH(uint, features);
        QFETCH(int, carrierHz);
        QFETCH(QString, line);
        Desk desk;
        QVERIFY(desk.open(features, carrierHz));
        QCOMPARE(text(*desk.panel, "infrared"), line);
    }

    // Without devices the panel is as it always was.
    void noDevicesNoLine()
    {
        VirtualRemote core;
        FrontPanel panel(core);
        QCOMPARE(text(panel, "infrared"), QStringLiteral("(none)"));
    }

    // A press while the remote waits for none: decoded, or raw with its
    // durations, plotted, and said to be only shown.
    void showsWhatTheReceiverSees_data()
    {
        QTest::addColumn<std::vector<quint32>>("values");
        QTest::addColumn<QString>("lastSignal");
        QTest::addColumn<int>("durations");
        QTest::newRow("NEC") << pressThenTimeout(necSignal())
                             << "seen by the receiver: NEC — address 0x04, command 0x08; 38 kHz, 68.0 ms, 67 durations"
                             << 67;
        std::vector<int> raw;
        for (int i = 0; i < 10; ++i)
            raw.insert(raw.end(), {3000 + 100 * i, 1000});
        raw.push_back(500);
        QTest::newRow("raw, carrier measured")
            << pressThenTimeout(raw, 40200)
            << "seen by the receiver: raw — 3000 1000 3100 1000 3200 1000 3300 1000 3400 1000 3500 1000 …; "
               "40.2 kHz, 45.0 ms, 21 durations"
            << 21;
    }

    void showsWhatTheReceiverSees()
    {
        QFETCH(std::vector<quint32>, values);
        QFETCH(QString, lastSignal);
        QFETCH(int, durations);
        Desk desk;
        QVERIFY(desk.open(LIRC_CAN_REC_MODE2 | LIRC_CAN_SEND_PULSE | LIRC_CAN_MEASURE_CARRIER));
        QVERIFY(desk.receive(values));
        QCOMPARE(text(*desk.panel, "lastSignal"), lastSignal);
        QCOMPARE(text(*desk.panel, "status"),
                 QStringLiteral("The remote is not waiting for a signal: the press is "
                                "only shown."));
        QCOMPARE(int(desk.panel->findChild<SignalPlot *>()->durations().size()), durations);
    }

    // While the remote waits (its host asking), the press is taken: the
    // light goes out and the panel says so.
    void pressTakenWhileWaiting()
    {
        Desk desk;
        QVERIFY(desk.open(LIRC_CAN_REC_MODE2 | LIRC_CAN_SEND_PULSE));
        QVERIFY(desk.core.SetCodeCarrierWave());
        QTRY_VERIFY(desk.panel->findChild<QLabel *>(QStringLiteral("waitLight"))->property("lit").toBool());
        QVERIFY(desk.receive(pressThenTimeout(necSignal())));
        QCOMPARE(text(*desk.panel, "status"), QStringLiteral("The remote took the press as the signal it waits for."));
        QVERIFY(!desk.panel->findChild<QLabel *>(QStringLiteral("waitLight"))->property("lit").toBool());
        QVERIFY(desk.core.hasCapture());
    }

    // A press the receiver lost, a device gone, and a signal not sent in
    // full are lines on the panel.
    void troubleIsSaid()
    {
        Desk desk;
        QVERIFY(desk.open(LIRC_CAN_REC_MODE2 | LIRC_CAN_SEND_PULSE));
        std::vector<quint32> lost = mode2Press({9000, 4500, 560});
        lost.insert(lost.end(), {mode2Overflow(), mode2Timeout(200000)});
        QVERIFY(desk.receive(lost));
        QCOMPARE(text(*desk.panel, "status"), QStringLiteral("The receiver lost data: the press was dropped."));

        desk.device->writeTakes = 3;
        QSignalSpy sent(desk.station.get(), &InfraredStation::signalSent);
        QVERIFY(runControlCommand(desk.core, {"emit", "00"}).ok);
        QVERIFY(sent.wait(5000));
        QCOMPARE(text(*desk.panel, "status"), QStringLiteral("/dev/lirc0: sent 3 of 67 values"));

        QSignalSpy changed(desk.station.get(), &InfraredStation::devicesChanged);
        desk.device->hangUp();
        QVERIFY(changed.wait(5000));
        QCOMPARE(text(*desk.panel, "infrared"),
                 QStringLiteral("Infrared receiver /dev/lirc0 has gone (No such "
                                "device)\nInfrared transmitter /dev/lirc0"));
    }

    // The picture of the panel with a received NEC press, through the same
    // station and panel urc-sim --ir-device puts together.
    void pictureOfAReceivedPress()
    {
        Desk desk;
        QVERIFY(
            desk.open(LIRC_CAN_REC_MODE2 | LIRC_CAN_SEND_PULSE | LIRC_CAN_MEASURE_CARRIER | LIRC_CAN_SET_SEND_CARRIER));
        desk.panel->placeOnScreen();
        QVERIFY(desk.receive(pressThenTimeout(necSignal(2), 38200)));
        QVERIFY(text(*desk.panel, "lastSignal").startsWith("seen by the receiver: NEC — address 0x04, command 0x08"));
        QVERIFY(QDir().mkpath(QStringLiteral(KT_SHOT_DIR)));
        const QString path = QStringLiteral(KT_SHOT_DIR "/panel-received-press.png");
        QVERIFY(desk.panel->grab().save(path));
        qInfo("picture: %s", qPrintable(path));

        // What `urc-sim ctl ir` answers then, once a key has gone out too.
        QSignalSpy sent(desk.station.get(), &InfraredStation::signalSent);
        QVERIFY(runControlCommand(desk.core, {"emit", "00", "--hold", "300"}).ok);
        QVERIFY(sent.wait(5000));
        const QString report = runControlCommand(desk.core, {"ir"}).text;
        QVERIFY(report.contains("signals sent: 1,"));
        QFile file(QStringLiteral(KT_SHOT_DIR "/ctl-ir.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(report.toUtf8() + '\n');
    }
};

QTEST_MAIN(TestIrDevicePanel)
#include "tst_irdevicepanel.moc"
