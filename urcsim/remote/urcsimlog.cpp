#include "urcsimlog.h"

// Defined at QtFatalMsg so that no level is on by default.
Q_LOGGING_CATEGORY(lcUrcsimLink, "urcsim.link", QtFatalMsg)
Q_LOGGING_CATEGORY(lcUrcsimImage, "urcsim.image", QtFatalMsg)
Q_LOGGING_CATEGORY(lcUrcsimPanel, "urcsim.panel", QtFatalMsg)
Q_LOGGING_CATEGORY(lcUrcsimInfrared, "urcsim.infrared", QtFatalMsg)
