// urc-sim: the virtual remote.
//
//   urc-sim [--headless] [--socket PATH] [--memory FILE] [--seed N]
//   urc-sim ctl [--socket PATH] COMMAND...

#include "ctlclient.h"
#include "frontpanel.h"
#include "linkserver.h"
#include "quitonsignal.h"
#include "urcsimcore.h"
#include "userfolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr const char *kImageName = "memory.img";

// A window needs a display; without one the remote runs headless.
bool canShowWindows()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
           || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

int fail(const QString &message)
{
    std::fprintf(stderr, "urc-sim: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "ctl") == 0) {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return runCtl(args);
    }

    bool headless = !canShowWindows();
    for (int i = 1; i < argc; ++i)
        headless = headless || qstrcmp(argv[i], "--headless") == 0;
    // The front panel, when there is one, needs the widget application.
    std::unique_ptr<QCoreApplication> app(headless ? new QCoreApplication(argc, argv)
                                                   : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("urc-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The virtual HLV-718 remote, serving the device link.\n"
                                                    "Control a running one with: urc-sim ctl [--socket PATH] COMMAND"));
    parser.addHelpOption();
    const QCommandLineOption headlessOption(QStringLiteral("headless"), QStringLiteral("Run without a window."));
    const QCommandLineOption socketOption(QStringLiteral("socket"), QStringLiteral("The device link socket."),
                                          QStringLiteral("PATH"));
    const QCommandLineOption memoryOption(QStringLiteral("memory"), QStringLiteral("The memory image file."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the receiver's jitter."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({headlessOption, socketOption, memoryOption, seedOption});
    parser.process(*app);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    bool seedOk = false;
    const quint32 seed = parser.value(seedOption).toUInt(&seedOk, 0);
    if (!seedOk)
        return fail(QStringLiteral("--seed needs a whole number"));

    QString imagePath = parser.value(memoryOption);
    if (imagePath.isEmpty()) {
        imagePath = userFile(QLatin1String(kImageName));
        if (imagePath.isEmpty())
            return fail(QStringLiteral("no per-user folder for the memory image; give --memory FILE"));
    }

    UrcSimCore core(seed);
    QString error;
    if (!core.openImage(imagePath, &error))
        return fail(error);

    LinkServer server(core);
    if (!server.listen(parser.value(socketOption), &error))
        return fail(error);
    quitOnTerminationSignals();

    // With a display the remote shows its front panel; closing it ends the
    // remote, as pulling it off the desk would.
    std::unique_ptr<FrontPanel> panel;
    if (!headless) {
        panel = std::make_unique<FrontPanel>(core);
        panel->placeOnScreen();
        panel->show();
    }

    std::printf("urc-sim listening on %s\n", qPrintable(server.socketPath()));
    std::fflush(stdout);

    const int status = app->exec();
    server.close();
    if (!core.saveImage(&error))
        return fail(error);
    return status;
}
