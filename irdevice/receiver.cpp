/*
 * Ties the device's descriptor to Qt's event loop. readWaiting drains every waiting value into the
 * PressCutter and turns its events into signals. A single-shot timer finishes a press the device
 * leaves open. letGo tears everything down when the device fails, after which the notifier is null
 * and gone() is true.
 */
#include "receiver.h"

#include "irdevicetexts.h"

#include <cerrno>

namespace irdevice {

namespace {

constexpr qsizetype kReadValues = 512;
// Past the receive timeout, a press is over whether the device said so or not.
constexpr int kQuietMarginMs = 50;

} // namespace

Receiver::Receiver(OpenDevice device, QObject *parent)
    : QObject(parent)
    , m_device(std::move(device))
    , m_cutter(kPressGapUs)
{
    m_notifier = std::make_unique<QSocketNotifier>(m_device.device->descriptor(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &Receiver::readWaiting);
    m_quiet.setSingleShot(true);
    // The interval is in ms. For example, a device timeout of 200000 µs gives 200 + 50 = 250 ms;
    // with no timeout set, kPressGapUs is used the same way.
    m_quiet.setInterval((m_device.timeoutUs > 0 ? m_device.timeoutUs : kPressGapUs) / 1000 + kQuietMarginMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (auto event = m_cutter.finish())
            handle({std::move(*event)});
    });
}

void Receiver::readWaiting()
{
    quint32 values[kReadValues];
    for (;;) {
        const qsizetype n = m_device.device->read(values, kReadValues);
        // Reads until the non-blocking device has nothing left, so one notification takes every
        // waiting value.
        if (n == -EAGAIN || n == -EWOULDBLOCK)
            break;
        if (n < 0) {
            letGo(qt_error_string(int(-n)));
            return;
        }
        if (n == 0) {
            letGo(qt_error_string(ENODEV)); // hung up
            return;
        }
        handle(m_cutter.feed(std::span<const quint32>(values, size_t(n))));
        // A null notifier means letGo has run and the device is reset, so no further read is
        // tried.
        if (!m_notifier)
            return;
    }
    // Restarted after each burst, so it fires only after a quiet stretch while a press is still
    // open.
    if (m_cutter.underWay())
        m_quiet.start();
    else
        m_quiet.stop();
}

void Receiver::handle(std::vector<PressEvent> events)
{
    for (PressEvent &e : events) {
        if (e.kind == PressEvent::Kind::Dropped)
            emit dropped();
        else
            emit pressed(e.press);
    }
}

void Receiver::letGo(const QString &why)
{
    // The notifier is reset before the device, so it never watches a closed descriptor.
    m_quiet.stop();
    m_notifier.reset();
    m_device.device.reset();
    // What came before it went is lost with it.
    m_cutter = PressCutter(kPressGapUs);
    emit deviceGone(why);
}

} // namespace irdevice
