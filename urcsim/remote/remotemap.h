#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The addresses and counts of a memory image, read from its header and map
// descriptor the way the program reads them, and checked to lie inside the
// 64 KiB. Shared by the image check and the dump.
struct RemoteMap
{
    QByteArray identity; // the information block's identity bytes
    int versionMajor = 0;
    int versionMinor = 0;
    QByteArray modelCode; // bytes 35 and 36 as four hex digits
    quint32 descriptorAddress = 0;
    quint32 addressOffset = 0;
    quint8 selector = 0;
    int keyRecordCount = 0;
    int directorySlotCount = 0;
    int customBlockCount = 0;
    int keyCodeCount = 0;
    quint32 keyTableAddress = 0;
    quint32 knownCodesAddress = 0;
    quint32 allocationAddress = 0;
    quint32 customAreaAddress = 0;

    int bitmapBytes() const { return (customBlockCount + 7) / 8; }
    quint32 keyRecordAddress(int index) const;
    quint32 directorySlotAddress(int slot) const;
};

// The address the program uses for one held in the descriptor.
quint32 translateAddress(quint32 stored, quint32 addressOffset, quint32 descriptorAddress);

// The map of a 64 KiB image; nothing, with the reason, when the image is
// not one (wrong size, or a table that does not fit the memory).
std::optional<RemoteMap> readRemoteMap(const QByteArray &image, QString *error = nullptr);

// A 16-bit value stored low byte first.
quint32 readWord(const QByteArray &image, quint32 address);
