/*
 * Names where each picture lives: a key picture as a slot number from its set and key code, inside
 * a "keyart" pack under a "gif" name; a panel picture by an enumeration indexing a fixed name
 * list; and the 2x variant of any name. The name lists are built once, on first use.
 */
#include "picturepacks.h"

#include "hextext.h"

#include <optional>

int firstSlotOf(KeySet set)
{
    return 1 + static_cast<int>(set) * kPicturesPerSet;
}

int KeyPictureIndex(KeySet set, QStringView keyCode)
{
    if (keyCode.size() > 4)
        return -1;
    // A character outside Latin-1 becomes '?', which is no hex digit.
    const std::optional<quint32> value = hextext::value(keyCode.toLatin1());
    // Example: Learned and "85" give 169 + 0x85 = 169 + 133 = 302; "A8" is 168, past the last
    // picture of a set, and gives -1.
    return value && *value < quint32(kPicturesPerSet) ? firstSlotOf(set) + int(*value) : -1;
}

QString keyPackName(KeySet set)
{
    return QStringLiteral("keyart") + QString::number(static_cast<int>(set) + 1);
}

QString keyPictureName(int value)
{
    return QStringLiteral("gif") + QString::number(value);
}

const QStringList &panelPictureNames()
{
    static const QStringList names{QStringLiteral("jpgred"),     QStringLiteral("jpgblue"),
                                   QStringLiteral("jpggreen"),   QStringLiteral("gifquilto"),
                                   QStringLiteral("jpgjingtai"), QStringLiteral("stopdelete"),
                                   QStringLiteral("deletehui"),  QStringLiteral("delete"),
                                   QStringLiteral("clear"),      QStringLiteral("clearhui")};
    return names;
}

QString panelPictureName(PanelPicture picture)
{
    return panelPictureNames().at(int(picture));
}

QString doubleVariant(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype at = dot > name.lastIndexOf(QLatin1Char('/')) ? dot : name.size();
    return QString(name).insert(at, QLatin1String("@2x"));
}

bool takesDoublePictures(qreal screenRatio)
{
    return screenRatio > 1;
}

const QStringList &packFileNames()
{
    static const QStringList names{QStringLiteral("keyart1.rcc"), QStringLiteral("keyart2.rcc"),
                                   QStringLiteral("keyart3.rcc"), QStringLiteral("panelart.rcc"),
                                   QStringLiteral("keyart4.rcc")};
    return names;
}
