/*
 * Converts a BackupFile between its line-based text form and memory, reads one from the remote,
 * and compares two for fit. format() writes the heading, the magic and version line, the model,
 * firmware, identity and map lines, then for each key a comment, key, record and optional data
 * line, and finally "end". parse() follows the same grammar: record and data lines attach to the
 * most recent key, and completeness is checked only after the last line. load() and save() wrap
 * these with reading and durable writing. beginsAsBackup compares only the heading and magic that
 * format() emits first, so changing either changes which files autobackup will prune.
 */
#include "backupfile.h"

#include "sharinglog.h"
#include "sharingtexts.h"
#include "signaltexts.h"
#include "smallfile.h"

#include "hextext.h"

#include <QFile>

namespace backupfile {

namespace {

// Must be the first word of the first non-comment line; parse() demands it, and beginsAsBackup
// expects it straight after the heading.
constexpr char kMagic[] = "hlv718-backup";
// format() emits this first, and beginsAsBackup compares it byte for byte.
constexpr char kHeading[] =
    "# HLV-718 backup: the learned keys of one remote. Lines beginning with '#' are comments.\n";
// Where the information block keeps the firmware version and the model code.
constexpr int kFirmwareAt = 64;
// fromRemote takes four characters from each offset.
constexpr int kModelAt = 70;

// The member pointer lets one table drive both mapLine and parseMap, and `hex` picks base 16 over
// decimal. A field added here is written and parsed at once, and parseMap then requires it.
struct MapField
{
    const char *name;
    quint32 DeviceMap::*member;
    bool hex;
};

constexpr MapField kMapFields[] = {
    {"descriptor", &DeviceMap::descriptorAddress, true}, {"offset", &DeviceMap::addressOffset, true},
    {"keyrecords", &DeviceMap::keyRecordCount, false},   {"slots", &DeviceMap::directorySlotCount, false},
    {"blocks", &DeviceMap::customBlockCount, false},     {"keytable", &DeviceMap::keyTableAddress, true},
    {"known", &DeviceMap::knownCodesAddress, true},      {"allocation", &DeviceMap::allocationMapAddress, true},
    {"custom", &DeviceMap::customAreaAddress, true},     {"keycodes", &DeviceMap::keyCodeCount, false},
};

// Hex fields go through hextext::upper with width 4, counts are plain decimal. mismatch() drops
// the leading "map " with mid(4).
QByteArray mapLine(const DeviceMap &map)
{
    QByteArray line = "map";
    for (const MapField &f : kMapFields)
        line += ' ' + QByteArray(f.name) + '='
            + (f.hex ? hextext::upper(map.*f.member, 4) : QByteArray::number(map.*f.member));
    return line;
}

std::optional<DeviceMap> parseMap(const QList<QByteArray> &words, QString *why)
{
    DeviceMap map;
    int seen = 0;
    for (const QByteArray &word : words) {
        const qsizetype eq = word.indexOf('=');
        // A word without '=' gives eq == -1; the eq > 0 test below turns it away, and also a word
        // that begins with '='.
        const QByteArray name = word.left(eq), value = word.mid(eq + 1);
        const MapField *field = nullptr;
        for (const MapField &f : kMapFields)
            if (eq > 0 && name == f.name)
                field = &f;
        bool ok = false;
        const uint v = field ? value.toUInt(&ok, field->hex ? 16 : 10) : 0;
        // An unknown name or a value that does not parse in the field's base fails, naming the
        // whole word.
        if (!field || !ok) {
            *why = sharingtexts::notMapField(QString::fromUtf8(word));
            return std::nullopt;
        }
        map.*field->member = v;
        ++seen;
    }
    // All ten table entries must be given; fewer words fail with the expected count.
    if (seen != int(std::size(kMapFields))) {
        *why = sharingtexts::mapNeedsFields(std::size(kMapFields));
        return std::nullopt;
    }
    return map;
}

bool isDataHex(const QByteArray &data)
{
    // Non-empty, a whole number of 16-character groups, no more than 255 groups, all hex pairs. So
    // 32 characters pass as two groups, while 40 fail.
    return !data.isEmpty() && data.size() % 16 == 0 && data.size() / 16 <= 255 && hextext::isHexPairs(data);
}

} // namespace

QByteArray format(const BackupFile &backup)
{
    QByteArray out = kHeading;
    out += QByteArray(kMagic) + ' ' + QByteArray::number(BackupFile::kVersion) + '\n';
    out += "model " + backup.model + '\n';
    out += "firmware " + backup.firmware + '\n';
    out += "identity " + backup.identity + '\n';
    out += mapLine(backup.map) + '\n';
    for (const LearnedKey &key : backup.keys) {
        // parse() skips this line, which is for readers only. On the key line the path follows the
        // code so that parse() can recover it.
        out += "# " + key.path.toUtf8() + ": " + learnedkeys::describe(key).toUtf8() + '\n';
        out += "key " + key.keyCode + ' ' + key.path.toUtf8() + '\n';
        out += "record " + key.record + '\n';
        // A data line appears only when the key has data; parse() later demands data exactly when
        // the record says the code is stored.
        if (!key.data.isEmpty())
            out += "data " + key.data + '\n';
    }
    out += "end\n";
    return out;
}

std::optional<BackupFile> parse(const QByteArray &text, QString *error)
{
    BackupFile backup;
    bool versionSeen = false, ended = false;
    int headerItems = 0;
    int lineNo = 0;
    auto fail = [&](const QString &why) -> std::optional<BackupFile> {
        *error = signaltexts::atLine(lineNo, why);
        return std::nullopt;
    };
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &raw : lines) {
        ++lineNo;
        // Lines are trimmed, and blank or '#' lines are skipped before the `ended` test, so
        // comments after "end" are accepted.
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (ended)
            return fail(sharingtexts::textAfterEnd());
        const qsizetype space = line.indexOf(' ');
        const QByteArray item = space < 0 ? line : line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1).trimmed();
        // The first significant line must be the magic with exactly this version; nothing else is
        // read before it.
        if (!versionSeen) {
            if (item != kMagic)
                return fail(sharingtexts::notABackup(QString::fromUtf8(line.left(40))));
            if (value != QByteArray::number(BackupFile::kVersion))
                return fail(sharingtexts::backupVersionUnsupported(QString::fromUtf8(value), BackupFile::kVersion));
            versionSeen = true;
            continue;
        }
        if (item == "model" || item == "firmware") {
            // Model and firmware are exactly four hex characters and are stored uppercase.
            if (value.size() != 4 || !hextext::isHexPairs(value))
                return fail(sharingtexts::notFourHexDigits(QString::fromUtf8(item)));
            (item == "model" ? backup.model : backup.firmware) = value.toUpper();
            // headerItems counts model, firmware, identity and map; four are required after the
            // last line.
            ++headerItems;
        } else if (item == "identity") {
            backup.identity = value;
            ++headerItems;
        } else if (item == "map") {
            QString why;
            const auto map = parseMap(value.split(' '), &why);
            if (!map)
                return fail(why);
            backup.map = *map;
            ++headerItems;
        } else if (item == "key") {
            const qsizetype gap = value.indexOf(' ');
            // The value is the code and an optional path; without a path, pathOf(code) supplies
            // one.
            const QByteArray code = gap < 0 ? value : value.left(gap);
            if (code.size() != 2 || !hextext::isHexPairs(code))
                return fail(sharingtexts::keyCodeNotTwoHexDigits(QString::fromUtf8(code)));
            // A new key may begin only once the previous key has its record.
            if (!backup.keys.isEmpty() && backup.keys.last().record.isEmpty())
                return fail(sharingtexts::keyHasNoRecord(QString::fromLatin1(backup.keys.last().keyCode)));
            // Codes are compared ignoring case, so "0a" after "0A" counts as a repeat.
            for (const LearnedKey &k : backup.keys)
                if (k.keyCode.compare(code, Qt::CaseInsensitive) == 0)
                    return fail(sharingtexts::keyAppearsTwice(QString::fromLatin1(code)));
            LearnedKey key;
            key.keyCode = code.toUpper();
            key.path = gap < 0 ? learnedkeys::pathOf(code) : QString::fromUtf8(value.mid(gap + 1));
            backup.keys.append(key);
        } else if (item == "record" || item == "data") {
            if (backup.keys.isEmpty())
                return fail(sharingtexts::beforeAnyKey(QString::fromUtf8(item)));
            LearnedKey &key = backup.keys.last();
            if (item == "record") {
                const auto parts = learnedkeys::recordParts(value);
                // The record must split into parts, be all hex, and be as long as 6 header
                // characters plus its three parts. For example, an id of 2, field A of 4 and field
                // B of 4 give 16 characters.
                if (!key.record.isEmpty() || !parts || !hextext::isHexPairs(value)
                    || value.size() != 6 + parts->id.size() + parts->fieldA.size() + parts->fieldB.size())
                    return fail(sharingtexts::notKeyRecord(QString::fromUtf8(value.left(60))));
                key.record = value.toUpper();
            } else {
                if (!key.data.isEmpty() || !isDataHex(value))
                    return fail(sharingtexts::dataNotBlocks());
                key.data = value.toUpper();
            }
        } else if (item == "end") {
            ended = true;
        } else {
            return fail(sharingtexts::unknownItem(QString::fromUtf8(item.left(40))));
        }
    }
    // These run in order: no magic line means an empty file, then fewer than four header items,
    // then a missing "end".
    if (!versionSeen)
        return fail(sharingtexts::fileEmpty());
    if (headerItems != 4)
        return fail(sharingtexts::headerMissing());
    if (!ended)
        return fail(sharingtexts::backupCutShort());
    // Last pass: every key needs a record, which also covers the final key that the test at key
    // time never reaches. Data must be present exactly when the record's stored flag is set.
    for (const LearnedKey &key : backup.keys) {
        const auto parts = learnedkeys::recordParts(key.record);
        if (!parts)
            return fail(sharingtexts::keyHasNoRecord(QString::fromLatin1(key.keyCode)));
        if (parts->stored != !key.data.isEmpty())
            return fail(parts->stored ? sharingtexts::keyDataMissing(QString::fromLatin1(key.keyCode))
                                      : sharingtexts::keyDataNeedless(QString::fromLatin1(key.keyCode)));
    }
    return backup;
}

std::optional<BackupFile> fromRemote(DeviceLink &link, const DeviceTables &tables, QString *error,
                                     QList<learnedkeys::LeftOutKey> *leftOut, bool alsoAssigned)
{
    // A reply shorter than kMinReplyLength, or an empty key status list, makes the remote count as
    // unreadable before any key is read.
    const QByteArray info = devicemap::readStretch(link, devicemap::kInfoBlockAddress, devicemap::kInfoBlockBlocks,
                                                   devicemap::kInfoBlockBuffer);
    if (info.size() < devicemap::kMinReplyLength || tables.keyStatusList.isEmpty()) {
        *error = sharingtexts::remoteUnreadable();
        qCWarning(lcSharing, "backup: %s", qUtf8Printable(*error));
        return std::nullopt;
    }
    // learnedkeys::read decides whether assigned keys come too and fills `leftOut`; its `error` is
    // passed on.
    const auto keys = learnedkeys::read(link, tables, error, alsoAssigned, leftOut);
    if (!keys) {
        qCWarning(lcSharing, "backup: %s", qUtf8Printable(*error));
        return std::nullopt;
    }
    BackupFile backup;
    // Uppercased like parse() stores them, so a loaded backup and one read from the remote compare
    // alike in mismatch().
    backup.model = info.mid(kModelAt, 4).toUpper();
    backup.firmware = info.mid(kFirmwareAt, 4).toUpper();
    backup.identity = tables.deviceIdentity;
    backup.map = tables.deviceMap;
    backup.keys = *keys;
    qCDebug(lcSharing, "backup read from the remote: %lld learned keys", qlonglong(backup.keys.size()));
    return backup;
}

QString mismatch(const BackupFile &backup, const BackupFile &remote)
{
    // The model is compared first, then the whole map; firmware and identity are not compared.
    if (backup.model != remote.model)
        return sharingtexts::otherModel(QString::fromLatin1(backup.model), QString::fromLatin1(remote.model));
    if (!(backup.map == remote.map))
        return sharingtexts::otherMemoryMap(QString::fromLatin1(mapLine(backup.map).mid(4)),
                                            QString::fromLatin1(mapLine(remote.map).mid(4)));
    return {};
}

std::optional<BackupFile> load(const QString &path, QString *error)
{
    const auto bytes = smallfile::read(path, sharingtexts::aBackup(), error);
    if (!bytes) {
        qCWarning(lcSharing, "backup %s: not read: %s", qUtf8Printable(path), qUtf8Printable(*error));
        return std::nullopt;
    }
    QString why;
    auto backup = parse(*bytes, &why);
    // parse()'s reason names the line, and inFile adds the path to it.
    if (!backup)
        *error = signaltexts::inFile(path, why);
    if (backup)
        qCDebug(lcSharing, "backup %s: read, %lld keys", qUtf8Printable(path), qlonglong(backup->keys.size()));
    else
        qCWarning(lcSharing, "backup %s: not read: %s", qUtf8Printable(path), qUtf8Printable(why));
    return backup;
}

bool save(const BackupFile &backup, const QString &path, QString *error, FileAccess access)
{
    QString why;
    // On failure `error` holds the path with the reason, while the log gets the path and the bare
    // reason.
    if (!writeFileDurably(path, format(backup), &why, access)) {
        *error = signaltexts::inFile(path, why);
        qCWarning(lcSharing, "backup %s: not written: %s", qUtf8Printable(path), qUtf8Printable(why));
        return false;
    }
    qCDebug(lcSharing, "backup %s: written, %lld keys", qUtf8Printable(path), qlonglong(backup.keys.size()));
    return true;
}

bool beginsAsBackup(const QString &path)
{
    QFile file(path);
    const QByteArray first = QByteArray(kHeading) + kMagic + ' ';
    // Exactly the heading, the magic and one space are read. A shorter file reads fewer bytes and
    // so does not match. The version is not looked at.
    return file.open(QIODevice::ReadOnly) && file.read(first.size()) == first;
}

} // namespace backupfile
