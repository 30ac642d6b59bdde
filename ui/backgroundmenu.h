#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWidget;

// The menu of a right-click on the main window's background, built afresh
// each time: the remote overview first, then keeping and sharing codes.
// Every item reads or changes the remote: all are greyed, with `blocked` as
// their tool tip, unless it is empty.
namespace backgroundmenu {

struct Items
{
    std::function<void()> overview;
    std::function<void()> backUp;
    std::function<void()> restore;
    std::function<void()> exportCodes;
    std::function<void()> importCodes;
};

// The items run with `parent` as their context.
QMenu *create(QWidget *parent, const QString &blocked, const Items &items);

} // namespace backgroundmenu
