#include "autobackup.h"

#include "backupfile.h"
#include "sharinglog.h"
#include "sharingtexts.h"
#include "userfolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace autobackup {

namespace {

const QString kSuffix = QStringLiteral(".hlv718");

// Only files named as this unit names them are ever removed.
bool isAutomaticName(const QString &fileName)
{
    static const QRegularExpression name(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(-\\d+)?\\.hlv718$"));
    return name.match(fileName).hasMatch();
}

void keepNewest(const QDir &dir)
{
    QStringList names = dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    names.removeIf([](const QString &n) { return !isAutomaticName(n); });
    // Names sort by time; a second backup within one second carries "-N".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const QString ta = a.left(19), tb = b.left(19);
        if (ta != tb)
            return ta < tb;
        return a.mid(20).section(QLatin1Char('.'), 0, 0).toInt() < b.mid(20).section(QLatin1Char('.'), 0, 0).toInt();
    });
    while (names.size() > kKept) {
        const QString oldest = dir.filePath(names.takeFirst());
        const bool removed = QFile::remove(oldest);
        qCDebug(lcSharing, "automatic backup %s: %s", qUtf8Printable(oldest), removed ? "removed" : "not removed");
    }
}

} // namespace

QString folder()
{
    const QString user = userFolder();
    if (user.isEmpty())
        return {};
    QDir dir(user);
    if (!dir.exists(QStringLiteral("backups")) && !dir.mkdir(QStringLiteral("backups")))
        return {};
    QFile::setPermissions(dir.filePath(QStringLiteral("backups")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir.filePath(QStringLiteral("backups"));
}

QString write(DeviceLink &link, const DeviceTables &tables, const QString &folderPath, QString *error,
              const QDateTime &now)
{
    if (folderPath.isEmpty()) {
        *error = sharingtexts::noBackupFolder();
        return {};
    }
    const auto backup = backupfile::fromRemote(link, tables, error);
    if (!backup)
        return {};
    const QDir dir(folderPath);
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString path = dir.filePath(stamp + kSuffix);
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1-%2%3").arg(stamp).arg(n).arg(kSuffix));
    if (!backupfile::save(*backup, path, error))
        return {};
    qCDebug(lcSharing, "automatic backup written: %s", qUtf8Printable(path));
    keepNewest(dir);
    return path;
}

QString write(DeviceLink &link, const DeviceTables &tables, QString *error)
{
    const QString f = folder();
    if (f.isEmpty()) {
        *error = sharingtexts::userFolderUnmade();
        return {};
    }
    return write(link, tables, f, error);
}

void beforeChange(DeviceLink &link, const DeviceTables &tables)
{
    QString error;
    if (write(link, tables, &error).isEmpty())
        qCWarning(lcSharing, "%s", qUtf8Printable(sharingtexts::noBackupBeforeChange(error)));
}

} // namespace autobackup
