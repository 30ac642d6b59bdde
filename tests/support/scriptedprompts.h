#pragma once

#include "prompts.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Prompts answered by the test: every box is recorded as "kind: text"
// (kinds: information, question, question? (with the question icon),
// retryLink, hintRetryCancel, hintOkCancel, errorReport, warningQuestion) and answered by
// `onAsk` when set; else a question by `onQuestion` when set; else by the
// answer set for its kind in `answers`; else with the fixture's default
// answer (true = OK / Yes / Retry). The link prompt takes `retryAnswers`
// first, in order, and runs `onRetry` when the answer is Retry. An
// information box runs `onInformation` once recorded.
class ScriptedPrompts
    : public QObject
    , public Prompts
{
    Q_OBJECT

public:
    explicit ScriptedPrompts(bool defaultAnswer = true)
        : m_defaultAnswer(defaultAnswer)
    {
    }

    QStringList shown;
    std::function<bool(const QString &kind, const QString &text)> onAsk;
    std::function<bool(const QString &text)> onQuestion;
    QHash<QString, bool> answers;
    QList<bool> retryAnswers;
    std::function<void()> onRetry;
    std::function<void(const QString &text)> onInformation;

    void information(const QString &text) override
    {
        put(QStringLiteral("information"), text);
        if (onInformation)
            onInformation(text);
    }
    bool question(const QString &text, Icon icon) override
    {
        return put(icon == Icon::Question ? QStringLiteral("question?") : QStringLiteral("question"), text);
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
    bool hintRetryCancel(const QString &text) override { return put(QStringLiteral("hintRetryCancel"), text); }
    bool hintOkCancel(const QString &text) override { return put(QStringLiteral("hintOkCancel"), text); }
    void errorReport(const QString &text) override { put(QStringLiteral("errorReport"), text); }
    bool warningQuestion(const QString &text) override { return put(QStringLiteral("warningQuestion"), text); }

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
        if (onAsk)
            return onAsk(kind, text);
        if (onQuestion && kind.startsWith(QLatin1String("question")))
            return onQuestion(text);
        return answers.value(kind, m_defaultAnswer);
    }

    bool m_defaultAnswer;
};
