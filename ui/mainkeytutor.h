#pragma once

// mainstudy: the main window of keytutor. It owns all state (the remote's
// tables, the modes, the pictures, the worker threads) and holds every
// handler; the look follows the state through LookRules.

#include "collectcode.h"
#include "devicemap.h"
#include "keypicturesets.h"
#include "layoutscale.h"
#include "linkstate.h"
#include "lookrules.h"
#include "remotesource.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class CodeConverter;
class DeviceLink;
class DisplayMode;
class IBtn;
class KeyDetailsWindow;
class Prompts;
class QMenu;
class RemoteOverviewWindow;
class QLabel;
class QScrollArea;
class SharingDialogs;

namespace codetransfer {
struct KeyChange;
}

class Tmainkeytutor : public QWidget
{
    Q_OBJECT

public:
    // What the window works with. Left empty, the prompts are message boxes,
    // the display is the real one, and the picture packs and the movie file
    // are found where the program keeps them.
    struct Environment
    {
        Prompts *prompts = nullptr;     // not owned
        DisplayMode *display = nullptr; // not owned
        QStringList packFolders = defaultPackFolders();
        QString movieFile = movieFilePath();
        // Turns pulse bodies into codes; libirshape when none is given.
        CodeConverter *converter = nullptr; // not owned
        // How long a capture waits for a signal.
        std::chrono::milliseconds captureTimeLimit = TCollectCode::kTimeLimit;
        // The windows of backing up, restoring, exporting and importing;
        // file dialogs and message windows when none is given.
        SharingDialogs *sharing = nullptr; // not owned
    };

    // Creating the window runs the start-up handshake (FormCreate), which may
    // wait on prompts. `link` must outlive the window.
    explicit Tmainkeytutor(DeviceLink &link, QWidget *parent = nullptr);
    Tmainkeytutor(DeviceLink &link, Environment environment, QWidget *parent = nullptr);
    ~Tmainkeytutor() override;

    static constexpr QSize kClientSize{1028, 737};

    // Learning mode and deleting mode exclude each other: one value.
    enum class Mode { Idle, Learning, Deleting };
    Mode mode() const { return m_mode; }
    bool LearnMode() const { return m_mode == Mode::Learning; }
    bool DeleteMode() const { return m_mode == Mode::Deleting; }
    bool Closing() const { return m_closing; }
    bool StartupFailed() const { return m_startupFailed; }
    // The key waiting for a capture (PendingKeys), or nullptr.
    IBtn *pendingKey() const;
    // TCollectCode::kMayRun or TCollectCode::kStopRequested.
    int captureControl() const { return CaptureControl.load(); }
    const QByteArray &rawCapture() const { return RawCapture; }
    // KeyStatusList, DeviceMap, MemorySelector, DeviceIdentity and the stored
    // code tables.
    const DeviceTables &tables() const { return m_tables; }
    const KeyPictureSets &keyPictures() const { return m_keyPictures; }
    const PanelPictures &panels() const { return m_panels; }

    // The 70 keys in code order.
    const QList<IBtn *> &keys() const { return m_keys; }
    // The key with this code, or nullptr.
    IBtn *keyByCode(const QString &code) const;
    linkstate *linkMonitor() const { return m_linkMonitor.get(); }
    // The capture thread not yet handled by CaptureFinished, or nullptr.
    TCollectCode *captureThread() const { return m_captureThread.get(); }
    LookRules &look() { return *m_look; }

    // The factor the window is laid out at: 1 as designed, less where the
    // screen's work area is smaller than the window.
    LayoutScale layoutScale() const { return m_scale; }
    // Places, sizes, fonts and pictures of every control at `scale`.
    void applyLayoutScale(const LayoutScale &scale);

    // Repaints every key from the key status table: Learned keys show their
    // learned picture (IsEnable false), Assigned keys their assigned one.
    void RefreshKeyPictures();
    bool AnyLearnedKey() const;
    // Tells assistive tools the state of every key: "learned code", "code
    // from the maker" or "no code".
    void describeKeys();

    // Keeping and sharing codes (mainkeytutor_sharing.cpp), each in windows
    // of its own. Restoring and importing ask before they write and leave an
    // automatic backup first.
    void backUpRemote();
    void restoreRemote();
    void exportCodes();
    void importCodes();
    // A code from a file into key record `recordIndex`.
    void loadKeyFromFile(int recordIndex);
    // Why the four cannot run now (learning or deleting on, link down);
    // empty when they can.
    QString sharingBlockedReason();
    // The windows that show what the remote holds (mainkeytutor_inspecting.cpp).
    // Right-click on a key: its details; right-click on the background: the
    // menu whose first item is the remote overview.
    KeyDetailsWindow *keyDetailsWindow() const { return m_keyDetails; }
    RemoteOverviewWindow *remoteOverviewWindow() const { return m_overview; }
    void openKeyDetails(IBtn *key);
    void openKeyDetailsAt(int recordIndex);
    void openRemoteOverview();
    // The background menu, built afresh for each right-click; items that
    // read or change the remote are greyed, with the reason as tool tip,
    // unless remoteActionsBlockedReason() is empty.
    QMenu *createBackgroundMenu(QWidget *parent);
    // Why the menu's items are off: learning or deleting on, link down.
    QString remoteActionsBlockedReason();
    // Why the open windows may not read the remote now: a capture pending,
    // link down.
    QString remoteReadBlockedReason();

signals:
    // Learning or deleting mode went on or off.
    void modeChanged(Tmainkeytutor::Mode mode);

public slots:
    // Reads the remote again in the open details and overview windows.
    void refreshInspection();
    // A click on a key of the keypad; learning and deleting act on it.
    virtual void HandleKeyClick(IBtn *key);
    void beginstudyibtnClick();
    void delstudykeyClick();
    void delallstudykeyClick();
    void IBtn79Click();
    void updateibtnClick();
    void LinkMonitorEnded();
    // End of the capture thread, on the user-interface thread.
    void CaptureFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A press on the background drags the frameless window.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Arrow keys move between the keys of the keypad, which is one stop of
    // Tab and Shift+Tab.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();

    Prompts &prompts() const { return *m_prompts; }
    DeviceLink &link() const { return m_link; }

private:
    void buildLayout();
    void buildKeypad();
    void showKeyLayoutPictures();
    void rememberDesign();
    // Lays the window out at the factor that fits the work area of its
    // screen and keeps it inside that area.
    void fitToScreen();
    void beginstudyibtnMouseMove();
    void updateibtnMouseMove();
    void delallstudykeyMouseMove();
    void IBtn79MouseMove();
    void requestClose();
    // Asks the workers to stop and waits for them; they end within one
    // device call.
    void joinWorkers();

    void setMode(Mode mode);

    // Learning and deleting (mainkeytutor_learning.cpp, mainkeytutor_deleting.cpp).
    void learningKeyClick(IBtn *key);
    void deletingKeyClick(IBtn *key);
    void startCapture();
    void GiveUpPendingKey();
    void setStatus(const QString &text);
    CodeConverter &converter();

    SharingDialogs &sharingDialogs();
    // Shows why not and gives false when sharing cannot run now.
    bool sharingAllowed(const QString &title);
    void applyKeyChanges(const QString &title, const QList<codetransfer::KeyChange> &changes, const QStringList &notes);
    // Every key painted from the key status table after the remote changed
    // under it, the delete buttons and mode pictures with it.
    void repaintKeysFromTables();

    DeviceLink &m_link;
    Environment m_environment;
    std::unique_ptr<Prompts> m_ownPrompts;
    std::unique_ptr<DisplayMode> m_ownDisplay;
    Prompts *m_prompts = nullptr;
    DisplayMode *m_display = nullptr;
    bool m_shown = false;

    Mode m_mode = Mode::Idle;
    bool m_closing = false;
    bool m_startupFailed = false;
    QPointer<IBtn> m_pendingKey; // not owned
    // Shared with the capture thread.
    std::atomic<int> CaptureControl{TCollectCode::kMayRun};
    QByteArray RawCapture;
    DeviceTables m_tables;
    KeyPictureSets m_keyPictures;
    PanelPictures m_panels;

    // Thread slots.
    std::unique_ptr<linkstate> m_linkMonitor;
    std::unique_ptr<TCollectCode> m_captureThread;
    std::unique_ptr<CodeConverter> m_ownConverter;
    std::unique_ptr<SharingDialogs> m_ownSharingDialogs;

    // Controls, by their design names.
    QLabel *Image1 = nullptr;
    QScrollArea *ykqbox = nullptr;
    QLabel *z = nullptr;
    QLabel *lab_ykqtype = nullptr;
    QLabel *lab_softver = nullptr;
    QLabel *lab_gjbb = nullptr;
    QLabel *lab_usbstate = nullptr;
    QLabel *Imagehint = nullptr;
    QLabel *donghuaflash2 = nullptr;
    QLabel *runstate_lab = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Image5 = nullptr;
    QLabel *Image7 = nullptr;
    QLabel *Image8 = nullptr;
    IBtn *beginstudyibtn = nullptr;
    IBtn *delstudykey = nullptr;
    IBtn *delallstudykey = nullptr;
    IBtn *IBtn79 = nullptr;
    IBtn *updateibtn = nullptr;
    QList<IBtn *> m_keys;

    std::unique_ptr<LookRules> m_look;

    // Every control's place and font as designed (factor 1).
    struct Design
    {
        QPointer<QWidget> control;
        QRect place;
        std::optional<QFont> font;
    };
    QList<Design> m_design;
    QFont m_designFont;
    QWidget *m_pad = nullptr;
    LayoutScale m_scale;
    bool m_placed = false;
    // Where the pointer holds the window while it is dragged by hand.
    std::optional<QPoint> m_dragOffset;
    RemoteSource remoteSource();
    KeyDetailsWindow *m_keyDetails = nullptr;
    RemoteOverviewWindow *m_overview = nullptr;
};
