#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>
#include <variant>

// One request of the device link (hxlink/wireprotocol.h) as the remote reads
// it. Only the grammar is checked here: the words, their count and the
// decimal numbers. Whether the remote can do it is for the remote to say.
struct LinkRequest
{
    enum class Op { Link, Version, Read, Write, Info, Arm, Collect, Control };

    Op op = Op::Link;
    int size = 0;  // VERSION, READ, INFO, COLLECT: the caller's buffer
    int count = 0; // READ: blocks
    QByteArray selector, high, low, mode, data;
    QStringList args; // CTL
};

// The request of one line (without its "\n"), or why it is malformed.
// Buffer sizes above any reply are read as the largest reply.
std::variant<LinkRequest, QByteArray> parseLinkRequest(QByteArrayView line);

// Splits a client's bytes into request lines.
class RequestFramer
{
public:
    void append(QByteArrayView bytes);
    // The next whole line, without its "\n"; nothing when none is complete
    // or the client sent more than a request may hold without a line end.
    std::optional<QByteArray> next();
    // The client sent a line longer than any request.
    bool overLong() const;
    qsizetype pendingBytes() const { return m_pending.size() - m_start; }

private:
    QByteArray m_pending;
    qsizetype m_start = 0;
};
