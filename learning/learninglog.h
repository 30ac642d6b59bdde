#pragma once

#include <QLoggingCategory>

// keytutor.learning: each capture's size and how it ended, each
// conversion's result, each write of code storage and each key stored. Off
// unless a logging rule turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcLearning)
