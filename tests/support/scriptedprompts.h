#pragma once

#include "prompts.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Prompts answered by the test: every box is recorded as "kind: text" and
// answered by `onAsk` (true = OK / Yes / Retry when none is set).
class ScriptedPrompts : public QObject, public Prompts
{
    Q_OBJECT

public:
    QStringList shown;
    std::function<bool(const QString &kind, const QString &text)> onAsk;

    void information(const QString &text) override { put(QStringLiteral("information"), text); }
    bool question(const QString &text, Icon icon) override
    {
        return put(icon == Icon::Question ? QStringLiteral("question?") : QStringLiteral("question"),
                   text);
    }
    bool retryLink(const QString &text) override { return put(QStringLiteral("retryLink"), text); }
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
        return onAsk ? onAsk(kind, text) : true;
    }
};
