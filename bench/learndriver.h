#pragma once

#include <QString>

// Learns `count` keys of a keytutor that runs with the probe in "learn" mode,
// through the remote on `socket`: for each key, once the probe reports the
// remote ready, it puts a signal in front of the remote (the request
// `urc-sim ctl send` makes) and takes the time until the probe reports the
// key record written. In turn with each learn it times one link round trip
// (LINK) on the same socket, the floor. Prints "learn MS FLOOR_MS" per pair.
int runLearnDriver(const QString &socket, const QString &probeFile, int count);
