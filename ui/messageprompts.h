#pragma once

#include "prompts.h"

#include <QPointer>
#include <QWidget>

// The application title: the text of the main window's task-bar entry and
// the title of every message box but the link monitor's two prompts. Set
// once, when the handshake starts.
QString promptTitle();
void setPromptTitle(const QString &title);

// The program's prompts as modal message boxes. Boxes are titled with the
// application title, the two link boxes of the monitor with "HINT"; nothing
// is added to either.
class MessagePrompts : public Prompts
{
public:
    // Boxes are centred on `parent` while it is visible, on the screen
    // otherwise (the handshake runs before the main window is shown).
    explicit MessagePrompts(QWidget *parent = nullptr);

    void information(const QString &text) override;
    bool question(const QString &text, Icon icon) override;
    bool retryLink(const QString &text) override;
    bool hintRetryCancel(const QString &text) override;
    bool hintOkCancel(const QString &text) override;
    void errorReport(const QString &text) override;
    bool warningQuestion(const QString &text) override;

private:
    QWidget *owner() const;

    QPointer<QWidget> m_parent;
};
