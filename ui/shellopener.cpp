/*
 * Opens an existing local file, by its absolute path, with the desktop's handler.
 */
#include "shellopener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void DesktopShellOpener::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
