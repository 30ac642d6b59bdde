/*
 * Reads a file whole into memory, up to a byte bound, while staying cancellable. The file is
 * opened non-blocking, and a regular file whose size already exceeds the bound is refused before
 * any read. Everything else is read in 64 KiB chunks, each after a poll of at most 100 ms, with
 * the cancel flag checked before every poll. Failures keep errno's text.
 */
#include "wholefile.h"

#include "loadprogress.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTurnMs = 100;
constexpr qsizetype kChunk = 64 * 1024;

} // namespace

WholeFile readWholeFile(const QString &path, qint64 maxBytes, const LoadProgress *progress)
{
    WholeFile file;
    const auto failed = [&] {
        file.status = WholeFile::Status::CannotOpen;
        file.systemError = QString::fromLocal8Bit(std::strerror(errno));
        return file;
    };
    // Not blocking: opening a named pipe would wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed();
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return failed();
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return failed();
    }
    // Only a regular file's size is taken from fstat. Pipes and devices are bounded by the running
    // count below.
    if (S_ISREG(st.st_mode) && st.st_size > maxBytes) {
        file.status = WholeFile::Status::TooLarge;
        return file;
    }
    for (;;) {
        if (progress && progress->cancelled()) {
            file.status = WholeFile::Status::Cancelled;
            file.bytes.clear();
            return file;
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kTurnMs);
        // A timeout or an interrupted poll loops back to the cancel check.
        if (polled == 0 || (polled < 0 && errno == EINTR))
            continue;
        if (polled < 0)
            return failed();
        const qsizetype before = file.bytes.size();
        file.bytes.resize(before + kChunk);
        const ssize_t n = ::read(fd, file.bytes.data() + before, kChunk);
        // Shrinks the buffer back to the bytes actually read; a failed read adds nothing.
        file.bytes.resize(before + std::max<ssize_t>(n, 0));
        if (n == 0)
            return file;
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return failed();
        // The bound is checked after each read, so at most one chunk beyond maxBytes is ever held.
        if (file.bytes.size() > maxBytes) {
            file.status = WholeFile::Status::TooLarge;
            file.bytes.clear();
            return file;
        }
    }
}
