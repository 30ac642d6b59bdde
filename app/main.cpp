#include "designart.h"
#include "hxlinkdevicelink.h"
#include "keypicturesets.h"
#include "startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The per-user folder (movie and failure files) is named after the program.
    QCoreApplication::setApplicationName(QStringLiteral("keytutor"));
    // Every window hands its icon to the window system, where task bars show
    // it small: the 64 px picture serves them. The 256 px one is the desktop
    // entry's installed icon, never decoded here.
    QApplication::setWindowIcon(QIcon(designPicture(DesignArt::kAppIconSmall, 1)));

    HxlinkDeviceLink link(HxlinkDeviceLink::Hold::WholeRun);
    return runKeytutor(link);
}
