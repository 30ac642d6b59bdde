/*
 * Builds the key details view of one key from what was read of it: a state name, the signal
 * rendered from the record and any stored blocks, and a text saying what the code is. fromContents
 * calls render first and hands its result to codeText, so the "what" text and the problem line
 * agree on whether a signal exists. unread fills in only the name, the key code and the reason.
 * lines() shows the state, code and "what" lines only when a state was set, and unread never sets
 * one.
 */
#include "keydetails.h"

#include "codenotation.h"
#include "codetext.h"
#include "keysignal.h"
#include "keytutortexts.h"

namespace keydetails {

// Empty leaves the switch, so it and any value outside the three cases both reach the return
// below.
QString stateName(KeyState state)
{
    switch (state) {
    case KeyState::Learned:
        return keytutortext::stateLearned();
    case KeyState::Assigned:
        return keytutortext::stateAssigned();
    case KeyState::Empty:
        break;
    }
    return keytutortext::stateEmpty();
}

std::optional<ircodec::Signal> render(const KeyContents &contents)
{
    // A key without a code has nothing to send. The record and directory id are kept as hex text
    // and turned back into bytes for keysignal.
    if (!contents.record.holdsCode())
        return std::nullopt;
    keysignal::StoredKey key;
    key.index = contents.record.index;
    key.record = QByteArray::fromHex(contents.record.hex);
    // The entry is set only when a directory entry was found for a stored code, so keysignal gets
    // none for a code that is not stored or not found.
    if (const std::optional<StoredCode> &code = contents.storedCode)
        key.entry = keysignal::DirectoryEntry{QByteArray::fromHex(code->id), code->firstBlock, code->blocks};
    key.blocks = QByteArray::fromHex(contents.data);
    return keysignal::render(key).signal;
}

QString codeText(const KeyContents &contents, const std::optional<ircodec::Signal> &signal)
{
    const KeyRecord &record = contents.record;
    if (!record.holdsCode())
        return keytutortext::noCode();
    const auto parsed = ircodec::parseKeyRecord(record.hex.toStdString());
    // The checks run in order: no directory entry, then no signal, then the protocol's coded form,
    // and finally raw data with its block count.
    if (record.codeIsStored()) {
        if (!contents.storedCode)
            return keytutortext::storedCodeMissing();
        if (!signal)
            return keytutortext::storedCodeUnsendable();
        // A protocol's coded form is that protocol, though it lies in the
        // custom code area as raw data does; field A tells them apart.
        const std::string data = contents.data.toStdString();
        if (const auto code = parsed ? ircodec::codeOfParts(parsed->id, parsed->a, parsed->b, data) : std::nullopt)
            return codenotation::protocolText(*code);
        return codenotation::rawText(*signal, contents.storedCode->blocks);
    }
    // A code that is not stored must name a protocol from its id and fields A and B. An unparsable
    // record counts as unsendable as well.
    const auto code = parsed ? ircodec::protocolCode(parsed->id, parsed->a, parsed->b) : std::nullopt;
    if (!code)
        return keytutortext::codeUnsendable();
    return codenotation::protocolText(*code);
}

KeyDetails fromContents(const QString &name, const KeyContents &contents)
{
    KeyDetails details;
    details.name = name;
    details.keyCode = contents.record.keyCode;
    details.state = stateName(contents.record.state);
    details.codeId = QString::fromLatin1(contents.record.codeId());
    details.signal = render(contents);
    details.what = codeText(contents, details.signal);
    // The problem stays empty only when the key holds a code and a signal was rendered.
    if (!contents.record.holdsCode())
        details.problem = keytutortext::keySendsNothing();
    else if (!details.signal)
        details.problem = keytutortext::keyCodeUnsendable();
    return details;
}

KeyDetails unread(const QString &name, const QString &keyCode, const QString &reason)
{
    KeyDetails details;
    details.name = name;
    details.keyCode = keyCode;
    details.problem = reason;
    return details;
}

} // namespace keydetails

QStringList KeyDetails::lines() const
{
    // The name and key code lines always come first. unread leaves the state empty, so its details
    // show only those two lines and the reason.
    QStringList out{keytutortext::keyLine(name), keytutortext::keyCodeLine(keyCode)};
    if (!state.isEmpty()) {
        out << keytutortext::stateLine(state);
        out << keytutortext::codeLine(codeId);
        out << keytutortext::whatLine(what);
    }
    if (!problem.isEmpty())
        out << problem;
    return out;
}
