// A library preloaded into keytutor (or the start-up floor) by bench/run.sh.
// It changes nothing in the program; it watches and, when asked, clicks.
//
//   KT_PROBE_OUT      file the probe appends its lines to (required)
//   KT_PROBE_EXEC_NS  CLOCK_MONOTONIC time of the exec, set by `kt-bench exec`
//   KT_PROBE_MODE     "startup": report the first paint and end the process
//                     "learn":   then switch learning on and learn keys one
//                                after another, answering the message boxes
//                     "idle":    report the first paint and keep running
//
// Lines written:
//   painted <ms since exec, pauses taken off> <pause ms> <peak KiB> <cpu ms>
//   armed <ns>      the remote was made ready for a signal (SetCodeCarrierWave)
//   learned <ns>    a key was learned; <ns> is when its last write returned
//   box <text>      a message box the probe did not expect (answered with OK)
//
// Sleeps of 100 ms or more on the main thread are the program's pauses
// (keytutor has one, 500 ms, while its splash is up); their time is taken off
// the start-up figure and reported on its own.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr long long kPauseFromNs = 100'000'000;
constexpr QSize kMainWindowSize(1028, 737);
const QString kLearned = QStringLiteral("RC code is received!");

std::atomic<long long> g_pauseNs{0};
std::atomic<long long> g_lastWriteNs{0};

long long nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

long long toNs(const timespec &ts)
{
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

bool onMainThread()
{
    return syscall(SYS_gettid) == getpid();
}

// One line per write(2) on a file opened for appending, so that lines from
// several threads never mix.
void emitLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
void emitLine(const char *format, ...)
{
    static const int fd = [] {
        const char *path = std::getenv("KT_PROBE_OUT");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    if (fd < 0)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n <= 0)
        return;
    const std::size_t length = std::min<std::size_t>(std::size_t(n), sizeof line - 2);
    line[length] = '\n';
    [[maybe_unused]] const ssize_t written = write(fd, line, length + 1);
}

long long peakKiB()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::atoll(line + 6);
    }
    std::fclose(status);
    return kib;
}

double cpuMs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

template<typename Function>
Function realFunction(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Times a sleep of the main thread that is long enough to be a pause.
template<typename Sleep>
int timedSleep(long long requestedNs, Sleep sleep)
{
    if (requestedNs < kPauseFromNs || !onMainThread())
        return sleep();
    const long long start = nowNs();
    const int result = sleep();
    g_pauseNs += nowNs() - start;
    return result;
}

void click(QWidget *widget)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

class Probe : public QObject
{
public:
    Probe()
    {
        const QByteArray mode = qgetenv("KT_PROBE_MODE");
        m_mode = mode.isEmpty() ? QByteArray("startup") : mode;
        m_execNs = qEnvironmentVariableIsSet("KT_PROBE_EXEC_NS") ? qgetenv("KT_PROBE_EXEC_NS").toLongLong() : 0;
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (receiver->isWidgetType() && isMainWindow(static_cast<QWidget *>(receiver)->window()))
                m_painted = true;
            break;
        case QEvent::Expose:
        case QEvent::UpdateRequest:
            if (!m_reported && isMainWindowOrItsHandle(receiver))
                return deliverAndReport(receiver, event);
            break;
        case QEvent::Show:
            if (auto *box = qobject_cast<QMessageBox *>(receiver))
                answer(box);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool isMainWindow(const QWidget *widget)
    {
        return widget && widget->isWindow() && widget->size() == kMainWindowSize;
    }

    static bool isMainWindowOrItsHandle(QObject *receiver)
    {
        if (receiver->isWidgetType())
            return isMainWindow(static_cast<QWidget *>(receiver));
        if (receiver->isWindowType())
            return static_cast<QWindow *>(receiver)->size() == kMainWindowSize;
        return false;
    }

    // The event goes where it would have gone; the probe only notes whether
    // the window was painted and flushed while it was handled.
    bool deliverAndReport(QObject *receiver, QEvent *event)
    {
        m_painted = false;
        receiver->event(event);
        if (m_painted) {
            m_reported = true;
            const long long pause = g_pauseNs.load();
            const double sinceExec = m_execNs ? (nowNs() - m_execNs - pause) / 1e6 : -1;
            emitLine("painted %.3f %.3f %lld %.3f", sinceExec, pause / 1e6, peakKiB(), cpuMs());
            afterFirstPaint();
        }
        return true;
    }

    void afterFirstPaint()
    {
        if (m_mode == "startup") {
            std::fflush(nullptr);
            _exit(0);
        }
        if (m_mode == "learn") {
            m_keys = learnableKeys();
            QTimer::singleShot(0, this, [this] {
                if (QWidget *start = findWidget("beginstudyibtn"))
                    click(start);
                clickNextKeyWhenIdle();
            });
        }
    }

    static QWidget *findWidget(const char *name)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (isMainWindow(top))
                return top->findChild<QWidget *>(QLatin1String(name));
        }
        return nullptr;
    }

    // The keypad's keys in their order; all of them can be learned once from
    // a fresh memory image without the "learn again" question.
    static QList<QWidget *> learnableKeys()
    {
        QList<QWidget *> keys;
        if (QWidget *pad = findWidget("keypad")) {
            for (QObject *child : pad->children()) {
                auto *key = qobject_cast<QWidget *>(child);
                if (key && key->objectName().startsWith(QLatin1String("IBtn")))
                    keys.append(key);
            }
        }
        return keys;
    }

    // Only from the main event loop: a click while a message box's own loop
    // runs would reach the window in the middle of a handler.
    void clickNextKeyWhenIdle()
    {
        if (QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget()) {
            QTimer::singleShot(1, this, [this] { clickNextKeyWhenIdle(); });
            return;
        }
        if (m_nextKey < m_keys.size())
            click(m_keys.at(m_nextKey++));
    }

    void answer(QMessageBox *box)
    {
        if (box->text() == kLearned) {
            emitLine("learned %lld", g_lastWriteNs.load());
            QTimer::singleShot(1, this, [this] { clickNextKeyWhenIdle(); });
        } else {
            emitLine("box %s", qPrintable(box->text().simplified()));
        }
        QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
    }

    QByteArray m_mode;
    long long m_execNs = 0;
    bool m_painted = false;
    bool m_reported = false;
    QList<QWidget *> m_keys;
    qsizetype m_nextKey = 0;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new Probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)

extern "C" {

int nanosleep(const timespec *request, timespec *remaining)
{
    static const auto real = realFunction<int (*)(const timespec *, timespec *)>("nanosleep");
    return timedSleep(request ? toNs(*request) : 0, [&] { return real(request, remaining); });
}

int clock_nanosleep(clockid_t clock, int flags, const timespec *request, timespec *remaining)
{
    static const auto real = realFunction<int (*)(clockid_t, int, const timespec *, timespec *)>("clock_nanosleep");
    long long requested = request ? toNs(*request) : 0;
    if (request && (flags & TIMER_ABSTIME)) {
        timespec now;
        clock_gettime(clock, &now);
        requested -= toNs(now);
    }
    return timedSleep(requested, [&] { return real(clock, flags, request, remaining); });
}

int usleep(useconds_t us)
{
    static const auto real = realFunction<int (*)(useconds_t)>("usleep");
    return timedSleep(1000LL * us, [&] { return real(us); });
}

// The device library's calls that mark the steps of a learn.
bool SetCodeCarrierWave(void)
{
    static const auto real = realFunction<bool (*)()>("SetCodeCarrierWave");
    const bool ok = real && real();
    if (ok)
        emitLine("armed %lld", nowNs());
    return ok;
}

bool writedatav20(const char *selector, const char *high, const char *low, const char *data)
{
    static const auto real = realFunction<bool (*)(const char *, const char *, const char *, const char *)>(
        "writedatav20");
    const bool ok = real && real(selector, high, low, data);
    if (ok)
        g_lastWriteNs = nowNs();
    return ok;
}

} // extern "C"
