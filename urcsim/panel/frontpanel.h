#pragma once

#include "panelsender.h"
#include "sourceremotes.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class InfraredStation;
struct SeenPress;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class SignalPlot;
class VirtualRemote;

// The virtual remote's front panel: its USB switch, a switch that swaps in
// another remote, the light that is on while it waits for a signal for a
// host that still asks for it, and remotes of other equipment whose keys
// send their signals to it while held.
// It follows the remote's state, so changes made with `urc-sim ctl` show.
class FrontPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 250;
    static constexpr std::chrono::milliseconds kPollInterval{50};
    static constexpr std::chrono::milliseconds kKeepInFrontInterval{1000};
    // The light goes out when the host has not asked for a capture for this
    // long: it gave up waiting (keytutor asks every few milliseconds).
    static constexpr std::chrono::milliseconds kHostGaveUpAfter{500};

    explicit FrontPanel(VirtualRemote &core, QWidget *parent = nullptr);

    // Adds the remote made of a file's signals and shows it; nothing added,
    // with the reason, when the file holds none. `skipped` gets the signals
    // of the file that were left out. The file is read off the panel's
    // thread, with a progress window when that takes long: nothing added and
    // `error` empty when the user cancelled it.
    bool loadSignals(const QString &path, QString *error, QStringList *skipped = nullptr);
    void addRemote(const SourceRemote &remote);

    // Takes its place beside keytutor's window on the screen it is on.
    void placeOnScreen();

    int remoteCount() const;
    void showRemote(int index);
    // The buttons of the remote shown.
    QList<QPushButton *> keyButtons() const;
    // The HLV-718's own 70 keys, in code order; those without a code are
    // disabled (greyed).
    QList<QPushButton *> ownKeyButtons() const { return m_ownKeys; }
    // Shows the HLV-718's own keys (true) or the remotes in front of it.
    void showOwnKeys(bool own);

    // Real infrared devices beside the remote: the panel names them, shows
    // every press the receiver sees (decoded, or raw with its durations,
    // and plotted), a press the receiver lost, a signal the transmitter
    // could not send in full and a device that has gone. Without them the
    // panel is as it was.
    void showInfrared(InfraredStation *station);

signals:
    // A key of a source remote was let go and its signal sent.
    void signalSent(const QString &keyName, bool taken);
    // One of the HLV-718's own keys was let go; `sent` when it sent a signal.
    void ownKeySent(const QString &keyCode, bool sent);

private:
    void refresh();
    void keyPressed(const QString &name);
    void keyReleased(const NamedSignal &key);
    void chooseFile();
    QWidget *buildKeypad(const SourceRemote &remote);
    QWidget *buildOwnKeypad();
    void ownKeyReleased(const QString &code, const QString &path);
    void showPress(const SeenPress &press);

    VirtualRemote &m_core;
    QPushButton *m_usb;
    QPushButton *m_swap;
    QLabel *m_light;
    QLabel *m_lightText;
    QComboBox *m_remotes;
    QStackedWidget *m_keypads;
    QLabel *m_lastSignal;
    SignalPlot *m_plot;
    QLabel *m_status;
    QLabel *m_infrared = nullptr;
    QTabWidget *m_tabs;
    QList<QPushButton *> m_ownKeys;
    QTimer m_poll;
    QTimer m_keepInFront;
    QElapsedTimer m_held;
};
