#pragma once

#include "prompts.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Prompts answered by the test: every box is recorded as "kind: text" and
// answered by `onAsk`, or with the fixture's default answer when none is set
// (true = OK / Yes / Retry). The link prompt takes `retryAnswers` first, in
// order, and runs `onRetry` when the answer is Retry.
class ScriptedPrompts : public QObject, public Prompts
{
    Q_OBJECT

public:
    explicit ScriptedPrompts(bool defaultAnswer = true)
        : m_defaultAnswer(defaultAnswer)
    {
    }

    QStringList shown;
    std::function<bool(const QString &kind, const QString &text)> onAsk;
    QList<bool> retryAnswers;
    std::function<void()> onRetry;

    void information(const QString &text) override { put(QStringLiteral("information"), text); }
    bool question(const QString &text, Icon icon) override
    {
        return put(icon == Icon::Question ? QStringLiteral("question?") : QStringLiteral("question"),
                   text);
    }
    bool retryLink(const QString &text) override
    {
        const bool scripted = !retryAnswers.isEmpty();
        const bool answer = put(QStringLiteral("retryLink"), text);
        const bool retry = scripted ? retryAnswers.takeFirst() : answer;
        if (retry && onRetry)
            onRetry();
        return retry;
    }
    bool hintRetryCancel(const QString &text) override
    {
        return put(QStringLiteral("hintRetryCancel"), text);
    }
    bool hintOkCancel(const QString &text) override { return put(QStringLiteral("hintOkCancel"), text); }
    void errorReport(const QString &text) override { put(QStringLiteral("errorReport"), text); }

    int count(const QString &kind) const
    {
        int n = 0;
        for (const QString &s : shown)
            n += s.startsWith(kind + QLatin1Char(':'));
        return n;
    }

signals:
    void asked(const QString &kind, const QString &text);

private:
    bool put(const QString &kind, const QString &text)
    {
        shown << kind + QStringLiteral(": ") + text;
        emit asked(kind, text);
        return onAsk ? onAsk(kind, text) : m_defaultAnswer;
    }

    bool m_defaultAnswer;
};
