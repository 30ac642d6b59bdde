/*
 * Builds the one-line messages the device code reports. Each failure text begins with the path and
 * a colon, then says what went wrong; where a `why` is taken, it is the system's words for an
 * errno. The capability words are short phrases for a list of what a device can do. sendSignal and
 * Transmitter use gone, writeFailed, shortWrite and tooManyWaiting. All are inline functions that
 * only format strings.
 */
#pragma once

#include <QString>

// What the programs say of kernel infrared devices: why one cannot be used,
// each one line naming the path, and what one can do.
namespace irdevicetext {

inline QString missing(const QString &path)
{
    return QStringLiteral("%1: no such file").arg(path);
}
inline QString cannotLookAt(const QString &path, const QString &why)
{
    return QStringLiteral("%1: cannot be looked at: %2").arg(path, why);
}
inline QString notCharacterDevice(const QString &path)
{
    return QStringLiteral("%1: not a character device, so not an infrared device").arg(path);
}
inline QString permissionDenied(const QString &path, const QString &group)
{
    // %2 stands twice, so the group name fills both places. The two-argument arg fills %1 and %2
    // in one pass, so a "%2" inside the path itself is left as it is.
    return QStringLiteral("%1: permission denied: the device belongs to the group '%2', and the user must be a "
                          "member of it (sudo usermod -aG %2 $USER, then log in again)")
        .arg(path, group);
}
inline QString cannotOpen(const QString &path, const QString &why)
{
    return QStringLiteral("%1: cannot be opened: %2").arg(path, why);
}
inline QString notInfrared(const QString &path)
{
    return QStringLiteral("%1: not an infrared device (it does not answer LIRC_GET_FEATURES)").arg(path);
}
inline QString featuresUnknown(const QString &path, const QString &why)
{
    return QStringLiteral("%1: cannot tell what it can do: %2").arg(path, why);
}
inline QString cannotReceive(const QString &path)
{
    return QStringLiteral("%1: cannot receive: the device has no raw (MODE2) receiver").arg(path);
}
inline QString cannotSend(const QString &path)
{
    return QStringLiteral("%1: cannot send: the device has no raw (PULSE) transmitter").arg(path);
}
inline QString receiveModeRefused(const QString &path, const QString &why)
{
    return QStringLiteral("%1: refuses to receive raw values: %2").arg(path, why);
}
inline QString sendModeRefused(const QString &path, const QString &why)
{
    return QStringLiteral("%1: refuses to send raw values: %2").arg(path, why);
}

// What a device can do, for a list.
inline QString canReceive()
{
    return QStringLiteral("receive");
}
inline QString canSend()
{
    return QStringLiteral("send");
}
inline QString canSetCarrier()
{
    return QStringLiteral("set the carrier");
}
inline QString canSetDutyCycle()
{
    return QStringLiteral("set the duty cycle");
}
inline QString canMeasureCarrier()
{
    return QStringLiteral("measure the carrier");
}
inline QString canSetTimeout()
{
    return QStringLiteral("set the receive timeout");
}
inline QString canUseWideband()
{
    return QStringLiteral("use a wideband receiver");
}

// How sending ended, when not all went out.
inline QString shortWrite(const QString &path, qsizetype sent, qsizetype count)
{
    // Each chained arg fills the lowest marker still left: the path, then sent, then count. For
    // example, "/dev/lirc0: sent 3 of 5 values".
    return QStringLiteral("%1: sent %2 of %3 values").arg(path).arg(sent).arg(count);
}
inline QString writeFailed(const QString &path, const QString &why)
{
    return QStringLiteral("%1: cannot send: %2").arg(path, why);
}
inline QString gone(const QString &path, const QString &why)
{
    return QStringLiteral("%1: the device has gone: %2").arg(path, why);
}
inline QString tooManyWaiting(const QString &path, int count)
{
    // With Transmitter's kMaxWaiting of 16 this reads "…: 16 signals wait to be sent already; this
    // one is left out".
    return QStringLiteral("%1: %2 signals wait to be sent already; this one is left out").arg(path).arg(count);
}
inline QString readFailed(const QString &path, const QString &why)
{
    return QStringLiteral("%1: cannot read: %2").arg(path, why);
}

} // namespace irdevicetext
