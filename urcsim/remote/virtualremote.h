#pragma once

#include "devicelink.h"
#include "infraredport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <vector>

// The virtual remote: its memory, its USB link and its receiver, with the
// seven operations as the device library offers them. Safe to use from any
// thread.
//
// An operation that fails leaves its reason, one line, in whyRefused() of
// the calling thread.
//
// Two remotes exist: the one on the desk, whose memory may be kept in an
// image file, and another one (another identity, its own memory, never kept)
// that `swap` plugs in instead until `swapBack`.
class VirtualRemote : public DeviceLink
{
public:
    // How long RCollectCodeInfo waits for a capture, like an interrupt transfer.
    static constexpr std::chrono::milliseconds kCollectWait{15};
    // How long a swap keeps the link down: longer than the link monitor's poll.
    static constexpr std::chrono::milliseconds kReplugGap{1000};

    explicit VirtualRemote(quint32 seed = 1);

    bool link_state() override;
    std::optional<QByteArray> ReadVersion(int bufferSize) override;
    std::optional<QByteArray> readdatav20(int bufferSize, int count, QByteArrayView high, QByteArrayView low,
                                          QByteArrayView mode) override;
    bool writedatav20(QByteArrayView selector, QByteArrayView high, QByteArrayView low, QByteArrayView data) override;
    std::optional<QByteArray> RBasicInfo(int bufferSize) override;
    bool SetCodeCarrierWave() override;
    // Waits up to kCollectWait for a capture.
    std::optional<QByteArray> RCollectCodeInfo(int bufferSize) override;
    // The same without waiting, for callers that wait in their own way.
    std::optional<QByteArray> collectNow(int bufferSize);

    // The USB link.
    void plug();
    void unplug();
    bool plugged() const;
    // Another remote is plugged in in place of this one, and back: as a real
    // swap, the plugged-in remote leaves the USB link for kReplugGap before
    // the other one arrives. swapped() tells the remote that is or will be in.
    void swap();
    void swapBack();
    bool swapped() const;
    // The plugged-in remote's memory back to its factory state; false when
    // the desk remote's image cannot keep it (nothing changes then).
    bool reset();

    // An infrared signal in front of the remote (durations in microseconds,
    // mark first). Taken only while the remote waits for one; it then stops
    // waiting and the next RCollectCodeInfo delivers the capture once.
    bool sendSignal(int carrierHz, const std::vector<int> &durationsUs);
    // The same for a signal a real receiver picked up: the capture holds its
    // timings as they came, without the simulated receiver's distortion.
    bool receiveSignal(int carrierHz, const std::vector<int> &durationsUs);
    bool waitingForSignal() const;
    // Whether a capture waits to be collected.
    bool hasCapture() const;
    // `listener` is called whenever a capture arrives, on the thread that
    // brought the signal and with the remote locked: it may only pass the
    // news on (post an event), never call the remote. One listener per
    // `owner`; an empty one removes the owner's. Once this returns, the
    // owner's old listener is not running and never runs again.
    using CaptureListener = std::function<void()>;
    void setCaptureListener(const void *owner, CaptureListener listener);
    // Whether the host set up the receiver or asked for a capture within
    // `recent`. A host that stopped asking has given up waiting, though the
    // remote itself would still take a signal.
    bool hostCollecting(std::chrono::milliseconds recent) const;

    // Real infrared devices beside the remote, when urc-sim has them: what
    // the remote emits goes out through them too. Set before the remote is
    // served and cleared before the port goes; nullptr: none.
    void setInfraredPort(InfraredPort *port);
    InfraredPort *infraredPort() const;

    // The number of a new key press, of the remote's own keys and of the
    // source remotes in front of it alike: it counts every press, and a
    // protocol's toggle takes its value from it (flipped for RC5 and RC6,
    // counted 0, 1, 2 for Dyson), so that a receiver tells two presses of a
    // key from one held press.
    unsigned nextPress();

    // The plugged-in remote's memory.
    QByteArray memory() const;
    QByteArray identity() const;
    void poke(quint32 address, QByteArrayView bytes);

    // Loads the desk remote's memory from the image file, or, when there is
    // no such file, starts from the factory state, and saves it there: a
    // folder where the image cannot be saved is refused. A file that is not
    // an image is refused and left as it is. From then on a write to the
    // desk remote (and a reset of it) succeeds only once the image holding
    // it is on disk; when the image cannot be saved, the memory stays as it
    // was and the operation fails with the reason. An image file that may
    // not be written to, or that has other names (hard links) a save would
    // part from it, cannot keep it either. `cannotSave` tells a folder or
    // file that cannot keep the image from a file that is not one.
    bool openImage(const QString &path, QString *error = nullptr, bool *cannotSave = nullptr);
    bool saveImage(QString *error = nullptr);
    QString imagePath() const;
    // A remote that keeps nothing: the image is only read (a missing one is
    // the factory state), and every write and reset is refused.
    void setReadOnly(bool readOnly);

    // How the image file is written; writeFileDurably unless a test fails it.
    using ImageWriter = std::function<bool(const QString &path, const QByteArray &image, QString *error)>;
    void setImageWriter(ImageWriter writer);

    // Why the calling thread's last failed operation failed.
    static QByteArray whyRefused();

    // The map, the key records, the directory and the allocation as text.
    QString dumpText() const;

    // Reads an image file; nothing, with the reason, when it is not one.
    static std::optional<QByteArray> loadImageFile(const QString &path, QString *error = nullptr);

private:
    struct Remote
    {
        QByteArray identity;
        QByteArray memory;
    };

    Remote &active() { return m_remotes[m_swapped ? 1 : 0]; }
    const Remote &active() const { return m_remotes[m_swapped ? 1 : 0]; }
    void dropCaptureLocked();
    // Whether a remote is on the link; completes a re-plug whose gap is over.
    bool pluggedLocked() const;
    void replugAs(bool swapped);
    // Gives the plugged-in remote the memory `change` makes of a copy of it,
    // kept in the image first when it is the desk remote. `change` may refuse.
    bool changeMemory(const std::function<bool(Remote &remote)> &change);
    bool keep(const QString &path, const QByteArray &image, QString *error);
    std::optional<QByteArray> takeCaptureLocked(int bufferSize);
    // Makes `capture` the capture when the remote waits for a signal.
    bool takeSignal(const std::function<QByteArray()> &capture, bool any);

    mutable QMutex m_mutex;
    // Over the QMutex, so that thread checkers see the waits' hand-overs.
    std::condition_variable_any m_captureArrived;
    Remote m_remotes[2];
    bool m_swapped = false;
    // A re-plug completes when first looked at after its deadline.
    mutable bool m_plugged = true;
    mutable QDeadlineTimer m_replug{QDeadlineTimer::Forever};
    bool m_waiting = false;
    QByteArray m_capture;
    std::map<const void *, CaptureListener> m_captureListeners;
    QElapsedTimer m_hostAsked; // since the last SetCodeCarrierWave or capture request
    quint32 m_seed;
    quint32 m_captures = 0;
    std::atomic<unsigned> m_press{0}; // the number of the next press
    std::atomic<InfraredPort *> m_infrared{nullptr};
    QString m_imagePath;
    bool m_readOnly = false;
    ImageWriter m_writer;

    QMutex m_saveMutex; // one change of the desk remote's memory at a time
};
