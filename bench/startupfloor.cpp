// The floor of keytutor's start-up: the least a program must do to show the
// same window. It registers the five picture packs found beside it, decodes
// every picture in them into pixmaps it keeps, and shows a frameless
// 1028 x 737 window.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

bool decodeInto(std::vector<QPixmap> &pictures, const QString &path, const char *format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&file, format);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    pictures.push_back(QPixmap::fromImage(image));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath();
    const QStringList packs{QStringLiteral("keyart1"), QStringLiteral("keyart2"), QStringLiteral("keyart3"),
                            QStringLiteral("panelart"), QStringLiteral("keyart4")};
    for (const QString &pack : packs) {
        if (!QResource::registerResource(bin + QLatin1Char('/') + pack + QStringLiteral(".rcc"),
                                         QLatin1Char('/') + pack)) {
            std::fprintf(stderr, "startup floor: no %s.rcc beside the program\n", qPrintable(pack));
            return 1;
        }
    }

    std::vector<QPixmap> pictures;
    for (int set = 1; set <= 4; ++set) {
        for (int v = 0; v < 168; ++v) {
            if (!decodeInto(pictures, QStringLiteral(":/keyart%1/gif%2").arg(set).arg(v), "gif"))
                return 1;
        }
    }
    for (const char *name : {"jpgred", "jpgblue", "jpggreen", "gifquilto", "jpgjingtai", "stopdelete", "deletehui",
                             "delete", "clear", "clearhui"}) {
        if (!decodeInto(pictures, QStringLiteral(":/panelart/") + QLatin1String(name), "jpeg"))
            return 1;
    }

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(1028, 737);
    window.show();
    return QApplication::exec();
}
