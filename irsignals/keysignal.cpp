/*
 * Renders a key's signal from its record and, for a stored code, its directory entry and blocks.
 * storedCodeId tells whether a record needs the custom code area, and findDirectoryEntry finds
 * that code's slot. render checks the record, entry and block sizes before handing them to
 * codeSignal, which parses the record and calls the codec. Every failure in render becomes one
 * message line.
 */
#include "keysignal.h"

#include "converter.h"
#include "remoteformat.h"
#include "signaltexts.h"

namespace keysignal {

namespace {

using remoteformat::kFlagHoldsCode;
using remoteformat::kSlotInUse;

KeySignal failure(const QString &error)
{
    return KeySignal{std::nullopt, error};
}

std::optional<ircodec::RecordCode> recordCode(const QByteArray &record)
{
    // The codec parses the record as upper-case hex text, not as raw bytes.
    return ircodec::parseKeyRecord(record.toHex().toUpper().toStdString());
}

} // namespace

std::optional<QByteArray> storedCodeId(const QByteArray &record)
{
    // Both the holds-code flag and the custom mark must be set. The length is checked first so the
    // flag bytes are never read past the end.
    if (record.size() < kRecordBytes || !(quint8(record[remoteformat::kFlagsByte]) & kFlagHoldsCode)
        || !(quint8(record[remoteformat::kCustomMarkByte]) & remoteformat::kCustomCodeMark))
        return std::nullopt;
    return record.mid(remoteformat::kCodeIdByte, remoteformat::kCodeIdBytes);
}

std::optional<DirectoryEntry> findDirectoryEntry(const QByteArray &directory, const QByteArray &id)
{
    // A partial slot at the end of the directory is never read.
    for (qsizetype at = 0; at + kSlotBytes <= directory.size(); at += kSlotBytes) {
        const QByteArray slot = directory.mid(at, kSlotBytes);
        const quint8 high = quint8(slot[remoteformat::kSlotFirstBlockHighByte]);
        if (!(high & kSlotInUse) || slot.first(remoteformat::kCodeIdBytes) != id)
            continue;
        // The in-use bit is masked off the high byte. With bit 7 as the in-use bit, a high byte of
        // 0x81 and a low byte of 0x02 give block 258.
        const int first = quint8(slot[remoteformat::kSlotFirstBlockLowByte]) | (high & ~kSlotInUse) << 8;
        return DirectoryEntry{id, first, int(quint8(slot[remoteformat::kSlotBlockCountByte]))};
    }
    return std::nullopt;
}

std::optional<ircodec::Signal> codeSignal(const QByteArray &record, const QByteArray &blocks, int holdMs,
                                          unsigned press)
{
    const auto code = recordCode(record);
    if (!code)
        return std::nullopt;
    auto signal = ircodec::renderCode(code->id, code->a, code->b, blocks.toHex().toUpper().toStdString(), holdMs,
                                      press);
    // A signal with no durations counts as not renderable.
    if (!signal || signal->durations.empty())
        return std::nullopt;
    return signal;
}

KeySignal render(const StoredKey &key, int holdMs, unsigned press)
{
    const QByteArray &record = key.record;
    // These checks run in order, and each gives the key's own message. The length check comes
    // first so the flags byte exists.
    if (record.size() != kRecordBytes)
        return failure(signaltexts::recordOutsideMemory(key.index));
    if (!(quint8(record[remoteformat::kFlagsByte]) & kFlagHoldsCode))
        return failure(signaltexts::recordHoldsNoCode(key.index));

    const auto code = recordCode(record);
    if (!code)
        return failure(signaltexts::recordNotRenderable(key.index, QString::fromLatin1(record.toHex().toUpper())));
    QByteArray blocks;
    // Only a custom code needs an entry and blocks; a known code renders with an empty block
    // array.
    if (storedCodeId(record)) {
        if (!key.entry)
            return failure(signaltexts::codeNotInDirectory(QString::fromStdString(code->id), key.index));
        // The blocks must be exactly blockCount blocks long, and a zero count is refused before
        // the codec sees them.
        if (key.entry->blockCount == 0 || key.blocks.size() != key.entry->blockCount * kBlockBytes)
            return failure(signaltexts::codeHasNoBlocks(QString::fromStdString(code->id)));
        blocks = key.blocks;
    }
    const auto signal = codeSignal(record, blocks, holdMs, press);
    if (!signal)
        return failure(signaltexts::codeNotRenderable(QString::fromStdString(code->id), key.index));
    return KeySignal{signal, {}};
}

QString signalText(const ircodec::Signal &signal)
{
    // Carrier first, then every duration, each separated by one space.
    QString text = QString::number(signal.carrierHz);
    for (int us : signal.durations)
        text += QLatin1Char(' ') + QString::number(us);
    return text;
}

} // namespace keysignal
