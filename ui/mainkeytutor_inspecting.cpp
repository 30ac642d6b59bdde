// Seeing what the remote holds: the key details window (right-click on a
// key, or the context-menu key on a focused key), the background menu
// (right-click anywhere else) and the remote overview it opens. None of
// this changes a look or a message of the window itself.

#include "mainkeytutor.h"

#include "devicelink.h"
#include "ibtn.h"
#include "keydetailswindow.h"
#include "keypadlayout.h"
#include "keyreading.h"
#include "keystatuslist.h"
#include "keytutortexts.h"
#include "remoteoverviewwindow.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

namespace {

// The key button a widget belongs to, or nullptr.
IBtn *keyButtonOf(QWidget *widget)
{
    return qobject_cast<IBtn *>(widget);
}

} // namespace

RemoteSource Tmainkeytutor::remoteSource()
{
    return RemoteSource{&m_link, [this]() -> const DeviceTables & { return m_tables; },
                        [this] { return remoteReadBlockedReason(); }};
}

QString Tmainkeytutor::remoteReadBlockedReason()
{
    if (!m_link.link_state())
        return keytutortext::remoteNotConnected();
    if (m_captureThread || m_pendingKey)
        return keytutortext::notWhileCapturing();
    return {};
}

QString Tmainkeytutor::remoteActionsBlockedReason()
{
    if (LearnMode())
        return keytutortext::notWhileLearning();
    if (DeleteMode())
        return keytutortext::notWhileDeleting();
    if (!m_link.link_state())
        return keytutortext::remoteNotConnected();
    return {};
}

QMenu *Tmainkeytutor::createBackgroundMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("backgroundMenu"));
    menu->setToolTipsVisible(true);
    const QString blocked = remoteActionsBlockedReason();
    auto item = [&](const QString &text, auto slot) {
        QAction *action = menu->addAction(text, this, slot);
        action->setEnabled(blocked.isEmpty());
        action->setToolTip(blocked);
        return action;
    };
    // The overview stays the first item; further items on the remote go
    // below it, greyed by the same rule.
    item(keytutortext::overviewItem(), &Tmainkeytutor::openRemoteOverview)
        ->setObjectName(QStringLiteral("remoteOverviewItem"));
    menu->addSeparator();
    // Keeping and sharing codes; what they change shows at once in the open
    // details and overview windows.
    const auto andRefresh = [this](void (Tmainkeytutor::*handler)()) {
        return [this, handler] {
            (this->*handler)();
            refreshInspection();
        };
    };
    item(keytutortext::backUpItem(), andRefresh(&Tmainkeytutor::backUpRemote))
        ->setObjectName(QStringLiteral("backUpItem"));
    item(keytutortext::restoreItem(), andRefresh(&Tmainkeytutor::restoreRemote))
        ->setObjectName(QStringLiteral("restoreItem"));
    item(keytutortext::exportItem(), andRefresh(&Tmainkeytutor::exportCodes))
        ->setObjectName(QStringLiteral("exportItem"));
    item(keytutortext::importItem(), andRefresh(&Tmainkeytutor::importCodes))
        ->setObjectName(QStringLiteral("importItem"));
    return menu;
}

void Tmainkeytutor::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The context-menu key on a key that has the focus: its details.
        if (IBtn *key = keyButtonOf(focusWidget()); key && m_keys.contains(key)) {
            openKeyDetails(key);
            return;
        }
    } else if (keyButtonOf(childAt(event->pos()))) {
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
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        if (IBtn *key = keyButtonOf(focusWidget()); key && m_keys.contains(key)) {
            openKeyDetails(key);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void Tmainkeytutor::openKeyDetails(IBtn *key)
{
    if (!key)
        return;
    const auto index = keystatus::KeyEntryIndex(m_tables.keyStatusList, key->code());
    if (!m_keyDetails) {
        m_keyDetails = new KeyDetailsWindow(remoteSource(), this);
        auto *load = new QPushButton(keytutortext::loadFromFileItem(), m_keyDetails);
        load->setObjectName(QStringLiteral("loadFromFileButton"));
        m_keyDetails->actions()->addWidget(load);
        connect(load, &QPushButton::clicked, this, [this] {
            if (m_keyDetails->keyIndex() < 0)
                return;
            loadKeyFromFile(m_keyDetails->keyIndex());
            refreshInspection();
        });
    }
    m_keyDetails->showKey(index.value_or(-1), key->path(), key->code());
    m_keyDetails->show();
    m_keyDetails->raise();
    m_keyDetails->activateWindow();
}

void Tmainkeytutor::openKeyDetailsAt(int recordIndex)
{
    const QString code = keystatus::codeOf(m_tables.keyStatusList.value(recordIndex)).toString();
    openKeyDetails(keyByCode(code));
}

void Tmainkeytutor::openRemoteOverview()
{
    if (!m_overview) {
        m_overview = new RemoteOverviewWindow(
            remoteSource(),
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
