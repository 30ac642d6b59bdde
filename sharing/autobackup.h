#pragma once

#include <QDateTime>
#include <QString>

class DeviceLink;
struct DeviceTables;

// The backups written before a change that cannot be undone otherwise
// (clearing keys, a restore, an import): in the folder "backups" of the
// per-user folder, named by date and time ("2026-12-13_01-02-03.hlv718"),
// the newest ten kept.
namespace autobackup {

constexpr int kKept = 10;

// The folder; empty when the per-user folder cannot be made.
QString folder();

// Writes a backup of the remote into `folder` and removes the oldest
// backups beyond ten there. The new file's path, or empty with the reason.
QString write(DeviceLink &link, const DeviceTables &tables, const QString &folder, QString *error,
              const QDateTime &now = QDateTime::currentDateTime());

// The same into folder().
QString write(DeviceLink &link, const DeviceTables &tables, QString *error);

// Before a change: the backup into folder(), or the reason it could not be
// written logged on standard error. The change goes ahead either way.
void beforeChange(DeviceLink &link, const DeviceTables &tables);

} // namespace autobackup
