#pragma once

#include <QDateTime>
#include <QString>

class DeviceLink;
struct DeviceTables;

// The backups written before a change that cannot be undone otherwise
// (clearing keys, a restore, an import): in the folder "backups" of the
// per-user folder, named by date and time ("2026-12-13_01-02-03.hlv718"),
// the newest ten kept. The folder is made by us and must stay ours (a
// folder, not a link, the user's): nothing is written or removed in any
// other, and only backups this unit wrote are removed there.
namespace autobackup {

constexpr int kKept = 10;

// The folder, made when missing; empty with `why` when it cannot be made
// or is not ours.
QString folder(QString *why = nullptr);

// Writes a backup of the remote into `folder` and removes the oldest
// backups beyond ten there, never the new one. The new file's path, or
// empty with the reason.
QString write(DeviceLink &link, const DeviceTables &tables, const QString &folder, QString *error,
              const QDateTime &now = QDateTime::currentDateTime());

// The same into folder().
QString write(DeviceLink &link, const DeviceTables &tables, QString *error);

// What became of the backup before a change: written to `path`, or not
// kept for `reason`. A change goes ahead without one only when the user
// says so.
struct Kept
{
    QString path;
    QString reason;
    bool kept() const { return !path.isEmpty(); }
};
Kept beforeChange(DeviceLink &link, const DeviceTables &tables);

} // namespace autobackup
