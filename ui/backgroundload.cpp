#include "backgroundload.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

namespace backgroundload {

namespace {

constexpr std::chrono::milliseconds kRefresh{50};

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Drops input meant for anything but the progress window, also before it
// shows: the window that started the load must not change meanwhile.
class InputGate : public QObject
{
public:
    explicit InputGate(QWidget &dialog)
        : m_dialog(dialog)
    {
        qApp->installEventFilter(this);
    }
    ~InputGate() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isInput(event->type()))
            return false;
        if (auto *widget = qobject_cast<QWidget *>(watched))
            return widget != &m_dialog && !m_dialog.isAncestorOf(widget);
        if (auto *window = qobject_cast<QWindow *>(watched))
            return window != m_dialog.windowHandle();
        return false;
    }

private:
    QWidget &m_dialog;
};

} // namespace

bool run(QWidget *parent, const Texts &texts, const std::function<void(LoadProgress &)> &work)
{
    LoadProgress progress;
    QProgressDialog dialog(texts.label, texts.cancel, 0, 0, parent);
    dialog.setWindowTitle(texts.title);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(int(kShowAfter.count()));
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&progress] { progress.cancel(); });
    InputGate gate(dialog);

    QEventLoop loop;
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        work(progress);
        ended.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    // The dialog's clock starts: it shows itself after its minimum duration,
    // or sooner when the steps counted so far say the load will take longer.
    dialog.setValue(0);
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, &dialog, [&] {
        const qsizetype total = progress.total();
        const int max = int(std::min<qsizetype>(total, std::numeric_limits<int>::max()));
        if (dialog.maximum() != max)
            dialog.setMaximum(max);
        const int done = int(std::min<qsizetype>(progress.done(), max));
        if (max > 0 && dialog.value() != done)
            dialog.setValue(done);
    });
    refresh.start(kRefresh);

    if (!ended.load())
        loop.exec();
    // The loop also ends when the program quits: the load is then cancelled.
    if (!ended.load())
        progress.cancel();
    worker.join();
    return !progress.cancelled();
}

} // namespace backgroundload
