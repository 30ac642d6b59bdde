/*
 * Reads the device link's requests. RequestFramer cuts a client's bytes into lines.
 * parseLinkRequest checks each line against the names and word counts in kGrammar, and reads its
 * decimal numbers into a LinkRequest. Both refuse any line longer than wire::kMaxRequestBytes.
 */
#include "linkrequest.h"

#include "urcsimtexts.h"
#include "wireprotocol.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

struct Grammar
{
    std::string_view name;
    LinkRequest::Op op;
    qsizetype words; // with the operation; 0 = one or more arguments
};

// Counts include the operation's name. READ is name, size, count, high, low and mode. WRITE is
// name, selector, high, low and data.
constexpr std::array kGrammar{
    Grammar{wire::kLink, LinkRequest::Op::Link, 1},       Grammar{wire::kVersion, LinkRequest::Op::Version, 2},
    Grammar{wire::kRead, LinkRequest::Op::Read, 6},       Grammar{wire::kWrite, LinkRequest::Op::Write, 5},
    Grammar{wire::kInfo, LinkRequest::Op::Info, 2},       Grammar{wire::kArm, LinkRequest::Op::Arm, 1},
    Grammar{wire::kCollect, LinkRequest::Op::Collect, 2}, Grammar{wire::kControl, LinkRequest::Op::Control, 0},
};

// A decimal number, at most the largest int; nothing for other words.
std::optional<int> decimal(QByteArrayView word)
{
    // A number of up to 18 digits cannot overflow qint64 while it is built up, and the result is
    // then clamped to int.
    if (word.isEmpty() || word.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

} // namespace

std::variant<LinkRequest, QByteArray> parseLinkRequest(QByteArrayView line)
{
    if (std::size_t(line.size()) > wire::kMaxRequestBytes)
        return urcsimtext::requestTooLong();
    // split keeps empty words, so a doubled or leading space gives an empty word for isWord to
    // judge. The list always has at least one element, so first() has something to return.
    const QList<QByteArray> words = line.toByteArray().split(' ');
    for (const QByteArray &w : words) {
        if (!wire::isWord(std::string_view(w.constData(), std::size_t(w.size()))))
            return urcsimtext::requestNotWords();
    }
    const QByteArrayView name = words.first();
    const auto grammar = std::find_if(kGrammar.begin(), kGrammar.end(), [name](const Grammar &g) {
        return name == QByteArrayView(g.name.data(), qsizetype(g.name.size()));
    });
    if (grammar == kGrammar.end())
        return urcsimtext::unknownOperation();
    // A count of zero means the name plus at least one argument, so a bare CONTROL line is
    // refused.
    if (grammar->words ? words.size() != grammar->words : words.size() < 2)
        return urcsimtext::wrongWordCount(name.toByteArray());

    LinkRequest r;
    r.op = grammar->op;
    switch (r.op) {
    case LinkRequest::Op::Version:
    case LinkRequest::Op::Read:
    case LinkRequest::Op::Info:
    case LinkRequest::Op::Collect: {
        const auto size = decimal(words[1]);
        if (!size)
            return urcsimtext::bufferSizeNotDecimal();
        r.size = std::min(*size, int(wire::kMaxReplyBytes));
        break;
    }
    default:
        break;
    }
    if (r.op == LinkRequest::Op::Read) {
        const auto count = decimal(words[2]);
        if (!count)
            return urcsimtext::blockCountNotDecimal();
        r.count = *count;
        r.high = words[3];
        r.low = words[4];
        r.mode = words[5];
    } else if (r.op == LinkRequest::Op::Write) {
        r.selector = words[1];
        r.high = words[2];
        r.low = words[3];
        r.data = words[4];
    } else if (r.op == LinkRequest::Op::Control) {
        for (qsizetype i = 1; i < words.size(); ++i)
            r.args << QString::fromLatin1(words[i]);
    }
    return r;
}

void RequestFramer::append(QByteArrayView bytes)
{
    // Consumed bytes are removed only once they reach half the buffer. The copy in remove
    // therefore runs seldom, not after every line.
    if (m_start > 0 && m_start >= m_pending.size() / 2) {
        m_pending.remove(0, m_start);
        m_start = 0;
    }
    m_pending.append(bytes);
}

std::optional<QByteArray> RequestFramer::next()
{
    const qsizetype end = m_pending.indexOf('\n', m_start);
    // A line over the limit is never returned, even after its newline arrives, and m_start stays
    // where it is. The caller then sees overLong and gives up on the client.
    if (end < 0 || std::size_t(end - m_start) > wire::kMaxRequestBytes)
        return std::nullopt;
    QByteArray line = m_pending.mid(m_start, end - m_start);
    m_start = end + 1;
    return line;
}

bool RequestFramer::overLong() const
{
    const qsizetype end = m_pending.indexOf('\n', m_start);
    // With no newline yet, the bytes so far count as the line. A client that sends bytes without
    // ever ending a line is therefore caught before the line completes.
    const qsizetype length = end < 0 ? m_pending.size() - m_start : end - m_start;
    return std::size_t(length) > wire::kMaxRequestBytes;
}
