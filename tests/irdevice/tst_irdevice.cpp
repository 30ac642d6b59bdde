/*
 * Tests the infrared device layer: which paths openDevice refuses and with what text, which
 * settings it applies for receiving, how PressCutter turns a stream of MODE2 values into press
 * events, how planWrites splits a signal into writes within the kernel's limits, and how
 * sendSignal and Transmitter send. Real paths are used only where the refusal can be shown on any
 * machine. Everything else runs against FakeIrSystem, whose device state records each call as a
 * line of text and lets a test choose the error or answer of each step. The helpers write events
 * and planned writes back out as text or durations, so one comparison checks a whole result.
 */
#include "deviceopen.h"
#include "fakeirdevice.h"
#include "necsignal.h"
#include "presscutter.h"
#include "transmitter.h"
#include "writeplan.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

Q_DECLARE_METATYPE(std::vector<quint32>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// LIRC feature bits from the Linux LIRC interface: a raw MODE2 receiver and a PULSE transmitter.
constexpr irdevice::Features kReceives = LIRC_CAN_REC_MODE2;
constexpr irdevice::Features kSends = LIRC_CAN_SEND_PULSE;

// A press's events written out: "press 9000 4500 560 @38000", "dropped".
QStringList written(const std::vector<irdevice::PressEvent> &events)
{
    // Gives one line per event, in the same form pressLine builds. Because of that, the expected
    // lists can be made from plain durations.
    QStringList out;
    for (const irdevice::PressEvent &e : events) {
        // A dropped press has no durations to show, so its line is just the word.
        if (e.kind == irdevice::PressEvent::Kind::Dropped) {
            out << QStringLiteral("dropped");
            continue;
        }
        QStringList words{QStringLiteral("press")};
        for (int us : e.press.durationsUs)
            words << QString::number(us);
        // A carrier of 0 means none was reported, and no "@" word is written.
        if (e.press.carrierHz)
            words << QStringLiteral("@%1").arg(e.press.carrierHz);
        if (e.press.cut)
            words << QStringLiteral("cut");
        out << words.join(QLatin1Char(' '));
    }
    return out;
}

// Has no "cut" word, so it only stands for presses that were kept whole.
QString pressLine(const std::vector<int> &durations, int carrierHz = 0)
{
    QStringList words{QStringLiteral("press")};
    for (int us : durations)
        words << QString::number(us);
    if (carrierHz)
        words << QStringLiteral("@%1").arg(carrierHz);
    return words.join(QLatin1Char(' '));
}

// The kernel's rules for one write in PULSE mode; empty when it keeps them.
QString brokenRule(const std::vector<quint32> &values)
{
    // Checks run in this order and the first broken rule is returned. An empty write counts as
    // even, so {} gives "an even count of 0 values" and {560, 560} gives "an even count of 2
    // values".
    if (values.empty() || values.size() % 2 == 0)
        return QStringLiteral("an even count of %1 values").arg(values.size());
    if (values.size() > std::size_t(irdevice::kMaxWriteValues))
        return QStringLiteral("%1 values").arg(values.size());
    qint64 total = 0;
    for (quint32 v : values) {
        if (v == 0)
            return QStringLiteral("a zero value");
        // Values carrying MODE2 type bits are not plain durations for a PULSE write.
        if (v & LIRC_MODE2_MASK)
            return QStringLiteral("type bits in %1").arg(v, 0, 16);
        // Summed in qint64 so that up to kMaxWriteValues 32-bit values cannot overflow before the
        // limit is checked.
        total += v;
    }
    if (total > irdevice::kMaxWriteUs)
        return QStringLiteral("%1 µs in one write").arg(total);
    return {};
}

// The signal the writes send, their waits as the spaces between them.
std::vector<int> reassembled(const std::vector<irdevice::Write> &writes)
{
    // For writes [560 560 560] with wait 40000 and then [560], this gives 560 560 560 40000 560.
    // The last write's wait is left out, since it follows the signal.
    std::vector<int> d;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        d.insert(d.end(), writes[i].values.begin(), writes[i].values.end());
        if (i + 1 < writes.size())
            d.push_back(writes[i].waitUs);
    }
    return d;
}

// NEC held: the frame and `repeats` repeat frames 108 ms apart, with the
// silence after the last one.
std::vector<int> heldNec(int repeats)
{
    // Adds 108000 − 11810 = 96190 µs after the last repeat frame.
    std::vector<int> d = necSignal(repeats);
    d.push_back(108000 - 11810);
    return d;
}

} // namespace

class TestIrDevice : public QObject
{
    Q_OBJECT

private slots:
    // Paths on this machine: none of them is an infrared device.
    void realPathsRefused_data()
    {
        // "%1" in the line column is filled with the full path that was tried.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("use");
        QTest::addColumn<QString>("line"); // %1: the path
        QTest::newRow("missing") << "absent/lirc0" << int(irdevice::Use::Receive) << "%1: no such file";
        QTest::newRow("plain file") << "plain" << int(irdevice::Use::Send)
                                    << "%1: not a character device, so not an infrared device";
        QTest::newRow("folder") << "." << int(irdevice::Use::Receive)
                                << "%1: not a character device, so not an infrared device";
        QTest::newRow("/dev/null, receiving") << "/dev/null" << int(irdevice::Use::Receive)
                                              << "%1: not an infrared device (it does not answer LIRC_GET_FEATURES)";
        QTest::newRow("/dev/null, sending") << "/dev/null" << int(irdevice::Use::Send)
                                            << "%1: not an infrared device (it does not answer LIRC_GET_FEATURES)";
    }

    void realPathsRefused()
    {
        QFETCH(QString, path);
        QFETCH(int, use);
        QFETCH(QString, line);
        // Every row gets a new temporary directory holding an empty "plain" file. "." is then that
        // directory itself, and "absent/lirc0" lies under it without existing.
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // /dev/null is used as it stands: it is a character device that fails the
        // LIRC_GET_FEATURES ioctl.
        const QString full = path.startsWith(QLatin1Char('/')) ? path : dir.filePath(path);
        QString error;
        QVERIFY(!irdevice::openDevice(irdevice::fileSystem(), full, irdevice::Use(use), &error));
        QCOMPARE(error, line.arg(full));
    }

    // What the system answers that this machine cannot show: a device of
    // another group, one that refuses to tell, one without the receiver or
    // transmitter asked for, one that refuses its mode.
    void scriptedPathsRefused_data()
    {
        // Each row fails one step, and the open goes no further. The steps are stat, open, the
        // features query, the feature bits the use needs, and the mode setting.
        QTest::addColumn<int>("statError");
        QTest::addColumn<int>("openError");
        QTest::addColumn<int>("featuresError");
        QTest::addColumn<uint>("features");
        QTest::addColumn<int>("use");
        QTest::addColumn<int>("modeError");
        QTest::addColumn<QString>("line");
        const auto rx = int(irdevice::Use::Receive);
        const auto tx = int(irdevice::Use::Send);
        const uint both = kReceives | kSends;
        // EACCES and EPERM both give the permission text naming the device's group.
        QTest::newRow("permission denied")
            << 0 << EACCES << 0 << both << rx << 0
            << "/dev/lirc0: permission denied: the device belongs to the group 'root', and the user must be a member "
               "of it (sudo usermod -aG root $USER, then log in again)";
        QTest::newRow("not permitted") << 0 << EPERM << 0 << both << tx << 0
                                       << "/dev/lirc0: permission denied: the device belongs to the group 'root', "
                                          "and the user must be a member of it (sudo usermod -aG root $USER, then "
                                          "log in again)";
        QTest::newRow("busy") << 0 << EBUSY << 0 << both << rx << 0
                              << "/dev/lirc0: cannot be opened: Device or resource busy";
        QTest::newRow("stat fails") << EIO << 0 << 0 << both << rx << 0
                                    << "/dev/lirc0: cannot be looked at: Input/output error";
        // EINVAL from the features query is read as "not an infrared device", while any other
        // error is reported as such.
        QTest::newRow("no ioctl, EINVAL")
            << 0 << 0 << EINVAL << both << rx << 0
            << "/dev/lirc0: not an infrared device (it does not answer LIRC_GET_FEATURES)";
        QTest::newRow("features fail") << 0 << 0 << EIO << both << tx << 0
                                       << "/dev/lirc0: cannot tell what it can do: Input/output error";
        QTest::newRow("cannot receive") << 0 << 0 << 0 << uint(kSends) << rx << 0
                                        << "/dev/lirc0: cannot receive: the device has no raw (MODE2) receiver";
        QTest::newRow("cannot send") << 0 << 0 << 0 << uint(kReceives) << tx << 0
                                     << "/dev/lirc0: cannot send: the device has no raw (PULSE) transmitter";
        // The mode error is set for both modes, so the requested use decides which setting fails
        // and which text is shown.
        QTest::newRow("receive mode refused")
            << 0 << 0 << 0 << both << rx << EINVAL << "/dev/lirc0: refuses to receive raw values: Invalid argument";
        QTest::newRow("send mode refused")
            << 0 << 0 << 0 << both << tx << EIO << "/dev/lirc0: refuses to send raw values: Input/output error";
    }

    void scriptedPathsRefused()
    {
        QFETCH(int, statError);
        QFETCH(int, openError);
        QFETCH(int, featuresError);
        QFETCH(uint, features);
        QFETCH(int, use);
        QFETCH(int, modeError);
        QFETCH(QString, line);
        FakeIrSystem system;
        FakeIrSystem::Path path;
        path.statError = statError;
        path.openError = openError;
        path.state->featuresError = featuresError;
        path.state->features = features;
        // settingErrors is keyed by setting, so each fake setting call can fail on its own.
        path.state->settingErrors[irdevice::Setting::ReceiveMode] = modeError;
        path.state->settingErrors[irdevice::Setting::SendMode] = modeError;
        system.addPath(QStringLiteral("/dev/lirc0"), path);
        QString error;
        QVERIFY(!irdevice::openDevice(system, QStringLiteral("/dev/lirc0"), irdevice::Use(use), &error));
        QCOMPARE(error, line);
    }

    // Receiving is set up as far as the device goes: MODE2 (a kernel that
    // answers ENOTTY to it receives MODE2 anyway), timeout reports (whose
    // failure is no error), a timeout below the gap a capture holds within
    // the device's range, and carrier reports.
    void receivingSetUp_data()
    {
        QTest::addColumn<uint>("features");
        QTest::addColumn<quint32>("maxTimeoutUs");
        QTest::addColumn<int>("modeError");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("timeoutUs");
        QTest::addColumn<bool>("measures");
        const uint timeout = LIRC_CAN_SET_REC_TIMEOUT;
        const uint measure = LIRC_CAN_MEASURE_CARRIER;
        // Without LIRC_CAN_SET_REC_TIMEOUT no timeout is set and timeoutUs stays 0. With it,
        // 200000 µs is asked for, unless the device's longest timeout, such as 125000 µs, is
        // shorter.
        QTest::newRow("bare receiver") << uint(kReceives) << quint32(1'000'000) << 0
                                       << QStringList{"receive mode 4", "timeout reports 1"} << 0 << false;
        QTest::newRow("timeout and carrier")
            << (kReceives | timeout | measure) << quint32(1'000'000) << 0
            << QStringList{"receive mode 4", "timeout reports 1", "receive timeout 200000", "measure carrier 1"}
            << 200000 << true;
        QTest::newRow("short longest timeout")
            << (kReceives | timeout) << quint32(125'000) << 0
            << QStringList{"receive mode 4", "timeout reports 1", "receive timeout 125000"} << 125000 << false;
        // ENOTTY to the receive mode still opens the device, and the recorded calls are the same
        // as in the bare receiver row.
        QTest::newRow("mode answered ENOTTY") << uint(kReceives) << quint32(1'000'000) << ENOTTY
                                              << QStringList{"receive mode 4", "timeout reports 1"} << 0 << false;
    }

    void receivingSetUp()
    {
        QFETCH(uint, features);
        QFETCH(quint32, maxTimeoutUs);
        QFETCH(int, modeError);
        QFETCH(QStringList, calls);
        QFETCH(int, timeoutUs);
        QFETCH(bool, measures);
        FakeIrSystem system;
        auto state = system.addDevice(QStringLiteral("/dev/lirc0"), features);
        state->maxTimeoutUs = maxTimeoutUs;
        state->settingErrors[irdevice::Setting::ReceiveMode] = modeError;
        // Every row fails the timeout reports setting, so each one also shows that this failure
        // does not stop the open.
        state->settingErrors[irdevice::Setting::TimeoutReports] = EINVAL; // a kernel since 5.17
        QString error;
        const auto d = irdevice::openDevice(system, QStringLiteral("/dev/lirc0"), irdevice::Use::Receive, &error);
        QVERIFY2(d, qPrintable(error));
        // calls() also fixes the order: mode, then timeout reports, then timeout, then carrier
        // measuring.
        QCOMPARE(state->calls(), calls);
        QCOMPARE(d->timeoutUs, timeoutUs);
        QCOMPARE(d->measuresCarrier, measures);
        QCOMPARE(d->features, irdevice::Features(features));
    }

    void pressCutter_data()
    {
        QTest::addColumn<std::vector<quint32>>("values");
        QTest::addColumn<QStringList>("events");
        const std::vector<int> nec = necSignal();
        const QString necLine = pressLine(nec);

        // mode2Press gives the values of a press, and the timeout after it is what ends the press.
        std::vector<quint32> v = mode2Press(nec);
        v.push_back(mode2Timeout(200000));
        QTest::newRow("NEC press, timeout") << v << QStringList{necLine};

        v = mode2Press(nec);
        v.push_back(mode2Frequency(37900));
        v.push_back(mode2Timeout(200000));
        // A frequency report right after the press's values gives the press its carrier.
        QTest::newRow("frequency report") << v << QStringList{pressLine(nec, 37900)};

        v = mode2Press(nec);
        v.insert(v.end(), {mode2Timeout(200000), mode2Frequency(38100)});
        // A frequency reported just after the timeout still belongs to the press it ends.
        QTest::newRow("frequency right after the timeout") << v << QStringList{pressLine(nec, 38100)};

        v = mode2Press(nec);
        v.insert(v.end(), {mode2Timeout(200000), mode2Space(50000), mode2Frequency(38100)});
        // Once a later space has come, a frequency report no longer reaches back to the finished
        // press.
        QTest::newRow("frequency after a later space") << v << QStringList{necLine};

        v = mode2Press({9000, 4500, 560, 560, 560});
        v.push_back(mode2Overflow());
        v.insert(v.end(), {mode2Pulse(560), mode2Space(1690), mode2Pulse(560), mode2Timeout(200000)});
        const auto second = mode2Press(nec);
        v.insert(v.end(), second.begin(), second.end());
        v.push_back(mode2Timeout(200000));
        // The overflow drops the press it interrupts, together with the values up to the next
        // timeout, and the NEC press after them comes through whole.
        QTest::newRow("overflow in the middle") << v << QStringList{"dropped", necLine};

        v = mode2Press(nec);
        v.push_back(mode2Space(250000));
        v.insert(v.end(), {mode2Pulse(600), mode2Space(600), mode2Pulse(600), mode2Timeout(125000)});
        // A 250000 µs space ends the first press without a timeout. The second press ends on its
        // timeout.
        QTest::newRow("long space ends a press") << v << QStringList{necLine, "press 600 600 600"};

        v = {mode2Space(3000), mode2Space(4000), mode2Pulse(400), mode2Pulse(200),     mode2Space(300),
             mode2Space(300),  mode2Pulse(500),  mode2Space(900), mode2Timeout(125000)};
        // Leading spaces are skipped and values of the same kind are added together: 400 + 200 =
        // 600, 300 + 300 = 600, then 500. The 900 µs space after the last mark is not part of the
        // press.
        QTest::newRow("leading spaces, kinds repeated") << v << QStringList{"press 600 600 500"};

        // A timeout with no mark before it makes no press.
        QTest::newRow("timeout alone") << std::vector<quint32>{mode2Space(100), mode2Timeout(125000)} << QStringList{};

        v = mode2Press(nec);
        // With no timeout yet, the press stays open and feed reports nothing.
        QTest::newRow("press under way") << v << QStringList{};

        // A held key: the repeats' gaps stay inside the press.
        v = mode2Press(necSignal(3));
        // The gaps between NEC repeats are shorter than kPressGapUs, so the whole held key becomes
        // one press.
        v.push_back(mode2Timeout(200000));
        QTest::newRow("held NEC") << v << QStringList{pressLine(necSignal(3))};
    }

    void pressCutter()
    {
        QFETCH(std::vector<quint32>, values);
        QFETCH(QStringList, events);
        irdevice::PressCutter cutter(irdevice::kPressGapUs);
        QCOMPARE(written(cutter.feed(values)), events);
    }

    // The values may come in any batches: a press is the same.
    void pressCutterBatches()
    {
        // Both cutters get the same values. Only the batching differs: one takes all at once, the
        // other one value at a time.
        std::vector<quint32> values = mode2Press(necSignal(1));
        values.insert(values.end(), {mode2Frequency(36000), mode2Timeout(200000)});
        irdevice::PressCutter whole(irdevice::kPressGapUs);
        const QStringList expected = written(whole.feed(values));
        QCOMPARE(expected.size(), 1);
        irdevice::PressCutter oneByOne(irdevice::kPressGapUs);
        QStringList seen;
        for (quint32 v : values)
            seen << written(oneByOne.feed(std::span<const quint32>(&v, 1)));
        QCOMPARE(seen, expected);
    }

    // A press longer than kept is cut, still ending on a mark; a press the
    // device does not end is ended by finish().
    void pressCutterLimits()
    {
        irdevice::PressCutter cutter(irdevice::kPressGapUs);
        // Starts on a space, which is skipped, then alternates 600 µs marks and 500 µs spaces for
        // 11 more durations than a press may keep.
        std::vector<quint32> values{mode2Space(1000)};
        for (std::size_t i = 0; i < irdevice::kMaxPressDurations + 11; ++i)
            values.push_back(i % 2 ? mode2Space(500) : mode2Pulse(600));
        // No timeout ever comes, so feed returns nothing and the press is still under way.
        QVERIFY(cutter.feed(values).empty());
        QVERIFY(cutter.underWay());
        const auto end = cutter.finish();
        QVERIFY(end && end->kind == irdevice::PressEvent::Kind::Press);
        QVERIFY(end->press.cut);
        // Kept to kMaxPressDurations − 1 durations, an odd count, so the press ends on a 600 µs
        // mark instead of a space.
        QCOMPARE(end->press.durationsUs.size(), irdevice::kMaxPressDurations - 1);
        QCOMPARE(end->press.durationsUs.back(), 600);
        QVERIFY(!cutter.underWay());
        // finish() clears the press, so a second call has nothing left to end.
        QVERIFY(!cutter.finish());
    }

    // Every write keeps the kernel's rules, and the writes with their waits
    // send the signal itself, cut only where it must be.
    void writePlan_data()
    {
        QTest::addColumn<std::vector<int>>("signal");
        // A signal loses its trailing space as it goes out, because the last wait takes its place.
        QTest::addColumn<std::vector<int>>("sent"); // the signal as it goes out
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("lastWaitUs");

        const std::vector<int> nec = necSignal();
        QTest::newRow("NEC press") << nec << nec << 1 << irdevice::kSignalGapUs;
        // Four frames fit in 500 ms; the wait after each write is a frame gap.
        const std::vector<int> held = heldNec(12);
        // heldNec(12) lasts about 1.4 s and goes out in 3 writes. Its trailing 96190 µs space is
        // dropped from what is sent.
        std::vector<int> heldSent(held.begin(), held.end() - 1);
        QTest::newRow("NEC held 1.4 s") << held << heldSent << 3 << irdevice::kSignalGapUs;

        std::vector<int> many;
        // 1500 mark–space pairs plus a last mark make 3001 values. Every 50th space is 900 µs,
        // which is still no frame gap, so the split falls only where the value limit forces it.
        for (int i = 0; i < 1500; ++i)
            many.insert(many.end(), {300, i % 50 == 49 ? 900 : 300});
        many.push_back(300);
        QTest::newRow("3001 values, no frame gap") << many << many << 3 << irdevice::kSignalGapUs;

        // A zero joins the durations on either side of it: marks 500 + 0 + 500 give 1000 and 400 +
        // 0 + 0 give 400. The leading zero mark and its 700 µs space are dropped, as is the
        // trailing 800 µs space.
        QTest::newRow("zeros join their neighbours") << std::vector<int>{0, 700, 500, 0, 500, 600, 400, 0, 0, 800}
                                                     << std::vector<int>{1000, 600, 400} << 1 << irdevice::kSignalGapUs;
        // A trailing space of 300000 µs becomes the last wait itself, while the trailing 800 µs
        // space above leaves it at kSignalGapUs.
        QTest::newRow("trailing space longer than the gap")
            << std::vector<int>{560, 560, 560, 300000} << std::vector<int>{560, 560, 560} << 1 << 300000;
        // The 700000 µs mark is shortened to kMaxWriteUs, and what follows goes in a second write.
        QTest::newRow("mark past 500 ms")
            << std::vector<int>{700000, 1000, 600} << std::vector<int>{irdevice::kMaxWriteUs, 1000, 600} << 2
            << irdevice::kSignalGapUs;
        // An empty signal plans no writes, so there is no last wait to check.
        QTest::newRow("nothing") << std::vector<int>{} << std::vector<int>{} << 0 << 0;
    }

    void writePlan()
    {
        QFETCH(std::vector<int>, signal);
        QFETCH(std::vector<int>, sent);
        QFETCH(int, writes);
        QFETCH(int, lastWaitUs);
        const std::vector<irdevice::Write> plan = irdevice::planWrites(signal);
        for (const irdevice::Write &w : plan)
            QVERIFY2(brokenRule(w.values).isEmpty(), qPrintable(brokenRule(w.values)));
        QCOMPARE(reassembled(plan), sent);
        QCOMPARE(int(plan.size()), writes);
        if (!plan.empty())
            QCOMPARE(plan.back().waitUs, lastWaitUs);
        // Where the signal has frame gaps, writes end at them.
        bool frameGaps = false;
        // Spaces sit at the odd indices of the sent signal, and any one of kFrameGapUs or more
        // marks a frame gap.
        for (std::size_t i = 1; i < sent.size(); i += 2)
            frameGaps = frameGaps || sent[i] >= irdevice::kFrameGapUs;
        // When the signal has frame gaps, each wait between two writes must be one of them. A
        // write may not end inside a frame.
        for (std::size_t i = 0; frameGaps && i + 1 < plan.size(); ++i)
            QVERIFY2(plan[i].waitUs >= irdevice::kFrameGapUs, qPrintable(QString::number(i)));
    }

    // The carrier and duty cycle go first, where the device sets them; a
    // short write, a refused one and a device gone say so, naming it.
    void sendSignal_data()
    {
        QTest::addColumn<uint>("features");
        QTest::addColumn<int>("carrierHz");
        // A writeTakes of −1 goes with every row that expects a full send. A positive count stands
        // for a write that takes only that many values.
        QTest::addColumn<qsizetype>("writeTakes");
        QTest::addColumn<int>("writeError");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const uint carrier = LIRC_CAN_SET_SEND_CARRIER;
        const uint duty = LIRC_CAN_SET_SEND_DUTY_CYCLE;
        const int sent = int(irdevice::SendResult::Kind::Sent);
        // Carrier and duty cycle are set before the write, and only when the device has the
        // matching feature bit.
        QTest::newRow("carrier and duty cycle")
            << (kSends | carrier | duty) << 36000 << qsizetype(-1) << 0
            << QStringList{"carrier 36000", "duty cycle 33", "write 67"} << sent << QString();
        QTest::newRow("carrier only") << (kSends | carrier) << 38000 << qsizetype(-1) << 0
                                      << QStringList{"carrier 38000", "write 67"} << sent << QString();
        QTest::newRow("fixed carrier") << uint(kSends) << 38000 << qsizetype(-1) << 0 << QStringList{"write 67"} << sent
                                       << QString();
        // A carrier of 0 Hz asks for none, so nothing is set even though the device could.
        QTest::newRow("no carrier") << (kSends | carrier) << 0 << qsizetype(-1) << 0 << QStringList{"write 67"} << sent
                                    << QString();
        QTest::newRow("short write") << (kSends | carrier) << 38000 << qsizetype(12) << 0
                                     << QStringList{"carrier 38000", "write 67"}
                                     << int(irdevice::SendResult::Kind::Short)
                                     << QStringLiteral("/dev/lirc1: sent 12 of 67 values");
        QTest::newRow("write refused") << uint(kSends) << 38000 << qsizetype(-1) << EINVAL << QStringList{"write 67"}
                                       << int(irdevice::SendResult::Kind::Failed)
                                       << QStringLiteral("/dev/lirc1: cannot send: Invalid argument");
        // ENODEV is told apart as the device having gone; other write errors give Failed.
        QTest::newRow("device gone") << uint(kSends) << 38000 << qsizetype(-1) << ENODEV << QStringList{"write 67"}
                                     << int(irdevice::SendResult::Kind::Gone)
                                     << QStringLiteral("/dev/lirc1: the device has gone: No such device");
    }

    void sendSignal()
    {
        QFETCH(uint, features);
        QFETCH(int, carrierHz);
        QFETCH(qsizetype, writeTakes);
        QFETCH(int, writeError);
        QFETCH(QStringList, calls);
        QFETCH(int, kind);
        QFETCH(QString, message);
        FakeIrSystem system;
        auto state = system.addDevice(QStringLiteral("/dev/lirc1"), features);
        state->writeTakes = writeTakes;
        state->writeError = writeError;
        QString error;
        auto d = irdevice::openDevice(system, QStringLiteral("/dev/lirc1"), irdevice::Use::Send, &error);
        QVERIFY2(d, qPrintable(error));
        // calls()[0] is the send mode set by openDevice, so the comparison below skips it with
        // mid(1).
        QCOMPARE(state->calls(), QStringList{"send mode 2"});
        std::vector<int> waits;
        // The wait callback records each requested wait and returns true so the send carries on.
        const irdevice::SendResult r = irdevice::sendSignal(*d, carrierHz, necSignal(), [&](int us) {
            waits.push_back(us);
            return true;
        });
        QCOMPARE(state->calls().mid(1), calls);
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(r.message, message);
        if (r.kind == irdevice::SendResult::Kind::Sent) {
            // A single NEC write gets a single wait, the kSignalGapUs after the signal.
            QCOMPARE(waits, std::vector<int>{irdevice::kSignalGapUs});
            const auto writes = state->writes();
            QCOMPARE(writes.size(), std::size_t(1));
            QCOMPARE(std::vector<int>(writes[0].begin(), writes[0].end()), necSignal());
        }
    }

    // The transmitter sends on its own thread, one signal after another,
    // and says how each went.
    void transmitterQueues()
    {
        FakeIrSystem system;
        auto state = system.addDevice(QStringLiteral("/dev/lirc1"), kSends | LIRC_CAN_SET_SEND_CARRIER);
        QString error;
        auto d = irdevice::openDevice(system, QStringLiteral("/dev/lirc1"), irdevice::Use::Send, &error);
        QVERIFY2(d, qPrintable(error));
        std::mutex mutex;
        std::vector<irdevice::SendResult> results;
        {
            // The result callback runs on the transmitter's thread, so results is only touched
            // under the mutex.
            irdevice::Transmitter tx(std::move(*d), [&](const irdevice::SendResult &r) {
                std::lock_guard lock(mutex);
                results.push_back(r);
            });
            tx.send(38000, necSignal());
            tx.send(40000, {2400, 600, 1200});
            // Polls until both results are in, for up to 5000 ms.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    std::lock_guard lock(mutex);
                    return results.size() == 2;
                }(),
                5000);
        }
        // The block ends before this check, so the transmitter has been destroyed. The carrier is
        // set again for each signal, in the order the signals were queued.
        QCOMPARE(state->calls(), (QStringList{"send mode 2", "carrier 38000", "write 67", "carrier 40000", "write 3"}));
        for (const auto &r : results)
            QCOMPARE(int(r.kind), int(irdevice::SendResult::Kind::Sent));
    }

    // Ending the transmitter does not wait out what is queued: the silence
    // after a signal is cut short and the signals still waiting never go.
    void transmitterStopsAtOnce()
    {
        FakeIrSystem system;
        auto state = system.addDevice(QStringLiteral("/dev/lirc1"), kSends);
        QString error;
        auto d = irdevice::openDevice(system, QStringLiteral("/dev/lirc1"), irdevice::Use::Send, &error);
        QVERIFY2(d, qPrintable(error));
        {
            // The callback ignores results, since this test checks only how many writes were made.
            irdevice::Transmitter tx(std::move(*d), [](const irdevice::SendResult &) {});
            // Each waits out a 400 ms trailing space, longer than a test waits.
            for (int i = 0; i < 5; ++i)
                tx.send(38000, {560, 400000, 560, 400000});
        }
        // Five signals are queued, but ending the transmitter must leave at most the first one
        // written.
        QVERIFY(state->writes().size() < 2);
    }
};

QTEST_GUILESS_MAIN(TestIrDevice)
#include "tst_irdevice.moc"
