/*
 * Opens a LIRC infrared character device for receiving or sending through the System interface,
 * checking each step and returning no device with a message at the first failure. The checks go in
 * order: the path exists and is a character device, it opens (a permission failure names the
 * device's group), its features can be queried, and it has the capability the use needs. Receiving
 * then sets MODE2, timeout reports, a receive timeout clamped to the device's range and, where
 * offered, carrier measurement. Sending sets pulse mode. featureWords turns a feature mask into
 * words for display.
 */
#include "deviceopen.h"

#include "irdevicetexts.h"

#include <algorithm>
#include <cerrno>
#include <linux/lirc.h>

namespace irdevice {

namespace {

// qt_error_string gives the system's text for an errno value.
QString why(int error)
{
    return qt_error_string(error);
}

// Receiving MODE2 values: kernels 4.8 and 4.9 answer ENOTTY to setting the
// mode they are in anyway. Since 5.17 timeouts are always reported and
// LIRC_SET_REC_TIMEOUT_REPORTS does nothing, so its failure is no error.
bool setUpReceiving(OpenDevice &d, QString *error)
{
    Device &device = *d.device;
    if (const int e = device.set(Setting::ReceiveMode, LIRC_MODE_MODE2); e != 0 && e != ENOTTY) {
        *error = irdevicetext::receiveModeRefused(d.path, why(e));
        return false;
    }
    device.set(Setting::TimeoutReports, 1);
    if (d.features & LIRC_CAN_SET_REC_TIMEOUT) {
        quint32 low = 0;
        quint32 high = 0;
        // The timeout starts at kPressGapUs and is clamped into the device's range only when both
        // queries succeed and give a sane range.
        int timeout = kPressGapUs;
        if (device.get(Query::MinTimeout, &low) == 0 && device.get(Query::MaxTimeout, &high) == 0 && low <= high)
            timeout = int(std::clamp<quint32>(quint32(timeout), low, high));
        // timeoutUs is recorded only when the device accepts the setting.
        if (device.set(Setting::ReceiveTimeout, quint32(timeout)) == 0)
            d.timeoutUs = timeout;
    }
    if (d.features & LIRC_CAN_MEASURE_CARRIER)
        d.measuresCarrier = device.set(Setting::MeasureCarrier, 1) == 0;
    return true;
}

bool setUpSending(OpenDevice &d, QString *error)
{
    if (const int e = d.device->set(Setting::SendMode, LIRC_MODE_PULSE); e != 0) {
        *error = irdevicetext::sendModeRefused(d.path, why(e));
        return false;
    }
    return true;
}

} // namespace

std::optional<OpenDevice> openDevice(System &system, const QString &path, Use use, QString *error)
{
    PathInfo info;
    if (const int e = system.pathInfo(path, &info); e != 0) {
        *error = e == ENOENT ? irdevicetext::missing(path) : irdevicetext::cannotLookAt(path, why(e));
        return std::nullopt;
    }
    if (!info.characterDevice) {
        *error = irdevicetext::notCharacterDevice(path);
        return std::nullopt;
    }
    OpenDevice d;
    d.path = path;
    int e = 0;
    d.device = system.open(path, use == Use::Receive, &e);
    if (!d.device) {
        *error = e == EACCES || e == EPERM ? irdevicetext::permissionDenied(path, groupName(info.group))
                                           : irdevicetext::cannotOpen(path, why(e));
        return std::nullopt;
    }
    if (const int f = d.device->features(&d.features); f != 0) {
        // Any other device answers an ioctl it does not know with ENOTTY
        // (some drivers with EINVAL).
        *error = f == ENOTTY || f == EINVAL ? irdevicetext::notInfrared(path)
                                            : irdevicetext::featuresUnknown(path, why(f));
        return std::nullopt;
    }
    // Only the capability for the requested use is checked.
    if (use == Use::Receive && !(d.features & LIRC_CAN_REC_MODE2)) {
        *error = irdevicetext::cannotReceive(path);
        return std::nullopt;
    }
    if (use == Use::Send && !(d.features & LIRC_CAN_SEND_PULSE)) {
        *error = irdevicetext::cannotSend(path);
        return std::nullopt;
    }
    // A device that cannot be set up for its use is not returned.
    if (!(use == Use::Receive ? setUpReceiving(d, error) : setUpSending(d, error)))
        return std::nullopt;
    return d;
}

QStringList featureWords(Features features)
{
    // Words appear in this table's order for each bit set; bits not listed are ignored.
    const std::pair<Features, QString> words[] = {
        {LIRC_CAN_REC_MODE2, irdevicetext::canReceive()},
        {LIRC_CAN_SEND_PULSE, irdevicetext::canSend()},
        {LIRC_CAN_SET_SEND_CARRIER, irdevicetext::canSetCarrier()},
        {LIRC_CAN_SET_SEND_DUTY_CYCLE, irdevicetext::canSetDutyCycle()},
        {LIRC_CAN_MEASURE_CARRIER, irdevicetext::canMeasureCarrier()},
        {LIRC_CAN_SET_REC_TIMEOUT, irdevicetext::canSetTimeout()},
        {LIRC_CAN_USE_WIDEBAND_RECEIVER, irdevicetext::canUseWideband()},
    };
    QStringList out;
    for (const auto &[bit, word] : words) {
        if (features & bit)
            out << word;
    }
    return out;
}

} // namespace irdevice
