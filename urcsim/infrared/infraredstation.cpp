/*
 * Connects the virtual remote to real infrared devices: an optional receiver, whose presses are
 * offered to the core as captures, and an optional transmitter, which the core sends through. open
 * opens the configured devices and wires the receiver's signals to this station. Only then does it
 * register the station with the core as its infrared port; the destructor removes it. Counters,
 * the last problem and the reasons a device was lost are kept in m_state under m_mutex. report and
 * panelLine turn that state into text for the control and panel views.
 */
#include "infraredstation.h"

#include "deviceopen.h"
#include "urcsimlog.h"
#include "urcsimtexts.h"
#include "virtualremote.h"

#include <linux/lirc.h>

InfraredStation::InfraredStation(VirtualRemote &core, const InfraredOptions &options)
    : m_core(core)
    , m_options(options)
{
}

std::unique_ptr<InfraredStation> InfraredStation::open(VirtualRemote &core, const InfraredOptions &options,
                                                       irdevice::System &system, QString *error)
{
    std::optional<irdevice::OpenDevice> receiver;
    std::optional<irdevice::OpenDevice> transmitter;
    // An empty path leaves that role unused; a device that fails to open ends open with no station
    // and with error set by openDevice.
    if (!options.receiverPath.isEmpty()
        && !(receiver = irdevice::openDevice(system, options.receiverPath, irdevice::Use::Receive, error)))
        return nullptr;
    if (!options.transmitterPath.isEmpty()
        && !(transmitter = irdevice::openDevice(system, options.transmitterPath, irdevice::Use::Send, error)))
        return nullptr;

    std::unique_ptr<InfraredStation> station(new InfraredStation(core, options));
    InfraredStation *self = station.get();
    if (receiver) {
        // The features, carrier measuring and timeout are copied out before the open device is
        // moved into the Receiver.
        self->m_receiverFeatures = receiver->features;
        self->m_measuresCarrier = receiver->measuresCarrier;
        self->m_timeoutUs = receiver->timeoutUs;
        self->m_receiver = std::make_unique<irdevice::Receiver>(std::move(*receiver));
        connect(self->m_receiver.get(), &irdevice::Receiver::pressed, self, &InfraredStation::onPress);
        // A dropped press is only counted and announced; nothing is passed to the core.
        connect(self->m_receiver.get(), &irdevice::Receiver::dropped, self, [self] {
            {
                std::lock_guard lock(self->m_mutex);
                ++self->m_state.dropped;
            }
            qCWarning(lcUrcsimInfrared, "receiver lost data: press dropped");
            emit self->pressDropped();
        });
        connect(self->m_receiver.get(), &irdevice::Receiver::deviceGone, self, [self](const QString &why) {
            {
                std::lock_guard lock(self->m_mutex);
                // The stored reason makes report and panelLine show the receiver as gone.
                self->m_state.receiverGone = why;
            }
            qCWarning(lcUrcsimInfrared, "receiver %s gone: %s", qUtf8Printable(self->m_options.receiverPath),
                      qUtf8Printable(why));
            emit self->devicesChanged();
        });
    }
    if (transmitter) {
        self->m_transmitterFeatures = transmitter->features;
        // Results come on the sending thread and are handed to this one.
        self->m_transmitter = std::make_unique<irdevice::Transmitter>(
            std::move(*transmitter), [self](const irdevice::SendResult &result) {
                // The result is copied into a call queued on this object's thread, so onSent and
                // its counter updates run there rather than on the sending thread.
                QMetaObject::invokeMethod(
                    self, [self, result] { self->onSent(result); }, Qt::QueuedConnection);
            });
    }
    // The core gets the station only after both devices are set up.
    core.setInfraredPort(self);
    return station;
}

InfraredStation::~InfraredStation()
{
    // The core is detached first so it stops sending through this station; the transmitter is then
    // destroyed ahead of the other members, because its result callback refers to this station.
    m_core.setInfraredPort(nullptr);
    m_transmitter.reset();
}

void InfraredStation::onPress(const irdevice::Press &press)
{
    SeenPress seen;
    seen.durationsUs = press.durationsUs;
    seen.carrierMeasured = press.carrierHz > 0;
    // A press with no measured carrier reports 0 Hz, and the configured carrier is used in its
    // place.
    seen.carrierHz = seen.carrierMeasured ? press.carrierHz : m_options.carrierHz;
    // The core's answer tells whether it took the press as a capture; as a bool it adds 0 or 1 to
    // the capture count.
    seen.taken = m_core.receiveSignal(seen.carrierHz, seen.durationsUs);
    {
        std::lock_guard lock(m_mutex);
        ++m_state.presses;
        m_state.captures += seen.taken;
    }
    qCDebug(lcUrcsimInfrared, "press of %zu durations at %d Hz%s: %s", seen.durationsUs.size(), seen.carrierHz,
            seen.carrierMeasured ? " (measured)" : "", seen.taken ? "taken as the capture" : "not waited for");
    emit pressSeen(seen);
}

void InfraredStation::transmit(int carrierHz, const std::vector<int> &durationsUs)
{
    // Without a transmitter, or once it is gone, the signal is silently not sent.
    if (!m_transmitter)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (!m_state.transmitterGone.isEmpty())
            return;
        // The carrier is recorded under the lock for report, while the send itself runs outside
        // the lock.
        m_state.lastCarrierHz = carrierHz;
    }
    m_transmitter->send(carrierHz, durationsUs);
}

void InfraredStation::onSent(const irdevice::SendResult &result)
{
    using Kind = irdevice::SendResult::Kind;
    {
        std::lock_guard lock(m_mutex);
        // Each result adds one to at most one counter, and Gone counts as failed.
        m_state.sent += result.kind == Kind::Sent;
        m_state.cutShort += result.kind == Kind::Short;
        m_state.failed += result.kind == Kind::Failed || result.kind == Kind::Gone;
        // Any result other than Sent replaces the last problem; on Gone, only the first reason is
        // kept.
        if (result.kind != Kind::Sent)
            m_state.lastProblem = result.message;
        if (result.kind == Kind::Gone && m_state.transmitterGone.isEmpty())
            m_state.transmitterGone = result.reason;
    }
    if (result.kind == Kind::Sent)
        qCDebug(lcUrcsimInfrared, "sent %lld values in %lld writes", qlonglong(result.values),
                qlonglong(result.writes));
    else
        qCWarning(lcUrcsimInfrared, "%s", qUtf8Printable(result.message));
    emit signalSent(result);
    if (result.kind == Kind::Gone)
        emit devicesChanged();
}

QString InfraredStation::report() const
{
    std::lock_guard lock(m_mutex);
    QStringList lines;
    const QString rx = m_options.receiverPath;
    const QString tx = m_options.transmitterPath;
    // When both roles name the same device, a single header lists both roles, with the receiver's
    // features.
    const bool one = !rx.isEmpty() && rx == tx;

    auto header = [&](const QString &path, bool receives, bool sends, irdevice::Features features) {
        // If both roles are gone, the receiver's reason is the one shown.
        const QString gone = receives && !m_state.receiverGone.isEmpty() ? m_state.receiverGone
            : sends && !m_state.transmitterGone.isEmpty()                ? m_state.transmitterGone
                                                                         : QString();
        const QString roles = urcsimtext::irRoles(receives, sends);
        lines << (gone.isEmpty() ? urcsimtext::irDeviceLine(path, roles, irdevice::featureWords(features))
                                 : urcsimtext::irDeviceGoneLine(path, roles, gone));
    };
    auto receiving = [&] {
        lines << urcsimtext::irReceiving(m_measuresCarrier ? urcsimtext::irCarrierMeasured(m_options.carrierHz)
                                                           : urcsimtext::irCarrierGiven(m_options.carrierHz),
                                         urcsimtext::irReceiveTimeout(m_timeoutUs));
        lines << urcsimtext::irPresses(m_state.presses, m_state.captures, m_state.dropped);
    };
    auto sending = [&] {
        // The carrier line tells whether the transmitter can set its own carrier, next to the last
        // carrier asked for.
        lines << urcsimtext::irSendCarrier(m_transmitterFeatures & LIRC_CAN_SET_SEND_CARRIER, m_state.lastCarrierHz);
        lines << urcsimtext::irSignals(m_state.sent, m_state.cutShort, m_state.failed);
    };

    if (one) {
        header(rx, true, true, m_receiverFeatures);
        receiving();
        sending();
    } else {
        if (!rx.isEmpty()) {
            header(rx, true, false, m_receiverFeatures);
            receiving();
        }
        if (!tx.isEmpty()) {
            header(tx, false, true, m_transmitterFeatures);
            sending();
        }
    }
    // The last problem comes after all device lines, whichever device it came from.
    if (!m_state.lastProblem.isEmpty())
        lines << urcsimtext::irLastProblem(m_state.lastProblem);
    return lines.join(QLatin1Char('\n'));
}

QString InfraredStation::panelLine() const
{
    std::lock_guard lock(m_mutex);
    QStringList parts;
    if (!m_options.receiverPath.isEmpty()) {
        const QString device = urcsimtext::irPanelReceiver(m_options.receiverPath);
        // The carrier is shown in kHz, so 38000 Hz appears as 38.
        parts << (m_state.receiverGone.isEmpty()
                      ? urcsimtext::irPanelCarrier(device, m_measuresCarrier, m_options.carrierHz / 1000.0)
                      : urcsimtext::irPanelGone(device, m_state.receiverGone));
    }
    if (!m_options.transmitterPath.isEmpty()) {
        const QString device = urcsimtext::irPanelTransmitter(m_options.transmitterPath);
        parts << (m_state.transmitterGone.isEmpty() ? device
                                                    : urcsimtext::irPanelGone(device, m_state.transmitterGone));
    }
    return parts.join(QLatin1Char('\n'));
}
