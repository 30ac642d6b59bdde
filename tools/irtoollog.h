#pragma once

#include <QLoggingCategory>

// irtool: the remote a command opens (held or not, its tables read) and the
// files it writes. Off unless a logging rule turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcIrtool)
