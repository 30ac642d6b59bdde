// Keeping and sharing codes: backing the remote up, restoring it, exporting
// its learned keys to files other tools read, importing codes from such
// files, and loading one key from a file. Each works in windows of its own:
// no described look, message box or status text changes for it. Restoring
// and importing list what they will change and ask first; before writing
// they leave an automatic backup.

#include "mainkeytutor.h"

#include "autobackup.h"
#include "backupfile.h"
#include "codefiles.h"
#include "codetransfer.h"
#include "devicelink.h"
#include "ibtn.h"
#include "keystatuslist.h"
#include "keytutortexts.h"
#include "learnedkeys.h"
#include "sharingdialogs.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// One export format: its codefiles format, the filter text offered in the save dialog, and the
// suffix added when the chosen name has none.
struct ExportChoice
{
    codefiles::Format format;
    QString filter;
    QString suffix;
};
// The order here is the order of the dialog's filters; exportCodes maps the chosen filter back to
// a row by its position, and the first row is the default.
const ExportChoice kExportChoices[] = {
    {codefiles::Format::Ir, keytutortext::irFilter(), QStringLiteral("ir")},
    {codefiles::Format::Lirc, keytutortext::lircFilter(), QStringLiteral("conf")},
    {codefiles::Format::Pronto, keytutortext::prontoFilter(), QStringLiteral("txt")},
};

// Appends the suffix only when the name has none at all: "codes" becomes "codes.conf", while
// "codes.txt" stays as it is even when another format was chosen.
QString withSuffix(const QString &path, const QString &suffix)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

// One description line per change, in the order of the changes.
QStringList describeAll(const QList<codetransfer::KeyChange> &changes)
{
    QStringList lines;
    for (const codetransfer::KeyChange &c : changes)
        lines << codetransfer::describe(c);
    return lines;
}

} // namespace

// Checks learning, then deleting, then the link; the first that applies is the reason, and an
// empty string means sharing may go on.
QString Tmainkeytutor::sharingBlockedReason()
{
    if (LearnMode())
        return keytutortext::notWhileLearning();
    if (DeleteMode())
        return keytutortext::notWhileDeleting();
    if (!m_link.link_state())
        return keytutortext::remoteDisconnected();
    return {};
}

// Dialogs supplied by the environment are used first; otherwise a widget-based set is created on
// first use and kept for later calls.
SharingDialogs &Tmainkeytutor::sharingDialogs()
{
    if (m_environment.sharing)
        return *m_environment.sharing;
    if (!m_ownSharingDialogs)
        m_ownSharingDialogs = std::make_unique<WidgetSharingDialogs>(this);
    return *m_ownSharingDialogs;
}

// When blocked, the reason is shown in an outcome box titled for the action; true only when there
// was no reason.
bool Tmainkeytutor::sharingAllowed(const QString &title)
{
    const QString blocked = sharingBlockedReason();
    if (!blocked.isEmpty())
        sharingDialogs().outcome(title, blocked, {});
    return blocked.isEmpty();
}

void Tmainkeytutor::backUpRemote()
{
    if (!sharingAllowed(keytutortext::backUpTitle()))
        return;
    const QString chosen = sharingDialogs().saveFile(keytutortext::backUpTitle(), keytutortext::backupFilter(),
                                                     nullptr);
    if (chosen.isEmpty())
        return;
    const QString path = withSuffix(chosen, QStringLiteral("hlv718"));
    QString error;
    // Reading the remote and saving share one error string, so the outcome names whichever of the
    // two failed.
    const auto backup = backupfile::fromRemote(m_link, m_tables, &error);
    if (!backup || !backupfile::save(*backup, path, &error)) {
        sharingDialogs().outcome(keytutortext::backUpTitle(), keytutortext::backupNotWritten(error), {});
        return;
    }
    sharingDialogs().outcome(keytutortext::backUpTitle(), keytutortext::backedUp(backup->keys.size(), path), {});
}

void Tmainkeytutor::restoreRemote()
{
    if (!sharingAllowed(keytutortext::restoreTitle()))
        return;
    const QString path = sharingDialogs().openFile(keytutortext::restoreTitle(), keytutortext::backupFilter());
    if (path.isEmpty())
        return;
    QString error;
    const auto backup = backupfile::load(path, &error);
    // Each step runs only when the one before gave a value, so a failure anywhere leaves plan
    // empty and error holds the message of the first failing step.
    const auto current = backup ? backupfile::fromRemote(m_link, m_tables, &error) : std::nullopt;
    const auto plan = current ? codetransfer::planRestore(*backup, *current, m_tables, std::nullopt, &error)
                              : std::nullopt;
    if (!plan) {
        sharingDialogs().outcome(keytutortext::restoreTitle(), keytutortext::nothingRestored(error), {});
        return;
    }
    // An empty plan means the remote already holds what the backup has; nothing is asked and
    // nothing is written.
    if (plan->isEmpty()) {
        sharingDialogs().outcome(keytutortext::restoreTitle(), keytutortext::backupAlreadyHeld(), {});
        return;
    }
    if (!sharingDialogs().confirm(keytutortext::restoreTitle(),
                                  keytutortext::restoreChanges(QFileInfo(path).fileName(), plan->size()),
                                  describeAll(*plan)))
        return;
    applyKeyChanges(keytutortext::restoreTitle(), *plan, {});
}

void Tmainkeytutor::exportCodes()
{
    if (!sharingAllowed(keytutortext::exportTitle()))
        return;
    QString error;
    const auto keys = learnedkeys::read(m_link, m_tables, &error);
    // Same chain as in restoring: a failed read or conversion leaves items empty with its message
    // in error.
    const auto items = keys ? codetransfer::exportSignals(*keys, &error) : std::nullopt;
    if (!items) {
        sharingDialogs().outcome(keytutortext::exportTitle(), keytutortext::nothingExported(error), {});
        return;
    }
    if (items->isEmpty()) {
        sharingDialogs().outcome(keytutortext::exportTitle(), keytutortext::nothingToExport(), {});
        return;
    }
    QStringList filters;
    for (const ExportChoice &c : kExportChoices)
        filters << c.filter;
    // The first filter is preselected; saveFile may replace it with the one the user picked.
    QString filter = filters.first();
    const QString chosen = sharingDialogs().saveFile(keytutortext::exportTitle(), filters.join(QLatin1String(";;")),
                                                     &filter);
    if (chosen.isEmpty())
        return;
    // indexOf gives -1 for a filter that is not in the list; max turns that into 0, so the first
    // format and its suffix are used.
    const ExportChoice &choice = kExportChoices[std::max<qsizetype>(0, filters.indexOf(filter))];
    const QString path = withSuffix(chosen, choice.suffix);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(codefiles::write(choice.format, *items)) < 0 || !file.commit()) {
        sharingDialogs().outcome(keytutortext::exportTitle(), keytutortext::fileNotWritten(file.errorString()), {});
        return;
    }
    sharingDialogs().outcome(keytutortext::exportTitle(), keytutortext::exported(items->size(), path), {});
}

void Tmainkeytutor::importCodes()
{
    if (!sharingAllowed(keytutortext::importTitle()))
        return;
    const QString path = sharingDialogs().openFile(keytutortext::importTitle(), keytutortext::codeFilesFilter());
    if (path.isEmpty())
        return;
    QString error;
    const auto file = codefiles::load(path, &error);
    // Signals whose names match no key come back in unmatched; each becomes a "not imported" note
    // shown with the changes and the outcome.
    const auto plan = file ? codetransfer::planImportAll(file->items, m_tables, converter(), &error) : std::nullopt;
    if (!plan) {
        sharingDialogs().outcome(keytutortext::importTitle(), keytutortext::nothingImported(error), {});
        return;
    }
    QStringList notImported;
    for (const QString &name : plan->unmatched)
        notImported << keytutortext::notImported(name);
    // With no matching signal there is nothing to confirm, but the unmatched names are still
    // listed in the outcome.
    if (plan->changes.isEmpty()) {
        sharingDialogs().outcome(keytutortext::importTitle(), keytutortext::noSignalMatches(), notImported);
        return;
    }
    if (!sharingDialogs().confirm(keytutortext::importTitle(),
                                  keytutortext::importChanges(QFileInfo(path).fileName(), plan->changes.size()),
                                  describeAll(plan->changes) + notImported))
        return;
    applyKeyChanges(keytutortext::importTitle(), plan->changes, notImported);
}

void Tmainkeytutor::loadKeyFromFile(int recordIndex)
{
    if (!sharingAllowed(keytutortext::loadTitle()))
        return;
    // The key code is taken from the status record before the file dialog opens, so the chosen
    // signal is planned for that key.
    const QString keyCode = keystatus::codeOf(m_tables.keyStatusList.value(recordIndex)).toString();
    const QString path = sharingDialogs().openFile(keytutortext::loadTitle(), keytutortext::codeFilesFilter());
    if (path.isEmpty())
        return;
    QString error;
    const auto file = codefiles::load(path, &error);
    if (!file) {
        sharingDialogs().outcome(keytutortext::loadTitle(), keytutortext::nothingLoaded(error), {});
        return;
    }
    QStringList names;
    for (const NamedSignal &s : file->items)
        names << s.name;
    // A file with one signal uses it without asking; otherwise the user picks. Any index outside
    // the list, and any index at all for a file with no signals, ends here without changes.
    const int signal = names.size() == 1 ? 0 : sharingDialogs().chooseSignal(keytutortext::loadTitle(), names);
    if (signal < 0 || signal >= names.size())
        return;
    const auto plan = codetransfer::planImportSignal(file->items, signal, keyCode, m_tables, converter(), &error);
    if (!plan) {
        sharingDialogs().outcome(keytutortext::loadTitle(), keytutortext::nothingLoaded(error), {});
        return;
    }
    if (!sharingDialogs().confirm(keytutortext::loadTitle(), keytutortext::loadChanges(), describeAll(plan->changes)))
        return;
    applyKeyChanges(keytutortext::loadTitle(), plan->changes, {});
}

// Leaves an automatic backup, applies the changes, and lists each change's description with the
// failure text appended where it failed; the failure count picks the summary, e.g. 2 failures out
// of 5 results give keysNotChanged(2, 5).
void Tmainkeytutor::applyKeyChanges(const QString &title, const QList<codetransfer::KeyChange> &changes,
                                    const QStringList &notes)
{
    autobackup::beforeChange(m_link, m_tables);
    const auto results = codetransfer::apply(changes, m_link, m_tables);
    QStringList details;
    int failed = 0;
    for (const codetransfer::ChangeResult &r : results) {
        details << codetransfer::describe(r.change) + (r.ok ? QString() : keytutortext::changeFailed(r.message));
        failed += !r.ok;
    }
    // The keys are repainted before the outcome box opens, so the window behind it already shows
    // the remote's new state.
    repaintKeysFromTables();
    sharingDialogs().outcome(title,
                             failed ? keytutortext::keysNotChanged(failed, results.size())
                                    : keytutortext::keysChanged(results.size()),
                             details + notes);
}

// Keys whose status record is Empty are re-enabled and shown empty; RefreshKeyPictures handles the
// pictures of the others. The look returns to idle, with delete buttons only when some key is
// learned.
void Tmainkeytutor::repaintKeysFromTables()
{
    for (IBtn *key : std::as_const(m_keys)) {
        if (keystatus::KeyStateOf(m_tables.keyStatusList, key->code()) == KeyState::Empty) {
            key->setIsEnable(true);
            key->setPicture(m_keyPictures.picture(KeySet::Empty, key->code()));
        }
    }
    RefreshKeyPictures();
    const bool anyLearned = AnyLearnedKey();
    m_look->showDeleteButtons(anyLearned);
    m_look->showMode(LookRules::Mode::Idle, anyLearned);
}
