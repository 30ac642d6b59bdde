#pragma once

#include "remotesession.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LoadProgress;
class QWidget;
class SharingDialogs;

// Keeping and sharing codes in windows of their own: the file to read or
// write, the changes to confirm and the outcome, around the session's plans.
// No described look, message box or status text changes for it.
class SharingFlow
{
public:
    // Without `dialogs`, file dialogs and message windows over `parent`.
    // `keysChanged` repaints the keys after the remote changed under them,
    // before the outcome shows.
    SharingFlow(RemoteSession &session, SharingDialogs *dialogs, QWidget *parent, std::function<void()> keysChanged);
    ~SharingFlow();

    void backUpRemote();
    // Restoring, importing and loading list what they will change and ask
    // first.
    void restoreRemote();
    void exportCodes();
    void importCodes();
    // A code from a file into key record `recordIndex`.
    void loadKeyFromFile(int recordIndex);

private:
    SharingDialogs &dialogs();
    // Shows why not and gives false when sharing cannot run now.
    bool allowed(const QString &title);
    void confirmAndApply(const QString &title, const RemoteSession::SharingPlan &plan);
    // A step that reads the file at `path`, run off the window's thread;
    // nothing when the user cancelled it.
    std::optional<RemoteSession::SharingPlan>
    offThread(const QString &title, const QString &path,
              const std::function<RemoteSession::SharingPlan(LoadProgress *)> &step);

    RemoteSession &m_session;
    SharingDialogs *m_dialogs;
    std::unique_ptr<SharingDialogs> m_ownDialogs;
    QWidget *m_parent;
    std::function<void()> m_keysChanged;
};
