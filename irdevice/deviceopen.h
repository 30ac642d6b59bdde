#pragma once

#include "irdevice.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Opening a device for receiving or sending, checked at once: a path that
// cannot be used says why in one line naming it.
namespace irdevice {

// Silence this long ends a press. A held key's frames come closer than this,
// and a capture holds no longer gap (about 218 ms), so the receive timeout
// is set to it where the device allows.
constexpr int kPressGapUs = 200'000;

enum class Use { Receive, Send };

struct OpenDevice
{
    QString path;
    std::unique_ptr<Device> device;
    Features features = 0;
    // Receiving: whether the device reports the carrier it sees, and the
    // receive timeout set (0: the device's own).
    bool measuresCarrier = false;
    int timeoutUs = 0;
};

// Opens `path` for `use`: it must be a character device that answers
// LIRC_GET_FEATURES and can receive MODE2 values (or send pulses). It is
// then set up for that: MODE2 with timeout reports, the timeout and carrier
// measuring where the device has them; or PULSE.
std::optional<OpenDevice> openDevice(System &system, const QString &path, Use use, QString *error);

// What a device can do, in words: "receive", "send", "set the carrier", ...
QStringList featureWords(Features features);

} // namespace irdevice
