#pragma once

#include "mainkeytutor.h"

class DeviceLink;

// The program's run, in order: the splash window goes up and is painted; the
// main window is created, which runs the start-up handshake; after a pause of
// 500 ms (no events handled) the splash goes; the event loop runs until the
// main window has closed. Returns the loop's exit code.
int runKeytutor(DeviceLink &link, const Tmainkeytutor::Environment &environment = {});
