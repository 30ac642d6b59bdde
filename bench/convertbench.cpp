#include "convertbench.h"

#include "capturesynth.h"
#include "pulseencoding.h"
#include "signaltable.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sched.h>
#include <string>
#include <vector>

namespace {

using ConvertCodeFunction = const char *(*)(const char *, int);
constexpr int kPulseBodyMode = 2;
// Each measurement runs whole passes for at least this long.
constexpr long long kMeasureNs = 300'000'000;

std::vector<std::string> pulseBodies(const SignalTable &table)
{
    std::vector<std::string> bodies;
    quint32 seed = 1;
    for (const SignalRow &row : table.rows) {
        const QByteArray capture = renderCapture(row.frequencyHz, row.durationsUs, seed++);
        const auto body = PulseTextBody(EncodePulses(TrimCapture(capture)));
        if (body && !body->isEmpty())
            bodies.push_back(body->toStdString());
    }
    return bodies;
}

long long threadCpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// Items per second of this thread's CPU time over whole passes of `pass`
// (each handling `items`): what one core does, however many other programs
// share it.
template<typename Pass>
double rate(std::size_t items, Pass pass)
{
    const long long start = threadCpuNs();
    long long elapsed = 0;
    std::size_t done = 0;
    do {
        pass();
        done += items;
        elapsed = threadCpuNs() - start;
    } while (elapsed < kMeasureNs);
    return double(done) * 1e9 / double(elapsed);
}

// The last core this process may use, and only that one.
void stayOnOneCore()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            sched_setaffinity(0, sizeof one, &one);
            return;
        }
    }
}

} // namespace

int runConvertBench(const QString &library, const QString &dataFile, int pairs)
{
    const SignalTable table = readSignalTable(dataFile);
    if (!table.error.isEmpty()) {
        std::fprintf(stderr, "convert: %s\n", qPrintable(table.error));
        return 1;
    }
    const std::vector<std::string> bodies = pulseBodies(table);
    void *handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    const auto convert = handle ? reinterpret_cast<ConvertCodeFunction>(dlsym(handle, "ConvertCode")) : nullptr;
    if (!convert) {
        std::fprintf(stderr, "convert: no ConvertCode in %s\n", qPrintable(library));
        return 1;
    }
    std::fprintf(stderr, "convert: %zu pulse bodies from %lld signals\n", bodies.size(),
                 static_cast<long long>(table.rows.size()));
    stayOnOneCore();

    volatile std::size_t sink = 0;
    auto convertAll = [&] {
        for (const std::string &body : bodies)
            sink = sink + std::strlen(convert(body.c_str(), kPulseBodyMode));
    };
    // The floor reads each body once, as any conversion must.
    auto readAll = [&] {
        for (const std::string &body : bodies) {
            std::size_t sum = 0;
            for (const char *c = body.c_str(); *c; ++c)
                sum += std::size_t(*c);
            sink = sink + sum;
        }
    };
    // A digest of every converted text, so that two builds of the library
    // can be shown to convert alike.
    std::uint32_t digest = 2166136261u;
    std::size_t converted = 0;
    for (const std::string &body : bodies) {
        const char *text = convert(body.c_str(), kPulseBodyMode);
        converted += *text ? 1 : 0;
        for (const char *c = text;; ++c) {
            digest = (digest ^ std::uint8_t(*c)) * 16777619u;
            if (!*c)
                break;
        }
    }
    std::fprintf(stderr, "convert: %zu of them converted, digest of the texts %08x\n", converted, digest);
    for (int i = 0; i < pairs; ++i) {
        const double calls = rate(bodies.size(), convertAll);
        const double reads = rate(bodies.size(), readAll);
        std::printf("convert %.0f %.0f\n", calls, reads);
        std::fflush(stdout);
    }
    return 0;
}
