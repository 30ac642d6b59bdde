#include "remoteoverview.h"

#include "codenotation.h"
#include "codetext.h"
#include "converter.h"
#include "hextext.h"
#include "keydetails.h"

#include <QSet>

namespace remoteoverview {

MemoryGauge gauge(const DeviceTables &tables)
{
    MemoryGauge g;
    g.blockCount = int(tables.deviceMap.customBlockCount);
    g.blocksUsed = int(tables.allocationMap.left(g.blockCount).count('1'));
    g.slotCount = int(tables.deviceMap.directorySlotCount);
    g.slotsUsed = tables.directoryEntryCount();
    g.knownCodes = int(tables.knownCodeIds.size());
    return g;
}

QStringList gaugeLines(const MemoryGauge &g)
{
    constexpr int kBlock = memorymap::kBlockBytes;
    return {
        QStringLiteral("Custom code area: %1 of %2 blocks used (%3 of %4 bytes), %5 free (%6 bytes)")
            .arg(g.blocksUsed)
            .arg(g.blockCount)
            .arg(g.blocksUsed * kBlock)
            .arg(g.blockCount * kBlock)
            .arg(g.blocksFree())
            .arg(g.blocksFree() * kBlock),
        QStringLiteral("Directory: %1 of %2 slots used, %3 free").arg(g.slotsUsed).arg(g.slotCount).arg(g.slotsFree()),
        QStringLiteral("Codes the remote knows by itself: %1").arg(g.knownCodes),
    };
}

QStringList identityLines(const DeviceTables &tables)
{
    if (tables.deviceIdentity.isEmpty())
        return {QStringLiteral("Identity: not read at start-up")};
    const QByteArray identity = QByteArray::fromHex(tables.deviceIdentity);
    QString readable;
    for (char c : identity) {
        if (c >= ' ' && c <= '~')
            readable += QLatin1Char(c);
    }
    QStringList lines{QStringLiteral("Identity: %1 (%2)").arg(readable, QString::fromLatin1(tables.deviceIdentity))};
    if (!tables.modelCode.isEmpty())
        lines << QStringLiteral("Model code: %1").arg(QString::fromLatin1(tables.modelCode));
    if (!tables.firmwareVersion.isEmpty())
        lines << QStringLiteral("Firmware version: %1").arg(QString::fromLatin1(tables.firmwareVersion));
    if (!tables.libraryVersion.isEmpty())
        lines << QStringLiteral("Device library version: %1").arg(QString::fromLatin1(tables.libraryVersion));
    return lines;
}

QList<OverviewRow> rows(const RemoteContents &remote, const std::function<QString(const QString &)> &nameOf)
{
    QList<OverviewRow> out;
    for (const KeyRecord &record : remote.records) {
        const KeyContents contents = remote.contentsOf(record.index);
        OverviewRow row;
        row.index = record.index;
        row.name = nameOf ? nameOf(record.keyCode) : QString();
        row.keyCode = record.keyCode;
        row.state = keydetails::stateName(record.state);
        row.codeId = QString::fromLatin1(record.codeId());
        row.what = keydetails::codeText(contents, keydetails::render(contents));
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
        const auto signal = ircodec::renderCode(code.id.toStdString(), hextext::upper(ircodec::kRawFormat, 2).toStdString(),
                                                hextext::upper(quint32(code.blocks), 2).toStdString(),
                                                remote.data.value(code.id).toStdString());
        out.append({QString::fromLatin1(code.id), code.firstBlock, code.blocks,
                    signal ? codenotation::rawText(*signal, code.blocks)
                           : QStringLiteral("stored code the remote cannot send")});
    }
    return out;
}

} // namespace remoteoverview
