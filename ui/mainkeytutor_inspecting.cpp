// Seeing and sharing what the remote holds: the key details window
// (right-click on a key, or the context-menu key on a focused key), the
// background menu (right-click anywhere else) with the remote overview and
// the sharing items. None of this changes a look or a message of the window
// itself, but the keys repainted after the remote changed under them.

#include "mainkeytutor.h"

#include "backgroundmenu.h"
#include "ibtn.h"
#include "keydetailswindow.h"
#include "keypadlayout.h"
#include "keytutortexts.h"
#include "prompts.h"
#include "remoteoverviewwindow.h"
#include "sharingflow.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

QMenu *Tmainkeytutor::createBackgroundMenu(QWidget *parent)
{
    // What keeping and sharing change shows at once in the open details
    // and overview windows.
    const auto andRefresh = [this](void (SharingFlow::*step)()) {
        return [this, step] {
            (m_sharing.get()->*step)();
            refreshInspection();
        };
    };
    return backgroundmenu::create(parent, m_session->blockedReason(RemoteSession::Asker::Menu),
                                  {[this] { openRemoteOverview(); }, andRefresh(&SharingFlow::backUpRemote),
                                   andRefresh(&SharingFlow::restoreRemote), andRefresh(&SharingFlow::exportCodes),
                                   andRefresh(&SharingFlow::importCodes)});
}

void Tmainkeytutor::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The context-menu key on a key that has the focus: its details.
        if (auto *key = qobject_cast<IBtn *>(focusWidget()); key && m_keys.contains(key)) {
            openKeyDetails(key);
            return;
        }
    } else if (qobject_cast<IBtn *>(childAt(event->pos()))) {
        // Keys open their details on the right button's release; command
        // buttons, EXIT and UPDATE have no menu.
        return;
    }
    QMenu *menu = createBackgroundMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void Tmainkeytutor::keyPressEvent(QKeyEvent *event)
{
    auto *key = qobject_cast<IBtn *>(focusWidget());
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier && key && m_keys.contains(key)) {
        openKeyDetails(key);
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tmainkeytutor::openKeyDetails(IBtn *key)
{
    if (!key)
        return;
    if (!m_keyDetails) {
        m_keyDetails = new KeyDetailsWindow(m_session->remoteSource(), this);
        auto *load = new QPushButton(keytutortext::loadFromFileItem(), m_keyDetails);
        load->setObjectName(QStringLiteral("loadFromFileButton"));
        m_keyDetails->actions()->addWidget(load);
        connect(load, &QPushButton::clicked, this, [this] {
            if (m_keyDetails->keyIndex() < 0)
                return;
            m_sharing->loadKeyFromFile(m_keyDetails->keyIndex());
            refreshInspection();
        });
    }
    const auto index = keystatus::KeyEntryIndex(tables().keyStatusList, key->code());
    m_keyDetails->showKey(index.value_or(-1), key->path(), key->code());
    m_keyDetails->show();
    m_keyDetails->raise();
    m_keyDetails->activateWindow();
}

void Tmainkeytutor::openKeyDetailsAt(int recordIndex)
{
    openKeyDetails(keyByCode(keystatus::codeOf(tables().keyStatusList.value(recordIndex)).toString()));
}

void Tmainkeytutor::openRemoteOverview()
{
    if (!m_overview) {
        m_overview = new RemoteOverviewWindow(
            m_session->remoteSource(),
            [](const QString &code) {
                const KeypadKey *key = keypadKeyByCode(code);
                return key ? key->pathText() : QString();
            },
            this);
        connect(m_overview, &RemoteOverviewWindow::keyDetailsRequested, this, &Tmainkeytutor::openKeyDetailsAt);
    }
    m_overview->refresh();
    m_overview->show();
    m_overview->raise();
    m_overview->activateWindow();
}

void Tmainkeytutor::refreshInspection()
{
    if (m_keyDetails && m_keyDetails->isVisible())
        m_keyDetails->refresh();
    if (m_overview && m_overview->isVisible())
        m_overview->refresh();
}

void Tmainkeytutor::repaintKeysFromTables()
{
    for (IBtn *key : std::as_const(m_keys)) {
        if (m_session->keyState(key->code()) == KeyState::Empty) {
            key->setIsEnable(true);
            key->setPicture(m_keyPictures.picture(KeySet::Empty, key->code()));
        }
    }
    RefreshKeyPictures();
    const bool anyLearned = AnyLearnedKey();
    m_look->showDeleteButtons(anyLearned);
    m_look->showMode(m_session->mode(), anyLearned);
}

void Tmainkeytutor::remoteChangedUnderneath()
{
    repaintKeysFromTables();
    refreshInspection();
    prompts().information(keytutortext::remoteChangedReread());
}
