#pragma once

#include "irsignal.h"
#include "protocol.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class DeviceLink;
struct DeviceTables;

// A key holding a learned code, as the remote holds it: the record text
// that learning wrote (header, code id, field A, field B) and, for a code in
// the custom code area, its data blocks.
struct LearnedKey
{
    int index = -1;     // key record number
    QByteArray keyCode; // two hex digits, as the remote's key code list gives it
    QString path;       // the key's label, e.g. "TV/VOL+"
    QByteArray record;  // hex, upper case
    QByteArray data;    // hex, whole 8-byte blocks; empty for a code the remote renders itself

    friend bool operator==(const LearnedKey &, const LearnedKey &) = default;
};

namespace learnedkeys {

// The label of the key with this code; "KEY xx" for a code the keypad lacks.
QString pathOf(QByteArrayView keyCode);

// A key whose code could not be read: which, and why (the reason names the
// key).
struct LeftOutKey
{
    int index = -1;
    QByteArray keyCode;
    QString why;
};

// Every Learned key of the remote (and every Assigned one too when asked),
// in key table order, read from the remote's key table, directory and
// custom code area. A key whose record names no code or whose data cannot
// be read is left out, logged and added to `leftOut`, so that one such key
// does not keep the others from being saved. Nothing, with the reason, when
// the key table itself cannot be read.
std::optional<QList<LearnedKey>> read(DeviceLink &link, const DeviceTables &tables, QString *error,
                                      bool alsoAssigned = false, QList<LeftOutKey> *leftOut = nullptr);

// The code id, field A and field B of a record; nothing when it names no
// code the remote can render.
struct RecordParts
{
    QByteArray id, fieldA, fieldB;
    bool stored = false;
};
std::optional<RecordParts> recordParts(QByteArrayView record);

// The protocol code a key holds, in the key record or as a coded form in
// the custom code area; nothing for raw data.
std::optional<ircodec::Code> protocolCode(const LearnedKey &key);

// The signal the remote sends for the key; nothing, with the reason, when
// the code cannot be rendered.
std::optional<ircodec::Signal> signalOf(const LearnedKey &key, QString *error = nullptr);

// "nec:0x04:0x08", "rc6-m:0x80:0x0f:0x04:0x0c:0x06" (as `urc-sim ctl send`
// takes it) or "raw:N" (N durations).
QString whatText(const LearnedKey &key);

// For people: "NEC D=4 F=8", or "raw, N durations at F Hz".
QString describe(const LearnedKey &key);

} // namespace learnedkeys
