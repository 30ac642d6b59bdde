#pragma once

#include "commandline.h"

// `irtool remote COMMAND ...`: the remote on the device link ($HLV718_SOCKET),
// through libhxlink, read and written by the program's own units:
//   keys                                   one line per key: KEYCODE, PATH, STATE, WHAT
//   backup FILE                            the learned keys into a backup file
//   restore FILE [--keys K1,K2,...] [--no-backup]   the learned keys from a backup file
//   export FILE [--format ir|lirc|pronto] [--keys K1,K2,...]
//   import FILE --signal NAME --key KEYCODE | --all [--no-backup]
// Commands that write hold the remote while they run and are refused while
// another program holds it; before they change it they leave an automatic
// backup, and change nothing when none can be kept, unless --no-backup.
// Commands that read wait for a change under way to end. A command that
// holds the remote first settles an unfinished change of many keys a journal
// names, saying how in one line. A key whose code cannot be read is named and
// left out. Files are on disk whole or not written. The exit status is 0 when
// everything went through, 1 when something failed (a key left out too), 2
// for a wrong command line.
cli::Command remoteCommand();
