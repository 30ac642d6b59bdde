#include "keydetails.h"

#include "codenotation.h"
#include "codetext.h"
#include "keysignal.h"

namespace keydetails {

QString stateName(KeyState state)
{
    switch (state) {
    case KeyState::Learned:
        return QStringLiteral("Learned");
    case KeyState::Assigned:
        return QStringLiteral("Assigned");
    case KeyState::Empty:
        break;
    }
    return QStringLiteral("Empty");
}

std::optional<ircodec::Signal> render(const KeyContents &contents)
{
    if (!contents.record.holdsCode())
        return std::nullopt;
    keysignal::StoredKey key;
    key.index = contents.record.index;
    key.record = QByteArray::fromHex(contents.record.hex);
    if (const std::optional<StoredCode> &code = contents.storedCode)
        key.entry = keysignal::DirectoryEntry{QByteArray::fromHex(code->id), code->firstBlock, code->blocks};
    key.blocks = QByteArray::fromHex(contents.data);
    return keysignal::render(key).signal;
}

QString codeText(const KeyContents &contents, const std::optional<ircodec::Signal> &signal)
{
    const KeyRecord &record = contents.record;
    if (!record.holdsCode())
        return QStringLiteral("no code");
    if (record.codeIsStored()) {
        if (!contents.storedCode)
            return QStringLiteral("stored code missing from the remote's directory");
        if (!signal)
            return QStringLiteral("stored code the remote cannot send");
        return codenotation::rawText(*signal, contents.storedCode->blocks);
    }
    const auto parsed = ircodec::parseKeyRecord(record.hex.toStdString());
    const auto code = parsed ? ircodec::protocolCode(parsed->id, parsed->a, parsed->b) : std::nullopt;
    if (!code)
        return QStringLiteral("a code the remote cannot send");
    return codenotation::protocolText(*code);
}

KeyDetails describe(const QString &name, const KeyContents &contents)
{
    KeyDetails details;
    details.name = name;
    details.keyCode = contents.record.keyCode;
    details.state = stateName(contents.record.state);
    details.codeId = QString::fromLatin1(contents.record.codeId());
    details.signal = render(contents);
    details.what = codeText(contents, details.signal);
    if (!contents.record.holdsCode())
        details.problem = QStringLiteral("The key holds no code: it sends nothing.");
    else if (!details.signal)
        details.problem = QStringLiteral("The remote cannot send this key's code.");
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
    QStringList out{QStringLiteral("Key: ") + name, QStringLiteral("Key code: ") + keyCode};
    if (!state.isEmpty()) {
        out << QStringLiteral("State: ") + state;
        out << QStringLiteral("Code: ") + (codeId.isEmpty() ? QStringLiteral("none") : codeId);
        out << QStringLiteral("What it is: ") + what;
    }
    if (!problem.isEmpty())
        out << problem;
    return out;
}
