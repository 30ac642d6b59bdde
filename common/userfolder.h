#pragma once

#include <QString>

// The program's per-user folder (the application's local data location),
// created with owner-only rights when missing. Empty when it cannot be made.
QString userFolder();

// A file inside the per-user folder; empty when the folder cannot be made.
QString userFile(const QString &name);
