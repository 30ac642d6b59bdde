#pragma once

// No automatic backup can be kept while this lives: the shared per-user folder's
// "backups" is a file, not a folder.

#include "userfolder.h"

#include <QDir>
#include <QFile>

struct BlockedBackups
{
    const QString path = sharedFolder() + QStringLiteral("/backups");

    BlockedBackups()
    {
        QDir(path).removeRecursively();
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a folder\n");
    }
    ~BlockedBackups() { QFile::remove(path); }

    // The box that asks whether to go on without a backup, as recorded.
    QString question() const
    {
        return QStringLiteral("warningQuestion: No automatic backup could be kept before this change: %1: not a "
                              "folder\n\nGo on without a backup?")
            .arg(path);
    }
};
