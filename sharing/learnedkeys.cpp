/*
 * Reads the remote's Learned keys (and Assigned ones when asked) out of its key table, and renders
 * each key as a protocol code, a signal or a line of text. read fetches the whole key table as hex
 * text in one stretch, slices out each wanted key's fixed-width record, parses it with recordParts
 * and, for a code kept in the custom code area, fetches its data through a CodeStorage that works
 * on a copy of the tables. protocolCode, signalOf, whatText and describe then work from a
 * LearnedKey alone: they try the protocol code first and fall back to the raw signal.
 */
#include "learnedkeys.h"

#include "codenotation.h"
#include "codestorage.h"
#include "codetext.h"
#include "converter.h"
#include "devicemap.h"
#include "hextext.h"
#include "keypadlayout.h"
#include "keysignal.h"
#include "keystatuslist.h"
#include "labelcheck.h"
#include "sharinglog.h"
#include "sharingtexts.h"

namespace learnedkeys {

QString pathOf(QByteArrayView keyCode)
{
    // Latin-1 is enough because a key code is two hex digits.
    const QString code = QString::fromLatin1(keyCode);
    if (const KeypadKey *key = keypadKeyByCode(code))
        return key->pathText();
    // The code is upper-cased only here, so a keypad key is found by the code as given, and any
    // other key reads "KEY 5A" whatever case it came in.
    return sharingtexts::otherKeyPath(code.toUpper());
}

std::optional<RecordParts> recordParts(QByteArrayView record)
{
    const auto code = ircodec::parseKeyRecord(std::string_view(record.data(), std::size_t(record.size())));
    if (!code)
        return std::nullopt;
    // Every part is upper-cased, so records and ids read the same whatever letter case the remote
    // wrote them in.
    return RecordParts{QByteArray::fromStdString(code->id).toUpper(), QByteArray::fromStdString(code->a).toUpper(),
                       QByteArray::fromStdString(code->b).toUpper(), code->stored()};
}

std::optional<QList<LearnedKey>> read(DeviceLink &link, const DeviceTables &tables, QString *error, bool alsoAssigned,
                                      QList<LeftOutKey> *leftOut)
{
    const DeviceMap &map = tables.deviceMap;
    // The table comes back as hex text, two digits per byte, covering every key record at once.
    const QByteArray table = devicemap::readStretch(link, map.keyTableAddress, devicemap::keyTableBlocks(map),
                                                    devicemap::keyTableBuffer(map));
    // Record i occupies digits recordDigits*i up to recordDigits*(i+1); with 8-byte records, key 3
    // spans digits 48 to 63.
    const int recordDigits = 2 * devicemap::kKeyRecordBytes;
    DeviceTables scratch = tables; // CodeStorage reads through the tables without changing the remote
    CodeStorage storage(link, scratch);
    QList<LearnedKey> keys;
    // Logs the key, and records it only when the caller passed a list; either way the loop goes on
    // to the next key.
    const auto leaveOut = [&](int index, const QByteArray &keyCode, const QString &why) {
        qCWarning(lcSharing, "key %s left out: %s", keyCode.constData(), qUtf8Printable(why));
        if (leftOut)
            leftOut->append({index, keyCode, why});
    };
    // The status list drives the loop, so a key's index is both its place in that list and its
    // record number in the table.
    for (int i = 0; i < tables.keyStatusList.size(); ++i) {
        const QString &entry = tables.keyStatusList[i];
        const auto state = keystatus::stateOf(entry);
        if (state != KeyState::Learned && !(alsoAssigned && state == KeyState::Assigned))
            continue;
        const QByteArray keyCode = keystatus::codeOf(entry).toLatin1();
        // Checked only for the keys that are read, so a short table fails only when a wanted key
        // lies past its end; the keys gathered so far are then dropped with it.
        if (table.size() < qsizetype(recordDigits) * (i + 1)) {
            *error = sharingtexts::keyTableUnreadable();
            return std::nullopt;
        }
        const QByteArray whole = table.mid(qsizetype(recordDigits) * i, recordDigits);
        const auto parts = recordParts(whole);
        if (!parts) {
            leaveOut(i, keyCode,
                     sharingtexts::recordUnreadable(QString::fromLatin1(keyCode), pathOf(keyCode),
                                                    QString::fromLatin1(whole)));
            continue;
        }
        // The record keeps six digits and then the three fields, the rest of the fixed slot being
        // cut off; with a 4-digit id and 2-digit fields A and B, that is the first 14 digits.
        LearnedKey key{i,
                       keyCode,
                       pathOf(keyCode),
                       whole.first(6 + parts->id.size() + parts->fieldA.size() + parts->fieldB.size()).toUpper(),
                       {}};
        // Only a stored code has data; for any other key, data stays empty.
        if (parts->stored) {
            // Read through the scratch tables, so whatever the storage changes while reading stays
            // out of the caller's tables.
            const auto data = storage.storedData(parts->id);
            if (!data) {
                leaveOut(i, keyCode,
                         sharingtexts::codeDataUnreadable(QString::fromLatin1(parts->id), QString::fromLatin1(keyCode),
                                                          key.path));
                continue;
            }
            key.data = *data;
        }
        keys.append(key);
    }
    return keys;
}

std::optional<ircodec::Code> protocolCode(const LearnedKey &key)
{
    const auto parts = recordParts(key.record);
    if (!parts)
        return std::nullopt;
    // A stored code is a protocol's coded form or raw data, as field A says.
    return ircodec::codeOfParts(parts->id.toStdString(), parts->fieldA.toStdString(), parts->fieldB.toStdString(),
                                parts->stored ? key.data.toStdString() : std::string());
}

std::optional<ircodec::Signal> signalOf(const LearnedKey &key, QString *error)
{
    // A record or data that is not hex pairs is never decoded and counts as a code that cannot be
    // rendered.
    const bool hex = hextext::isHexPairs(key.record) && hextext::isHexPairs(key.data);
    const auto signal = hex ? keysignal::codeSignal(QByteArray::fromHex(key.record), QByteArray::fromHex(key.data))
                            : std::nullopt;
    if (!signal) {
        // The reason is filled in only when the caller asks for it; the caller's text is otherwise
        // left alone.
        if (error)
            *error = sharingtexts::keyNotRenderable(QString::fromLatin1(key.keyCode), key.path);
        return std::nullopt;
    }
    return signal;
}

QString whatText(const LearnedKey &key)
{
    if (const auto code = protocolCode(key)) {
        QString text = QLatin1String(ircodec::protocolInfo(code->protocol)->key);
        // Each field is appended lower-case after ":0x", so a code with fields "04" and "08" reads
        // "nec:0x04:0x08".
        for (const QString &digits : codenotation::fieldDigits(*code))
            text += QStringLiteral(":0x") + digits.toLower();
        return text;
    }
    const auto signal = signalOf(key);
    // A key with neither a protocol code nor a renderable signal reads "-".
    return signal ? QStringLiteral("raw:%1").arg(signal->durations.size()) : QStringLiteral("-");
}

QString describe(const LearnedKey &key)
{
    if (const auto code = protocolCode(key))
        return QString::fromStdString(ircodec::codeText(*code));
    const auto signal = signalOf(key);
    if (!signal)
        return sharingtexts::codeNotRenderable();
    // The same fallback order as whatText, but in words, with the carrier frequency added.
    return sharingtexts::rawDurations(signal->durations.size(), signal->carrierHz);
}

} // namespace learnedkeys
