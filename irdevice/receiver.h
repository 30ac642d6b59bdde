#pragma once

#include "deviceopen.h"
#include "presscutter.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

// Reads a receiver's MODE2 values as they come, without waiting: a socket
// notifier on the device says when there are some, and each read takes what
// waits. The values are cut into presses. A device that has gone (reads fail
// with ENODEV, or it hangs up) is let go, once.
namespace irdevice {

class Receiver : public QObject
{
    Q_OBJECT

public:
    // `device` opened for receiving (non-blocking).
    explicit Receiver(OpenDevice device, QObject *parent = nullptr);

    // Its path and features; its device is closed once it has gone.
    const OpenDevice &device() const { return m_device; }
    bool gone() const { return !m_notifier; }

signals:
    void pressed(const irdevice::Press &press);
    // The receiver lost data: a press was dropped.
    void dropped();
    // The device went away; nothing more comes.
    void deviceGone(const QString &why);

private:
    void readWaiting();
    void handle(std::vector<PressEvent> events);
    void letGo(const QString &why);

    OpenDevice m_device;
    PressCutter m_cutter;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Ends a press when the device reports no timeout.
    QTimer m_quiet;
};

} // namespace irdevice
