#pragma once

#include "commandline.h"

// `urc-sim ctl [--socket PATH] COMMAND...`: sends the command to the running
// remote over its device link and prints what it answers. Its commands are
// the rows of controlCommands(), listed by --help without any remote.
// Exit status 0 on success; otherwise 1 (the remote refused, one line on
// stderr), 2 (no remote answers) or 64 (bad usage).
cli::Command ctlCommand();
