#pragma once

// A file whose bytes arrive only when the test says so: a named pipe, fed by
// a thread of its own. A program that reads it on its window's thread stops
// there; one that reads it on another thread goes on drawing. The feeder
// gives up waiting after kPatience, so that a program of the first kind ends
// the test rather than hanging it.

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class SlowFile
{
public:
    static constexpr std::chrono::seconds kPatience{5};

    SlowFile(const QString &path, const QByteArray &bytes)
        : m_made(::mkfifo(path.toLocal8Bit().constData(), 0600) == 0)
    {
        if (m_made)
            m_feeder = std::thread(feed, path, bytes, m_go.get_future());
    }
    ~SlowFile()
    {
        release();
        if (m_feeder.joinable())
            m_feeder.join();
    }
    SlowFile(const SlowFile &) = delete;
    SlowFile &operator=(const SlowFile &) = delete;

    bool made() const { return m_made; }
    // The bytes go now.
    void release()
    {
        if (!m_released) {
            m_released = true;
            m_go.set_value();
        }
    }

private:
    static void feed(const QString &path, const QByteArray &bytes, std::future<void> go)
    {
        go.wait_for(kPatience);
        // Waits for the reader without blocking for ever when there is none.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        int fd = -1;
        while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
            fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0 && errno == ENXIO)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            else if (fd < 0)
                return;
        }
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + at, std::size_t(bytes.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        ::close(fd);
    }

    bool m_made;
    bool m_released = false;
    std::promise<void> m_go;
    std::thread m_feeder;
};
