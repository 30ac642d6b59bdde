#pragma once

#include "devicemap.h"

#include <QString>

#include <functional>

class DeviceLink;
class Prompts;

// The start-up handshake: waits for the remote's USB link, checks the
// device library's and the firmware's versions and reads the remote's
// memory map into a fresh set of tables.
//
// The caller (the main window's creation step) sets the application title
// before it, and processes its waiting window events in `linkFound`, which
// runs once the link is up and before the first read. Messages go through
// `prompts`: the link prompt through retryLink, the version and no-remote
// messages through information, an error that stops the reads through
// errorReport.

struct HandshakeOutcome
{
    enum class Result {
        Complete,      // every table was read
        StartupFailed, // the window closes as soon as it is shown
        Stopped,       // ended early; the window opens with `tables` as far as they were filled
    };

    Result result = Result::Stopped;
    DeviceTables tables;
    // New captions of the labels lab_gjbb and lab_ykqtype; empty = keep the
    // design text.
    QString gjbbCaption;
    QString ykqtypeCaption;
};

namespace handshake {

inline constexpr char kModelName[] = "HLV-718";
inline constexpr char kSystemVersionCaption[] = " 2.0";
inline constexpr char kLibraryVersion[] = "1020";
inline constexpr char kAcceptedModel[] = "1004";
inline constexpr char kOldFirmwareModel[] = "8888";

} // namespace handshake

HandshakeOutcome runHandshake(DeviceLink &link, Prompts &prompts, const std::function<void()> &linkFound = {});
