/*
 * Turns the tables and a RemoteContents reading into what the overview shows: a memory gauge,
 * identity lines, a row per key record, and stored codes that no record refers to. Rows reuse
 * keydetails' state name, render and codeText, so each row describes its code exactly as the key
 * details window does. Nothing here reads from the link.
 */
#include "remoteoverview.h"

#include "codenotation.h"
#include "codetext.h"
#include "converter.h"
#include "hextext.h"
#include "keydetails.h"
#include "keytutortexts.h"

#include <QSet>

namespace remoteoverview {

MemoryGauge gauge(const DeviceTables &tables)
{
    MemoryGauge g;
    g.blockCount = int(tables.deviceMap.customBlockCount);
    // Only the first blockCount characters of the allocation map are counted, and each '1' is a
    // used block.
    g.blocksUsed = int(tables.allocationMap.left(g.blockCount).count('1'));
    g.slotCount = int(tables.deviceMap.directorySlotCount);
    g.slotsUsed = tables.directoryEntryCount();
    g.knownCodes = int(tables.knownCodeIds.size());
    return g;
}

QStringList gaugeLines(const MemoryGauge &g)
{
    // Byte figures are block counts times the block size.
    constexpr int kBlock = devicemap::kBlockBytes;
    return {
        keytutortext::customAreaGauge(g.blocksUsed, g.blockCount, g.blocksUsed * kBlock, g.blockCount * kBlock,
                                      g.blocksFree(), g.blocksFree() * kBlock),
        keytutortext::directoryGauge(g.slotsUsed, g.slotCount, g.slotsFree()),
        keytutortext::knownCodesLine(g.knownCodes),
    };
}

QStringList identityLines(const DeviceTables &tables)
{
    // With no identity read, that one line is all that is shown.
    if (tables.deviceIdentity.isEmpty())
        return {keytutortext::identityUnread()};
    const QByteArray identity = QByteArray::fromHex(tables.deviceIdentity);
    QString readable;
    // Only printable ASCII of the decoded identity is kept for the readable form; the full hex is
    // shown beside it. Model, firmware and library lines are added only when read.
    for (char c : identity) {
        if (c >= ' ' && c <= '~')
            readable += QLatin1Char(c);
    }
    QStringList lines{keytutortext::identityLine(readable, QString::fromLatin1(tables.deviceIdentity))};
    if (!tables.modelCode.isEmpty())
        lines << keytutortext::modelCodeLine(QString::fromLatin1(tables.modelCode));
    if (!tables.firmwareVersion.isEmpty())
        lines << keytutortext::firmwareLine(QString::fromLatin1(tables.firmwareVersion));
    if (!tables.libraryVersion.isEmpty())
        lines << keytutortext::libraryLine(QString::fromLatin1(tables.libraryVersion));
    return lines;
}

QList<OverviewRow> rows(const RemoteContents &remote, const std::function<QString(const QString &)> &nameOf)
{
    QList<OverviewRow> out;
    for (const KeyRecord &record : remote.records) {
        const KeyContents contents = remote.contentsOf(record.index);
        OverviewRow row;
        row.index = record.index;
        // Without a nameOf function the name is left empty.
        row.name = nameOf ? nameOf(record.keyCode) : QString();
        row.keyCode = record.keyCode;
        row.state = keydetails::stateName(record.state);
        row.codeId = QString::fromLatin1(record.codeId());
        row.what = keydetails::codeText(contents, keydetails::render(contents));
        // Only a stored code with a directory entry counts bytes of the custom code area.
        row.bytes = contents.storedCode ? contents.storedCode->bytes() : 0;
        out.append(row);
    }
    return out;
}

QList<UnusedCode> unusedCodes(const RemoteContents &remote)
{
    QSet<QByteArray> referenced;
    for (const KeyRecord &record : remote.records) {
        if (record.codeIsStored())
            referenced.insert(record.codeId().toUpper());
    }
    QList<UnusedCode> out;
    for (const StoredCode &code : remote.directory) {
        if (referenced.contains(code.id))
            continue;
        // No record says the data's format: a well-formed coded form is
        // taken for one, anything else for raw data.
        const std::string data = remote.data.value(code.id).toStdString();
        // In place of a record's fields A and B, the coded format value and the block count are
        // given, each as two hex digits.
        const std::string blocks = hextext::upper(quint32(code.blocks), 2).toStdString();
        const auto coded = ircodec::codeOfParts(code.id.toStdString(),
                                                hextext::upper(ircodec::kCodedFormat, 2).toStdString(), blocks, data);
        if (coded) {
            out.append(
                {QString::fromLatin1(code.id), code.firstBlock, code.blocks, codenotation::protocolText(*coded)});
            continue;
        }
        // If the code does not parse as a coded form, it is tried as raw data; if that fails as
        // well, it is called unsendable.
        const auto signal = ircodec::renderCode(code.id.toStdString(),
                                                hextext::upper(ircodec::kRawFormat, 2).toStdString(), blocks, data);
        out.append({QString::fromLatin1(code.id), code.firstBlock, code.blocks,
                    signal ? codenotation::rawText(*signal, code.blocks) : keytutortext::storedCodeUnsendable()});
    }
    return out;
}

} // namespace remoteoverview
