#pragma once

#include "keydetails.h"
#include "remotesource.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class SignalPlotWidget;

// The key details window: what one key of the remote holds and the signal
// it sends, read from the remote. Non-modal; one window shows one key at a
// time and follows the key asked for next.
class KeyDetailsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit KeyDetailsWindow(RemoteSource source, QWidget *parent = nullptr);

    // Shows key record `index`, named `name`, with key code `keyCode`.
    void showKey(int index, const QString &name, const QString &keyCode);
    int keyIndex() const { return m_index; }
    const KeyDetails &details() const { return m_details; }

    // The row of buttons under the plot, for further actions on the key.
    QHBoxLayout *actions() const { return m_actions; }

    // The signal as text, as "Copy as text" puts it on the clipboard.
    QString signalText() const;

public slots:
    // Reads the key again (after a learn, a delete, the link's return).
    void refresh();
    void copyAsText();

private:
    RemoteSource m_source;
    int m_index = -1;
    QString m_name;
    QString m_keyCode;
    KeyDetails m_details;

    QLabel *m_title;
    QLabel *m_text;
    SignalPlotWidget *m_plot;
    QLabel *m_pointer;
    QHBoxLayout *m_actions;
    QPushButton *m_copy;
};
