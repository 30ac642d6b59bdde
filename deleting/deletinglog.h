#pragma once

#include <QLoggingCategory>

// keytutor.deleting: each key record cleared and the result. Off unless a
// logging rule turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcDeleting)
