#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The lines the probe preloaded into keytutor appends to its file (see
// probe/ktprobe.cpp), read as they come.
class ProbeLines
{
public:
    explicit ProbeLines(QString path)
        : m_path(std::move(path))
    {
    }

    // The value of the `nth` line (from 1) that starts with `word`, waiting
    // for it until `timeoutMs` have passed. Nothing on time-out.
    std::optional<QByteArray> waitFor(const QByteArray &word, int nth, int timeoutMs);

private:
    QString m_path;
};
