/*
 * waitFor polls: every 200 µs it rereads the whole file from the start and counts the matching
 * lines until the nth appears or the deadline passes.
 */
#include "probelines.h"

#include "benchclock.h"

#include <QFile>

#include <thread>

std::optional<QByteArray> ProbeLines::waitFor(const QByteArray &word, int nth, int timeoutMs)
{
    const long long deadline = monotonicNs() + timeoutMs * 1'000'000LL;
    for (;;) {
        // A file that does not exist yet counts as no match.
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly)) {
            int seen = 0;
            for (const QByteArray &line : file.readAll().split('\n')) {
                // The space keeps a longer word that begins with `word` from matching.
                if (line.startsWith(word + ' ') && ++seen == nth)
                    return line.mid(word.size() + 1);
            }
        }
        if (monotonicNs() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}
