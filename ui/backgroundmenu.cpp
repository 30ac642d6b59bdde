/*
 * Builds the background's context menu: the overview, a separator, then back-up, restore, export
 * and import, each wired to its callback in `items`.
 */
#include "backgroundmenu.h"

#include "keytutortexts.h"

#include <QMenu>

QMenu *backgroundmenu::create(QWidget *parent, const QString &blocked, const Items &items)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("backgroundMenu"));
    menu->setToolTipsVisible(true);
    // Each item is enabled only when `blocked` is empty and always carries `blocked` as its tool
    // tip. `parent` is the connection's context, so the callback is disconnected once parent is
    // destroyed.
    const auto item = [&](const QString &text, const std::function<void()> &run, const char *name) {
        QAction *action = menu->addAction(text, parent, run);
        action->setEnabled(blocked.isEmpty());
        action->setToolTip(blocked);
        action->setObjectName(QLatin1String(name));
    };
    // The overview stays the first item; further items on the remote go
    // below it, greyed by the same rule.
    item(keytutortext::overviewItem(), items.overview, "remoteOverviewItem");
    menu->addSeparator();
    item(keytutortext::backUpItem(), items.backUp, "backUpItem");
    item(keytutortext::restoreItem(), items.restore, "restoreItem");
    item(keytutortext::exportItem(), items.exportCodes, "exportItem");
    item(keytutortext::importItem(), items.importCodes, "importItem");
    return menu;
}
