#include "userfolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString userFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (path.isEmpty())
        return {};
    QDir dir(path);
    if (!dir.exists()) {
        if (!dir.mkpath(QStringLiteral(".")))
            return {};
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return dir.absolutePath();
}

QString userFile(const QString &name)
{
    const QString folder = userFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}
