/*
 * Implements Device and System on the real device files. Each operation is a system call that is
 * retried when a signal interrupts it, and a failure comes back as the errno the interfaces
 * promise. FileSystem::open hands its descriptor to a LircDevice, which closes it when destroyed.
 * Each Setting and Query maps to one LIRC ioctl request. fileSystem() gives one shared FileSystem,
 * and groupName looks up a group's name for messages.
 */
#include "irdevice.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <linux/lirc.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace irdevice {

namespace {

// The final return 0 is reached only for a value outside the enum.
unsigned long request(Setting setting)
{
    switch (setting) {
    case Setting::ReceiveMode:
        return LIRC_SET_REC_MODE;
    case Setting::SendMode:
        return LIRC_SET_SEND_MODE;
    case Setting::SendCarrier:
        return LIRC_SET_SEND_CARRIER;
    case Setting::SendDutyCycle:
        return LIRC_SET_SEND_DUTY_CYCLE;
    case Setting::ReceiveTimeout:
        return LIRC_SET_REC_TIMEOUT;
    case Setting::MeasureCarrier:
        return LIRC_SET_MEASURE_CARRIER_MODE;
    case Setting::TimeoutReports:
        return LIRC_SET_REC_TIMEOUT_REPORTS;
    }
    return 0;
}

unsigned long request(Query query)
{
    return query == Query::MinTimeout ? LIRC_GET_MIN_TIMEOUT : LIRC_GET_MAX_TIMEOUT;
}

// Retried on EINTR, since an interrupting signal is no failure of the device. errno is read right
// after the failing call, before anything else can change it.
int ioctlError(int fd, unsigned long request, quint32 *value)
{
    int rc;
    do {
        rc = ::ioctl(fd, request, value);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? errno : 0;
}

// A /dev/lircN opened by this program.
class LircDevice : public Device
{
public:
    explicit LircDevice(int fd)
        : m_fd(fd)
    {
    }
    ~LircDevice() override { ::close(m_fd); }

    int descriptor() const override { return m_fd; }
    int features(Features *features) override { return ioctlError(m_fd, LIRC_GET_FEATURES, features); }
    int get(Query query, quint32 *value) override { return ioctlError(m_fd, request(query), value); }
    // The LIRC set requests take a pointer to a 32-bit value, so the address of the by-value copy
    // is passed.
    int set(Setting setting, quint32 value) override { return ioctlError(m_fd, request(setting), &value); }

    qsizetype read(quint32 *values, qsizetype max) override
    {
        ssize_t n;
        do {
            // Counts go to bytes and back in whole quint32 values: 8 bytes read give 2 values.
            n = ::read(m_fd, values, size_t(max) * sizeof(quint32));
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return -errno;
        return qsizetype(n / qsizetype(sizeof(quint32)));
    }

    qsizetype write(const quint32 *values, qsizetype count) override
    {
        ssize_t n;
        do {
            n = ::write(m_fd, values, size_t(count) * sizeof(quint32));
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return -errno;
        return qsizetype(n / qsizetype(sizeof(quint32)));
    }

private:
    int m_fd;
};

class FileSystem : public System
{
public:
    int pathInfo(const QString &path, PathInfo *info) override
    {
        struct stat st = {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return errno;
        info->characterDevice = S_ISCHR(st.st_mode);
        info->group = st.st_gid;
        return 0;
    }

    std::unique_ptr<Device> open(const QString &path, bool nonBlocking, int *error) override
    {
        int fd;
        do {
            // O_CLOEXEC keeps the descriptor from child processes. O_NONBLOCK is set only when
            // asked, so such a device's read gives -EAGAIN when nothing waits instead of blocking.
            fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0));
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            *error = errno;
            return nullptr;
        }
        return std::make_unique<LircDevice>(fd);
    }
};

} // namespace

System &fileSystem()
{
    // Built on the first call; every caller after that gets the same object.
    static FileSystem system;
    return system;
}

QString groupName(uint group)
{
    struct group entry = {};
    struct group *found = nullptr;
    std::vector<char> buffer(4096);
    // getgrgid_r gives ERANGE while the buffer is too small. The buffer doubles from 4096 bytes,
    // and the last try is at 1 MiB. If that still fails, found stays null and the group's number
    // is used instead.
    while (::getgrgid_r(gid_t(group), &entry, buffer.data(), buffer.size(), &found) == ERANGE
           && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found ? QString::fromLocal8Bit(found->gr_name) : QString::number(group);
}

} // namespace irdevice
