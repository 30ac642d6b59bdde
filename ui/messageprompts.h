#pragma once

#include "prompts.h"

#include <QPointer>
#include <QWidget>

// The program's prompts as modal message boxes. Boxes are titled with the
// application's name, the two link boxes of the monitor with "HINT".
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

private:
    QWidget *owner() const;

    QPointer<QWidget> m_parent;
};
