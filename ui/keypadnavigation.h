#pragma once

#include <QList>
#include <QObject>
#include <QRect>

class QWidget;

// The keys of a keypad as one stop of Tab and Shift+Tab: the key that last
// had the focus is the stop, and the arrow keys move to the nearest key in
// their direction.
class KeypadNavigation : public QObject
{
    Q_OBJECT

public:
    // `places`: where the keys lie, in the order they are added.
    KeypadNavigation(QList<QRect> places, QObject *parent);

    // The next key; the first one added is the stop at first.
    void addKey(QWidget *key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QRect> m_places;
    QList<QWidget *> m_keys;
};
