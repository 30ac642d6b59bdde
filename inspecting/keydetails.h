#pragma once

#include "irsignal.h"
#include "keyreading.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the key details window shows of one key: its name, key code and
// state, the code and what it is, and the signal the remote sends for it,
// rendered from what was read of the remote's memory.
struct KeyDetails
{
    QString name; // the key's path name, "TV/MUTE"
    QString keyCode;
    QString state;  // "Learned", "Assigned", "Empty"; empty when nothing was read
    QString codeId; // empty when the key holds no code
    QString what;   // what the code is
    std::optional<ircodec::Signal> signal;
    QString problem; // why nothing was read, or why there is no signal

    // The lines of text the window shows, in order.
    QStringList lines() const;
};

namespace keydetails {

QString stateName(KeyState state);

// The details of a key read from the remote.
KeyDetails fromContents(const QString &name, const KeyContents &contents);

// A key nothing could be read of: its name and code and the reason only.
KeyDetails unread(const QString &name, const QString &keyCode, const QString &reason);

// What a code is, from its record and (for a stored code) its data and the
// signal it renders; also the overview's column.
QString codeText(const KeyContents &contents, const std::optional<ircodec::Signal> &signal);

// The signal the remote sends for the key, rendered by keysignal as the
// remote renders it; its text is keysignal::signalText.
std::optional<ircodec::Signal> render(const KeyContents &contents);

} // namespace keydetails
