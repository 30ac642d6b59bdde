// urc-sim: the virtual remote, and `urc-sim ctl` to control a running one.
// `urc-sim --help` lists both and every control command.

#include "ctlclient.h"
#include "frontpanel.h"
#include "imagelock.h"
#include "infraredstation.h"
#include "linkserver.h"
#include "quitonsignal.h"
#include "urcsimtexts.h"
#include "userfolder.h"
#include "virtualremote.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

namespace {

constexpr const char *kImageName = "memory.img";
constexpr int kMinCarrierHz = 10000;
constexpr int kMaxCarrierHz = 500000;

// A window needs a display; without one the remote runs headless.
bool canShowWindows()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

int fail(const QString &message)
{
    cli::printErr(urcsimtext::programPrefix() + message);
    return 1;
}

const QCommandLineOption kHeadlessOption(QStringLiteral("headless"), urcsimtext::headlessOption());
const QCommandLineOption kSocketOption(QStringLiteral("socket"), urcsimtext::socketOption(), QStringLiteral("PATH"));
const QCommandLineOption kMemoryOption(QStringLiteral("memory"), urcsimtext::memoryOption(), QStringLiteral("FILE"));
const QCommandLineOption kReadOnlyOption(QStringLiteral("read-only"), urcsimtext::readOnlyOption());
const QCommandLineOption kSeedOption(QStringLiteral("seed"), urcsimtext::seedOption(), QStringLiteral("N"),
                                     QStringLiteral("1"));
const QCommandLineOption kIrDeviceOption(QStringLiteral("ir-device"), urcsimtext::irDeviceOption(),
                                         QStringLiteral("PATH"));
const QCommandLineOption kIrReceiverOption(QStringLiteral("ir-receiver"), urcsimtext::irReceiverOption(),
                                           QStringLiteral("PATH"));
const QCommandLineOption kIrTransmitterOption(QStringLiteral("ir-transmitter"), urcsimtext::irTransmitterOption(),
                                              QStringLiteral("PATH"));
const QCommandLineOption kIrCarrierOption(QStringLiteral("ir-carrier"), urcsimtext::irCarrierOption(),
                                          QStringLiteral("HZ"), QStringLiteral("38000"));

// The infrared devices the command line names; nothing, with the reason,
// when it names them wrongly.
std::optional<InfraredOptions> infraredOptions(const cli::Invocation &call, QString *error)
{
    InfraredOptions options;
    const QString device = call.value(kIrDeviceOption);
    options.receiverPath = call.value(kIrReceiverOption);
    options.transmitterPath = call.value(kIrTransmitterOption);
    if (!device.isEmpty()) {
        if (!options.receiverPath.isEmpty() || !options.transmitterPath.isEmpty()) {
            *error = urcsimtext::irDeviceAlone();
            return std::nullopt;
        }
        options.receiverPath = options.transmitterPath = device;
    }
    bool ok = false;
    options.carrierHz = call.value(kIrCarrierOption).toInt(&ok);
    if (!ok || options.carrierHz < kMinCarrierHz || options.carrierHz > kMaxCarrierHz) {
        *error = urcsimtext::irCarrierOutOfRange(call.value(kIrCarrierOption), kMinCarrierHz, kMaxCarrierHz);
        return std::nullopt;
    }
    return options;
}

// Serves the device link until the front panel closes or a termination
// signal arrives. Every change it acknowledged is in the memory image already.
int serve(const cli::Invocation &call, int &argc, char **argv)
{
    if (!call.arguments().isEmpty())
        return call.usageError(urcsimtext::unknownCommand(call.arguments().first()));
    const bool headless = call.isSet(kHeadlessOption) || !canShowWindows();
    // The front panel, when there is one, needs the widget application.
    std::unique_ptr<QCoreApplication> app(headless ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));

    bool seedOk = false;
    const quint32 seed = call.value(kSeedOption).toUInt(&seedOk, 0);
    if (!seedOk)
        return fail(urcsimtext::seedNotNumber());
    QString error;
    const auto infrared = infraredOptions(call, &error);
    if (!infrared)
        return fail(error);

    QString imagePath = call.value(kMemoryOption);
    if (imagePath.isEmpty()) {
        imagePath = userFile(QLatin1String(kImageName));
        if (imagePath.isEmpty())
            return fail(urcsimtext::noUserFolder());
    }

    const bool readOnly = call.isSet(kReadOnlyOption);
    // One remote per image, or two would overwrite each other's keys. A
    // remote that keeps nothing needs no lock where it cannot make one.
    ImageLock lock;
    bool heldElsewhere = false;
    if (!lock.acquire(imagePath, &error, &heldElsewhere) && (heldElsewhere || !readOnly))
        return fail(heldElsewhere ? error : urcsimtext::imageUnkept(error));

    VirtualRemote core(seed);
    core.setReadOnly(readOnly);
    bool cannotSave = false;
    if (!core.openImage(imagePath, &error, &cannotSave))
        return fail(cannotSave ? urcsimtext::imageUnkept(error) : error);

    // Opened and checked before the remote is served; a device that cannot
    // be used ends urc-sim with the reason.
    std::unique_ptr<InfraredStation> station;
    if (infrared->any() && !(station = InfraredStation::open(core, *infrared, irdevice::fileSystem(), &error)))
        return fail(error);

    // Served from a thread of its own: the front panel's dialogs do not
    // hold up the link.
    LinkServerThread server(core);
    if (!server.listen(call.value(kSocketOption), &error))
        return fail(error);
    lock.describeOwner(urcsimtext::lockOwner(QCoreApplication::applicationPid(), server.socketPath()));
    quitOnTerminationSignals();

    // With a display the remote shows its front panel; closing it ends the
    // remote, as pulling it off the desk would.
    std::unique_ptr<FrontPanel> panel;
    if (!headless) {
        panel = std::make_unique<FrontPanel>(core);
        if (station)
            panel->showInfrared(station.get());
        panel->placeOnScreen();
        panel->show();
    }

    cli::printOut(urcsimtext::listening(server.socketPath()));

    const int status = app->exec();
    server.close(); // every change it acknowledged is in the image already
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application's name names the per-user folder of the memory image.
    QCoreApplication::setApplicationName(QStringLiteral("urc-sim"));
    QCoreApplication::setApplicationVersion(cli::version());

    const cli::Command program{
        .name = QStringLiteral("urc-sim"),
        .synopsis = QStringLiteral("[--headless] [--socket PATH] [--memory FILE] [--read-only] [--seed N] "
                                   "[--ir-device PATH | --ir-receiver PATH --ir-transmitter PATH] [--ir-carrier HZ]"),
        .summary = urcsimtext::programSummary(),
        .options = {kHeadlessOption, kSocketOption, kMemoryOption, kReadOnlyOption, kSeedOption, kIrDeviceOption,
                    kIrReceiverOption, kIrTransmitterOption, kIrCarrierOption},
        .run = [&argc, argv](const cli::Invocation &call) { return serve(call, argc, argv); },
        .commands = {ctlCommand()},
        .usageStatus = 1,
    };

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return cli::run(program, arguments);
}
