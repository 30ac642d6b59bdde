#pragma once

#include <QStringList>

// `urc-sim ctl [--socket PATH] COMMAND...`: sends the command to the running
// remote over its device link and prints what it answers. Exit status 0 on
// success; otherwise 1 (the remote refused, one line on stderr), 2 (no remote
// answers) or 64 (bad usage).
int runCtl(const QStringList &args);
