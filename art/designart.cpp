/*
 * Builds resource paths: a key's GIF by its control name, and a picture's .pixels path, which
 * replaces the extension only when its dot follows the last slash.
 */
#include "designart.h"

namespace DesignArt {

QString keyPicture(QStringView control)
{
    return QStringLiteral(":/designart/keys/%1.gif").arg(control);
}

QString decodedPixels(const QString &picture)
{
    const qsizetype dot = picture.lastIndexOf(QLatin1Char('.'));
    const qsizetype end = dot > picture.lastIndexOf(QLatin1Char('/')) ? dot : picture.size();
    return picture.left(end) + QStringLiteral(".pixels");
}

} // namespace DesignArt
