#pragma once

#include <QLoggingCategory>

// The virtual remote's logs, each off unless a logging rule turns it on:
//   urcsim.link   the device link server: connections, requests refused
//   urcsim.image  the memory image: opened, saved, its lock
//   urcsim.panel  the front panel: switches, keys sent, files of signals
//   urcsim.infrared  real infrared devices: presses received, signals sent,
//                    devices gone
Q_DECLARE_LOGGING_CATEGORY(lcUrcsimLink)
Q_DECLARE_LOGGING_CATEGORY(lcUrcsimImage)
Q_DECLARE_LOGGING_CATEGORY(lcUrcsimPanel)
Q_DECLARE_LOGGING_CATEGORY(lcUrcsimInfrared)
