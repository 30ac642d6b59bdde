#pragma once

#include <QString>

// The modal questions and messages the program puts to the user. The window
// answers them with message boxes; tests script the answers and record the
// texts. Every call blocks until the user has answered.
class Prompts
{
public:
    enum class Icon { Information, Question };

    virtual ~Prompts() = default;

    // Information icon, one OK button.
    virtual void information(const QString &text) = 0;
    // Yes and No buttons with the given icon; true for Yes.
    virtual bool question(const QString &text, Icon icon) = 0;
    // The link prompt: Retry (the default) and Cancel, Escape choosing Cancel;
    // true for Retry.
    virtual bool retryLink(const QString &text) = 0;
    // The two boxes captioned "HINT", without icon: Retry/Cancel (true for
    // Retry) and OK/Cancel (true for OK).
    virtual bool hintRetryCancel(const QString &text) = 0;
    virtual bool hintOkCancel(const QString &text) = 0;
    // An error that ended an operation, reported with its text.
    virtual void errorReport(const QString &text) = 0;
    // A warning icon with Yes and No, No the default and on Escape: whether
    // to go ahead at a risk the text names; true for Yes. Where no box can
    // be shown the answer is No.
    virtual bool warningQuestion(const QString &) { return false; }
};
