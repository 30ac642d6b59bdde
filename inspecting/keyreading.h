#pragma once

#include "devicemap.h"
#include "keystatuslist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class DeviceLink;

// Reading what the remote holds for its keys, through the device link like
// every other read: key records, the custom code directory and the blocks
// of stored codes. Nothing here writes.

// An in-use directory slot: a code whose data lies in the custom code area.
struct StoredCode
{
    QByteArray id; // six upper-case hex digits
    int firstBlock = 0;
    int blocks = 0;

    int bytes() const { return blocks * devicemap::kBlockBytes; }
    friend bool operator==(const StoredCode &, const StoredCode &) = default;
};

// One key record as the remote holds it.
struct KeyRecord
{
    int index = -1;
    QString keyCode; // from the key code list
    KeyState state = KeyState::Empty;
    QByteArray hex; // the record's 22 bytes, upper-case hex

    bool holdsCode() const { return state != KeyState::Empty; }
    // Bytes 3-5; empty for a key without a code.
    QByteArray codeId() const;
    // Byte 2 says the code's data lies in the custom code area.
    bool codeIsStored() const;
};

// A key's record with, for a stored code, its directory entry and data.
struct KeyContents
{
    KeyRecord record;
    std::optional<StoredCode> storedCode;
    QByteArray data; // hex, the stored code's blocks
};

// Everything the remote holds for its keys, read in one go.
struct RemoteContents
{
    DeviceTables tables; // as a fresh start would read them
    QList<KeyRecord> records;
    QList<StoredCode> directory;        // in slot order
    QHash<QByteArray, QByteArray> data; // stored code id -> its blocks (hex)

    // The record's directory entry and data, as a key details reading.
    KeyContents contentsOf(int index) const;
};

namespace keyreading {

// The directory text of DeviceTables (12 digits per in-use slot) as entries.
QList<StoredCode> directoryEntries(QByteArrayView customDirectory);

// Record `index` from its 22 bytes as hex.
KeyRecord parseRecord(int index, const QString &keyCode, QByteArrayView hex);

// `bytes` bytes from `address` as upper-case hex; nothing when the read
// failed.
std::optional<QByteArray> readBytes(DeviceLink &link, quint32 address, int bytes);

// Key record `index` of a remote whose map the tables hold (the key code
// comes from their key status table), with its stored code's entry and
// blocks. Nothing, with the reason, when a read fails or the link is down.
std::optional<KeyContents> readKey(DeviceLink &link, const DeviceTables &tables, int index, QString *error);

// The remote's tables, every key record and every stored code's blocks.
std::optional<RemoteContents> readRemote(DeviceLink &link, QString *error);

} // namespace keyreading
