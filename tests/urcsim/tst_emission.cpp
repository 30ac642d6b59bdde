#include "capturesynth.h"
#include "codestorage.h"
#include "controlcommands.h"
#include "converter.h"
#include "devicemap.h"
#include "emission.h"
#include "emitted.h"
#include "factorylayout.h"
#include "keysignal.h"
#include "protocol.h"
#include "pulseencoding.h"
#include "signaltext.h"
#include "virtualremote.h"

#include <QSet>
#include <QTest>

using namespace factorylayout;

namespace {

// An NEC frame written out from the protocol's definition.
QString necFrame(int address, int command)
{
    QStringList d{"38000", "9024", "4512"};
    const int bytes[] = {address, ~address & 0xFF, command, ~command & 0xFF};
    for (int byte : bytes)
        for (int bit = 0; bit < 8; ++bit)
            d << "564" << ((byte >> bit) & 1 ? "1692" : "564");
    d << "564";
    return d.join(' ');
}

// Stores a converted text in key record `index` through the program's storage.
LearnOutcome learn(VirtualRemote &remote, int index, const std::string &converted)
{
    auto tables = devicemap::readTables(remote);
    if (!tables)
        return {};
    const auto code = splitConvertedText(QByteArray::fromStdString(converted));
    return code ? CodeStorage(remote, *tables).learnAt(index, *code) : LearnOutcome{};
}

} // namespace

class TestEmission : public QObject
{
    Q_OBJECT

private slots:
    void factoryKeys_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<QString>("signal");
        QTest::newRow("NEC power") << 0x00 << necFrame(0x04, 0x08);
        QTest::newRow("NEC 3") << 0x03 << necFrame(0x04, 0x05);
        QTest::newRow("empty key") << 0x05 << QStringLiteral("error: key record 5 holds no code");
        QTest::newRow("no such key") << 0x08 << QStringLiteral("error: the remote has no key 08");
    }

    void factoryKeys()
    {
        QFETCH(int, keyCode);
        QFETCH(QString, signal);
        VirtualRemote remote;
        QCOMPARE(emitted(remote, quint8(keyCode)), signal);
    }

    void factorySonyKeyDecodes()
    {
        VirtualRemote remote;
        const emission::Emission e = emission::renderKey(remote.memory(), 0x20);
        QVERIFY2(e.signal, qPrintable(e.error));
        QCOMPARE(e.signal->carrierHz, 40000);
        QCOMPARE(ircodec::decodeProtocol(e.signal->durations),
                 std::optional<ircodec::Code>(ircodec::Code{ircodec::ProtocolId::Sirc12, 0x01, 0x15}));
    }

    // A code stored in the custom area comes back from its blocks.
    void storedCode()
    {
        ircodec::Durations d{3400, 1700};
        for (int i = 0; i < 40; ++i)
            d.insert(d.end(), {430, (i * 7) % 3 ? 430 : 1290});
        d.push_back(430);
        const std::string converted = ircodec::convertDurations(d);
        QVERIFY(converted.rfind("010000", 0) != 0 && converted.find(":::") + 3 < converted.size());

        VirtualRemote remote;
        QVERIFY(learn(remote, 5, converted).succeeded());
        const emission::Emission e = emission::renderKey(remote.memory(), 0x05);
        QVERIFY2(e.signal, qPrintable(e.error));
        QCOMPARE(e.signal->durations.size(), d.size());
        for (std::size_t i = 0; i < d.size(); ++i)
            QVERIFY2(std::abs(e.signal->durations[i] - d[i]) <= std::max(80, d[i] / 10),
                     qPrintable(QString::number(i)));

        // Without its directory entry the code cannot be found.
        remote.poke(kAllocationAddress + kBitmapBytes, QByteArray(kDirectorySlotSize, '\0'));
        QVERIFY(emitted(remote, 0x05).startsWith("error: code "));
    }

    // Relearning a key over a longer record leaves stale bytes behind it.
    void relearnedKeyKeepsStaleTail()
    {
        VirtualRemote remote;
        QVERIFY(learn(remote, 5, "0D0000::30085AAA:0121:::").succeeded());
        QVERIFY(learn(remote, 5, "010000::04:08:::").succeeded());
        QCOMPARE(remote.memory().mid(kKeyTableAddress + 5 * kKeyRecordSize, 12).toHex().toUpper(),
                 QByteArray("C0000001000004085AAA0121"));
        QCOMPARE(emitted(remote, 0x05), necFrame(0x04, 0x08));
    }

    void controlCommands_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("emit") << QStringList{"emit", "00"} << true << necFrame(0x04, 0x08);
        QTest::newRow("emit without code")
            << QStringList{"emit", "05"} << false << QStringLiteral("key record 5 holds no code");
        QTest::newRow("emit bad key") << QStringList{"emit", "zz"} << false
                                      << QStringLiteral("key code 'zz' is not two hex digits");
        QTest::newRow("emit key code past a byte")
            << QStringList{"emit", "105"} << false << QStringLiteral("key code '105' is not two hex digits");
        QTest::newRow("emit nothing") << QStringList{"emit"} << false
                                      << QStringLiteral("usage: emit KEYCODE [--hold MS]");
        QTest::newRow("send unknown protocol") << QStringList{"send", "xyz:1:2"} << false << QString();
        QTest::newRow("send field too wide") << QStringList{"send", "nec:0x100:0x08"} << false
                                             << QStringLiteral("address '0x100' is not a number from 0 to 0xff");
        QTest::newRow("send bad hold") << QStringList{"send", "rc5:5:53", "--hold"} << false
                                       << QStringLiteral("expected --hold MS with MS from 0 to 10000");
    }

    void controlCommands()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        VirtualRemote remote;
        remote.SetCodeCarrierWave();
        const ControlReply reply = runControlCommand(remote, words);
        QCOMPARE(reply.ok, ok);
        QVERIFY(!reply.text.contains('\n'));
        if (!text.isEmpty())
            QCOMPARE(reply.text, text);
    }

    // The remote keeps one toggle for all its keys and flips it on every
    // press: a key pressed twice differs only in its toggle bit, a held key
    // keeps one toggle in all its repeats, and the next press of any key
    // flips it again.
    void togglePerPress()
    {
        VirtualRemote remote;
        const ircodec::Code rc5{ircodec::ProtocolId::Rc5, 0x05, 0x35};
        QVERIFY(learn(remote, 5, "050000::05:35:::").succeeded());
        auto emitted = [&](const QStringList &words) {
            const ControlReply reply = runControlCommand(remote, QStringList{"emit"} + words);
            return reply.ok ? reply.text : QStringLiteral("error: ") + reply.text;
        };
        auto rendered = [&](int holdMs, bool toggle) {
            return keysignal::signalText(ircodec::renderProtocol(rc5, holdMs, toggle));
        };
        QVERIFY(rendered(0, false) != rendered(0, true));
        QCOMPARE(emitted({"05"}), rendered(0, false));
        QCOMPARE(emitted({"05"}), rendered(0, true));
        QCOMPARE(emitted({"00"}), necFrame(0x04, 0x08)); // a press of another key
        QCOMPARE(emitted({"05", "--hold", "300"}), rendered(300, true));
        const auto held = ircodec::renderProtocol(rc5, 300, true).durations;
        std::vector<std::vector<int>> frames{{}};
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (i % 2 == 1 && held[i] > 20000)
                frames.emplace_back();
            else
                frames.back().push_back(held[i]);
        }
        QCOMPARE(frames.size(), std::size_t(3));
        QCOMPARE(frames[1], frames[0]);
        QCOMPARE(frames[2], frames[0]);
        QCOMPARE(emitted({"05"}), rendered(0, false));

        // A source remote's key in front of the remote flips it as well.
        QVERIFY(remote.SetCodeCarrierWave());
        QVERIFY(runControlCommand(remote, {"send", "rc5:0x05:0x35"}).ok);
        const auto capture = remote.collectNow(10240);
        QVERIFY(capture);
        QCOMPARE(*capture, renderCapture(36000, ircodec::renderProtocol(rc5, 0, true).durations, 1));
    }

    // Each new press advances the remote's press count and the key's toggle
    // follows it as its protocol defines: RC5 and RC6-M flip, Dyson counts
    // 0, 1, 2 and starts again; stored in the key record or as a coded form.
    void toggleFollowsPressCount_data()
    {
        QTest::addColumn<QString>("send");
        QTest::addColumn<int>("states");
        QTest::newRow("RC5 flips") << "rc5:0x05:0x35" << 2;
        QTest::newRow("Dyson counts") << "dyson:0x0B:0x21" << 3;
        QTest::newRow("RC6-M, coded, flips") << "rc6-m:0x80:0x0F:0x04:0x0C:0x06" << 2;
    }
    void toggleFollowsPressCount()
    {
        QFETCH(QString, send);
        QFETCH(int, states);
        QString error;
        const auto parsed = parseSignal({send}, &error);
        QVERIFY2(parsed && parsed->code, qPrintable(error));
        const ircodec::Code code = *parsed->code;
        QCOMPARE(ircodec::protocolInfo(code.protocol)->pressStates, states);
        auto rendered = [&](unsigned press) { return keysignal::signalText(ircodec::renderProtocol(code, 0, press)); };
        QStringList each;
        for (int press = 0; press < states; ++press)
            each << rendered(unsigned(press));
        QCOMPARE(QSet<QString>(each.begin(), each.end()).size(), states); // every press state differs

        VirtualRemote remote;
        QVERIFY(learn(remote, 5, ircodec::formatConvertedText(ircodec::convertedText(code))).succeeded());
        for (int press = 0; press <= states; ++press)
            QCOMPARE(runControlCommand(remote, {"emit", "05"}).text, each[press % states]);

        // A source remote's key sent in front of the remote counts as well.
        VirtualRemote receiver;
        for (int press = 0; press <= states; ++press) {
            QVERIFY(receiver.SetCodeCarrierWave());
            QVERIFY(runControlCommand(receiver, {"send", send}).ok);
            const auto capture = receiver.collectNow(10240);
            QVERIFY(capture);
            QCOMPARE(*capture,
                     renderCapture(ircodec::protocolInfo(code.protocol)->carrierHz,
                                   ircodec::renderProtocol(code, 0, unsigned(press % states)).durations,
                                   quint32(1 + press)));
        }
    }

    // Learning ignores the toggle: both forms of a press give one code.
    void learningIgnoresToggle_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("RC5") << QByteArray("rc5");
        QTest::newRow("RC5X") << QByteArray("rc5x");
        QTest::newRow("RC6") << QByteArray("rc6");
    }

    void learningIgnoresToggle()
    {
        QFETCH(QByteArray, key);
        const ircodec::ProtocolInfo *info = ircodec::protocolByKey(key.constData());
        QVERIFY(info && info->toggles());
        const ircodec::Code code{info->id, 0x05, 0x35};
        const auto off = ircodec::renderProtocol(code, 0, false).durations;
        const auto on = ircodec::renderProtocol(code, 0, true).durations;
        QVERIFY(off != on);
        QCOMPARE(ircodec::convertDurations(on), ircodec::convertDurations(off));
        QCOMPARE(ircodec::recogniseProtocol(on), std::optional<ircodec::Code>(code));
    }

    // `send PROTO:ADDRESS:COMMAND --hold MS` puts the protocol's signal,
    // repeats included, in front of the remote; it learns back as the code.
    void sendProtocolSignal()
    {
        VirtualRemote remote;
        QVERIFY(remote.SetCodeCarrierWave());
        const ControlReply reply = runControlCommand(remote, {"send", "nec:0x04:0x08", "--hold", "250"});
        QVERIFY2(reply.ok, qPrintable(reply.text));
        const auto capture = remote.collectNow(10240);
        QVERIFY(capture);
        const QByteArray pulses = EncodePulses(TrimCapture(*capture), QString());
        QVERIFY(pulses.startsWith("3")); // the frame and two ditto frames
        const auto body = PulseTextBody(pulses);
        QVERIFY(body);
        QCOMPARE(ircodec::convertPulseBody(body->toStdString()), std::string("010000::04:08:::"));
    }
};

QTEST_GUILESS_MAIN(TestEmission)
#include "tst_emission.moc"
