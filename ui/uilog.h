#pragma once

#include <QLoggingCategory>

// keytutor.ui: message boxes and their answers, paths opened by the picture
// buttons, picture packs, the screen check. Off unless a logging rule turns
// it on.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
