/*
 * Makes the keys of a keypad one Tab stop by filtering each added key's events. Only one key at a
 * time takes Tab focus: the first added, then whichever key last got the focus. Arrow presses move
 * the focus to the nearest key in that direction, judged on the place rectangles, which are
 * matched to keys by index and so must follow the order of addKey.
 */
#include "keypadnavigation.h"

#include "nearestplace.h"

#include <QKeyEvent>
#include <QWidget>

#include <optional>

KeypadNavigation::KeypadNavigation(QList<QRect> places, QObject *parent)
    : QObject(parent)
    , m_places(std::move(places))
{
}

void KeypadNavigation::addKey(QWidget *key)
{
    key->setFocusPolicy(m_keys.isEmpty() ? Qt::TabFocus : Qt::NoFocus);
    key->installEventFilter(this);
    m_keys.append(key);
}

bool KeypadNavigation::eventFilter(QObject *watched, QEvent *event)
{
    auto *key = qobject_cast<QWidget *>(watched);
    const qsizetype index = key ? m_keys.indexOf(key) : -1;
    // Objects that were never added pass through untouched.
    if (index < 0)
        return QObject::eventFilter(watched, event);

    if (event->type() == QEvent::FocusIn) {
        // However the focus arrived, that key becomes the only Tab stop.
        for (QWidget *other : std::as_const(m_keys))
            other->setFocusPolicy(other == key ? Qt::TabFocus : Qt::NoFocus);
    } else if (event->type() == QEvent::KeyPress) {
        std::optional<Direction> direction;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left:
            direction = Direction::Left;
            break;
        case Qt::Key_Right:
            direction = Direction::Right;
            break;
        case Qt::Key_Up:
            direction = Direction::Up;
            break;
        case Qt::Key_Down:
            direction = Direction::Down;
            break;
        default:
            break;
        }
        if (direction) {
            if (const std::optional<qsizetype> next = nearestPlace(m_places, index, *direction))
                m_keys.at(*next)->setFocus(Qt::TabFocusReason);
            // The arrow press is consumed even when no key lies that way, so the focused key never
            // receives it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
