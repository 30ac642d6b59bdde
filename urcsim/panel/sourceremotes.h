#pragma once

#include "signalfile.h"

#include <QList>
#include <QString>

// A remote of other equipment whose keys the front panel can press in front
// of the virtual remote.
struct SourceRemote
{
    QString name;
    QList<NamedSignal> keys;
};

// The remotes on the front panel from the start: a TV (NEC), an amplifier
// (RC5), a DVD player (Sony 20-bit), a cable box (RC6 mode 0) and an air
// conditioner (a long raw capture).
const QList<SourceRemote> &builtInRemotes();
