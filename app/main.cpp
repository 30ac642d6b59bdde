#include "hxlinkdevicelink.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The per-user folder (movie and failure files) is named after the program.
    QCoreApplication::setApplicationName(QStringLiteral("keytutor"));

    HxlinkDeviceLink link;
    return runKeytutor(link);
}
