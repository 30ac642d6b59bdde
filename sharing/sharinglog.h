#pragma once

#include <QLoggingCategory>

// keytutor.sharing: backups written and read, automatic backups, imports and
// exports, and each change applied to the remote. Off unless a logging rule
// turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcSharing)
