#pragma once

// The remote as the window works on it, without a widget: the tables the
// handshake read, the one mode, the key waiting for a capture, both worker
// threads and the converter, and what learning, deleting, sharing and
// inspecting do with them. Each step returns what happened and the texts to
// show; the window draws it through its look rules and prompts.

#include "codetransfer.h"
#include "collectcode.h"
#include "devicemap.h"
#include "handshake.h"
#include "keystatuslist.h"
#include "linkstate.h"
#include "remotesource.h"
#include "sessionmode.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class CodeConverter;
class DeviceLink;
class LoadProgress;
class Prompts;

class RemoteSession : public QObject
{
    Q_OBJECT

public:
    using Mode = SessionMode;

    // Who asks what may run now: the sharing windows, the background menu,
    // and the windows that read the remote (key details, overview).
    enum class Asker { Sharing, Menu, Reading };

    // A click or a button as the session answers it: refused with `text`,
    // to be asked first with the question `text`, or going ahead.
    struct Step
    {
        enum class Kind { Refused, Ask, Go };
        Kind kind = Kind::Go;
        QString text;
        bool refused() const { return kind == Kind::Refused; }
    };

    // Learning or deleting mode switched: refused with `text`, or now `on`
    // with the status line's `status`. Learning switched off gives up the
    // waiting key, `givenUpKey` (its code, empty when none), Learned or not.
    struct ModeSwitch
    {
        bool refused = false;
        QString text;
        bool on = false;
        QString status;
        QString givenUpKey;
        bool givenUpLearned = false;
    };

    // The end of a capture thread: not one of ours (already handled), a
    // key to give up (nothing came), nothing to do (no key waits), or a
    // capture to store in `key`, the status line saying `status` meanwhile.
    struct CaptureEnd
    {
        enum class Kind { NotRunning, GiveUp, Dropped, Store };
        Kind kind = Kind::NotRunning;
        QString key;
        QString status;
    };

    // A stored or failed capture: the message to show and, once stored,
    // the status line.
    struct LearnResult
    {
        bool stored = false;
        QString key;
        QString message;
        QString status;
    };

    // `withdrawn`, in the results of changes: not made, as no automatic
    // backup could be kept and the user would not go on without one;
    // nothing more is shown.
    struct DeleteResult
    {
        bool cleared = false;
        QString message;
        bool withdrawn = false;
    };

    struct DeleteAllResult
    {
        bool withdrawn = false;
        QStringList clearedCodes; // keys whose clearing write went through
        bool allSucceeded = false;
        QString message;
        QString status;
        bool anyLearned = false;
    };

    // A sharing step: something to confirm (`changes`, or for export the
    // signals read) with `text` and `lines`, or only an outcome to show,
    // `text` with `lines` as its details. `notes` go with the outcome of
    // applying.
    struct SharingPlan
    {
        bool goOn = false;
        bool cancelled = false; // the user cancelled the load: nothing to show
        QList<codetransfer::KeyChange> changes;
        QString text;
        QStringList lines;
        QStringList notes;
    };
    struct SharingOutcome
    {
        QString text;
        QStringList details;
        bool withdrawn = false;
    };

    // `link` and `prompts` must outlive the session; `converter` too, when
    // given (libirshape otherwise). `captureTimeLimit`: how long a capture
    // waits for a signal.
    RemoteSession(DeviceLink &link, Prompts &prompts, CodeConverter *converter = nullptr,
                  std::chrono::milliseconds captureTimeLimit = TCollectCode::kTimeLimit, QObject *parent = nullptr);
    ~RemoteSession() override;

    DeviceLink &link() const { return m_link; }
    CodeConverter &converter();

    Mode mode() const { return m_mode; }
    bool learning() const { return m_mode == Mode::Learning; }
    bool deleting() const { return m_mode == Mode::Deleting; }
    bool closing() const { return m_closing; }
    bool startupFailed() const { return m_startupFailed; }
    void setStartupFailed() { m_startupFailed = true; }
    // PendingKeys: the code of the key waiting for a capture, empty when none.
    const QString &pendingKey() const { return m_pendingKey; }
    // TCollectCode::kMayRun or TCollectCode::kStopRequested.
    int captureControl() const { return CaptureControl.load(); }
    const QByteArray &rawCapture() const { return RawCapture; }
    // KeyStatusList, DeviceMap, MemorySelector, DeviceIdentity and the
    // stored code tables.
    const DeviceTables &tables() const { return m_tables; }
    std::optional<KeyState> keyState(const QString &code) const;
    bool anyLearnedKey() const;
    linkstate *linkMonitor() const { return m_linkMonitor.get(); }
    // The capture thread not yet handled, or nullptr.
    TCollectCode *captureThread() const { return m_captureThread.get(); }

    // What may run now, one rule for every asker: learning or deleting on
    // (not for reading), the link down, a capture pending (only for
    // reading). Empty when it may, else the reason in the asker's words.
    QString blockedReason(Asker asker);
    // The remote for the key details and overview windows.
    RemoteSource remoteSource();

    // Creation: the start-up handshake fills the tables; its captions and
    // result are returned (its tables are the session's now). An unfinished
    // change of many keys that a journal names is settled then.
    HandshakeOutcome start();
    // What start() did with an unfinished change, for a box of ours; empty
    // when there was none.
    const QString &settledChange() const { return m_settledChange; }
    // The link monitor, started once; its signals come out as the
    // session's.
    void startLinkMonitor();
    // The close check: the refusal to show, or empty when the close is
    // accepted (Closing set, the link monitor asked to stop).
    QString closeRefusal();
    // Asks the workers to stop and waits for them; they end within one
    // device call.
    void joinWorkers();
    // The close step: the tables and the waiting key go.
    void release();

    // Learning (sessionlearning.cpp).
    ModeSwitch switchLearning();
    Step learningKeyClick(const QString &code);
    // The key, once chosen, waits for a capture; the capture thread starts
    // unless a stopped one is not handled yet, whose end then serves it.
    void beginCapture(const QString &code);
    CaptureEnd takeCapture();
    LearnResult storeCapture();
    // The waiting key given up or served; its code, empty when none waited.
    QString takePendingKey();

    // Changes that cannot be undone otherwise (clearing, restoring,
    // importing, loading) leave an automatic backup first; when none can be
    // kept, the user is asked whether to go on without one, and No
    // withdraws the change before anything is written.

    // Deleting (sessiondeleting.cpp).
    ModeSwitch switchDeleting();
    Step deletingKeyClick(const QString &code);
    DeleteResult deleteKey(const QString &code);
    Step deleteAllCheck();
    DeleteAllResult deleteAll();
    // Deleting mode ends when no key is Learned; true when none is.
    bool noneLearnedEndsDeleting();

    // Sharing (sessionsharing.cpp): plans read what they need, applying
    // changes the remote.
    SharingOutcome backUpTo(const QString &chosenPath);
    SharingPlan planRestore(const QString &path);
    SharingPlan planExport();
    static QStringList exportFilters();
    SharingOutcome writeExport(const QString &chosenPath, int filterIndex);
    // Importing and loading read a file of codes and convert its signals,
    // long for a large file: they read only the file, the tables and the
    // converter, so they may run on a worker thread while this one waits.
    // With `progress` they count the signals converted, and a cancel ends
    // them with nothing changed.
    SharingPlan planImport(const QString &path, LoadProgress *progress = nullptr);
    // A file's signals by name (as `lines`), kept for planLoadKey.
    SharingPlan openSignalFile(const QString &path, LoadProgress *progress = nullptr);
    SharingPlan planLoadKey(int recordIndex, int signal, LoadProgress *progress = nullptr);
    SharingOutcome applyChanges(const SharingPlan &plan);

signals:
    // From the link monitor, on the user-interface thread.
    void usbStateChanged(const QString &text);
    void keypadLockChanged(bool locked);
    void linkMonitorEnded();
    // The capture thread ended; takeCapture() says what to do.
    void captureEnded();
    // Another program changed the remote's memory under the session: nothing
    // was written, and the tables were read again as at start-up.
    void remoteChangedUnderneath();

private:
    void setMode(Mode mode);
    // The automatic backup before a change; false when there is none and
    // the user would not go on without it.
    bool backedUpOrWaived();
    void startCapture();
    QString pathOf(const QString &code) const;
    // The tables read anew after another program changed the remote.
    void rereadChangedRemote();

    DeviceLink &m_link;
    Prompts &m_prompts;
    CodeConverter *m_converter;
    std::unique_ptr<CodeConverter> m_ownConverter;
    const std::chrono::milliseconds m_captureTimeLimit;

    Mode m_mode = Mode::Idle;
    bool m_closing = false;
    bool m_startupFailed = false;
    QString m_settledChange;
    QString m_pendingKey;
    // Shared with the capture thread.
    std::atomic<int> CaptureControl{TCollectCode::kMayRun};
    QByteArray RawCapture;
    DeviceTables m_tables;

    std::unique_ptr<linkstate> m_linkMonitor;
    std::unique_ptr<TCollectCode> m_captureThread;

    // What a sharing step read for the next one: the signals to export,
    // the file a key is loaded from.
    struct SharingState;
    std::unique_ptr<SharingState> m_sharing;
};
