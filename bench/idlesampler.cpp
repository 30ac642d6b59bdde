/*
 * Reads per-process CPU time and context switches from Linux /proc, summed over every thread
 * listed in /proc/PID/task. runIdleSampler samples four processes once. Then, for each window, it
 * sleeps `seconds`, samples again and prints the per-second differences as keytutor against its
 * floor and the remote program against its floor, carrying each good sample into the next window.
 * runIdleFloor never returns: it only calls link_state every 200 ms.
 */
#include "idlesampler.h"

#include "hxlink.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdio>
#include <thread>

namespace {

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, such as one for a thread that has just ended, reads as empty
    // and so counts as zero below.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 statusField(const QByteArray &status, const QByteArray &name)
{
    // Looks for "name:" and parses the rest of that line as a number; an absent field gives 0.
    const qsizetype at = status.indexOf(name + ':');
    if (at < 0)
        return 0;
    const qsizetype end = status.indexOf('\n', at);
    return status.mid(at + name.size() + 1, end - at - name.size() - 1).trimmed().toLongLong();
}

} // namespace

std::optional<ProcessUse> processUse(int pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList ids = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // No task entries means the process is gone or the pid is wrong, and the caller treats that as
    // a failed sample.
    if (ids.isEmpty())
        return std::nullopt;
    ProcessUse use;
    for (const QString &id : ids) {
        // schedstat: nanoseconds on a CPU, first field.
        const QByteArray schedstat = readProcFile(tasks + QLatin1Char('/') + id + QStringLiteral("/schedstat"));
        // Divided by 1e6 to give milliseconds: 2500000 ns adds 2.5. An empty read turns into 0.
        use.cpuMs += schedstat.split(' ').value(0).toDouble() / 1e6;
        const QByteArray status = readProcFile(tasks + QLatin1Char('/') + id + QStringLiteral("/status"));
        use.switches += double(statusField(status, "voluntary_ctxt_switches")
                               + statusField(status, "nonvoluntary_ctxt_switches"));
    }
    return use;
}

int runIdleSampler(int keytutorPid, int floorPid, int keytutorRemotePid, int floorRemotePid, int windows,
                   double seconds)
{
    const std::array<int, 4> pids{keytutorPid, floorPid, keytutorRemotePid, floorRemotePid};
    // Returns all four uses, or nothing if any one process could not be read.
    auto sample = [&]() -> std::optional<std::array<ProcessUse, 4>> {
        std::array<ProcessUse, 4> uses;
        for (std::size_t i = 0; i < pids.size(); ++i) {
            const auto use = processUse(pids[i]);
            if (!use)
                return std::nullopt;
            uses[i] = *use;
        }
        return uses;
    };

    auto before = sample();
    for (int w = 0; w < windows; ++w) {
        // Only the first sample can be missing here, because a later failed sample never replaces
        // `before`.
        if (!before) {
            std::fprintf(stderr, "idle: a watched process ended\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const auto after = sample();
        // A failed sample prints nothing for this window and keeps `before`, so the next window
        // measures from that older sample.
        if (!after)
            continue;
        // The change over the window divided by its length: cpuMs rising by 12 over 2 seconds
        // prints 6.0000.
        auto per = [&](std::size_t i, double ProcessUse::*field) {
            return ((*after)[i].*field - (*before)[i].*field) / seconds;
        };
        std::printf("idle-keytutor-cpu %.4f %.4f\n", per(0, &ProcessUse::cpuMs), per(1, &ProcessUse::cpuMs));
        std::printf("idle-keytutor-switches %.3f %.3f\n", per(0, &ProcessUse::switches), per(1, &ProcessUse::switches));
        std::printf("idle-urcsim-cpu %.4f %.4f\n", per(2, &ProcessUse::cpuMs), per(3, &ProcessUse::cpuMs));
        std::printf("idle-urcsim-switches %.3f %.3f\n", per(2, &ProcessUse::switches), per(3, &ProcessUse::switches));
        std::fflush(stdout);
        before = after;
    }
    // Returns 1 only when the first sample failed, since `before` is only ever replaced by a
    // present sample.
    return before ? 0 : 1;
}

int runIdleFloor()
{
    // Never returns, so the process has to be ended from outside.
    for (;;) {
        link_state();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}
