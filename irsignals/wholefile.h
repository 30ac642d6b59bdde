#pragma once

#include <QByteArray>
#include <QString>

class LoadProgress;

// A file read whole, up to a bound, in a way a Cancel can always stop: a
// named pipe nobody writes to, or a device that never ends (/dev/zero), is
// waited on in short turns that look at `progress` between them, and read
// no further than the bound.
struct WholeFile
{
    enum class Status { Read, CannotOpen, TooLarge, Cancelled };
    Status status = Status::Read;
    QByteArray bytes;    // Read
    QString systemError; // CannotOpen: why, as the system put it
};

WholeFile readWholeFile(const QString &path, qint64 maxBytes, const LoadProgress *progress = nullptr);
