/*
 * Turns a key held in the remote's memory image into an infrared signal. renderKey finds the key
 * code in the key-code list, and its position there is the index of the key record. renderRecord
 * reads that record from the key table and parses it into a code. For a custom code, renderRecord
 * also follows the directory to a run of blocks in the custom area and passes those bytes to the
 * renderer as uppercase hex. Each failure comes back as an Emission with no signal and a one-line
 * error. signalText writes a signal as its carrier followed by its durations.
 */
#include "emission.h"

#include "converter.h"
#include "hextext.h"
#include "memorylayout.h"

using namespace memorylayout;

namespace emission {

namespace {

Emission failure(const QString &error)
{
    return Emission{std::nullopt, error};
}

// An empty array means the span runs past the end of memory, so callers compare sizes instead of
// trusting the bytes; the sum is taken in 64 bits so a large address cannot wrap.
QByteArray bytesAt(const QByteArray &memory, quint32 address, int count)
{
    if (qint64(address) + count > memory.size())
        return {};
    return memory.mid(address, count);
}

// The first in-use directory slot of a code: its first block and block count.
std::optional<std::pair<int, int>> directoryEntry(const QByteArray &memory, const QByteArray &id)
{
    // The directory slots start right after the allocation bitmap.
    const quint32 slotArea = kAllocationAddress + kBitmapBytes;
    for (int s = 0; s < kDirectorySlotCount; ++s) {
        const QByteArray slot = bytesAt(memory, slotArea + quint32(s * kDirectorySlotSize), kDirectorySlotSize);
        // A slot matches only when it lies wholly inside memory, has the in-use bit set in byte 4,
        // and its first three bytes equal the id; the first such slot wins.
        if (slot.size() != kDirectorySlotSize || !(quint8(slot[4]) & kSlotInUse) || slot.first(3) != id)
            continue;
        // The first block number is built from byte 3 as the low 8 bits and byte 4, with the
        // in-use bit masked off, as the high bits; byte 3 of 0x10 and byte 4 of the in-use bit
        // plus 0x01 give 0x110, which is 272.
        const int first = quint8(slot[3]) | (quint8(slot[4]) & ~kSlotInUse) << 8;
        return std::make_pair(first, int(quint8(slot[5])));
    }
    return std::nullopt;
}

} // namespace

Emission renderRecord(const QByteArray &memory, int index, int holdMs, bool toggle)
{
    if (index < 0 || index >= kKeyCount)
        return failure(QStringLiteral("no key record %1").arg(index));
    const QByteArray record = bytesAt(memory, kKeyTableAddress + quint32(index * kKeyRecordSize), kKeyRecordSize);
    if (record.size() != kKeyRecordSize)
        return failure(QStringLiteral("key record %1 lies outside the memory").arg(index));
    // A record without the holds-code flag is an empty key and is refused before parsing.
    if (!(quint8(record[0]) & kFlagHoldsCode))
        return failure(QStringLiteral("key record %1 holds no code").arg(index));

    // The parser takes uppercase hex text, the same text the error shows when parsing fails.
    const QByteArray recordHex = record.toHex().toUpper();
    const auto code = ircodec::parseKeyRecord(recordHex.toStdString());
    if (!code)
        return failure(QStringLiteral("key record %1 names no code the remote can render: %2")
                           .arg(index)
                           .arg(QString::fromLatin1(recordHex)));
    QByteArray data;
    // Only records marked as custom carry block data; other codes render from the id and the two
    // values with empty data.
    if (quint8(record[2]) & kCustomCodeMark) {
        const auto entry = directoryEntry(memory, record.mid(3, 3));
        if (!entry)
            return failure(QStringLiteral("code %1 of key record %2 is not in the directory")
                               .arg(QString::fromStdString(code->id))
                               .arg(index));
        const auto [first, count] = *entry;
        // A zero count, or a run that would end past the last custom block, is refused before any
        // bytes are read.
        if (count == 0 || first + count > kCustomBlockCount)
            return failure(QStringLiteral("code %1 has no blocks in the custom area").arg(QString::fromStdString(code->id)));
        data = bytesAt(memory, kCustomAreaAddress + quint32(first * kBlockSize), count * kBlockSize);
    }
    const auto signal = ircodec::renderCode(code->id, code->a, code->b, data.toHex().toUpper().toStdString(), holdMs,
                                             toggle);
    // An empty duration list also counts as a failure, so a successful Emission always holds at
    // least one duration.
    if (!signal || signal->durations.empty())
        return failure(QStringLiteral("code %1 of key record %2 cannot be rendered")
                           .arg(QString::fromStdString(code->id))
                           .arg(index));
    return Emission{signal, {}};
}

Emission renderKey(const QByteArray &memory, quint8 keyCode, int holdMs, bool toggle)
{
    const QByteArray list = bytesAt(memory, kKeyCodeListAddress, 1 + kKeyCount);
    // Byte 0 gives the number of listed keys, capped at kKeyCount so a bad count cannot read past
    // the list; if the list lies outside memory, no keys are listed.
    const int count = list.isEmpty() ? 0 : std::min(int(quint8(list[0])), kKeyCount);
    for (int i = 0; i < count; ++i) {
        if (quint8(list[1 + i]) == keyCode)
            return renderRecord(memory, i, holdMs, toggle);
    }
    return failure(QStringLiteral("the remote has no key %1").arg(QString::fromLatin1(hextext::upper(keyCode, 2))));
}

QString signalText(const ircodec::Signal &signal)
{
    // A carrier of 38000 with durations 9000 and 4500 gives "38000 9000 4500".
    QString text = QString::number(signal.carrierHz);
    for (int us : signal.durations)
        text += QLatin1Char(' ') + QString::number(us);
    return text;
}

} // namespace emission
