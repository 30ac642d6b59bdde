// Files of signals, the plot of a signal and the panel's place on the screen.

#include "labelcheck.h"
#include "panelplacement.h"
#include "panelsender.h"
#include "plotmarks.h"
#include "protocol.h"
#include "signalfile.h"
#include "signaltext.h"
#include "sourceremotes.h"
#include "timingplot.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Flattens a parse result into one string for a single comparison: a "name = send text" line for
// each loaded key, then a "skipped reason" line for each rejected block. Keys and skips each keep
// their file order, but all keys come before any skip.
QString render(const SignalFile &file)
{
    QStringList lines;
    for (const NamedSignal &key : file.keys)
        lines << key.name + QLatin1String(" = ") + sendText(key);
    for (const QString &why : file.skipped)
        lines << QLatin1String("skipped ") + why;
    return lines.join(QLatin1Char('\n'));
}

// A key as the front panel would have it from a `send` text.
NamedSignal keyOf(const QString &text)
{
    QString error;
    // The text goes in as a one-word argument list, the same form the `send` command receives.
    const auto parsed = parseSignal({text}, &error);
    // qFatal stops the whole test binary rather than failing one row, so every text a data row
    // passes here must parse.
    if (!parsed)
        qFatal("%s", qPrintable(error));
    // The key keeps both the rendered carrier and durations and the protocol code from the same
    // parse, named "k".
    return {QStringLiteral("k"), 0, {parsed->carrierHz, parsed->durationsUs}, parsed->code};
}

// Writes each column span as "from-to", joined by spaces. An empty vector gives an empty string,
// which the "no width" and "no signal" rows expect.
QString render(const std::vector<plotmarks::Columns> &spans)
{
    QStringList parts;
    for (const auto &s : spans)
        parts << QStringLiteral("%1-%2").arg(s.from).arg(s.to);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// QtTest runs each slot as a test and calls each `_data` slot first to fill a table. The slot
// without the suffix then runs once per row and reads the row with QFETCH.
class TestSignalFile : public QObject
{
    Q_OBJECT

private slots:
    void irFile();
    void builtInKeysSend();
    void parsedKaseikyoSends();
    void parsedFields_data();
    void parsedFields();
    void durationList_data();
    void durationList();
    void readsFiles();
    void sendWords_data();
    void sendWords();
    void protocolNotation_data();
    void protocolNotation();
    void markSpans_data();
    void markSpans();
    void summary();
    void placement_data();
    void placement();
};

// Raw blocks load as raw signals, parsed blocks as protocol codes; bad blocks are left out with their line
// and reason and do not stop the rest.
void TestSignalFile::irFile()
{
    const QString text = QStringLiteral("Filetype: IR signals file\n"
                                        "Version: 1\n"
                                        "# \n"
                                        "name: Power\n"
                                        "type: raw\n"
                                        "frequency: 36000\n"
                                        "duty_cycle: 0.330000\n"
                                        "data: 889 889 1778 889\n"
                                        "# \n"
                                        "name: Long\n"
                                        "type: raw\n"
                                        "frequency: 38000\n"
                                        "duty_cycle: 0.33\n"
                                        "data: 100 200\n"
                                        "data: 300\n"
                                        "#\n"
                                        "name: Zero\n"
                                        "type: raw\n"
                                        "frequency: 38000\n"
                                        "data: 100 0 100\n"
                                        "#\n"
                                        "name: Words\n"
                                        "type: raw\n"
                                        "frequency: 38000\n"
                                        "data: 100 abc\n"
                                        "#\n"
                                        "name: NoRate\n"
                                        "type: raw\n"
                                        "data: 100\n"
                                        "#\n"
                                        "name: Odd\n"
                                        "type: sampled\n"
                                        "#\n"
                                        "name: Vendor\n"
                                        "type: parsed\n"
                                        "protocol: Kaseikyo\n"
                                        "address: 41 54 32 00\n"
                                        "command: 22 00 00 00\n"
                                        "#\n"
                                        "name: Mute\n"
                                        "type: parsed\n"
                                        "protocol: NECext\n"
                                        "address: 01 FF 00 00\n"
                                        "command: 02 FD 00 00\n"
                                        "#\n"
                                        "name: Eject\n"
                                        "type: parsed\n"
                                        "protocol: SIRC20\n"
                                        "address: 10 01 00 00\n"
                                        "command: 16 00 00 00\n"
                                        "#\n"
                                        "name: Short\n"
                                        "type: parsed\n"
                                        "protocol: NEC\n"
                                        "address: 07 00 00\n"
                                        "command: 02 00 00 00\n"
                                        "#\n"
                                        "name: Bright\n"
                                        "type: raw\n"
                                        "frequency: 38000\n"
                                        "duty_cycle: 1\n"
                                        "data: 560\n"
                                        "#\n"
                                        "name: Dim\n"
                                        "type: raw\n"
                                        "frequency: 38000\n"
                                        "duty_cycle: 33\n"
                                        "data: 560\n"
                                        "#\n"
                                        "name: Nu\u0000l\n"
                                        "type: raw\n"
                                        "frequency: 38000\n"
                                        "data: 560\n");
    // Accepted duty cycles run from 0 to 1 inclusive, so Bright's 1 passes and Dim's 33 is
    // skipped. Byte fields read low byte first: "01 FF" becomes 0xFF01. A block with three address
    // bytes is rejected.
    QCOMPARE(render(signalfile::parseIrFile(text)),
             QStringLiteral("Power = raw:36000:889,889,1778,889\n"
                            "Long = raw:38000:100,200,300\n"
                            "Vendor = kaseikyo-xor:0x21403254:0x02\n"
                            "Mute = necext:0xFF01:0x02\n"
                            "Eject = sirc20:0x0810:0x16\n"
                            "Bright = raw:38000:560\n"
                            "skipped line 17: Zero: duration '0' is not a number of microseconds from 1 to 1000000\n"
                            "skipped line 22: Words: data holds 'abc', not a duration\n"
                            "skipped line 27: NoRate: frequency '' is not a number of Hz\n"
                            "skipped line 31: Odd: unknown type 'sampled'\n"
                            "skipped line 52: Short: address '07 00 00' is not 4 hex bytes\n"
                            "skipped line 64: Dim: duty_cycle '33' is not a fraction from 0 to 1\n"
                            "skipped line 70: the name holds a NUL character"));
}

// Every key of the remotes on the panel is a signal `send` takes.
void TestSignalFile::builtInKeysSend()
{
    // Every built-in remote must have keys. Each key's words from sendWords with hold 0 must be
    // accepted by parseSignal, and a failure message names the remote, the key and the parser's
    // reason.
    for (const SourceRemote &remote : builtInRemotes()) {
        QVERIFY(!remote.keys.isEmpty());
        for (const NamedSignal &key : remote.keys) {
            QString error;
            QVERIFY2(parseSignal(panelsender::sendWords(key, 0), &error),
                     qPrintable(remote.name + QLatin1Char(' ') + key.name + QLatin1String(": ") + error));
        }
    }
}

// A parsed Kaseikyo key of an .ir file (Panasonic_N2QAYB001009.ir, CC0)
// sends the frame its fields stand for.
void TestSignalFile::parsedKaseikyoSends()
{
    // A file holding a single parsed key; the blank first '#' line separates the header from the
    // block.
    const SignalFile file = signalfile::parseIrFile(QStringLiteral("Filetype: IR signals file\nVersion: 1\n#\n"
                                                                   "name: 0\ntype: parsed\nprotocol: Kaseikyo\n"
                                                                   "address: 80 02 20 00\ncommand: 90 01 00 00\n"));
    QCOMPARE(render(file), QStringLiteral("0 = kaseikyo-xor:0x00802002:0x19"));
    QString error;
    // Round trip: the send text of the loaded key, parsed again, must yield exactly the durations
    // stored when the file was read.
    const auto sent = parseSignal({sendText(file.keys.first())}, &error);
    QVERIFY2(sent, qPrintable(error));
    QCOMPARE(sent->durationsUs, file.keys.first().signal.durations);
    // decodeProtocol then recognises those durations on its own, checking that the frame carries
    // the fields the file gave.
    const auto code = ircodec::decodeProtocol(sent->durationsUs);
    QVERIFY(code);
    QCOMPARE(QString::fromStdString(ircodec::codeText(*code)), QStringLiteral("Panasonic M=2 N=32 D=128 S=0 F=25"));
}

void TestSignalFile::parsedFields_data()
{
    // Address and command are the numbers an .ir file's byte fields stand for, and the protocol
    // name is written as in the file. The expected value is either the send text or "error: "
    // followed by the reason.
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<quint32>("command");
    QTest::addColumn<QString>("expected");

    QTest::newRow("NEC") << "NEC" << 0x07u << 0x02u << "nec:0x07:0x02";
    // NECext with a second command byte that is the inverse of the first (FD of 02) keeps only the
    // first byte, as necext.
    QTest::newRow("NECext, inverted command byte") << "NECext" << 0xFF01u << 0xFD02u << "necext:0xFF01:0x02";
    // When the high command byte is not that inverse, the key becomes nec-f16 with the whole
    // 16-bit command.
    QTest::newRow("NECext, free fourth byte") << "NECext" << 0x7F00u << 0x0015u << "nec-f16:0x7F00:0x0015";
    QTest::newRow("NEC42") << "NEC42" << 0x1A05u << 0x12u << "nec42:0x1A05:0x12";
    QTest::newRow("Samsung32") << "Samsung32" << 0x07u << 0x0Bu << "samsung32:0x07:0x0B";
    QTest::newRow("RC5") << "RC5" << 0x10u << 0x0Cu << "rc5:0x10:0x0C";
    QTest::newRow("RC5X is RC5 with a 7-bit command") << "RC5X" << 0x00u << 0x4Du << "rc5:0x00:0x4D";
    QTest::newRow("RC6") << "RC6" << 0x27u << 0xCCu << "rc6:0x27:0xCC";
    QTest::newRow("SIRC") << "SIRC" << 0x01u << 0x15u << "sirc12:0x01:0x15";
    QTest::newRow("SIRC15") << "SIRC15" << 0x97u << 0x15u << "sirc15:0x97:0x15";
    // 0x110 is not kept as one number: the send text shows it split into two fields, 0x0810.
    QTest::newRow("SIRC20 splits device and extension") << "SIRC20" << 0x110u << 0x18u << "sirc20:0x0810:0x18";
    QTest::newRow("RCA") << "RCA" << 0x0Fu << 0x2Fu << "rca:0x0F:0x2F";
    // Panasonic_N2QAYB001009.ir "0" (CC0): 02 20 80 00 19 99 on air, Panasonic D=128 S=0 F=25.
    QTest::newRow("Kaseikyo, Panasonic's vendor")
        << "Kaseikyo" << 0x00200280u << 0x190u << "kaseikyo-xor:0x00802002:0x19";
    // Vendor 3254h (parity nibble 0), genres 4 and 1, data 2D9h, id 2: 54 32 40 91 AD.
    QTest::newRow("Kaseikyo, id and data high bits")
        << "Kaseikyo" << 0x02325441u << 0x2D9u << "kaseikyo-xor:0x91403254:0xAD";
    QTest::newRow("Kaseikyo, vendor parity") << "Kaseikyo" << 0x00010300u << 0x001u << "kaseikyo-xor:0x10020103:0x00";
    QTest::newRow("Pioneer") << "Pioneer" << 0xAAu << 0x1Cu << "pioneer:0xAA:0x1C";
    // Error texts print the numbers in lower-case hex without padding (0x1aa), unlike the
    // upper-case, padded send text.
    QTest::newRow("Pioneer address too wide")
        << "Pioneer" << 0x1AAu << 0x1Cu << "error: Pioneer address 0x1aa or command 0x1c out of range";
    QTest::newRow("Kaseikyo data too wide")
        << "Kaseikyo" << 0x00200280u << 0x400u << "error: Kaseikyo address 0x200280 or command 0x400 out of range";
    QTest::newRow("address too wide") << "NEC" << 0x100u << 0x02u
                                      << "error: NEC address 0x100 or command 0x2 out of range";
    QTest::newRow("command too wide") << "RC5" << 0x01u << 0x40u
                                      << "error: RC5 address 0x1 or command 0x40 out of range";
    // Names are matched case-sensitively, and the error lists every accepted protocol name.
    QTest::newRow("names are exact")
        << "nec" << 0x01u << 0x02u
        << "error: protocol 'nec' cannot be sent (protocols: NEC, NECext, NEC42, Samsung32, "
           "RC5, RC5X, RC6, SIRC, SIRC15, SIRC20, RCA, Kaseikyo, Pioneer)";
}

void TestSignalFile::parsedFields()
{
    QFETCH(QString, protocol);
    QFETCH(quint32, address);
    QFETCH(quint32, command);
    QFETCH(QString, expected);
    QString error;
    const auto code = signalfile::parsedCode(protocol, address, command, &error);
    // Both outcomes are mapped into one string, so a row that expects an error fails if a code
    // comes back, and the other way round.
    QCOMPARE(code ? sendText(*code) : QLatin1String("error: ") + error, expected);
}

void TestSignalFile::durationList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // With no carrier given, the list gets 38000 Hz.
    QTest::newRow("one per line") << "9000\n4500\n560\n"
                                  << "raw:38000:9000,4500,560";
    QTest::newRow("commas and spaces") << "9000, 4500,560 560"
                                       << "raw:38000:9000,4500,560,560";
    // A leading + or - is accepted and dropped; the levels alternate by position anyway.
    QTest::newRow("signs mark the levels") << "+9000 -4500 +560"
                                           << "raw:38000:9000,4500,560";
    // '#' comments run to the end of the line, and "frequency:" sets the carrier.
    QTest::newRow("carrier and comments") << "# a TV key\nfrequency: 36000\n889 889 # first bit\n1778"
                                          << "raw:36000:889,889,1778";
    QTest::newRow("carrier word") << "carrier 40000 2400 600"
                                  << "raw:40000:2400,600";
    QTest::newRow("not a number") << "9000 pulse 560"
                                  << "error: 'pulse' is not a duration in microseconds";
    QTest::newRow("carrier without value") << "560 frequency"
                                           << "error: frequency needs a number of Hz";
    QTest::newRow("nothing") << "# only a comment\n\n"
                             << "error: no durations";
    // Durations must be whole microseconds from 1 to 1000000, so a zero rejects the whole list.
    QTest::newRow("zero") << "560 0 560"
                          << "error: duration '0' is not a number of microseconds from 1 to 1000000";
    // Carriers must lie from 0 to 500000 Hz.
    QTest::newRow("carrier out of range") << "frequency 900000 560"
                                          << "error: carrier '900000' is not a frequency in Hz from 0 to 500000";
}

void TestSignalFile::durationList()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString error;
    // The name given here does not appear in the send text, which is all the comparison sees.
    const auto key = signalfile::parseDurationList(text, QStringLiteral("k"), &error);
    QCOMPARE(key ? sendText(*key) : QLatin1String("error: ") + error, expected);
}

// A file is read as an .ir file or a list by its content, whatever its name;
// a file that yields no signal is an error naming it.
void TestSignalFile::readsFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Writes the bytes to a file in the temporary directory and returns its full path. The
    // expected errors use only the base name.
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };

    QString error;
    // The .txt file has no "Filetype" header but still loads as an .ir file, because its content
    // has "name:" blocks.
    auto loaded = signalfile::read(
        write(QStringLiteral("tv.txt"), "name: A\ntype: raw\nfrequency: 38000\ndata: 5 6 7\n"), &error);
    QVERIFY2(loaded, qPrintable(error));
    QCOMPARE(render(*loaded), QStringLiteral("A = raw:38000:5,6,7"));

    // A plain list takes its key's name from the file name without its extension, giving "volume
    // up".
    loaded = signalfile::read(write(QStringLiteral("volume up.list"), "560 560 560\n"), &error);
    QVERIFY2(loaded, qPrintable(error));
    QCOMPARE(render(*loaded), QStringLiteral("volume up = raw:38000:560,560,560"));

    // When every block fails, the error names the file and quotes the first skip reason with its
    // line; here that is the name line, 2.
    QVERIFY(
        !signalfile::read(write(QStringLiteral("bad.ir"), "Filetype: IR signals file\nname: X\ntype: raw\n"), &error));
    QCOMPARE(error, QStringLiteral("bad.ir: no signal could be read (line 2: X: frequency '' is not a number of Hz)"));
    QVERIFY(!signalfile::read(write(QStringLiteral("empty.ir"), "Filetype: IR signals file\nVersion: 1\n"), &error));
    QCOMPARE(error, QStringLiteral("empty.ir: no signals"));
    // The rest of a missing file's message comes from the system, so only the name prefix is
    // checked.
    QVERIFY(!signalfile::read(dir.filePath(QStringLiteral("missing.ir")), &error));
    QVERIFY(error.startsWith(QLatin1String("missing.ir: ")));
    // One byte over kMaxFileBytes is refused by size.
    QVERIFY(
        !signalfile::read(write(QStringLiteral("big.txt"), QByteArray(signalfile::kMaxFileBytes + 1, '5')), &error));
    QCOMPARE(error, QStringLiteral("big.txt: too large for a file of signals"));
}

void TestSignalFile::sendWords_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QString>("expected");

    // Protocol keys go out with "--hold" and the given time in milliseconds.
    QTest::newRow("protocol key held") << "nec:0x04:0x08" << 350 << "nec:0x04:0x08 --hold 350";
    QTest::newRow("quick press") << "rc5:0x10:0x0C" << 0 << "rc5:0x10:0x0C --hold 0";
    // Hold times above 10000 ms are clamped to 10000.
    QTest::newRow("held past the longest press") << "rc6:0x27:0x0C" << 60000 << "rc6:0x27:0x0C --hold 10000";
    // Raw keys go out as recorded, with no hold.
    QTest::newRow("raw goes out as recorded") << "raw:38000:560,560,560" << 900 << "raw:38000:560,560,560";
}

void TestSignalFile::sendWords()
{
    QFETCH(QString, signal);
    QFETCH(int, holdMs);
    QFETCH(QString, expected);
    QCOMPARE(panelsender::sendWords(keyOf(signal), holdMs).join(QLatin1Char(' ')), expected);
}

// `send` takes one number per field: address and command for the
// protocols the remote has always known, each field of the definition for
// the others, every one within its width. What it reads is written back in
// the same notation and renders the protocol's signal.
void TestSignalFile::protocolNotation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // sendText of the code, or "error: " and why

    // Input may be lower-case hex or decimal. The written-back form is upper-case hex padded to
    // the field's width, so 8 becomes 0x08.
    QTest::newRow("two fields as before") << "necext:0x6f98:8"
                                          << "necext:0x6F98:0x08";
    QTest::newRow("two fields, too few") << "nec:0x04"
                                         << "error: expected nec:ADDRESS:COMMAND";
    QTest::newRow("two fields, A too wide") << "sirc12:0x20:0x15"
                                            << "error: address '0x20' is not a number from 0 to 0x1f";
    QTest::newRow("Pioneer in the record") << "pioneer:0xaa:0x1c"
                                           << "pioneer:0xAA:0x1C";
    QTest::newRow("Dyson's 7-bit address") << "dyson:0x80:0x21"
                                           << "error: address '0x80' is not a number from 0 to 0x7f";
    QTest::newRow("Dyson's 6-bit command") << "dyson:0x0B:0x40"
                                           << "error: command '0x40' is not a number from 0 to 0x3f";
    // For this protocol the second field holds at most 0x7, so 7 passes and 8 is refused as the
    // address.
    QTest::newRow("Blaupunkt, command first") << "blaupunkt:0x3F:7"
                                              << "blaupunkt:0x3F:0x07";
    QTest::newRow("Blaupunkt's address") << "blaupunkt:0x3F:8"
                                         << "error: address '8' is not a number from 0 to 0x7";
    QTest::newRow("one field") << "bose:0x1C"
                               << "bose:0x1C";
    QTest::newRow("one field, two given") << "bose:0x1C:0x00"
                                          << "error: expected bose:COMMAND";
    QTest::newRow("three fields") << "nec2:4:0xFB:0x08"
                                  << "nec2:0x04:0xFB:0x08";
    QTest::newRow("three fields, two given") << "nec2:0x04:0x08"
                                             << "error: expected nec2:ADDRESS:SUBADDRESS:COMMAND";
    QTest::newRow("three fields, four given") << "nec2:0x04:0xFB:0x08:0x00"
                                              << "error: expected nec2:ADDRESS:SUBADDRESS:COMMAND";
    QTest::newRow("three fields, not a number") << "nec2:0x04:x:0x08"
                                                << "error: subaddress 'x' is not a number from 0 to 0xff";
    QTest::newRow("five fields") << "rc6-m:0x80:0x0f:0x04:0x0c:6"
                                 << "rc6-m:0x80:0x0F:0x04:0x0C:0x06";
    // A field error uses the field's own name from the protocol definition, here M with a range of
    // 0 to 0x7.
    QTest::newRow("five fields, a field by its letters") << "rc6-m:0x80:0x0F:0x04:0x0C:0x8"
                                                         << "error: M '0x8' is not a number from 0 to 0x7";
    QTest::newRow("four fields named D0, F0, D, F") << "pioneer-2part:0xA5:0x08:0xAF:0x100"
                                                    << "error: command '0x100' is not a number from 0 to 0xff";
}

void TestSignalFile::protocolNotation()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString error;
    // Every row is parsed with a hold of 150 ms, so the rendered durations below can be compared
    // against a render with the same hold.
    const auto parsed = parseSignal({text, QStringLiteral("--hold"), QStringLiteral("150")}, &error);
    // Each row that parses uses protocol notation, so code is present whenever parsed is.
    QCOMPARE(parsed ? sendText(*parsed->code) : QLatin1String("error: ") + error, expected);
    if (!parsed)
        return;
    // The durations must equal renderProtocol's output for the same code and hold, and the carrier
    // must be the protocol's own.
    QCOMPARE(parsed->durationsUs, ircodec::renderProtocol(*parsed->code, 150).durations);
    QCOMPARE(parsed->carrierHz, ircodec::protocolInfo(parsed->code->protocol)->carrierHz);
    // The written-back text, parsed again without a hold, must give the same code; this shows the
    // notation reads back what it writes.
    const auto again = parseSignal({expected}, &error);
    QVERIFY2(again, qPrintable(error));
    QCOMPARE(again->code, parsed->code);
}

void TestSignalFile::markSpans_data()
{
    // Durations alternate mark and space starting with a mark, and spans end one past their last
    // column. With {200,100,300,400} over 10 columns, each column is 100 µs: the first mark gives
    // 0-2 and the mark at 300 to 600 µs gives 3-6.
    QTest::addColumn<std::vector<int>>("durations");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one column per 100 us") << std::vector<int>{200, 100, 300, 400} << 10 << "0-2 3-6";
    // At 1000 µs a column, a 10 µs mark still fills one whole column at each end: 0-1 and 9-10.
    QTest::newRow("short mark keeps a column") << std::vector<int>{10, 9980, 10} << 10 << "0-1 9-10";
    // Marks at 0-100 µs and 150-250 µs reach into the same column, so they join into one span,
    // 0-3.
    QTest::newRow("close marks merge") << std::vector<int>{100, 50, 100, 750} << 10 << "0-3";
    QTest::newRow("ends with a mark at the edge") << std::vector<int>{500, 500} << 4 << "0-2";
    QTest::newRow("no width") << std::vector<int>{500, 500} << 0 << "";
    QTest::newRow("no signal") << std::vector<int>{} << 100 << "";
}

void TestSignalFile::markSpans()
{
    QFETCH(std::vector<int>, durations);
    QFETCH(int, width);
    QFETCH(QString, expected);
    // The spans from markColumns are rendered as text and compared in one go.
    QCOMPARE(render(plotmarks::markColumns(durations, width)), expected);
}

void TestSignalFile::summary()
{
    // 9000+4500+560 = 14060 µs, printed as 14.1 ms. 38000 Hz prints as "38 kHz" and 36700 Hz as
    // "36.7 kHz". The count always ends in "durations", even for 1.
    QCOMPARE(timingplot::summary(38000, {9000, 4500, 560}), QStringLiteral("38 kHz, 14.1 ms, 3 durations"));
    QCOMPARE(timingplot::summary(36700, {889}), QStringLiteral("36.7 kHz, 0.9 ms, 1 durations"));
    // A carrier of 0 prints as "no carrier".
    QCOMPARE(timingplot::summary(0, {}), QStringLiteral("no carrier, 0.0 ms, 0 durations"));
}

void TestSignalFile::placement_data()
{
    // Each row gives a screen's work area, the expected top-left corner of a 250×600 panel, and
    // whether that spot overlaps.
    QTest::addColumn<QRect>("work");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("overlaps");

    // keytutor's window sits centred at the top: 1920 wide leaves room right of it.
    QTest::newRow("room on the right") << QRect(0, 0, 1920, 1050) << QPoint(446 + 1028, 0) << false;
    // The same screen layout on a second screen expects the same spot shifted by that screen's
    // origin (1920,30).
    QTest::newRow("second screen, below a top bar")
        << QRect(1920, 30, 1920, 1050) << QPoint(1920 + 446 + 1028, 30) << false;
    // 1280 wide: 126 columns each side; the panel covers only the strip left of the keypad.
    QTest::newRow("over the background strip") << QRect(0, 0, 1280, 800) << QPoint(0, 0) << true;
    QTest::newRow("no room anywhere: right edge") << QRect(0, 0, 1024, 768) << QPoint(1024 - 258, 0) << true;
    // A work area narrower than the panel puts it at the area's corner and reports an overlap.
    QTest::newRow("narrower than the panel") << QRect(0, 0, 200, 600) << QPoint(0, 0) << true;
}

void TestSignalFile::placement()
{
    QFETCH(QRect, work);
    QFETCH(QPoint, at);
    QFETCH(bool, overlaps);
    // The expected Placement is wrapped in parentheses because QCOMPARE is a macro, and the comma
    // inside the braces would otherwise split its arguments.
    QCOMPARE(panelplacement::place(work, QSize(250, 600)), (panelplacement::Placement{at, overlaps}));
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, so the tests run without a display; QRect, QPoint
// and QSize are used only as values.
QTEST_GUILESS_MAIN(TestSignalFile)
#include "tst_signalfile.moc"
