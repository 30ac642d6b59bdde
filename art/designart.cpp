#include "designart.h"

namespace DesignArt {

QString keyPicture(QStringView control)
{
    return QStringLiteral(":/designart/keys/%1.gif").arg(control);
}

} // namespace DesignArt
