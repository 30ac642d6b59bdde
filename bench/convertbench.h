#pragma once

#include <QString>

// ConvertCode of the conversion library at `library` against its floor, on
// one core: the pulse bodies keytutor would pass for every signal of the
// table at `dataFile` (through the virtual remote's capture and the program's
// own pulse encoding), converted in turn with a pass that only reads each
// body. Prints "convert CALLS_PER_S FLOOR_BODIES_PER_S" per pair, per second
// of the thread's own CPU time.
int runConvertBench(const QString &library, const QString &dataFile, int pairs);
