#pragma once

#include "keyreading.h"

#include <QString>
#include <QStringList>

#include <functional>

// The remote overview: who the remote is, how full its memory is, and a
// row per key.

struct MemoryGauge
{
    int blockCount = 0; // blocks of the custom code area
    int blocksUsed = 0;
    int slotCount = 0; // directory slots
    int slotsUsed = 0;
    int knownCodes = 0;

    int blocksFree() const { return blockCount - blocksUsed; }
    int slotsFree() const { return slotCount - slotsUsed; }
    friend bool operator==(const MemoryGauge &, const MemoryGauge &) = default;
};

struct OverviewRow
{
    int index = -1; // key record
    QString name;
    QString keyCode;
    QString state;
    QString codeId; // empty for a key without a code
    QString what;
    int bytes = 0; // of the custom code area
};

// A stored code no key record refers to any more; its room is given back
// when memory runs out.
struct UnusedCode
{
    QString id;
    int firstBlock = 0;
    int blocks = 0;
    QString what;
};

namespace remoteoverview {

MemoryGauge gauge(const DeviceTables &tables);
QStringList gaugeLines(const MemoryGauge &gauge);

// The remote's identity and versions as the start-up handshake read them.
QStringList identityLines(const DeviceTables &tables);

// One row per key record, named by `nameOf(keyCode)`.
QList<OverviewRow> rows(const RemoteContents &remote, const std::function<QString(const QString &)> &nameOf);

QList<UnusedCode> unusedCodes(const RemoteContents &remote);

} // namespace remoteoverview
