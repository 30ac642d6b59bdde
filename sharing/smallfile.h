#pragma once

#include "signaltexts.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace smallfile {

// Backups and files of codes are read whole; a larger file is none of them.
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

// The whole file at `path`, or nullopt with `error` naming the file and why
// (it cannot be opened, or it is too large to be `what`).
inline std::optional<QByteArray> read(const QString &path, const QString &what, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = signaltexts::inFile(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kMaxBytes) {
        *error = sharingtexts::tooLargeFor(path, what);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace smallfile
