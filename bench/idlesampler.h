#pragma once

#include <QList>

// CPU time and context switches of whole processes (all their threads), read
// from /proc.
struct ProcessUse
{
    double cpuMs = 0;
    double switches = 0;
};

// Nothing when the process is gone.
std::optional<ProcessUse> processUse(int pid);

// Watches two pairs of processes side by side for `windows` windows of
// `seconds` each: keytutor and the floor program, and the remote serving
// each. Prints per window
//   idle-keytutor-cpu K F, idle-keytutor-switches K F,
//   idle-urcsim-cpu K F, idle-urcsim-switches K F
// in CPU milliseconds and switches per second.
int runIdleSampler(int keytutorPid, int floorPid, int keytutorRemotePid, int floorRemotePid, int windows,
                   double seconds);

// The idle floor: asks the link state every 200 ms, for ever.
int runIdleFloor();
