#pragma once

#include "irsignal.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

class VirtualRemote;

// The virtual remote's own keys on its front panel: which of them hold a
// code, and what pressing one sends.
namespace ownkeys {

struct Key
{
    QString code;    // "00" ... "85"
    QString path;    // "POWER/TV"
    QString caption; // the name printed on the key: "TV"
};

// The 70 keys in code order.
QList<Key> keys();

// The key codes ("00" ... "85") whose key record holds a code.
QSet<QString> keysWithCode(const QByteArray &memory);

struct Press
{
    bool sent = false;
    QString message; // the reason when nothing was sent
    ircodec::Signal signal;
    QString what; // the decoded protocol and fields, or "raw"
};

// The remote sends key `keyCode` held for `holdMs`, as `urc-sim ctl emit` does.
Press press(VirtualRemote &core, const QString &keyCode, int holdMs);

// The protocol and fields a receiver decodes from a signal, or "raw".
QString decodedText(const ircodec::Durations &durations);

} // namespace ownkeys
