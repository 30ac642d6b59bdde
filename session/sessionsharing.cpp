// Keeping and sharing codes: backing the remote up, restoring it, exporting
// its learned keys to files other tools read, importing codes from such
// files, and loading one key from a file. Restoring, importing and loading
// are planned first, for the user to confirm; applying leaves an automatic
// backup before it writes.

#include "remotesession.h"

#include "backupfile.h"
#include "codefiles.h"
#include "codetransfer.h"
#include "durablefile.h"
#include "keytutortexts.h"
#include "learnedkeys.h"
#include "loadprogress.h"
#include "sessionsharingstate.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

struct ExportChoice
{
    codefiles::Format format;
    QString filter;
    QString suffix;
};
// The order of these choices is the order of exportFilters, and writeExport picks an entry by that
// filter index.
const ExportChoice kExportChoices[] = {
    {codefiles::Format::Ir, keytutortext::irFilter(), QStringLiteral("ir")},
    {codefiles::Format::Lirc, keytutortext::lircFilter(), QStringLiteral("conf")},
    {codefiles::Format::Pronto, keytutortext::prontoFilter(), QStringLiteral("txt")},
};

QString withSuffix(const QString &path, const QString &suffix)
{
    // A suffix is added only when the path has none. For example, "codes" with "ir" becomes
    // "codes.ir", while "codes.txt" is kept as it is, whatever format is chosen.
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

QStringList describeAll(const QList<codetransfer::KeyChange> &changes)
{
    QStringList lines;
    for (const codetransfer::KeyChange &c : changes)
        lines << codetransfer::describe(c);
    return lines;
}

// Only an outcome to show.
RemoteSession::SharingPlan shown(const QString &text, const QStringList &lines = {})
{
    RemoteSession::SharingPlan plan;
    plan.text = text;
    plan.lines = lines;
    return plan;
}

RemoteSession::SharingPlan toConfirm(const QList<codetransfer::KeyChange> &changes, const QString &text,
                                     const QStringList &notes = {})
{
    RemoteSession::SharingPlan plan;
    plan.goOn = true;
    plan.changes = changes;
    plan.text = text;
    // The lines show each change's description and then the notes. The notes are also kept apart,
    // so applyChanges can append them to its own details.
    plan.lines = describeAll(changes) + notes;
    plan.notes = notes;
    return plan;
}

bool cancelled(const LoadProgress *progress)
{
    // A null progress is never cancelled.
    return progress && progress->cancelled();
}

RemoteSession::SharingPlan cancelledPlan()
{
    RemoteSession::SharingPlan plan;
    plan.cancelled = true;
    return plan;
}

} // namespace

RemoteSession::SharingOutcome RemoteSession::backUpTo(const QString &chosenPath)
{
    const QString path = withSuffix(chosenPath, QStringLiteral("hlv718"));
    QString error;
    const auto backup = backupfile::fromRemote(m_link, m_tables, &error);
    // Either failure fills error, and the same text is shown for both.
    if (!backup || !backupfile::save(*backup, path, &error))
        return {keytutortext::backupNotWritten(error), {}};
    return {keytutortext::backedUp(backup->keys.size(), path), {}};
}

RemoteSession::SharingPlan RemoteSession::planRestore(const QString &path)
{
    QString error;
    const auto backup = backupfile::load(path, &error);
    // Each step runs only when the one before it succeeded, so error holds the first failure's
    // reason. The remote's current content is read so the plan can be worked out against what it
    // holds now.
    const auto current = backup ? backupfile::fromRemote(m_link, m_tables, &error) : std::nullopt;
    const auto plan = current ? codetransfer::planRestore(*backup, *current, m_tables, std::nullopt, &error)
                              : std::nullopt;
    if (!plan)
        return shown(keytutortext::nothingRestored(error));
    // An empty plan means the remote already holds what the backup holds.
    if (plan->isEmpty())
        return shown(keytutortext::backupAlreadyHeld());
    return toConfirm(*plan, keytutortext::restoreChanges(QFileInfo(path).fileName(), plan->size()));
}

RemoteSession::SharingPlan RemoteSession::planExport()
{
    // Cleared first, so a failed or empty plan leaves nothing behind for writeExport.
    m_sharing->exportItems.clear();
    QString error;
    // A key whose code cannot be read or rendered is left out (the log names it).
    QList<learnedkeys::LeftOutKey> leftOut;
    const auto keys = learnedkeys::read(m_link, m_tables, &error, false, &leftOut);
    const auto items = keys ? codetransfer::exportSignals(*keys, &error, &leftOut) : std::nullopt;
    if (!items)
        return shown(keytutortext::nothingExported(error));
    if (items->isEmpty())
        return shown(keytutortext::nothingToExport());
    m_sharing->exportItems = *items;
    SharingPlan plan;
    plan.goOn = true;
    return plan;
}

QStringList RemoteSession::exportFilters()
{
    QStringList filters;
    for (const ExportChoice &c : kExportChoices)
        filters << c.filter;
    return filters;
}

RemoteSession::SharingOutcome RemoteSession::writeExport(const QString &chosenPath, int filterIndex)
{
    // An out-of-range filter index is clamped: -1 gives the Ir choice and 5 gives Pronto.
    const ExportChoice &choice = kExportChoices[std::clamp(filterIndex, 0, int(std::size(kExportChoices)) - 1)];
    const QString path = withSuffix(chosenPath, choice.suffix);
    // The stored items are taken out even when writing then fails, so a second writeExport writes
    // an empty list until planExport runs again.
    const auto items = std::exchange(m_sharing->exportItems, {});
    QString why;
    if (!writeFileDurably(path, codefiles::write(choice.format, items), &why))
        return {keytutortext::fileNotWritten(why), {}};
    return {keytutortext::exported(items.size(), path), {}};
}

RemoteSession::SharingPlan RemoteSession::planImport(const QString &path, LoadProgress *progress)
{
    QString error;
    const auto file = codefiles::load(path, &error, progress);
    // Conversion is skipped when loading failed or the user cancelled it.
    const auto plan = file && !cancelled(progress)
        ? codetransfer::planImportAll(file->items, m_tables, converter(), &error, progress)
        : std::nullopt;
    // Cancelling is checked before the failed plan, so a cancelled run shows nothing, although
    // plan is then empty.
    if (cancelled(progress))
        return cancelledPlan();
    if (!plan)
        return shown(keytutortext::nothingImported(error));
    QStringList notImported;
    for (const QString &name : plan->unmatched)
        notImported << keytutortext::notImported(name);
    // The unmatched signal names are shown as lines whether or not any change was planned.
    if (plan->changes.isEmpty())
        return shown(keytutortext::noSignalMatches(), notImported);
    return toConfirm(plan->changes, keytutortext::importChanges(QFileInfo(path).fileName(), plan->changes.size()),
                     notImported);
}

RemoteSession::SharingPlan RemoteSession::openSignalFile(const QString &path, LoadProgress *progress)
{
    QString error;
    auto file = codefiles::load(path, &error, progress);
    // On cancel this returns before the stored file is replaced, so a file opened earlier stays in
    // place.
    if (cancelled(progress))
        return cancelledPlan();
    // A failed load stores nothing, so a later planLoadKey reports that nothing was loaded.
    m_sharing->signalFile = std::move(file);
    if (!m_sharing->signalFile)
        return shown(keytutortext::nothingLoaded(error));
    SharingPlan plan;
    plan.goOn = true;
    for (const NamedSignal &s : m_sharing->signalFile->items)
        plan.lines << s.name;
    return plan;
}

RemoteSession::SharingPlan RemoteSession::planLoadKey(int recordIndex, int signal, LoadProgress *progress)
{
    // QList::value gives a default entry for an index out of range, so a bad recordIndex does not
    // read past the list.
    const QString keyCode = keystatus::codeOf(m_tables.keyStatusList.value(recordIndex)).toString();
    // The file is taken out, so each opened file serves a single planLoadKey; loading another key
    // needs openSignalFile again.
    const auto file = std::exchange(m_sharing->signalFile, std::nullopt);
    if (!file)
        return shown(keytutortext::nothingLoaded(QString()));
    QString error;
    const auto plan = codetransfer::planImportSignal(file->items, signal, keyCode, m_tables, converter(), &error,
                                                     progress);
    if (cancelled(progress))
        return cancelledPlan();
    if (!plan)
        return shown(keytutortext::nothingLoaded(error));
    return toConfirm(plan->changes, keytutortext::loadChanges());
}

RemoteSession::SharingOutcome RemoteSession::applyChanges(const SharingPlan &plan)
{
    // The backup question comes before anything is written. A No returns withdrawn, with no text
    // and no details.
    if (!backedUpOrWaived()) {
        SharingOutcome withdrawn;
        withdrawn.withdrawn = true;
        return withdrawn;
    }
    const auto results = codetransfer::apply(plan.changes, m_link, m_tables);
    // The tables are read again once, however many changes reported that the remote was changed.
    if (std::any_of(results.cbegin(), results.cend(), [](const auto &r) { return r.remoteChanged; }))
        rereadChangedRemote();
    QStringList details;
    int failed = 0;
    for (const codetransfer::ChangeResult &r : results) {
        details << codetransfer::describe(r.change) + (r.ok ? QString() : keytutortext::changeFailed(r.message));
        // For example, with 3 failures out of 5 changes the outcome is keysNotChanged(3, 5), and
        // each failed line carries its own reason.
        failed += !r.ok;
    }
    // The plan's notes follow the per-change details.
    return {failed ? keytutortext::keysNotChanged(failed, results.size()) : keytutortext::keysChanged(results.size()),
            details + plan.notes};
}
