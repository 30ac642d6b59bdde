#pragma once

#include <QString>

// What a control command answers: its output, or a one-line error.
struct ControlReply
{
    bool ok = false;
    QString text; // output on success, a one-line error otherwise

    static ControlReply success(const QString &text = {}) { return {true, text}; }
    static ControlReply failure(const QString &error) { return {false, error}; }
};
