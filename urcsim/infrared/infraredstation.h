#pragma once

#include "infraredport.h"
#include "irdevice.h"
#include "receiver.h"
#include "transmitter.h"

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class VirtualRemote;

// What urc-sim is asked to use.
struct InfraredOptions
{
    QString receiverPath;    // empty: none
    QString transmitterPath; // empty: none
    // The carrier of presses whose carrier the receiver does not measure.
    int carrierHz = 38000;

    bool any() const { return !receiverPath.isEmpty() || !transmitterPath.isEmpty(); }
};

// A press the receiver saw, as the front panel shows it.
struct SeenPress
{
    std::vector<int> durationsUs;
    int carrierHz = 0;
    bool carrierMeasured = false;
    bool taken = false; // it became the capture the remote waited for
};

// The real infrared devices beside the virtual remote. A press the
// receiver sees becomes the capture while the remote waits for a signal;
// what the remote emits goes out through the transmitter; a device that
// goes away is let go while the remote goes on. Lives on the thread that
// made it (the receiver's notifier runs there); transmit() and report()
// may be called from any thread.
class InfraredStation
    : public QObject
    , public InfraredPort
{
    Q_OBJECT

public:
    // Opens the devices `options` name and attaches them to `core`; nothing,
    // with one line naming the path and the reason, when one cannot be used.
    static std::unique_ptr<InfraredStation> open(VirtualRemote &core, const InfraredOptions &options,
                                                 irdevice::System &system, QString *error);
    // Detaches from the remote, after the transmitter has stopped.
    ~InfraredStation() override;

    void transmit(int carrierHz, const std::vector<int> &durationsUs) override;
    QString report() const override;

    // The devices in one line for the front panel.
    QString panelLine() const;

signals:
    void pressSeen(const SeenPress &press);
    void pressDropped();
    // A device has gone; panelLine() says which.
    void devicesChanged();
    // A signal the transmitter sent, or could not send in full.
    void signalSent(const irdevice::SendResult &result);

private:
    InfraredStation(VirtualRemote &core, const InfraredOptions &options);
    void onPress(const irdevice::Press &press);
    void onSent(const irdevice::SendResult &result);

    VirtualRemote &m_core;
    const InfraredOptions m_options;
    std::unique_ptr<irdevice::Receiver> m_receiver;
    std::unique_ptr<irdevice::Transmitter> m_transmitter;

    // What report() reads from other threads.
    struct State
    {
        QString receiverGone; // why, once it has gone
        QString transmitterGone;
        int presses = 0;
        int captures = 0;
        int dropped = 0;
        int sent = 0;
        int cutShort = 0;
        int failed = 0;
        int lastCarrierHz = 0;
        QString lastProblem;
    };
    mutable std::mutex m_mutex;
    State m_state;
    // Fixed once open.
    irdevice::Features m_receiverFeatures = 0;
    irdevice::Features m_transmitterFeatures = 0;
    bool m_measuresCarrier = false;
    int m_timeoutUs = 0;
};
