#include "designart.h"
#include "hxlinkdevicelink.h"
#include "startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The per-user folder (movie and failure files) is named after the program.
    QCoreApplication::setApplicationName(QStringLiteral("keytutor"));
    QApplication::setWindowIcon(QIcon(DesignArt::kAppIcon));

    HxlinkDeviceLink link(HxlinkDeviceLink::Hold::WholeRun);
    return runKeytutor(link);
}
