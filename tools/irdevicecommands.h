#pragma once

#include "commandline.h"
#include "irdevice.h"

// irtool on kernel infrared devices (/dev/lircN), found in `system`:
//   record --ir-device PATH [--count N] [--name NAME] [--ir-carrier HZ] -o FILE.ir
//       presses of a remote in front of the receiver, written as raw signals
//       once all came; each press is said on stdout as it comes;
//   send --ir-device PATH FILE.ir --signal NAME
//       one signal of the file through the transmitter.
// A device that cannot be used says why in one line naming it. The exit
// status is 0 when all went through, 1 when the device or the output failed
// (a short write too), 2 for a wrong command line or a file that cannot be
// read.
cli::Command recordCommand(irdevice::System &system);
cli::Command sendCommand(irdevice::System &system);
