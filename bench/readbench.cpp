// kt-read-bench: how long the readers of files of signals and codes take on
// large files, against the target of one second for a file of the largest
// size they take (4 MiB).
//
//   kt-read-bench [--runs N] [--keep DIR]
//
// It writes one file of each shape into a temporary folder (or DIR, kept):
// an .ir file whose one signal runs over many data lines, .ir files of many
// raw or parsed blocks, a lircd.conf whose one code runs over many lines and
// one of many codes, Pronto files of many lines and of one long code, a list
// of durations, and blank lines before one code. Each is read by the front
// panel's reader (signalfile::read) and by the one of keytutor's and
// irtool's import (codefiles::load), where the reader takes that format;
// the figure is the best of N runs in CPU seconds of the reading thread,
// beside the clock's.
// Prints "read READER SHAPE BYTES CPU_S WALL_S ok|SLOW" and ends with status
// 1 when any is slow.
#include "codefiles.h"
#include "signalfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr double kTargetSeconds = 1.0;
constexpr qint64 kFileBytes = signalfile::kMaxFileBytes;

// Up to kFileBytes: `head`, then `line(i)` while it fits, then `tail`.
QByteArray filled(const QByteArray &head, const std::function<QByteArray(int)> &line, const QByteArray &tail = {})
{
    QByteArray out = head;
    out.reserve(kFileBytes);
    for (int i = 0;; ++i) {
        const QByteArray next = line(i);
        if (out.size() + next.size() + tail.size() > kFileBytes)
            break;
        out += next;
    }
    return out + tail;
}

struct Shape
{
    const char *name;
    QByteArray text;
    bool signalFile; // signalfile::read takes it
    bool codeFile;   // codefiles::load takes it
};

QList<Shape> shapes()
{
    const QByteArray irHead = "Filetype: IR signals file\nVersion: 1\n";
    const QByteArray rawHead = irHead + "#\nname: POWER\ntype: raw\nfrequency: 38000\nduty_cycle: 0.330000\n";
    const QByteArray lircHead = "begin remote\n  name TV\n  frequency 38000\n  begin raw_codes\n";
    const QByteArray lircTail = "  end raw_codes\nend remote\n";
    // The longest Pronto code: 0xFFFF pairs in the burst.
    QByteArray longPronto = "POWER\t0000 006D FFFF 0000";
    for (int i = 0; i < 0xFFFF; ++i)
        longPronto += " 0016 0040";
    return {
        {"ir-data-lines", filled(rawHead, [](int) { return QByteArray("data: 560 1690 560 560\n"); }), true, true},
        {"ir-raw-blocks",
         filled(irHead,
                [](int i) {
                    return "#\nname: K" + QByteArray::number(i)
                        + "\ntype: raw\nfrequency: 38000\nduty_cycle: 0.330000\ndata: 9000 4500 560 1690 560\n";
                }),
         true, true},
        {"ir-parsed-blocks",
         filled(irHead,
                [](int i) {
                    return "#\nname: K" + QByteArray::number(i)
                        + "\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n";
                }),
         true, true},
        {"lirc-code-lines",
         filled(
             lircHead + "    name POWER\n", [](int) { return QByteArray("      560 1690 560 560 560 1690\n"); },
             lircTail),
         false, true},
        {"lirc-codes",
         filled(
             lircHead, [](int i) { return "    name K" + QByteArray::number(i) + "\n      9000 4500 560\n"; },
             lircTail),
         false, true},
        {"pronto-lines",
         filled({}, [](int i) { return "K" + QByteArray::number(i) + "\t0000 006D 0002 0000 0156 00AB 0016 0040\n"; }),
         false, true},
        {"pronto-long-code", longPronto + '\n', false, true},
        {"duration-list", filled("frequency 38000\n", [](int) { return QByteArray("560 1690 560 560\n"); }), true,
         false},
        // Blank lines before the one code: what tells the formats apart must
        // not look at each of them again.
        {"blank-lines",
         filled(
             {}, [](int) { return QByteArray(" \n"); }, "TV:POWER\t0000 006D 0001 0000 0016 0040\n"),
         true, true},
    };
}

long long threadCpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// The best of `runs` runs of `read`, in seconds of this thread's CPU time
// (what one core does, however many other programs share it) and of the
// clock; `items` what it read.
struct Seconds
{
    double cpu = -1, wall = -1;
};
Seconds bestOf(int runs, const std::function<qsizetype()> &read, qsizetype *items)
{
    Seconds best;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const long long cpu = threadCpuNs();
        *items = read();
        const double c = double(threadCpuNs() - cpu) / 1e9, w = double(t.nsecsElapsed()) / 1e9;
        best.cpu = best.cpu < 0 ? c : std::min(best.cpu, c);
        best.wall = best.wall < 0 ? w : std::min(best.wall, w);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    int runs = 3;
    QString keep;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size() && args[i + 1].toInt() > 0) {
            runs = args[++i].toInt();
        } else if (args[i] == QLatin1String("--keep") && i + 1 < args.size()) {
            keep = args[++i];
        } else {
            std::fputs("usage: kt-read-bench [--runs N] [--keep DIR]\n", stderr);
            return 64;
        }
    }
    QTemporaryDir temporary;
    const QString dir = keep.isEmpty() ? temporary.path() : keep;
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "read: cannot make %s\n", qPrintable(dir));
        return 1;
    }

    std::printf("     reader     shape                bytes   cpu_s  wall_s\n");
    bool allFast = true;
    for (const Shape &shape : shapes()) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(shape.name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(shape.text) != shape.text.size() || !file.flush()) {
            std::fprintf(stderr, "read: cannot write %s\n", qPrintable(path));
            return 1;
        }
        file.close();
        auto report = [&](const char *reader, const std::function<qsizetype(QString *)> &read) {
            QString error;
            qsizetype items = 0;
            const Seconds s = bestOf(
                runs, [&] { return read(&error); }, &items);
            const bool fast = s.cpu < kTargetSeconds;
            allFast = allFast && fast;
            std::printf("read %-10s %-17s %8lld %7.3f %7.3f %-4s", reader, shape.name, qlonglong(shape.text.size()),
                        s.cpu, s.wall, fast ? "ok" : "SLOW");
            if (items >= 0)
                std::printf("   (%lld signals)", qlonglong(items));
            else
                std::printf("   (refused: %s)", qPrintable(error.left(120)));
            std::printf("\n");
            std::fflush(stdout);
        };
        if (shape.signalFile)
            report("signalfile", [&](QString *error) {
                const auto r = signalfile::read(path, error);
                return r ? r->keys.size() : -1;
            });
        if (shape.codeFile)
            report("codefiles", [&](QString *error) {
                const auto r = codefiles::load(path, error);
                return r ? r->items.size() : -1;
            });
    }
    std::printf("target: every read under %.1f s: %s\n", kTargetSeconds, allFast ? "met" : "NOT MET");
    return allFast ? 0 : 1;
}
