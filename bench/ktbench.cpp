// kt-bench: the measuring parts of bench/run.sh.
//
//   kt-bench exec PROGRAM [ARGS...]      runs PROGRAM with KT_PROBE_EXEC_NS set
//                                        to the time of the exec, and with
//                                        LD_PRELOAD=$KT_PROBE_PRELOAD
//   kt-bench learn SOCKET PROBE_FILE N   learns N keys (see learndriver.h)
//   kt-bench idle PID_KEYTUTOR PID_FLOOR PID_REMOTE_K PID_REMOTE_F WINDOWS SECONDS
//   kt-bench idle-floor                  asks the link state every 200 ms
//   kt-bench convert LIBRARY DATA.tsv N  ConvertCode against its floor
//   kt-bench summary < PAIRS             the table of medians and ratios
#include "benchclock.h"
#include "convertbench.h"
#include "idlesampler.h"
#include "learndriver.h"
#include "pairsummary.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

int usage()
{
    std::fputs("usage: kt-bench exec|learn|idle|idle-floor|convert|summary ... (see bench/ktbench.cpp)\n", stderr);
    return 64;
}

int execTimed(char **argv)
{
    // Preloaded here, not into this launcher.
    if (const char *probe = std::getenv("KT_PROBE_PRELOAD"))
        setenv("LD_PRELOAD", probe, 1);
    setenv("KT_PROBE_EXEC_NS", std::to_string(monotonicNs()).c_str(), 1);
    execvp(argv[0], argv);
    std::perror(argv[0]);
    return 127;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command == "exec" && argc >= 3)
        return execTimed(argv + 2);

    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(2);
    auto number = [&](int i) { return args.value(i).toInt(); };
    if (command == "learn" && args.size() == 3)
        return runLearnDriver(args[0], args[1], number(2));
    if (command == "idle" && args.size() == 6)
        return runIdleSampler(number(0), number(1), number(2), number(3), number(4), args[5].toDouble());
    if (command == "idle-floor" && args.isEmpty())
        return runIdleFloor();
    if (command == "convert" && args.size() == 3)
        return runConvertBench(args[0], args[1], number(2));
    if (command == "summary" && args.isEmpty()) {
        QTextStream in(stdin);
        QTextStream out(stdout);
        printSummary(readPairLines(in), out);
        return 0;
    }
    return usage();
}
