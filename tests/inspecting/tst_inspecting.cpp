/*
 * Tests the inspecting side: a key's details window, the remote overview rows and memory gauge,
 * how protocols and frames are described, and how the signal plot zooms, pans and finds the
 * duration under the pointer. Each test builds a fresh VirtualRemote and puts codes on it through
 * the same path learning takes: durations or send-form text are converted to text, split, and
 * stored with CodeStorage::learnAt. It then reads the remote back through keyreading and compares
 * the texts shown with literal expectations, or with what the remote's own dump or emitter
 * reports.
 */
#include "clearing.h"
#include "codenotation.h"
#include "codestorage.h"
#include "controlcommands.h"
#include "converter.h"
#include "emitted.h"
#include "keydetails.h"
#include "keyreading.h"
#include "keysignal.h"
#include "keytutortexts.h"
#include "plotview.h"
#include "protocol.h"
#include "remoteoverview.h"
#include "signaltext.h"
#include "virtualremote.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// A signal no protocol decoder takes: two frames of odd timing 30 ms apart.
const ircodec::Durations kRawSignal{3000, 1000, 500, 500, 500, 1500, 500, 700, 1200, 30000,
                                    3000, 1000, 500, 500, 500, 1500, 500, 700, 1200};

// Maps a two-digit key code to the name the tests expect. Codes outside the table get "KEY/" plus
// the code, so "12" gives "KEY/12" and an empty code gives "KEY/".
QString nameOf(const QString &code)
{
    // Static, so the table is built on the first call and shared by every later one.
    static const QHash<QString, QString> names{
        {"00", "POWER/TV"}, {"05", "TV/MUTE"}, {"06", "TV/VOL+"}, {"07", "TV/P+"}, {"10", "TV/F1"}};
    return names.value(code, QStringLiteral("KEY/") + code);
}

// Learns a signal into key record `index` the way keytutor stores a capture.
bool learn(VirtualRemote &remote, int index, const ircodec::Durations &signal)
{
    // The device tables must be read before each store, because CodeStorage works against the
    // current layout of the remote.
    auto tables = devicemap::readTables(remote);
    const auto code = splitConvertedText(QByteArray::fromStdString(ircodec::convertDurations(signal)));
    // Any failed step gives false: unread tables, text that does not split, or a refused learn.
    // The test then fails at its QVERIFY.
    return tables && code && CodeStorage(remote, *tables).learnAt(index, *code).succeeded();
}

// Renders the protocol with two field values and learns the resulting durations, as if the
// remote's own keys had been captured.
bool learnProtocol(VirtualRemote &remote, int index, const char *key, quint32 a, quint32 b)
{
    const ircodec::ProtocolInfo *p = ircodec::protocolByKey(key);
    return learn(remote, index, ircodec::renderProtocol({p->id, a, b}).durations);
}

// Stores a code as learning stores its converted text, given as `send`
// takes it ("nec2:0x04:0xFB:0x08"): a protocol of 22h or more as its coded
// form in the custom code area.
bool store(VirtualRemote &remote, int index, const QString &send)
{
    // parseSignal reports through `error`, but callers only need the boolean result, so the
    // message is never read here.
    QString error;
    const auto parsed = parseSignal({send}, &error);
    auto tables = devicemap::readTables(remote);
    // A parse that succeeds can still carry no code, and that case is refused in the same way as a
    // parse failure.
    if (!parsed || !parsed->code || !tables)
        return false;
    // Takes the parsed code through convertedText and formatConvertedText, so what gets stored is
    // the text a learn of this code would produce.
    const auto code = splitConvertedText(
        QByteArray::fromStdString(ircodec::formatConvertedText(ircodec::convertedText(*parsed->code))));
    return code && CodeStorage(remote, *tables).learnAt(index, *code).succeeded();
}

// Builds what the key details window would show for key record `index`. It uses the read contents
// when the key can be read, and otherwise an unread view that carries the read error.
KeyDetails details(VirtualRemote &remote, int index)
{
    const auto tables = devicemap::readTables(remote);
    QString error;
    // Without tables there is nothing to read the key against, so contents stays empty and the
    // unread branch is taken.
    const auto contents = tables ? keyreading::readKey(remote, *tables, index, &error) : std::nullopt;
    // value(index) gives a default entry for an index outside the status list. The code then comes
    // out empty and the name falls back to "KEY/".
    const QString code = tables ? keystatus::codeOf(tables->keyStatusList.value(index)).toString() : QString();
    return contents ? keydetails::fromContents(nameOf(code), *contents) : keydetails::unread(nameOf(code), code, error);
}

// The figure after `word` in the dump, e.g. "known 33" or "allocation 12 of".
int dumpFigure(const QString &dump, const QString &pattern)
{
    // MultilineOption lets a pattern's ^ match at the start of any dump line. The first capture is
    // the figure, and -1 means no line matched, which can never equal a real count.
    const auto m = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(dump);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestInspecting : public QObject
{
    Q_OBJECT

private slots:
    // Every row runs on a fresh remote. "RAWID" stands for a code id that is only known after
    // storing, and keyDetails replaces it with the id that was read back.
    void keyDetails_data()
    {
        QTest::addColumn<int>("index");
        // A learnAs containing ':' goes through store() in send form; an empty learnAs leaves the
        // key as the remote came.
        QTest::addColumn<QString>("learnAs"); // "", "nec", "raw"
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("factory key") << 0 << QString()
                                     << QStringList{"Key: POWER/TV", "Key code: 00", "State: Assigned", "Code: 010000",
                                                    "What it is: NEC — address 0x04, command 0x08"};
        QTest::newRow("learned NEC") << 5 << QStringLiteral("nec")
                                     << QStringList{"Key: TV/MUTE", "Key code: 05", "State: Learned", "Code: 010000",
                                                    "What it is: NEC — address 0x10, command 0x2A"};
        QTest::newRow("learned RC5") << 7 << QStringLiteral("rc5")
                                     << QStringList{"Key: TV/P+", "Key code: 07", "State: Learned", "Code: 050000",
                                                    "What it is: RC5 — address 0x05, command 0x23"};
        // kRawSignal matches no decoder, so it stays raw: 19 durations that the 30000 µs space
        // splits into 2 frames, taking 3 blocks or 24 bytes.
        QTest::newRow("learned raw")
            << 6 << QStringLiteral("raw")
            << QStringList{"Key: TV/VOL+", "Key code: 06", "State: Learned", "Code: RAWID",
                           "What it is: raw — 19 durations in 2 frames, carrier 38 kHz, 3 blocks (24 bytes) of the "
                           "remote's memory"};
        QTest::newRow("learned Dyson") << 7 << QStringLiteral("dyson:0x0B:0x21")
                                       << QStringList{"Key: TV/P+", "Key code: 07", "State: Learned", "Code: 200000",
                                                      "What it is: Dyson — address 0x0B, command 0x21"};
        // NEC2 is stored as a coded form in the custom code area, so it gets a custom id like a
        // raw capture and is still described as the protocol.
        QTest::newRow("learned NEC2, a coded form")
            << 5 << QStringLiteral("nec2:0x04:0xFB:0x08")
            << QStringList{"Key: TV/MUTE", "Key code: 05", "State: Learned", "Code: RAWID",
                           "What it is: NEC2 — address 0x04, subaddress 0xFB, command 0x08"};
        // Index 8 has key code 10, which the test reads as hex 0x10 = 16 when it asks the remote
        // to emit.
        QTest::newRow("empty key") << 8 << QString()
                                   << QStringList{"Key: TV/F1",          "Key code: 10",
                                                  "State: Empty",        "Code: none",
                                                  "What it is: no code", "The key holds no code: it sends nothing."};
    }

    // What the window shows, and that the plot's signal is the one the
    // remote emits for the key.
    void keyDetails()
    {
        QFETCH(int, index);
        QFETCH(QString, learnAs);
        QFETCH(QStringList, lines);
        VirtualRemote remote;
        if (learnAs == "nec")
            QVERIFY(learnProtocol(remote, index, "nec", 0x10, 0x2A));
        else if (learnAs == "rc5")
            QVERIFY(learnProtocol(remote, index, "rc5", 0x05, 0x23));
        else if (learnAs == "raw")
            QVERIFY(learn(remote, index, kRawSignal));
        else if (learnAs.contains(':'))
            QVERIFY(store(remote, index, learnAs));

        const KeyDetails d = details(remote, index);
        QStringList expected = lines;
        // The id is taken from the details themselves, so only its place in the text is checked,
        // not its value.
        expected.replaceInStrings("RAWID", d.codeId);
        QCOMPARE(d.lines(), expected);
        // A shown signal must be exactly what the remote emits for the key. A key without a signal
        // must make the emitter answer with an error.
        if (d.signal)
            QCOMPARE(keysignal::signalText(*d.signal), emitted(remote, quint8(d.keyCode.toUInt(nullptr, 16))));
        else
            QVERIFY(emitted(remote, quint8(d.keyCode.toUInt(nullptr, 16))).startsWith("error: "));
    }

    // Reads the tables while connected, then unplugs. Every later read must fail with the
    // not-connected text instead of showing what was read before.
    void linkDownShowsNothingStale()
    {
        VirtualRemote remote;
        const auto tables = devicemap::readTables(remote);
        QVERIFY(tables);
        remote.unplug();
        QString error;
        QVERIFY(!keyreading::readKey(remote, *tables, 0, &error));
        QCOMPARE(error, keytutortext::remoteNotConnected());
        // An unread key shows only its name, its code and the reason, with no state or code lines
        // that could be stale.
        QCOMPARE(keydetails::unread("POWER/TV", "00", error).lines(),
                 (QStringList{"Key: POWER/TV", "Key code: 00", keytutortext::remoteNotConnected()}));
        QVERIFY(!keyreading::readRemote(remote, &error));
        QCOMPARE(error, keytutortext::remoteNotConnected());
    }

    // The gauge says what `urc-sim ctl dump` says.
    void gaugeAgreesWithDump()
    {
        // The raw learn takes 3 custom blocks and the directory slot counted in the expected
        // lines. The NEC learn adds neither, as the figures below show.
        VirtualRemote remote;
        QVERIFY(learn(remote, 6, kRawSignal));
        QVERIFY(learnProtocol(remote, 5, "nec", 1, 2));
        QString error;
        const auto contents = keyreading::readRemote(remote, &error);
        QVERIFY2(contents, qPrintable(error));
        const MemoryGauge g = remoteoverview::gauge(contents->tables);

        // The gauge is built from the read tables, while the dump is the remote's own report, so
        // the two are computed independently.
        const QString dump = runControlCommand(remote, {QStringLiteral("dump")}).text;
        QCOMPARE(g.blocksUsed, dumpFigure(dump, "^allocation (\\d+) of"));
        QCOMPARE(g.blockCount, dumpFigure(dump, "^allocation \\d+ of (\\d+) blocks"));
        QCOMPARE(g.slotCount, dumpFigure(dump, "^DirectorySlotCount (\\d+)"));
        // The dump has no slot total in use, so each line starting with "slot " is counted.
        QCOMPARE(g.slotsUsed, int(dump.count(QRegularExpression("^slot ", QRegularExpression::MultilineOption))));
        QCOMPARE(g.knownCodes, dumpFigure(dump, "^known (\\d+)"));
        // The figures use 8 bytes per block: 3 blocks are 24 bytes, 4096 blocks are 32768 bytes,
        // and 4096 − 3 = 4093 free blocks are 32744 bytes.
        QCOMPARE(remoteoverview::gaugeLines(g),
                 (QStringList{"Custom code area: 3 of 4096 blocks used (24 of 32768 bytes), 4093 free (32744 bytes)",
                              "Directory: 1 of 80 slots used, 79 free", "Codes the remote knows by itself: 33"}));
    }

    // Rows follow a learn and a clearing; a stored code no key uses any
    // more shows apart.
    void overviewFollowsLearnAndDelete()
    {
        VirtualRemote remote;
        // On a failed read this logs the error and returns empty contents, so the comparisons that
        // follow fail instead of dereferencing an empty optional.
        auto read = [&remote] {
            QString error;
            auto contents = keyreading::readRemote(remote, &error);
            if (!contents)
                qWarning() << error;
            return contents.value_or(RemoteContents{});
        };
        // value(i) gives a default row when the list is too short, and that default can never
        // equal the expected lists.
        auto row = [](const RemoteContents &c, int i) {
            const OverviewRow r = remoteoverview::rows(c, nameOf).value(i);
            return QStringList{r.name, r.keyCode, r.state, r.codeId, r.what, QString::number(r.bytes)};
        };

        RemoteContents before = read();
        QCOMPARE(remoteoverview::rows(before, nameOf).size(), 70);
        QCOMPARE(row(before, 6), (QStringList{"TV/VOL+", "06", "Empty", "", "no code", "0"}));
        QVERIFY(remoteoverview::unusedCodes(before).isEmpty());

        QVERIFY(learn(remote, 6, kRawSignal));
        const RemoteContents learned = read();
        // The code id is assigned by the learn, so it is captured here and later used to find the
        // same code among the unused ones.
        const QString id = row(learned, 6).at(3);
        QCOMPARE(
            row(learned, 6),
            (QStringList{"TV/VOL+", "06", "Learned", id,
                         "raw — 19 durations in 2 frames, carrier 38 kHz, 3 blocks (24 bytes) of the remote's memory",
                         "24"}));
        QCOMPARE(row(learned, 0).at(4), "NEC — address 0x04, command 0x08");

        auto tables = devicemap::readTables(remote);
        QVERIFY(tables);
        // Clearing removes the key's use of the code but leaves its blocks in the custom area.
        // That is why the code shows up in unusedCodes afterwards.
        QCOMPARE(Clearing(remote, *tables).clearKey(u"06"), Clearing::Result::Cleared);
        const RemoteContents cleared = read();
        QCOMPARE(row(cleared, 6).at(2), "Empty");
        const QList<UnusedCode> unused = remoteoverview::unusedCodes(cleared);
        QCOMPARE(unused.size(), 1);
        QCOMPARE(unused[0].id, id);
        QCOMPARE(unused[0].blocks, 3);
        QVERIFY(unused[0].what.startsWith("raw — 19 durations"));
    }

    // A protocol's coded form in the custom code area is that protocol in
    // the overview, with the bytes it takes; once no key uses it, it still
    // reads as the protocol.
    void overviewShowsCodedForms()
    {
        VirtualRemote remote;
        // Stored through store(), so RC6-M with its five fields lands as a coded form in the
        // custom code area.
        QVERIFY(store(remote, 6, QStringLiteral("rc6-m:0x80:0x0F:0x04:0x0C:0x06")));
        QString error;
        auto contents = keyreading::readRemote(remote, &error);
        QVERIFY2(contents, qPrintable(error));
        const OverviewRow row = remoteoverview::rows(*contents, nameOf).value(6);
        const QString what = "RC6-M-32 — OEM1 0x80, OEM2 0x0F, address 0x04, command 0x0C, M 0x06";
        QCOMPARE(row.what, what);
        // 8 bytes is one block, the figure unusedCodes reports below once the key is cleared.
        QCOMPARE(row.bytes, 8);

        auto tables = devicemap::readTables(remote);
        QVERIFY(tables);
        QCOMPARE(Clearing(remote, *tables).clearKey(u"06"), Clearing::Result::Cleared);
        contents = keyreading::readRemote(remote, &error);
        QVERIFY2(contents, qPrintable(error));
        const QList<UnusedCode> unused = remoteoverview::unusedCodes(*contents);
        QCOMPARE(unused.size(), 1);
        QCOMPARE(unused[0].id, row.codeId);
        QCOMPARE(unused[0].blocks, 1);
        QCOMPARE(unused[0].what, what);
    }

    void identity()
    {
        DeviceTables tables;
        // deviceIdentity holds uppercase hex of the ASCII identity. identityLines shows the text
        // followed by that hex in brackets.
        tables.deviceIdentity = QByteArray("HLV718-00071801").toHex().toUpper();
        tables.modelCode = "1004";
        tables.firmwareVersion = "0102";
        tables.libraryVersion = "10200718";
        QCOMPARE(remoteoverview::identityLines(tables),
                 (QStringList{"Identity: HLV718-00071801 (484C563731382D3030303731383031)", "Model code: 1004",
                              "Firmware version: 0102", "Device library version: 10200718"}));
        // Default tables mean the identity was never read, and this gives a single line.
        QCOMPARE(remoteoverview::identityLines(DeviceTables{}), QStringList{"Identity: not read at start-up"});
    }

    // Fields are packed low byte first. necext 0x0504 is address 0x04 and subaddress 0x05, and
    // nec-f16's 0x0B00 and 0x4ABB come out as bytes 00 0B BB 4A.
    void protocolText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<quint32>>("fields");
        QTest::addColumn<QString>("text");
        QTest::newRow("nec") << "nec" << QList<quint32>{0x04, 0x08} << "NEC — address 0x04, command 0x08";
        QTest::newRow("necext") << "necext" << QList<quint32>{0x0504, 0x08}
                                << "NECext — address 0x04, subaddress 0x05, command 0x08";
        QTest::newRow("sirc20") << "sirc20" << QList<quint32>{0x0301, 0x15}
                                << "SIRC20 — address 0x01, subaddress 0x03, command 0x15";
        QTest::newRow("panasonic") << "panasonic" << QList<quint32>{0x0201, 0x30}
                                   << "Panasonic — manufacturer 0x2002, address 0x01, subaddress 0x02, command 0x30";
        QTest::newRow("nec-f16") << "nec-f16" << QList<quint32>{0x0B00, 0x4ABB} << "NEC-f16 — bytes 00 0B BB 4A";
        QTest::newRow("pioneer") << "pioneer" << QList<quint32>{0xAA, 0x1C} << "Pioneer — address 0xAA, command 0x1C";
        QTest::newRow("blaupunkt, command first")
            << "blaupunkt" << QList<quint32>{0x3F, 0x05} << "Blaupunkt — command 0x3F, address 0x05";
        QTest::newRow("bose, one field") << "bose" << QList<quint32>{0x1C} << "Bose — command 0x1C";
        QTest::newRow("nec2") << "nec2" << QList<quint32>{0x04, 0xFB, 0x08}
                              << "NEC2 — address 0x04, subaddress 0xFB, command 0x08";
        QTest::newRow("rc6-m, its M is no manufacturer byte")
            << "rc6-m" << QList<quint32>{0x80, 0x0F, 0x04, 0x0C, 0x06}
            << "RC6-M-32 — OEM1 0x80, OEM2 0x0F, address 0x04, command 0x0C, M 0x06";
        QTest::newRow("pioneer-2part, other letters as they are")
            << "pioneer-2part" << QList<quint32>{0xA5, 0x08, 0xAF, 0x38}
            << "Pioneer-2Part — D0 0xA5, F0 0x08, address 0xAF, command 0x38";
    }

    void protocolText()
    {
        QFETCH(QString, key);
        QFETCH(QList<quint32>, fields);
        QFETCH(QString, text);
        const ircodec::ProtocolInfo *p = ircodec::protocolByKey(key.toStdString());
        QVERIFY(p);
        // A row with the wrong number of fields fails here, before any field is set.
        QCOMPARE(fields.size(), p->fieldCount());
        ircodec::Code code{p->id};
        for (int i = 0; i < fields.size(); ++i)
            ircodec::setFieldValue(code, i, fields[i]);
        QCOMPARE(codenotation::protocolText(code), text);
    }

    void frames_data()
    {
        QTest::addColumn<QList<int>>("durations");
        QTest::addColumn<int>("frames");
        // The rows pin the frame gap at 5000 µs: a 4999 µs space keeps one frame, and 5000 µs
        // starts a second. A gap at the very end opens no frame, and an empty signal has 0.
        QTest::newRow("none") << QList<int>{} << 0;
        QTest::newRow("one") << QList<int>{500, 4999, 500} << 1;
        QTest::newRow("gap") << QList<int>{500, 5000, 500} << 2;
        QTest::newRow("trailing gap") << QList<int>{500, 5000, 500, 40000} << 2;
    }

    void frames()
    {
        QFETCH(QList<int>, durations);
        QFETCH(int, frames);
        QCOMPARE(codenotation::frameCount({durations.begin(), durations.end()}), frames);
    }

    void plotZoomPanAndPointer()
    {
        PlotView view;
        // Durations alternate mark and space: mark 0–1000, space 1000–2000, mark 2000–4000, space
        // 4000–10000.
        view.setSignal({1000, 1000, 2000, 6000}); // 10 ms
        QCOMPARE(view.spanUs(), 10000.0);
        // At 100 pixels for 10000 µs, one pixel is 100 µs, so the marks become {0,10} and {20,40}.
        // Spaces draw nothing.
        QCOMPARE(view.bars(100), (std::vector<PlotView::Bar>{{0, 10}, {20, 40}}));

        // A span of 10000 / 4 = 2500 µs is kept around the point at 0.5 of the view, which is 5000
        // µs. The start is therefore 5000 − 1250 = 3750.
        view.zoom(4, 0.5); // 2.5 ms around 5 ms
        QCOMPARE(view.startUs(), 3750.0);
        QCOMPARE(view.spanUs(), 2500.0);
        // A mark begun before the view starts at its left edge.
        QCOMPARE(view.bars(100), (std::vector<PlotView::Bar>{{0, 10}}));
        view.pan(-10); // stops at the start
        QCOMPARE(view.startUs(), 0.0);
        // A mark that runs on past the view ends at its right edge.
        QCOMPARE(view.bars(100), (std::vector<PlotView::Bar>{{0, 40}, {80, 100}}));
        view.pan(100); // and at the end
        // The start stops at 10000 − 2500 = 7500, so the view never runs past the signal's end.
        QCOMPARE(view.startUs(), 7500.0);
        // Only the last space is in view.
        QCOMPARE(view.bars(100), std::vector<PlotView::Bar>{});
        view.zoom(1000, 0); // no closer than kMinSpanUs
        QCOMPARE(view.spanUs(), PlotView::kMinSpanUs);
        view.zoom(0.0001, 0.5); // no wider than the signal
        QCOMPARE(view.spanUs(), 10000.0);
        QCOMPARE(view.startUs(), 0.0);

        // 2500 µs lies inside the mark 2000–4000, the third of four durations.
        const auto hit = view.hitAt(2500);
        QVERIFY(hit);
        QCOMPARE(PlotView::hitText(*hit, 4), "mark 2000 µs at 2.000 ms (duration 3 of 4)");
        // A point on a boundary belongs to the duration that starts there, so 1000 µs is the space
        // and not the first mark.
        QCOMPARE(PlotView::hitText(*view.hitAt(1000), 4), "space 1000 µs at 1.000 ms (duration 2 of 4)");
        // 10000 µs is the end of the signal and hits nothing.
        QVERIFY(!view.hitAt(10000));
        QCOMPARE(view.tickStepMs(1000, 80), 1.0);
        // The wider figure gives the finer step: 1 ms at 1000 against 10 ms at 100, with the same
        // 80.
        QCOMPARE(view.tickStepMs(100, 80), 10.0);
    }
};

QTEST_GUILESS_MAIN(TestInspecting)
#include "tst_inspecting.moc"
