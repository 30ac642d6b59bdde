#pragma once

// mainstudy: the main window of keytutor. It owns the session (the remote's
// tables, the mode, the worker threads) and the pictures, and holds every
// handler: each asks the session, then draws the outcome through LookRules
// and the prompts.

#include "keypicturesets.h"
#include "layoutscale.h"
#include "lookrules.h"
#include "remotesession.h"

#include <QList>
#include <QStringList>
#include <QWidget>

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
class ScaledLayout;
class SharingDialogs;
class SharingFlow;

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

    RemoteSession &session() { return *m_session; }
    using Mode = RemoteSession::Mode;
    Mode mode() const { return m_session->mode(); }
    bool LearnMode() const { return m_session->learning(); }
    bool DeleteMode() const { return m_session->deleting(); }
    bool Closing() const { return m_session->closing(); }
    bool StartupFailed() const { return m_session->startupFailed(); }
    // The key of the session's PendingKeys, or nullptr.
    IBtn *pendingKey() const { return keyByCode(m_session->pendingKey()); }
    int captureControl() const { return m_session->captureControl(); }
    const QByteArray &rawCapture() const { return m_session->rawCapture(); }
    const DeviceTables &tables() const { return m_session->tables(); }
    linkstate *linkMonitor() const { return m_session->linkMonitor(); }
    TCollectCode *captureThread() const { return m_session->captureThread(); }
    const KeyPictureSets &keyPictures() const { return m_keyPictures; }
    const PanelPictures &panels() const { return m_panels; }
    LookRules &look() { return *m_look; }

    // The 70 keys in code order.
    const QList<IBtn *> &keys() const { return m_keys; }
    // The key with this code, or nullptr.
    IBtn *keyByCode(const QString &code) const;

    // The factor the window is laid out at: 1 as designed, less where the
    // screen's work area is smaller than the window.
    LayoutScale layoutScale() const;
    void applyLayoutScale(const LayoutScale &scale);

    // Repaints every key from the key status table: Learned keys show their
    // learned picture (IsEnable false), Assigned keys their assigned one.
    void RefreshKeyPictures();
    bool AnyLearnedKey() const { return m_session->anyLearnedKey(); }
    // Tells assistive tools the state of every key: "learned code", "code
    // from the maker" or "no code".
    void describeKeys();

    // Backing up, restoring, exporting, importing and loading a key from a
    // file, each in windows of its own.
    SharingFlow &sharing() { return *m_sharing; }
    // The windows that show what the remote holds. Right-click on a key:
    // its details; right-click on the background: the menu whose first item
    // is the remote overview.
    KeyDetailsWindow *keyDetailsWindow() const { return m_keyDetails; }
    RemoteOverviewWindow *remoteOverviewWindow() const { return m_overview; }
    void openKeyDetails(IBtn *key);
    void openKeyDetailsAt(int recordIndex);
    void openRemoteOverview();
    // The background menu, greyed by the session's rule for the menu.
    QMenu *createBackgroundMenu(QWidget *parent);

signals:
    // A key of the keypad was clicked, before learning or deleting acts.
    void keyClicked(IBtn *key);

public slots:
    // Reads the remote again in the open details and overview windows.
    void refreshInspection();
    // A click on a key of the keypad; learning and deleting act on it.
    void HandleKeyClick(IBtn *key);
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
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();

    Prompts &prompts() const { return *m_prompts; }

private:
    void buildLayout();
    void buildKeypad();
    void showKeyLayoutPictures();
    void beginstudyibtnMouseMove();
    void updateibtnMouseMove();
    void delallstudykeyMouseMove();
    void IBtn79MouseMove();
    void requestClose();

    void learningKeyClick(IBtn *key);
    void deletingKeyClick(IBtn *key);
    void GiveUpPendingKey();
    void setStatus(const QString &text);
    // Every key painted from the key status table after the remote changed
    // under it, the delete buttons and mode pictures with it.
    void repaintKeysFromTables();
    // Another program changed the remote: every key repainted, and a box of
    // ours says why nothing was written.
    void remoteChangedUnderneath();

    Environment m_environment;
    std::unique_ptr<Prompts> m_ownPrompts;
    std::unique_ptr<DisplayMode> m_ownDisplay;
    Prompts *m_prompts = nullptr;
    DisplayMode *m_display = nullptr;
    bool m_shown = false;

    std::unique_ptr<RemoteSession> m_session;
    std::unique_ptr<SharingFlow> m_sharing;
    KeyPictureSets m_keyPictures;
    PanelPictures m_panels;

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
    QWidget *m_pad = nullptr;

    std::unique_ptr<LookRules> m_look;
    ScaledLayout *m_layout = nullptr;
    // Where the pointer holds the window while it is dragged by hand.
    std::optional<QPoint> m_dragOffset;
    KeyDetailsWindow *m_keyDetails = nullptr;
    RemoteOverviewWindow *m_overview = nullptr;
};
