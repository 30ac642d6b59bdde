/*
 * Builds the fixed list of source remotes the panel starts with. Four are protocol remotes, each
 * made from one address and a command per key, with the codec rendering each key's durations. The
 * fifth is a raw remote read from a signal file built into the program's resources. The list is
 * made on the first call and shared after that.
 */
#include "sourceremotes.h"

#include "protocol.h"

#include <QFile>

namespace {

// One key of a protocol remote: its label and the command it sends under the remote's address.
struct KeyRow
{
    const char *name;
    quint32 command;
};

// Keys of one protocol remote: one address, a command per key.
QList<NamedSignal> protocolKeys(ircodec::ProtocolId protocol, quint32 address, std::initializer_list<KeyRow> rows)
{
    QList<NamedSignal> keys;
    // Keys keep the order of the rows, which is the order the keypad shows them.
    for (const KeyRow &row : rows) {
        const ircodec::Code code{protocol, address, row.command};
        // Each key keeps its code beside the rendered durations.
        keys.append({QLatin1String(row.name), 0, ircodec::renderProtocol(code), code});
    }
    return keys;
}

QList<NamedSignal> airConditionerKeys()
{
    QFile file(QStringLiteral(":/urcsim/sources/aircon.ir"));
    // A missing resource, or any signal of it that fails to parse, ends the program with qFatal.
    // The built-in list cannot be made without them, and this runs when builtInRemotes is first
    // called.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("urc-sim: the air conditioner's signals are missing from the program");
    // The resource is read as UTF-8 text and parsed as an .ir signal file.
    const SignalFile loaded = signalfile::parseIrFile(QString::fromUtf8(file.readAll()));
    if (!loaded.skipped.isEmpty())
        qFatal("urc-sim: the air conditioner's signals do not load: %s", qPrintable(loaded.skipped.join("; ")));
    return loaded.keys;
}

} // namespace

const QList<SourceRemote> &builtInRemotes()
{
    // As a function-local static, the list is built once on the first call, and C++ makes that
    // initialisation thread-safe.
    static const QList<SourceRemote> remotes = {
        {QStringLiteral("TV (NEC)"),
         protocolKeys(ircodec::ProtocolId::Nec, 0x04,
                      {{"POWER", 0x08},
                       {"AV/TV", 0x0B},
                       {"MUTE", 0x09},
                       {"VOL+", 0x02},
                       {"VOL-", 0x03},
                       {"CH+", 0x00},
                       {"CH-", 0x01},
                       {"MENU", 0x43},
                       {"OK", 0x44},
                       {"1", 0x11},
                       {"2", 0x12},
                       {"3", 0x13},
                       {"4", 0x14},
                       {"5", 0x15},
                       {"6", 0x16},
                       {"7", 0x17},
                       {"8", 0x18},
                       {"9", 0x19},
                       {"0", 0x10}})},
        {QStringLiteral("Amplifier (RC5)"),
         protocolKeys(ircodec::ProtocolId::Rc5, 0x10,
                      {{"POWER", 0x0C},
                       {"MUTE", 0x0D},
                       {"VOL+", 0x10},
                       {"VOL-", 0x11},
                       {"CD", 0x3F},
                       {"TUNER", 0x3E},
                       {"AUX", 0x3D},
                       {"BASS+", 0x16},
                       {"BASS-", 0x17}})},
        {QStringLiteral("DVD player (Sony)"),
         protocolKeys(ircodec::ProtocolId::Sirc20, 0x491A,
                      {{"POWER", 0x15},
                       {"OPEN", 0x16},
                       {"PLAY", 0x1A},
                       {"PAUSE", 0x19},
                       {"STOP", 0x18},
                       {"PREV", 0x30},
                       {"NEXT", 0x31},
                       {"REW", 0x33},
                       {"FWD", 0x34},
                       {"MENU", 0x1B},
                       {"TITLE", 0x2A}})},
        {QStringLiteral("Cable box (RC6)"),
         protocolKeys(ircodec::ProtocolId::Rc6, 0x27,
                      {{"POWER", 0x0C},
                       {"GUIDE", 0xCC},
                       {"OK", 0x5C},
                       {"CH+", 0x20},
                       {"CH-", 0x21},
                       {"BACK", 0x83},
                       {"1", 0x01},
                       {"2", 0x02},
                       {"3", 0x03},
                       {"4", 0x04},
                       {"5", 0x05},
                       {"6", 0x06},
                       {"7", 0x07},
                       {"8", 0x08},
                       {"9", 0x09},
                       {"0", 0x00}})},
        {QStringLiteral("Air conditioner (raw)"), airConditionerKeys()},
    };
    // Every caller gets a reference to the same list, which lives until the program ends.
    return remotes;
}
