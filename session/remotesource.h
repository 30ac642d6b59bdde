#pragma once

#include <QString>

#include <functional>

class DeviceLink;
struct DeviceTables;

// What the key details and remote overview windows need of the session:
// the device link, the tables the handshake read (the map, the key codes,
// the identity), and whether the remote may be read now.
struct RemoteSource
{
    DeviceLink *link = nullptr;
    std::function<const DeviceTables &()> tables;
    // Empty when the remote may be read now, else the reason it may not
    // (the link is down, a capture is pending).
    std::function<QString()> whyNotNow;
};
