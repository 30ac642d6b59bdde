#pragma once

#include <QLoggingCategory>

// keytutor.session: the decisions the session takes for the window: the
// start-up's result, each mode switch, the key waiting for a capture, how
// each capture ended, and the close. Off unless a logging rule turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcSession)
