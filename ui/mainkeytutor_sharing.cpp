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

const QString kBackUpTitle = QStringLiteral("Back up");
const QString kRestoreTitle = QStringLiteral("Restore");
const QString kExportTitle = QStringLiteral("Export");
const QString kImportTitle = QStringLiteral("Import");
const QString kLoadTitle = QStringLiteral("Load from file");
const QString kBackupFilter = QStringLiteral("HLV-718 backups (*.hlv718)");
const QString kCodeFilesFilter = QStringLiteral("Files of codes (*.ir *.conf *.lircd *.txt);;All files (*)");

struct ExportChoice
{
    codefiles::Format format;
    QString filter;
    QString suffix;
};
const ExportChoice kExportChoices[] = {
    {codefiles::Format::Ir, QStringLiteral(".ir signal files (*.ir)"), QStringLiteral("ir")},
    {codefiles::Format::Lirc, QStringLiteral("lircd.conf with raw codes (*.conf)"), QStringLiteral("conf")},
    {codefiles::Format::Pronto, QStringLiteral("Pronto hex, one key a line (*.txt)"), QStringLiteral("txt")},
};

QString withSuffix(const QString &path, const QString &suffix)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

QStringList describeAll(const QList<codetransfer::KeyChange> &changes)
{
    QStringList lines;
    for (const codetransfer::KeyChange &c : changes)
        lines << codetransfer::describe(c);
    return lines;
}

} // namespace

QString Tmainkeytutor::sharingBlockedReason()
{
    if (LearnMode())
        return keytutortext::notWhileLearning();
    if (DeleteMode())
        return keytutortext::notWhileDeleting();
    if (!m_link.link_state())
        return QStringLiteral("The remote is not connected.");
    return {};
}

SharingDialogs &Tmainkeytutor::sharingDialogs()
{
    if (m_environment.sharing)
        return *m_environment.sharing;
    if (!m_ownSharingDialogs)
        m_ownSharingDialogs = std::make_unique<WidgetSharingDialogs>(this);
    return *m_ownSharingDialogs;
}

bool Tmainkeytutor::sharingAllowed(const QString &title)
{
    const QString blocked = sharingBlockedReason();
    if (!blocked.isEmpty())
        sharingDialogs().outcome(title, blocked, {});
    return blocked.isEmpty();
}

void Tmainkeytutor::backUpRemote()
{
    if (!sharingAllowed(kBackUpTitle))
        return;
    const QString chosen = sharingDialogs().saveFile(kBackUpTitle, kBackupFilter, nullptr);
    if (chosen.isEmpty())
        return;
    const QString path = withSuffix(chosen, QStringLiteral("hlv718"));
    QString error;
    const auto backup = backupfile::fromRemote(m_link, m_tables, &error);
    if (!backup || !backupfile::save(*backup, path, &error)) {
        sharingDialogs().outcome(kBackUpTitle, QStringLiteral("The backup was not written: %1").arg(error), {});
        return;
    }
    sharingDialogs().outcome(kBackUpTitle,
                             QStringLiteral("%1 learned keys were backed up to %2.").arg(backup->keys.size()).arg(path), {});
}

void Tmainkeytutor::restoreRemote()
{
    if (!sharingAllowed(kRestoreTitle))
        return;
    const QString path = sharingDialogs().openFile(kRestoreTitle, kBackupFilter);
    if (path.isEmpty())
        return;
    QString error;
    const auto backup = backupfile::load(path, &error);
    const auto current = backup ? backupfile::fromRemote(m_link, m_tables, &error) : std::nullopt;
    const auto plan = current ? codetransfer::planRestore(*backup, *current, m_tables, std::nullopt, &error) : std::nullopt;
    if (!plan) {
        sharingDialogs().outcome(kRestoreTitle, QStringLiteral("Nothing was restored: %1").arg(error), {});
        return;
    }
    if (plan->isEmpty()) {
        sharingDialogs().outcome(kRestoreTitle, QStringLiteral("The remote holds the codes of this backup already."), {});
        return;
    }
    if (!sharingDialogs().confirm(kRestoreTitle,
                                  QStringLiteral("Restoring %1 changes %2 keys of the remote; learned keys the backup "
                                                 "lacks are cleared.")
                                      .arg(QFileInfo(path).fileName())
                                      .arg(plan->size()),
                                  describeAll(*plan)))
        return;
    applyKeyChanges(kRestoreTitle, *plan, {});
}

void Tmainkeytutor::exportCodes()
{
    if (!sharingAllowed(kExportTitle))
        return;
    QString error;
    const auto keys = learnedkeys::read(m_link, m_tables, &error);
    const auto items = keys ? codetransfer::exportSignals(*keys, &error) : std::nullopt;
    if (!items) {
        sharingDialogs().outcome(kExportTitle, QStringLiteral("Nothing was exported: %1").arg(error), {});
        return;
    }
    if (items->isEmpty()) {
        sharingDialogs().outcome(kExportTitle, QStringLiteral("No key holds a learned code: there is nothing to export."), {});
        return;
    }
    QStringList filters;
    for (const ExportChoice &c : kExportChoices)
        filters << c.filter;
    QString filter = filters.first();
    const QString chosen = sharingDialogs().saveFile(kExportTitle, filters.join(QLatin1String(";;")), &filter);
    if (chosen.isEmpty())
        return;
    const ExportChoice &choice = kExportChoices[std::max<qsizetype>(0, filters.indexOf(filter))];
    const QString path = withSuffix(chosen, choice.suffix);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(codefiles::write(choice.format, *items)) < 0 || !file.commit()) {
        sharingDialogs().outcome(kExportTitle, QStringLiteral("The file was not written: %1").arg(file.errorString()), {});
        return;
    }
    sharingDialogs().outcome(kExportTitle, QStringLiteral("%1 learned keys were exported to %2.").arg(items->size()).arg(path), {});
}

void Tmainkeytutor::importCodes()
{
    if (!sharingAllowed(kImportTitle))
        return;
    const QString path = sharingDialogs().openFile(kImportTitle, kCodeFilesFilter);
    if (path.isEmpty())
        return;
    QString error;
    const auto file = codefiles::load(path, &error);
    const auto plan = file ? codetransfer::planImportAll(file->items, m_tables, converter(), &error) : std::nullopt;
    if (!plan) {
        sharingDialogs().outcome(kImportTitle, QStringLiteral("Nothing was imported: %1").arg(error), {});
        return;
    }
    QStringList notImported;
    for (const QString &name : plan->unmatched)
        notImported << QStringLiteral("not imported: %1").arg(name);
    if (plan->changes.isEmpty()) {
        sharingDialogs().outcome(kImportTitle, QStringLiteral("No signal of the file matches a key by its name."), notImported);
        return;
    }
    if (!sharingDialogs().confirm(kImportTitle,
                                  QStringLiteral("Importing %1 changes %2 keys of the remote.")
                                      .arg(QFileInfo(path).fileName())
                                      .arg(plan->changes.size()),
                                  describeAll(plan->changes) + notImported))
        return;
    applyKeyChanges(kImportTitle, plan->changes, notImported);
}

void Tmainkeytutor::loadKeyFromFile(int recordIndex)
{
    if (!sharingAllowed(kLoadTitle))
        return;
    const QString keyCode = keystatus::codeOf(m_tables.keyStatusList.value(recordIndex)).toString();
    const QString path = sharingDialogs().openFile(kLoadTitle, kCodeFilesFilter);
    if (path.isEmpty())
        return;
    QString error;
    const auto file = codefiles::load(path, &error);
    if (!file) {
        sharingDialogs().outcome(kLoadTitle, QStringLiteral("Nothing was loaded: %1").arg(error), {});
        return;
    }
    QStringList names;
    for (const codefiles::NamedSignal &s : file->items)
        names << s.name;
    const int signal = names.size() == 1 ? 0 : sharingDialogs().chooseSignal(kLoadTitle, names);
    if (signal < 0 || signal >= names.size())
        return;
    const auto plan = codetransfer::planImportSignal(file->items, signal, keyCode, m_tables, converter(), &error);
    if (!plan) {
        sharingDialogs().outcome(kLoadTitle, QStringLiteral("Nothing was loaded: %1").arg(error), {});
        return;
    }
    if (!sharingDialogs().confirm(kLoadTitle, QStringLiteral("Loading changes this key of the remote."),
                                  describeAll(plan->changes)))
        return;
    applyKeyChanges(kLoadTitle, plan->changes, {});
}

void Tmainkeytutor::applyKeyChanges(const QString &title, const QList<codetransfer::KeyChange> &changes,
                                    const QStringList &notes)
{
    autobackup::beforeChange(m_link, m_tables);
    const auto results = codetransfer::apply(changes, m_link, m_tables);
    QStringList details;
    int failed = 0;
    for (const codetransfer::ChangeResult &r : results) {
        details << codetransfer::describe(r.change) + (r.ok ? QString() : QStringLiteral(": failed: ") + r.message);
        failed += !r.ok;
    }
    repaintKeysFromTables();
    sharingDialogs().outcome(title,
                             failed ? QStringLiteral("%1 of %2 keys could not be changed; they are as they were.")
                                          .arg(failed)
                                          .arg(results.size())
                                    : QStringLiteral("%1 keys were changed.").arg(results.size()),
                             details + notes);
}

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
