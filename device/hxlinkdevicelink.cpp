/*
 * Adapts the device library's C calls to DeviceLink: texts with a zero byte are turned away, the
 * rest are passed as zero-terminated copies, and read calls get a zero-filled buffer of the
 * requested size. With Hold::WholeRun, link_state also requires this process to hold the remote.
 * beginChange and endChange nest, and only the outermost pair begins and ends the library's change
 * lock; a begin the library refused is remembered, so writes under it are not sent.
 */
#include "hxlinkdevicelink.h"

#include "devicelog.h"
#include "hxlink.h"

namespace {

// A zero-filled buffer handed to the library; the whole buffer is the reply.
template<typename Call>
std::optional<QByteArray> bufferCall(int bufferSize, Call call)
{
    // A size of zero or below yields nothing, and the library is not called.
    if (bufferSize <= 0)
        return std::nullopt;
    QByteArray buffer(bufferSize, '\0');
    if (!call(buffer.data(), bufferSize))
        return std::nullopt;
    return buffer;
}

// The library takes zero-terminated texts.
QByteArray text(QByteArrayView view)
{
    // The copy is needed because a view need not end in a zero byte, whereas QByteArray's
    // constData always does.
    return view.toByteArray();
}

// A text holding a zero byte would be cut short there, so it is not passed at all.
bool passable(std::initializer_list<QByteArrayView> views)
{
    for (QByteArrayView v : views) {
        if (v.contains('\0'))
            return false;
    }
    return true;
}

} // namespace

HxlinkDeviceLink::HxlinkDeviceLink(Hold hold)
    : m_hold(hold)
{
}

bool HxlinkDeviceLink::link_state()
{
    // While another program holds the remote, it is as if no remote answered.
    if (m_hold == Hold::WholeRun) {
        const int held = ::hold_remote();
        // exchange returns the previous answer, and m_held starts at 1, so a refusal is logged
        // when it begins and not again until the remote was held in between: answers 0, 0, 1, -1
        // log on the first 0 and on the -1.
        if (m_held.exchange(held) != held && held != 1)
            qCWarning(lcDevice, "hold: not held: %s", ::hxlink_last_reason());
        if (held != 1)
            return false;
    }
    return ::link_state();
}

std::optional<QByteArray> HxlinkDeviceLink::ReadVersion(int bufferSize)
{
    return bufferCall(bufferSize, ::ReadVersion);
}

std::optional<QByteArray> HxlinkDeviceLink::readdatav20(int bufferSize, int count, QByteArrayView high,
                                                        QByteArrayView low, QByteArrayView mode)
{
    if (!passable({high, low, mode}))
        return std::nullopt;
    const QByteArray h = text(high), l = text(low), m = text(mode);
    return bufferCall(bufferSize, [&](char *buffer, int size) {
        return ::readdatav20(buffer, size, count, h.constData(), l.constData(), m.constData());
    });
}

bool HxlinkDeviceLink::writedatav20(QByteArrayView selector, QByteArrayView high, QByteArrayView low,
                                    QByteArrayView data)
{
    if (!passable({selector, high, low, data})) {
        qCDebug(lcDevice, "write: not passed on, a zero byte in its text");
        return false;
    }
    const DeviceChange change(*this);
    QString refusal;
    {
        const std::lock_guard<std::mutex> guard(m_changeLock);
        // beginChange fills this when the library would not begin the change. A non-empty refusal
        // skips the library write and is logged in place of the library's last reason.
        refusal = m_changeRefusal;
    }
    const bool written = refusal.isEmpty()
        && ::writedatav20(text(selector).constData(), text(high).constData(), text(low).constData(),
                          text(data).constData());
    // Two characters of data are counted as one byte, so 16 characters log as 8 bytes.
    if (written)
        qCDebug(lcDevice, "write %s%s, %lld bytes: done", text(high).constData(), text(low).constData(),
                qlonglong(data.size() / 2));
    else
        qCWarning(lcDevice, "write %s%s, %lld bytes: refused: %s", text(high).constData(), text(low).constData(),
                  qlonglong(data.size() / 2), refusal.isEmpty() ? ::hxlink_last_reason() : qUtf8Printable(refusal));
    return written;
}

std::optional<QByteArray> HxlinkDeviceLink::RBasicInfo(int bufferSize)
{
    return bufferCall(bufferSize, ::RBasicInfo);
}

bool HxlinkDeviceLink::SetCodeCarrierWave()
{
    return ::SetCodeCarrierWave();
}

std::optional<QByteArray> HxlinkDeviceLink::RCollectCodeInfo(int bufferSize)
{
    return bufferCall(bufferSize, ::RCollectCodeInfo);
}

void HxlinkDeviceLink::beginChange()
{
    const std::lock_guard<std::mutex> guard(m_changeLock);
    // Only the outermost begin talks to the library; inner ones just count.
    if (m_changes++ > 0)
        return;
    m_changeRefusal.clear();
    if (::begin_remote_change(kChangeWaitMs) != 1) {
        m_changeRefusal = QString::fromUtf8(::hxlink_last_reason());
        qCWarning(lcDevice, "change: not begun: %s", qUtf8Printable(m_changeRefusal));
    }
}

void HxlinkDeviceLink::endChange()
{
    const std::lock_guard<std::mutex> guard(m_changeLock);
    if (m_changes == 0)
        return;
    // An end with no begin is ignored, and the library's lock is ended only if the outermost begin
    // took it.
    if (--m_changes == 0 && m_changeRefusal.isEmpty())
        ::end_remote_change();
}
