#pragma once

#include "signaltexts.h"
#include "wholefile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace smallfile {

// Backups and files of codes are read whole; a larger file is none of them.
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

// The whole file at `path`, or nullopt with `error` naming the file and why
// (it cannot be opened, or it is too large to be `what`); nullopt with an
// empty `error` when `progress` was cancelled.
inline std::optional<QByteArray> read(const QString &path, const QString &what, QString *error,
                                      const LoadProgress *progress = nullptr)
{
    WholeFile file = readWholeFile(path, kMaxBytes, progress);
    switch (file.status) {
    case WholeFile::Status::Read:
        return std::move(file.bytes);
    case WholeFile::Status::CannotOpen:
        *error = signaltexts::inFile(path, file.systemError);
        break;
    case WholeFile::Status::TooLarge:
        *error = sharingtexts::tooLargeFor(path, what);
        break;
    case WholeFile::Status::Cancelled:
        error->clear();
        break;
    }
    return std::nullopt;
}

} // namespace smallfile
