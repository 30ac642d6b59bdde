#include "sessionlog.h"

// Defined at QtFatalMsg so that no level is on by default.
Q_LOGGING_CATEGORY(lcSession, "keytutor.session", QtFatalMsg)
