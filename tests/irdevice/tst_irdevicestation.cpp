// The virtual remote with kernel infrared devices beside it, scripted: a
// press becomes the capture the remote waits for, at its real timings; a
// press the receiver lost, or a receiver that goes away, gives none; what
// the remote emits goes out in writes the kernel takes; `ctl ir` tells it.

#include "capturesynth.h"
#include "codestorage.h"
#include "codetext.h"
#include "controlcommands.h"
#include "devicemap.h"
#include "fakeirdevice.h"
#include "infraredstation.h"
#include "necsignal.h"
#include "protocol.h"
#include "virtualremote.h"
#include "writeplan.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(std::vector<quint32>)

namespace {

const QString kRx = QStringLiteral("/dev/lirc0");
const QString kTx = QStringLiteral("/dev/lirc1");
constexpr irdevice::Features kReceiver = LIRC_CAN_REC_MODE2 | LIRC_CAN_SET_REC_TIMEOUT;
constexpr irdevice::Features kTransmitter = LIRC_CAN_SEND_PULSE | LIRC_CAN_SET_SEND_CARRIER;

std::vector<quint32> pressThenTimeout(const std::vector<int> &durations)
{
    std::vector<quint32> v = mode2Press(durations);
    v.push_back(mode2Timeout(200000));
    return v;
}

// Stores a protocol code on key record `index`, as learning would.
bool learn(VirtualRemote &remote, int index, const ircodec::Code &code)
{
    auto tables = devicemap::readTables(remote);
    const auto converted = splitConvertedText(
        QByteArray::fromStdString(ircodec::formatConvertedText(ircodec::convertedText(code))));
    return tables && converted && CodeStorage(remote, *tables).learnAt(index, *converted).succeeded();
}

struct Rig
{
    VirtualRemote core;
    FakeIrSystem system;
    std::shared_ptr<FakeIrState> rx;
    std::shared_ptr<FakeIrState> tx;
    std::unique_ptr<InfraredStation> station;

    // A receiver and a transmitter apart (either may be left out), or one
    // device for both when `oneDevice`.
    bool open(irdevice::Features rxFeatures, irdevice::Features txFeatures, bool oneDevice = false,
              int carrierHz = 38000)
    {
        InfraredOptions options;
        options.carrierHz = carrierHz;
        if (oneDevice) {
            rx = tx = system.addDevice(kRx, rxFeatures | txFeatures);
            options.receiverPath = options.transmitterPath = kRx;
        } else {
            if (rxFeatures) {
                rx = system.addDevice(kRx, rxFeatures);
                options.receiverPath = kRx;
            }
            if (txFeatures) {
                tx = system.addDevice(kTx, txFeatures);
                options.transmitterPath = kTx;
            }
        }
        QString error;
        station = InfraredStation::open(core, options, system, &error);
        if (!station)
            qWarning("%s", qPrintable(error));
        return bool(station);
    }
};

} // namespace

class TestIrDeviceStation : public QObject
{
    Q_OBJECT

private slots:
    // While the remote waits, a press is its capture, in the capture format
    // and buffer of a signal from the panel but at the press's own timings:
    // an NEC leader of 9000/4500 µs is E978 34BC, with no receiver skew.
    void pressBecomesCapture_data()
    {
        QTest::addColumn<uint>("features");
        QTest::addColumn<int>("givenCarrierHz");
        QTest::addColumn<std::vector<quint32>>("values");
        QTest::addColumn<QByteArray>("capture");
        const std::vector<int> nec = necSignal();
        QTest::newRow("NEC, carrier not measured")
            << uint(kReceiver) << 36000 << pressThenTimeout(nec) << renderExactCapture(36000, nec);
        std::vector<quint32> measured = mode2Press(nec);
        measured.insert(measured.end(), {mode2Frequency(37900), mode2Timeout(200000)});
        QTest::newRow("NEC, carrier measured")
            << uint(kReceiver | LIRC_CAN_MEASURE_CARRIER) << 36000 << measured << renderExactCapture(37900, nec);
        // A held key's repeats fill the capture up to the buffer's limit: a
        // frame of 67 words, a first repeat of 7 (a gap of four words, three
        // more) and further repeats of 12 (a gap of nine) leave room for 206
        // repeats in 2538 words.
        QTest::newRow("held past the buffer") << uint(kReceiver) << 38000 << pressThenTimeout(necSignal(230))
                                              << renderExactCapture(38000, necSignal(206));
    }

    void pressBecomesCapture()
    {
        QFETCH(uint, features);
        QFETCH(int, givenCarrierHz);
        QFETCH(std::vector<quint32>, values);
        QFETCH(QByteArray, capture);
        Rig rig;
        QVERIFY(rig.open(features, 0, false, givenCarrierHz));
        QSignalSpy seen(rig.station.get(), &InfraredStation::pressSeen);
        QVERIFY(rig.core.SetCodeCarrierWave());
        rig.rx->push(values);
        QVERIFY(seen.wait(5000));
        const auto taken = rig.core.collectNow(capturesynth::kCaptureChars);
        QVERIFY(taken);
        QCOMPARE(*taken, capture);
        QVERIFY(taken->startsWith("E97834BC"));
        QVERIFY(!rig.core.waitingForSignal());
    }

    // A press while the remote does not wait is only seen (the panel shows it).
    void pressNotWaitedFor()
    {
        Rig rig;
        QVERIFY(rig.open(kReceiver, 0));
        QSignalSpy seen(rig.station.get(), &InfraredStation::pressSeen);
        rig.rx->push(pressThenTimeout(necSignal()));
        QVERIFY(seen.wait(5000));
        const auto press = seen.first().first().value<SeenPress>();
        QVERIFY(!press.taken);
        QCOMPARE(press.durationsUs, necSignal());
        QCOMPARE(press.carrierHz, 38000);
        QVERIFY(!press.carrierMeasured);
        QVERIFY(!rig.core.hasCapture());
    }

    // The receiver lost data: that press is dropped, the remote still waits,
    // and the next press is the capture.
    void overflowDropsThePress()
    {
        Rig rig;
        QVERIFY(rig.open(kReceiver, 0));
        QSignalSpy seen(rig.station.get(), &InfraredStation::pressSeen);
        QSignalSpy dropped(rig.station.get(), &InfraredStation::pressDropped);
        QVERIFY(rig.core.SetCodeCarrierWave());
        std::vector<quint32> values = mode2Press({9000, 4500, 560, 560, 560});
        values.insert(values.end(),
                      {mode2Overflow(), mode2Pulse(560), mode2Space(1690), mode2Pulse(560), mode2Timeout(200000)});
        rig.rx->push(values);
        QVERIFY(dropped.wait(5000));
        QCOMPARE(seen.count(), 0);
        QVERIFY(rig.core.waitingForSignal());
        QVERIFY(!rig.core.hasCapture());
        rig.rx->push(pressThenTimeout(necSignal()));
        QVERIFY(seen.wait(5000));
        QVERIFY(seen.first().first().value<SeenPress>().taken);
        QCOMPARE(*rig.core.collectNow(capturesynth::kCaptureChars), renderExactCapture(38000, necSignal()));
    }

    // A receiver that goes away mid-press (a read fails with ENODEV, or the
    // device hangs up) is let go: the remote goes on serving, a capture it
    // waits for gets none, and `ctl ir` says the device has gone.
    void receiverGoes_data()
    {
        QTest::addColumn<bool>("hangUp");
        QTest::newRow("ENODEV mid-read") << false;
        QTest::newRow("hang-up") << true;
    }

    void receiverGoes()
    {
        QFETCH(bool, hangUp);
        Rig rig;
        QVERIFY(rig.open(kReceiver, 0));
        QSignalSpy changed(rig.station.get(), &InfraredStation::devicesChanged);
        QSignalSpy seen(rig.station.get(), &InfraredStation::pressSeen);
        QVERIFY(rig.core.SetCodeCarrierWave());
        rig.rx->push(mode2Press({9000, 4500, 560, 560, 560}));
        if (hangUp)
            rig.rx->hangUp();
        else
            rig.rx->failRead(ENODEV);
        QVERIFY(changed.wait(5000));
        QCOMPARE(seen.count(), 0);
        QVERIFY(!rig.core.hasCapture());
        QVERIFY(rig.core.waitingForSignal());
        QVERIFY(rig.core.link_state());
        QCOMPARE(runControlCommand(rig.core, {"ir"}).text.section('\n', 0, 0),
                 QStringLiteral("/dev/lirc0: receiver; gone: No such device"));
        QCOMPARE(rig.station->panelLine(), QStringLiteral("Infrared receiver /dev/lirc0 has gone (No such device)"));
        // Nothing more is read from it.
        rig.rx->push(pressThenTimeout(necSignal()));
        QVERIFY(!seen.wait(300));
    }

    // What the remote emits goes out through the transmitter: the carrier
    // first, then writes that keep the kernel's rules and together send the
    // emitted signal, cut only at frame gaps; it decodes to the key's code.
    void emittedKeySent_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("learnedProtocol"); // stored on key 05 first; -1: none
        QTest::addColumn<int>("carrierHz");
        QTest::addColumn<int>("writes");
        QTest::newRow("NEC press") << 0x00 << 0 << -1 << 38000 << 1;
        // The frame and four repeats fill 500 ms, then five repeats each write.
        QTest::newRow("NEC held 2 s") << 0x00 << 2000 << -1 << 38000 << 4;
        QTest::newRow("Sony held 1 s") << 0x20 << 1000 << -1 << 40000 << 3;
        QTest::newRow("RC5 learned, held") << 0x05 << 600 << int(ircodec::ProtocolId::Rc5) << 36000 << 2;
    }

    void emittedKeySent()
    {
        QFETCH(int, keyCode);
        QFETCH(int, holdMs);
        QFETCH(int, learnedProtocol);
        QFETCH(int, carrierHz);
        QFETCH(int, writes);
        Rig rig;
        QVERIFY(rig.open(0, kTransmitter | LIRC_CAN_SET_SEND_DUTY_CYCLE));
        if (learnedProtocol >= 0)
            QVERIFY(learn(rig.core, 5, {ircodec::ProtocolId(learnedProtocol), 0x05, 0x35}));
        QSignalSpy sent(rig.station.get(), &InfraredStation::signalSent);
        const ControlReply reply = runControlCommand(
            rig.core,
            {"emit", QStringLiteral("%1").arg(keyCode, 2, 16, QLatin1Char('0')), "--hold", QString::number(holdMs)});
        QVERIFY2(reply.ok, qPrintable(reply.text));
        QVERIFY(sent.wait(10000));
        QCOMPARE(int(sent.first().first().value<irdevice::SendResult>().kind), int(irdevice::SendResult::Kind::Sent));

        QStringList words = reply.text.split(' ');
        QCOMPARE(words.takeFirst().toInt(), carrierHz);
        std::vector<int> emitted;
        for (const QString &w : words)
            emitted.push_back(w.toInt());

        const QStringList calls = rig.tx->calls();
        QCOMPARE(calls.mid(0, 3),
                 (QStringList{"send mode 2", QStringLiteral("carrier %1").arg(carrierHz), "duty cycle 33"}));
        const auto sentWrites = rig.tx->writes();
        QCOMPARE(int(sentWrites.size()), writes);
        std::size_t at = 0;
        for (std::size_t i = 0; i < sentWrites.size(); ++i) {
            const std::vector<quint32> &w = sentWrites[i];
            QVERIFY(w.size() % 2 == 1 && w.size() <= std::size_t(irdevice::kMaxWriteValues));
            qint64 total = 0;
            for (std::size_t j = 0; j < w.size(); ++j) {
                QVERIFY(w[j] > 0 && !(w[j] & LIRC_MODE2_MASK));
                QCOMPARE(int(w[j]), emitted.at(at + j));
                total += w[j];
            }
            QVERIFY(total <= irdevice::kMaxWriteUs);
            at += w.size();
            if (i + 1 < sentWrites.size()) {
                QVERIFY2(emitted.at(at) >= irdevice::kFrameGapUs, "cut within a frame");
                ++at; // the gap waited out between the writes
            }
        }
        // Every duration went out but a trailing silence.
        QVERIFY(at == emitted.size() || (at + 1 == emitted.size() && at % 2 == 1));
        const auto key = ircodec::decodeProtocol(emitted);
        QVERIFY(key);
        const std::vector<int> first(sentWrites[0].begin(), sentWrites[0].end());
        QCOMPARE(ircodec::decodeProtocol(first), key);
        if (learnedProtocol >= 0)
            QCOMPARE(int(key->protocol), learnedProtocol);
    }

    // Without a transmitter `emit` answers as it always did and sends nothing.
    void emitWithReceiverOnly()
    {
        VirtualRemote plain;
        const QString expected = runControlCommand(plain, {"emit", "00"}).text;
        Rig rig;
        QVERIFY(rig.open(kReceiver, 0));
        QCOMPARE(runControlCommand(rig.core, {"emit", "00"}).text, expected);
        QVERIFY(rig.rx->writes().empty());
    }

    // A short write and a transmitter that goes away are said; after it has
    // gone nothing more is written, and the remote still emits.
    void sendingFails()
    {
        Rig rig;
        QVERIFY(rig.open(0, kTransmitter));
        QSignalSpy sent(rig.station.get(), &InfraredStation::signalSent);
        rig.tx->writeTakes = 40;
        QVERIFY(runControlCommand(rig.core, {"emit", "00"}).ok);
        QVERIFY(sent.wait(5000));
        QCOMPARE(sent.takeFirst().first().value<irdevice::SendResult>().message,
                 QStringLiteral("/dev/lirc1: sent 40 of 67 values"));
        QVERIFY(
            runControlCommand(rig.core, {"ir"}).text.endsWith("\n  last problem: /dev/lirc1: sent 40 of 67 values"));

        rig.tx->writeTakes = -1;
        rig.tx->writeError = ENODEV;
        QSignalSpy changed(rig.station.get(), &InfraredStation::devicesChanged);
        QVERIFY(runControlCommand(rig.core, {"emit", "00"}).ok);
        QVERIFY(changed.wait(5000));
        const int writesTried = rig.tx->calls().count(QStringLiteral("write 67"));
        QVERIFY(runControlCommand(rig.core, {"emit", "00"}).ok);
        QTest::qWait(200);
        QCOMPARE(rig.tx->calls().count(QStringLiteral("write 67")), writesTried);
        QCOMPARE(rig.station->panelLine(), QStringLiteral("Infrared transmitter /dev/lirc1 has gone (No such device)"));
    }

    // `urc-sim ctl ir`: the devices, what each can do, the carrier in use,
    // the presses seen and the signals sent.
    void report_data()
    {
        QTest::addColumn<bool>("receiver");
        QTest::addColumn<bool>("transmitter");
        QTest::addColumn<bool>("oneDevice");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << false << false << false
                              << "no infrared devices (start urc-sim with --ir-device, --ir-receiver or "
                                 "--ir-transmitter)";
        QTest::newRow("one device")
            << true << true << true
            << "/dev/lirc0: receiver and transmitter; can receive, send, set the carrier, measure the carrier, set the "
               "receive timeout\n"
               "  receiving: carrier measured by the device (38000 Hz where it measures none), receive timeout 200 ms\n"
               "  presses seen: 2, taken as captures: 1, dropped (the receiver lost data): 1\n"
               "  sending: at the carrier of each signal (last 38000 Hz)\n"
               "  signals sent: 1, cut short: 0, failed: 0";
        QTest::newRow("receiver apart") << true << false << false
                                        << "/dev/lirc0: receiver; can receive, set the receive timeout\n"
                                           "  receiving: carrier 38000 Hz as given (the device does not measure "
                                           "it), receive timeout 200 ms\n"
                                           "  presses seen: 2, taken as captures: 1, dropped (the receiver lost "
                                           "data): 1";
        QTest::newRow("transmitter apart") << false << true << false
                                           << "/dev/lirc1: transmitter; can send\n"
                                              "  sending: at the device's own carrier (it cannot set one)\n"
                                              "  signals sent: 1, cut short: 0, failed: 0";
    }

    void report()
    {
        QFETCH(bool, receiver);
        QFETCH(bool, transmitter);
        QFETCH(bool, oneDevice);
        QFETCH(QString, text);
        Rig rig;
        if (receiver || transmitter) {
            const irdevice::Features rx = receiver ? (oneDevice ? kReceiver | LIRC_CAN_MEASURE_CARRIER : kReceiver) : 0;
            const irdevice::Features tx = transmitter ? (oneDevice ? kTransmitter : LIRC_CAN_SEND_PULSE) : 0;
            QVERIFY(rig.open(rx, tx, oneDevice));
        }
        if (receiver) {
            QSignalSpy seen(rig.station.get(), &InfraredStation::pressSeen);
            QVERIFY(rig.core.SetCodeCarrierWave());
            rig.rx->push(pressThenTimeout(necSignal()));
            QVERIFY(seen.wait(5000));
            std::vector<quint32> lost = mode2Press({560, 560, 560});
            lost.insert(lost.end(), {mode2Overflow(), mode2Timeout(200000)});
            rig.rx->push(lost);
            rig.rx->push(pressThenTimeout({600, 600, 600}));
            QVERIFY(seen.wait(5000));
        }
        if (transmitter) {
            QSignalSpy sent(rig.station.get(), &InfraredStation::signalSent);
            QVERIFY(runControlCommand(rig.core, {"emit", "00"}).ok);
            QVERIFY(sent.wait(5000));
        }
        const ControlReply reply = runControlCommand(rig.core, {"ir"});
        QVERIFY(reply.ok);
        QCOMPARE(reply.text, text);
    }
};

QTEST_GUILESS_MAIN(TestIrDeviceStation)
#include "tst_irdevicestation.moc"
