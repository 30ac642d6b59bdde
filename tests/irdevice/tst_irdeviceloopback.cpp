// The kernel's loopback infrared device (module rc-loopback), where it is
// present: a key the remote emits through it comes back to its receiver as
// the key's code. Skipped where the module is not loaded.

#include "codenotation.h"
#include "controlcommands.h"
#include "infraredstation.h"
#include "protocol.h"
#include "virtualremote.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// /dev/lircN of a loopback device, or nothing.
QString loopbackDevice()
{
    const QDir rc(QStringLiteral("/sys/class/rc"));
    for (const QString &entry : rc.entryList({QStringLiteral("rc*")}, QDir::Dirs | QDir::System)) {
        QFile uevent(rc.filePath(entry + QStringLiteral("/uevent")));
        if (!uevent.open(QIODevice::ReadOnly) || !uevent.readAll().contains("DRV_NAME=rc-loopback"))
            continue;
        const QStringList lirc = QDir(rc.filePath(entry)).entryList({QStringLiteral("lirc*")}, QDir::Dirs);
        if (!lirc.isEmpty())
            return QStringLiteral("/dev/") + lirc.first();
    }
    return {};
}

} // namespace

class TestIrDeviceLoopback : public QObject
{
    Q_OBJECT

private slots:
    void keyComesBack()
    {
        const QString device = loopbackDevice();
        if (device.isEmpty())
            QSKIP("no rc-loopback infrared device here (modprobe rc-loopback makes one)");
        VirtualRemote core;
        QString error;
        auto station = InfraredStation::open(core, {device, device, 38000}, irdevice::fileSystem(), &error);
        QVERIFY2(station, qPrintable(error));
        QSignalSpy seen(station.get(), &InfraredStation::pressSeen);
        QVERIFY(runControlCommand(core, {"emit", "00"}).ok);
        QVERIFY(seen.wait(5000));
        const auto press = seen.first().first().value<SeenPress>();
        const auto code = ircodec::decodeProtocol(press.durationsUs);
        QVERIFY(code);
        QCOMPARE(codenotation::protocolText(*code), QStringLiteral("NEC — address 0x04, command 0x08"));
    }
};

QTEST_GUILESS_MAIN(TestIrDeviceLoopback)
#include "tst_irdeviceloopback.moc"
