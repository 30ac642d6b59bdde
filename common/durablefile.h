#pragma once

#include <QByteArrayView>
#include <QString>

// Who may read a file that is written anew.
enum class FileAccess {
    Usual,    // as the user's umask says (an existing file keeps its own mode)
    OwnerOnly // 0600 (an existing file keeps its own mode too)
};

// Replaces a file's content so that it is on disk when this returns true: a
// new file beside it is written, flushed to disk with every error checked,
// renamed over the old one, and the rename itself flushed by syncing the
// folder. A symbolic link is written through: its target gets the content
// and the link stays. An existing file that may not be written to is
// refused, as is a name that is not a plain file. On failure the old file is
// untouched and `error` says why, as the system put it.
bool writeFileDurably(const QString &path, QByteArrayView bytes, QString *error, FileAccess access = FileAccess::Usual);
