#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces a file's content so that it is on disk when this returns true: a
// new file beside it is written and flushed to disk, renamed over the old one,
// and the rename itself flushed by syncing the folder. On failure the old
// file is untouched and `error` says why, as the system put it.
bool writeFileDurably(const QString &path, QByteArrayView bytes, QString *error);
