// urc-sim and irtool with paths that are no infrared devices, as a user
// meets them on a machine without any; irtool record and send through a
// scripted device.

#include "codenotation.h"
#include "commandline.h"
#include "fakeirdevice.h"
#include "irdevicecommands.h"
#include "necsignal.h"
#include "protocol.h"
#include "urcsimprocess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Path of the built irtool program: KT_BIN_DIR is pasted into the literal at compile time, so the
// tests run the binary of this build, not one found on PATH.
QString irtool()
{
    return QStringLiteral(KT_BIN_DIR "/irtool");
}

// What a finished program left behind; exitCode stays -1 unless the program ran to a normal exit.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to 20 s. A program that has not finished by then gives a default Run (exitCode -1,
// empty output), and so does a crash, so neither can pass for the 0, 1 or 2 the tests expect.
Run runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Two signals for send: MUTE parsed as NEC with address 04 and command 08, and POWER raw at 40000
// Hz with five durations; sendFromFile expects exactly these to go out, and has no VOL+ to find.
const QByteArray kIrFile = "Filetype: IR signals file\nVersion: 1\n#\n"
                           "name: MUTE\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n#\n"
                           "name: POWER\ntype: raw\nfrequency: 40000\nduty_cycle: 0.33\ndata: 2400 600 1200 600 600\n";

// irtool with its device commands on `system`, in this process.
int irtoolOn(irdevice::System &system, const QStringList &args)
{
    // record and send are bound to `system`, so a FakeIrSystem stands in for /dev; usageStatus 2
    // is the status irtoolRefuses expects of the built irtool when an argument is missing.
    const cli::Command program{
        .name = QStringLiteral("irtool"), .commands = {recordCommand(system), sendCommand(system)}, .usageStatus = 2};
    return cli::run(program, args);
}

// Joins durations with single spaces, e.g. {2400, 600} gives "2400 600"; this is the form of a
// data: line and of a raw signal that decodes to no protocol.
QString durationsText(const std::vector<int> &d)
{
    QStringList words;
    for (int us : d)
        words << QString::number(us);
    return words.join(' ');
}

} // namespace

class TestIrDeviceProgram : public QObject
{
    Q_OBJECT

private slots:
    // Each path that cannot be used ends urc-sim at start with one line
    // naming it and the reason, and the exit status of its other start-up
    // failures; the remote never serves.
    void urcsimRefuses_data()
    {
        // "%1" is replaced in both args and err by the path of an empty plain file that
        // urcsimRefuses creates.
        QTest::addColumn<QStringList>("args"); // %1: a plain file
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("/dev/null") << QStringList{"--ir-device", "/dev/null"}
                                   << QByteArray("urc-sim: /dev/null: not an infrared device (it does not answer "
                                                 "LIRC_GET_FEATURES)\n");
        QTest::newRow("/dev/null as transmitter")
            << QStringList{"--ir-transmitter", "/dev/null"}
            << QByteArray("urc-sim: /dev/null: not an infrared device (it does not answer LIRC_GET_FEATURES)\n");
        QTest::newRow("missing receiver") << QStringList{"--ir-receiver", "/nonexistent/lirc0"}
                                          << QByteArray("urc-sim: /nonexistent/lirc0: no such file\n");
        QTest::newRow("plain file") << QStringList{"--ir-device", "%1"}
                                    << QByteArray("urc-sim: %1: not a character device, so not an infrared device\n");
        QTest::newRow("device and receiver")
            << QStringList{"--ir-device", "/dev/null", "--ir-receiver", "/dev/null"}
            << QByteArray("urc-sim: --ir-device names a device that receives and sends; give it alone, or "
                          "--ir-receiver and --ir-transmitter\n");
        // 38 lies below the 10000 Hz floor, so the carrier is refused though /dev/null would be
        // refused anyway.
        QTest::newRow("carrier out of range")
            << QStringList{"--ir-receiver", "/dev/null", "--ir-carrier", "38"}
            << QByteArray("urc-sim: carrier '38' is not a frequency in Hz from 10000 to 500000\n");
    }

    void urcsimRefuses()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, err);
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain");
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // replaceInStrings changes only the words holding "%1"; rows naming fixed paths pass
        // through as they are.
        args.replaceInStrings("%1", plain);
        const QString socket = dir.filePath("hlv718.sock");
        // The row's options come after the fixed ones, so each run has its own socket and memory
        // image in the temporary directory.
        const Run r = runProgram(UrcSimProcess::program(),
                                 QStringList{"--headless", "--socket", socket, "--memory", dir.filePath("memory.img")}
                                     + args);
        QCOMPARE(r.exitCode, 1);
        // The whole of stderr must be the one line, with the plain file's path put in where the
        // row says %1.
        QCOMPARE(r.err, err.replace("%1", plain.toUtf8()));
        QVERIFY(r.out.isEmpty());
        // No socket file means the remote never began to serve before it gave up.
        QVERIFY(!QFile::exists(socket));
    }

    // A remote without devices says so.
    void ctlIrWithoutDevices()
    {
        QTemporaryDir dir;
        UrcSimProcess sim(dir.path());
        QVERIFY(sim.start());
        // Without any --ir option the report is a single line and ctl still succeeds.
        const auto r = sim.ctl({"ir"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out,
                 QByteArray("no infrared devices (start urc-sim with --ir-device, --ir-receiver or "
                            "--ir-transmitter)\n"));
    }

    void irtoolRefuses_data()
    {
        // "%1" becomes the path of a .ir file holding kIrFile; "%1.out" names a file beside it
        // that must never appear.
        QTest::addColumn<QStringList>("args"); // %1: an .ir file
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("errStart");
        QTest::newRow("send through /dev/null")
            << QStringList{"send", "--ir-device", "/dev/null", "%1", "--signal", "MUTE"} << 1
            << QByteArray("irtool send: /dev/null: not an infrared device (it does not answer LIRC_GET_FEATURES)\n");
        QTest::newRow("record from a missing path")
            << QStringList{"record", "--ir-device", "/nonexistent/lirc0", "-o", "%1.out"} << 1
            << QByteArray("irtool record: /nonexistent/lirc0: no such file\n");
        // Rows with status 2 lack an argument; rows with status 1 reach the device and fail there.
        QTest::newRow("send without a signal") << QStringList{"send", "--ir-device", "/dev/null", "%1"} << 2
                                               << QByteArray("irtool send: --signal NAME is needed\n");
        QTest::newRow("send without a file") << QStringList{"send", "--ir-device", "/dev/null", "--signal", "MUTE"} << 2
                                             << QByteArray("irtool send: one .ir file is needed\n");
        QTest::newRow("record without output") << QStringList{"record", "--ir-device", "/dev/null"} << 2
                                               << QByteArray("irtool record: -o FILE.ir is needed\n");
        QTest::newRow("record no presses")
            << QStringList{"record", "--ir-device", "/dev/null", "--count", "0", "-o", "%1.out"} << 2
            << QByteArray("irtool record: count '0' is not a number from 1 to 1000\n");
    }

    void irtoolRefuses()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, errStart);
        QTemporaryDir dir;
        const QString ir = dir.filePath("codes.ir");
        QFile file(ir);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kIrFile);
        file.close();
        args.replaceInStrings("%1", ir);
        const Run r = runProgram(irtool(), args);
        QCOMPARE(r.exitCode, exitCode);
        // Only the start of stderr is compared, so a status-2 refusal may print more lines after
        // it.
        QVERIFY2(r.err.startsWith(errStart), r.err.constData());
        // A device failure is one line and nothing else.
        if (exitCode == 1)
            QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(!QFile::exists(ir + ".out"));
    }

    // Presses become raw signals named NAME_1, NAME_2, with the carrier the
    // receiver measured or the one given; a press the receiver lost is not
    // one of them.
    void recordWritesPresses()
    {
        QTemporaryDir dir;
        FakeIrSystem system;
        // MEASURE_CARRIER lets the first press carry its own carrier; the raw press later carries
        // none.
        auto device = system.addDevice("/dev/lirc0", LIRC_CAN_REC_MODE2 | LIRC_CAN_MEASURE_CARRIER);
        std::vector<quint32> values = mode2Press(necSignal());
        values.insert(values.end(), {mode2Frequency(37900), mode2Timeout(200000)});
        // A press the receiver lost: an overflow before its timeout, so record must skip it and
        // not count it.
        const std::vector<quint32> lost{mode2Pulse(9000), mode2Overflow(), mode2Timeout(200000)};
        values.insert(values.end(), lost.begin(), lost.end());
        // No frequency value follows this press, so it is written at the 36000 Hz given by
        // --ir-carrier.
        const auto raw = mode2Press({2400, 600, 1200, 600, 600});
        values.insert(values.end(), raw.begin(), raw.end());
        values.push_back(mode2Timeout(200000));
        device->push(values);
        const QString out = dir.filePath("tv.ir");
        // --count 2 takes the NEC press and the raw press; the lost press between them does not
        // count toward the two.
        QCOMPARE(irtoolOn(system,
                          {"record", "--ir-device", "/dev/lirc0", "--count", "2", "--name", "TV", "--ir-carrier",
                           "36000", "-o", out}),
                 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Recorded presses are raw signals with duty_cycle 0.330000 and "# " separators, named TV_
        // plus the press number.
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("Filetype: IR signals file\nVersion: 1\n"
                                "# \nname: TV_1\ntype: raw\nfrequency: 37900\nduty_cycle: 0.330000\ndata: %1\n"
                                "# \nname: TV_2\ntype: raw\nfrequency: 36000\nduty_cycle: 0.330000\ndata: %2\n")
                     .arg(durationsText(necSignal()), "2400 600 1200 600 600"));
    }

    // A receiver that goes away ends the recording: nothing is written.
    void recordDeviceGone()
    {
        QTemporaryDir dir;
        FakeIrSystem system;
        auto device = system.addDevice("/dev/lirc0", LIRC_CAN_REC_MODE2);
        // Half a press, then the read fails: record ends with status 1 before anything is written.
        device->push(mode2Press({9000, 4500, 560}));
        device->failRead(ENODEV);
        const QString out = dir.filePath("tv.ir");
        QCOMPARE(irtoolOn(system, {"record", "--ir-device", "/dev/lirc0", "-o", out}), 1);
        QVERIFY(!QFile::exists(out));
    }

    // A parsed signal goes out as the codec renders it, a raw one as it is,
    // each at its carrier; a short write fails.
    void sendFromFile_data()
    {
        QTest::addColumn<QString>("name");
        // -1 leaves the write whole, as sendingFails uses it; 10 lets the device take only ten
        // values.
        QTest::addColumn<qsizetype>("writeTakes");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<QString>("decoded"); // of what was written
        QTest::newRow("parsed NEC") << "MUTE" << qsizetype(-1) << 0 << "carrier 38000"
                                    << "NEC — address 0x04, command 0x08";
        QTest::newRow("raw") << "POWER" << qsizetype(-1) << 0 << "carrier 40000"
                             << "2400 600 1200 600 600";
        // The carrier is set and the write tried, but fewer values go out than asked, so status is
        // 1; decoded is empty because no full signal was written.
        QTest::newRow("short write") << "MUTE" << qsizetype(10) << 1 << "carrier 38000" << QString();
        // A name missing from the file leaves only send mode set: carrier is empty, so the test
        // expects no carrier call and no write.
        QTest::newRow("no such signal") << "VOL+" << qsizetype(-1) << 1 << QString() << QString();
    }

    void sendFromFile()
    {
        QFETCH(QString, name);
        QFETCH(qsizetype, writeTakes);
        QFETCH(int, exitCode);
        QFETCH(QString, carrier);
        QFETCH(QString, decoded);
        QTemporaryDir dir;
        const QString ir = dir.filePath("codes.ir");
        QFile file(ir);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kIrFile);
        file.close();
        FakeIrSystem system;
        // SET_SEND_CARRIER makes send set each signal's carrier, which shows up as the second
        // call.
        auto device = system.addDevice("/dev/lirc1", LIRC_CAN_SEND_PULSE | LIRC_CAN_SET_SEND_CARRIER);
        device->writeTakes = writeTakes;
        QCOMPARE(irtoolOn(system, {"send", "--ir-device", "/dev/lirc1", ir, "--signal", name}), exitCode);
        const QStringList calls = device->calls();
        if (carrier.isEmpty()) {
            QCOMPARE(calls, QStringList{"send mode 2"});
            return;
        }
        // The calls run send mode, carrier, then write, so the carrier line sits at index 1 and
        // the write at index 2.
        QCOMPARE(calls.value(1), carrier);
        QVERIFY(calls.value(2).startsWith("write "));
        if (decoded.isEmpty())
            return;
        const auto writes = device->writes();
        QCOMPARE(writes.size(), std::size_t(1));
        // The device keeps quint32 values; the decoder takes ints.
        const std::vector<int> sent(writes[0].begin(), writes[0].end());
        const auto code = ircodec::decodeProtocol(sent);
        // A written signal that decodes is compared by its protocol text, e.g. MUTE; one that does
        // not, e.g. POWER, is compared by its raw durations.
        QCOMPARE(code ? codenotation::protocolText(*code) : durationsText(sent), decoded);
    }
};

// No widgets are built here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestIrDeviceProgram)
#include "tst_irdeviceprogram.moc"
