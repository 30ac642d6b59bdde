#pragma once

#include <QLoggingCategory>

// keytutor.device: each step of the start-up handshake, each link change the
// link monitor sees, each memory write through the device library and its
// result. Off unless a logging rule turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcDevice)
