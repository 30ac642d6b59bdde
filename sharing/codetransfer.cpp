/*
 * Moves codes between files and the remote's learned keys. Export turns each LearnedKey into a
 * NamedSignal named after its key path. Import first converts every signal with a CodeConverter,
 * then matches names to keys to build KeyChange lists; restore builds them by comparing a backup
 * with what the remote holds. apply() is where changes reach the remote: it journals the whole set
 * through changejournal, clears before it writes, and removes the journal after the last change.
 */
#include "codetransfer.h"

#include "clearing.h"
#include "codeconverter.h"
#include "codetext.h"
#include "devicelink.h"
#include "devicemap.h"
#include "keystatuslist.h"
#include "keytutortexts.h"
#include "labelcheck.h"
#include "namematch.h"
#include "pulsebody.h"
#include "sharinglog.h"
#include "sharingtexts.h"

#include <QHash>

namespace codetransfer {

namespace {

// Gives a protocol text when ircodec knows the parts. Otherwise it gives the data size as a byte
// count, half its length in characters: 24 characters give 12 bytes.
QString codeDescription(const ConvertedCode &code)
{
    const auto protocol = ircodec::codeOfParts(code.id.toStdString(), code.fieldA.toStdString(),
                                               code.fieldB.toStdString(), code.data.toStdString());
    if (protocol)
        return QString::fromStdString(ircodec::codeText(*protocol));
    return sharingtexts::rawBytes(code.data.size() / 2);
}

// All or nothing: the first signal that cannot be split after conversion refuses the import,
// naming its line. A cancel returns nothing without setting error. Progress is begun with one step
// per signal.
std::optional<QList<ConvertedCode>> convertAll(const QList<NamedSignal> &items, CodeConverter &converter,
                                               QString *error, LoadProgress *progress)
{
    QList<ConvertedCode> codes;
    codes.reserve(items.size());
    if (progress)
        progress->begin(items.size());
    for (const NamedSignal &s : items) {
        if (progress && progress->cancelled())
            return std::nullopt;
        const auto code = splitConvertedText(convertSignal(converter, s.signal));
        if (!code) {
            *error = sharingtexts::signalNotStorable(s.line, s.name);
            qCWarning(lcSharing, "import refused: %s", qUtf8Printable(*error));
            return std::nullopt;
        }
        codes << *code;
        if (progress)
            progress->advance();
    }
    return codes;
}

// index must lie within keys.codes and keys.paths; the key's code and path are copied into the
// change for describe().
KeyChange writeChange(const RemoteKeys &keys, int index, const QString &source, const ConvertedCode &code)
{
    return KeyChange{KeyChange::Kind::Write, index, keys.codes[index], keys.paths[index], source, code};
}

// What a write is to leave in its key, as a backup holds it: the record
// learning writes and, for a code in the custom area, its data. Nothing for
// a code learning refuses before any write (it changes nothing).
std::optional<LearnedKey> wantedKey(const KeyChange &change, const CodeStorage &storage, const DeviceTables &tables)
{
    // The record is built from one of two prefixes, chosen by whether the storage needs data for
    // this id. learnedkeys then parses it back, and the key is wanted only when the parse agrees
    // on the stored flag and consumes the whole record.
    const ConvertedCode &code = change.code;
    if (!isWellFormed(code) || change.index < 0 || change.index >= tables.keyStatusList.size())
        return std::nullopt;
    const bool stored = storage.needsStorage(code.id);
    const QByteArray record = QByteArray(stored ? "C00080" : "C00000") + code.id.toUpper() + code.fieldA.toUpper()
        + code.fieldB.toUpper();
    const QByteArray data = stored ? code.data.toUpper() : QByteArray();
    const auto parts = learnedkeys::recordParts(record);
    // Stored data must come in whole blocks of 16 characters, no more than kMaxCodeBlocks of them:
    // 48 characters give 3 blocks, while 40 are refused.
    const bool wholeBlocks = data.size() % 16 == 0 && data.size() / 16 <= codestorage::kMaxCodeBlocks;
    if (!parts || parts->stored != stored
        || record.size() != 6 + parts->id.size() + parts->fieldA.size() + parts->fieldB.size()
        || (stored && (data.isEmpty() || !wholeBlocks)))
        return std::nullopt;
    return LearnedKey{change.index, change.keyCode.toUpper(), change.path, record, data};
}

} // namespace

std::optional<QList<NamedSignal>> exportSignals(const QList<LearnedKey> &keys, QString *error,
                                                QList<learnedkeys::LeftOutKey> *leftOut)
{
    QList<NamedSignal> items;
    for (const LearnedKey &key : keys) {
        const auto signal = learnedkeys::signalOf(key, error);
        // With leftOut given, a key whose signal cannot be made is recorded and skipped, and error
        // is cleared for the next key. Without it, the first such key refuses the export.
        if (!signal && leftOut) {
            qCWarning(lcSharing, "export: key %s left out: %s", key.keyCode.constData(), qUtf8Printable(*error));
            leftOut->append({key.index, key.keyCode, *error});
            error->clear();
            continue;
        }
        if (!signal) {
            qCWarning(lcSharing, "export refused: key %s: %s", key.keyCode.constData(), qUtf8Printable(*error));
            return std::nullopt;
        }
        items.append({key.path, 0, *signal, learnedkeys::protocolCode(key)});
    }
    qCDebug(lcSharing, "export: %lld signals", qlonglong(items.size()));
    return items;
}

QByteArray convertSignal(CodeConverter &converter, const ircodec::Signal &signal)
{
    // An empty signal gives empty text without calling the converter.
    if (signal.durations.empty())
        return {};
    const std::string body = ircodec::formatPulseBody(signal.durations);
    return converter.ConvertCode(QByteArrayView(body.data(), qsizetype(body.size())));
}

RemoteKeys remoteKeys(const DeviceTables &tables)
{
    RemoteKeys keys;
    // One entry per key status entry, so index i of codes and paths is key i of keyStatusList.
    for (const QString &entry : tables.keyStatusList) {
        keys.codes << keystatus::codeOf(entry).toLatin1();
        keys.paths << learnedkeys::pathOf(keys.codes.last());
    }
    return keys;
}

std::optional<ImportPlan> planImportAll(const QList<NamedSignal> &items, const DeviceTables &tables,
                                        CodeConverter &converter, QString *error, LoadProgress *progress)
{
    // Conversion comes first, so a signal that cannot be stored refuses the whole import before
    // any matching.
    const auto codes = convertAll(items, converter, error, progress);
    if (!codes)
        return std::nullopt;
    const RemoteKeys keys = remoteKeys(tables);
    ImportPlan plan;
    // The first signal to match a key takes it. A later signal for the same key is listed in
    // unmatched with both names, as are names that match no key or several.
    QHash<int, QString> taken; // key index -> the signal that goes there
    const namematch::Matcher matcher(keys.paths);
    for (int i = 0; i < items.size(); ++i) {
        const QString &name = items[i].name;
        const namematch::Match m = matcher.match(name);
        if (m.kind == namematch::Match::Kind::Unmatched) {
            plan.unmatched << sharingtexts::matchesNoKey(name);
        } else if (m.kind == namematch::Match::Kind::Ambiguous) {
            QStringList which;
            for (int k : m.candidates)
                which << keys.paths[k];
            plan.unmatched << sharingtexts::couldBeAnyOf(name, which);
        } else if (taken.contains(m.key)) {
            plan.unmatched << sharingtexts::keyTakenAlready(name, keys.paths[m.key], taken[m.key]);
        } else {
            taken.insert(m.key, name);
            plan.changes << writeChange(keys, m.key, name, (*codes)[i]);
        }
    }
    qCDebug(lcSharing, "import of %lld signals: %lld changes, %lld left out", qlonglong(items.size()),
            qlonglong(plan.changes.size()), qlonglong(plan.unmatched.size()));
    return plan;
}

std::optional<ImportPlan> planImportSignal(const QList<NamedSignal> &items, int signalIndex, const QString &keyCode,
                                           const DeviceTables &tables, CodeConverter &converter, QString *error,
                                           LoadProgress *progress)
{
    // Every signal of the file is converted, so one that cannot be stored refuses this import too.
    const auto codes = convertAll(items, converter, error, progress);
    if (!codes)
        return std::nullopt;
    const auto index = keystatus::KeyEntryIndex(tables.keyStatusList, keyCode);
    if (!index) {
        *error = sharingtexts::remoteHasNoKey(keyCode);
        qCWarning(lcSharing, "import refused: %s", qUtf8Printable(*error));
        return std::nullopt;
    }
    qCDebug(lcSharing, "import of signal %d into key %s", signalIndex, qUtf8Printable(keyCode));
    ImportPlan plan;
    // signalIndex must be a valid index of items.
    plan.changes << writeChange(remoteKeys(tables), *index, items[signalIndex].name, (*codes)[signalIndex]);
    return plan;
}

std::optional<ImportPlan> planImportOne(const QList<NamedSignal> &items, const QString &signalName,
                                        const QString &keyCode, const DeviceTables &tables, CodeConverter &converter,
                                        QString *error)
{
    QStringList names;
    for (const NamedSignal &s : items)
        names << s.name;
    // The name must match exactly one signal of the file; that index then picks the signal, and no
    // progress is reported.
    const namematch::Match m = namematch::match(signalName, names);
    if (m.kind != namematch::Match::Kind::Matched) {
        *error = m.kind == namematch::Match::Kind::Unmatched ? sharingtexts::noSignalNamed(signalName)
                                                             : sharingtexts::severalSignalsNamed(signalName);
        qCWarning(lcSharing, "import refused: %s", qUtf8Printable(*error));
        return std::nullopt;
    }
    return planImportSignal(items, m.key, keyCode, tables, converter, error);
}

std::optional<QList<KeyChange>> planRestore(const BackupFile &backup, const BackupFile &remote,
                                            const DeviceTables &tables, const std::optional<QStringList> &keys,
                                            QString *error)
{
    *error = backupfile::mismatch(backup, remote);
    // A backup of another remote, as backupfile::mismatch tells, refuses the restore before
    // anything is planned.
    if (!error->isEmpty()) {
        qCWarning(lcSharing, "restore refused: %s", qUtf8Printable(*error));
        return std::nullopt;
    }
    const RemoteKeys remoteKeyList = remoteKeys(tables);
    std::optional<QList<int>> chosen;
    // No key list means every key; a listed code the remote lacks refuses the whole restore.
    if (keys) {
        chosen.emplace();
        for (const QString &code : *keys) {
            const auto index = keystatus::KeyEntryIndex(tables.keyStatusList, code.trimmed());
            if (!index) {
                *error = sharingtexts::remoteHasNoKey(code);
                qCWarning(lcSharing, "restore refused: %s", qUtf8Printable(*error));
                return std::nullopt;
            }
            chosen->append(*index);
        }
    }
    auto wanted = [&](int index) { return !chosen || chosen->contains(index); };

    QList<KeyChange> clears, writes;
    QList<int> inBackup;
    // Every key of the backup must exist on the remote, chosen or not, and is recorded in inBackup
    // so that it is never cleared.
    for (const LearnedKey &key : backup.keys) {
        const auto index = keystatus::KeyEntryIndex(tables.keyStatusList, QString::fromLatin1(key.keyCode));
        if (!index) {
            *error = sharingtexts::backupKeyLacking(QString::fromLatin1(key.keyCode));
            qCWarning(lcSharing, "restore refused: %s", qUtf8Printable(*error));
            return std::nullopt;
        }
        inBackup << *index;
        if (!wanted(*index))
            continue;
        // A key whose record and data already match the backup is left alone.
        const auto same = std::find_if(remote.keys.cbegin(), remote.keys.cend(), [&](const LearnedKey &k) {
            return k.index == *index && k.record == key.record && k.data == key.data;
        });
        if (same != remote.keys.cend())
            continue;
        const auto parts = learnedkeys::recordParts(key.record);
        const ConvertedCode code{parts->id, parts->fieldA, parts->fieldB, key.data};
        writes << writeChange(remoteKeyList, *index, codeDescription(code), code);
    }
    // Learned keys that the backup lacks are cleared, within the chosen keys.
    for (const LearnedKey &key : remote.keys)
        if (wanted(key.index) && !inBackup.contains(key.index))
            clears << KeyChange{KeyChange::Kind::Clear,         key.index, remoteKeyList.codes[key.index],
                                remoteKeyList.paths[key.index], {},        {}};
    qCDebug(lcSharing, "restore: %lld keys to clear, %lld to write", qlonglong(clears.size()),
            qlonglong(writes.size()));
    // Clears come first, the order that apply also keeps.
    return clears + writes;
}

QList<ChangeResult> apply(const QList<KeyChange> &changes, DeviceLink &link, DeviceTables &tables,
                          const QString &journalFolder)
{
    const DeviceChange deviceChange(link); // others' reads see the keys before or after, never half-way
    QList<ChangeResult> results;
    if (changes.isEmpty())
        return results;
    // Answers every change as failed with one reason, clears first and writes after, in the order
    // results take when changes are applied.
    const auto refuseAll = [&](const QString &why, bool remoteChanged) {
        qCWarning(lcSharing, "no change applied: %s", qUtf8Printable(why));
        for (KeyChange::Kind kind : {KeyChange::Kind::Clear, KeyChange::Kind::Write})
            for (const KeyChange &change : changes)
                if (change.kind == kind)
                    results << ChangeResult{change, false, why, remoteChanged};
        return results;
    };
    CodeStorage storage(link, tables);
    const bool writes = std::any_of(changes.cbegin(), changes.cend(),
                                    [](const KeyChange &c) { return c.kind == KeyChange::Kind::Write; });
    // The allocation area is checked only when something is written; if it changed since the
    // tables were read, nothing is tried.
    if (writes && devicemap::checkAllocationArea(link, tables) == devicemap::AreaCheck::Changed)
        return refuseAll(keytutortext::remoteChanged(), true);

    QList<int> indices;
    QList<LearnedKey> wanted;
    // indices takes each key once, in order. A clear adds no wanted key, so the journal wants that
    // key empty.
    for (const KeyChange &change : changes) {
        // A write learning refuses before writing anything is left out: the
        // journal would have its key cleared.
        const auto key = change.kind == KeyChange::Kind::Write ? wantedKey(change, storage, tables) : std::nullopt;
        if (change.kind == KeyChange::Kind::Write && !key)
            continue;
        if (!indices.contains(change.index))
            indices << change.index;
        if (key)
            wanted << *key;
    }
    QString error;
    // When the journal cannot be written, or an unsettled one of this remote is present, nothing
    // is written and remoteChanged stays false.
    const auto journal = changejournal::begin(link, tables, indices, wanted, &error, journalFolder);
    if (!journal)
        return refuseAll(error, false);

    Clearing clearing(link, tables);
    bool remoteChanged = false;
    // All clears run before any write, and each change runs once, in the pass for its kind.
    for (KeyChange::Kind kind : {KeyChange::Kind::Clear, KeyChange::Kind::Write}) {
        for (const KeyChange &change : changes) {
            if (change.kind != kind)
                continue;
            ChangeResult r{change, false, {}, remoteChanged};
            // Once a write reports that the remote changed, every later change is answered with
            // that message and not tried.
            if (remoteChanged) {
                r.message = keytutortext::remoteChanged();
            } else if (kind == KeyChange::Kind::Clear) {
                r.ok = clearing.clearRecord(change.index);
                if (!r.ok)
                    r.message = keytutortext::deleteFailed();
            } else {
                const LearnOutcome outcome = storage.learnAt(change.index, change.code);
                r.ok = outcome.succeeded();
                r.message = outcome.message();
                r.remoteChanged = remoteChanged = outcome.status == LearnOutcome::Status::RemoteChanged;
            }
            if (r.ok)
                qCDebug(lcSharing, "applied: %s", qUtf8Printable(describe(change)));
            else
                qCWarning(lcSharing, "not applied: %s: %s", qUtf8Printable(describe(change)),
                          qUtf8Printable(r.message));
            results << r;
        }
    }
    // The journal is removed after the last change whether or not each one succeeded; the results
    // carry any failures.
    journal->finish();
    return results;
}

Clearing::AllResult clearAllLearned(DeviceLink &link, DeviceTables &tables, const QString &journalFolder)
{
    const RemoteKeys keys = remoteKeys(tables);
    QList<KeyChange> clears;
    // Only keys in the Learned state are cleared; with none, apply returns an empty list at once.
    for (int i = 0; i < tables.keyStatusList.size(); ++i)
        if (keystatus::stateOf(tables.keyStatusList.at(i)) == KeyState::Learned)
            clears << KeyChange{KeyChange::Kind::Clear, i, keys.codes[i], keys.paths[i], {}, {}};
    Clearing::AllResult all;
    // Each result goes to cleared or failed by its ok flag, so every cleared key ends up in one of
    // the two lists.
    for (const ChangeResult &r : apply(clears, link, tables, journalFolder))
        (r.ok ? all.cleared : all.failed).append(r.change.index);
    qCDebug(lcSharing, "all learned keys: %lld cleared, %lld failed", qlonglong(all.cleared.size()),
            qlonglong(all.failed.size()));
    return all;
}

QString describe(const KeyChange &change)
{
    if (change.kind == KeyChange::Kind::Clear)
        return sharingtexts::keyCleared(QString::fromLatin1(change.keyCode), change.path);
    return sharingtexts::keyWritten(QString::fromLatin1(change.keyCode), change.path, change.source);
}

} // namespace codetransfer
