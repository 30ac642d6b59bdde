/*
 * Drives backup, restore, export, import and load-from-file around the remote session. Each entry
 * point first checks allowed(), then asks for a file and has the session build a plan.
 * confirmAndApply either shows a plan that cannot go on, or asks, applies it, calls keysChanged
 * and shows the outcome. Reading a file for import or load runs through offThread under a
 * cancellable progress window, and dialogs come from the injected SharingDialogs or else from
 * widget dialogs made on first use.
 */
#include "sharingflow.h"

#include "backgroundload.h"
#include "keytutortexts.h"
#include "remotesession.h"
#include "sharingdialogs.h"

#include <QFileInfo>

SharingFlow::SharingFlow(RemoteSession &session, SharingDialogs *dialogs, QWidget *parent,
                         std::function<void()> keysChanged)
    : m_session(session)
    , m_dialogs(dialogs)
    , m_parent(parent)
    , m_keysChanged(std::move(keysChanged))
{
}

SharingFlow::~SharingFlow() = default;

SharingDialogs &SharingFlow::dialogs()
{
    // Injected dialogs win; widget dialogs are created only when none were given, and this object
    // owns them.
    if (m_dialogs)
        return *m_dialogs;
    if (!m_ownDialogs)
        m_ownDialogs = std::make_unique<WidgetSharingDialogs>(m_parent);
    return *m_ownDialogs;
}

bool SharingFlow::allowed(const QString &title)
{
    // An empty reason means sharing may run; otherwise the reason is shown as an outcome without
    // details.
    const QString blocked = m_session.blockedReason(RemoteSession::Asker::Sharing);
    if (!blocked.isEmpty())
        dialogs().outcome(title, blocked, {});
    return blocked.isEmpty();
}

void SharingFlow::confirmAndApply(const QString &title, const RemoteSession::SharingPlan &plan)
{
    // A plan that cannot go on is shown with its lines as details, and nothing is asked or
    // applied.
    if (!plan.goOn) {
        dialogs().outcome(title, plan.text, plan.lines);
        return;
    }
    if (!dialogs().confirm(title, plan.text, plan.lines))
        return;
    const RemoteSession::SharingOutcome outcome = m_session.applyChanges(plan);
    // When the session reports the change withdrawn, the keys are not repainted and no outcome is
    // shown.
    if (outcome.withdrawn)
        return;
    // Keys are repainted before the outcome opens, so they show the new state behind it.
    m_keysChanged();
    dialogs().outcome(title, outcome.text, outcome.details);
}

std::optional<RemoteSession::SharingPlan>
SharingFlow::offThread(const QString &title, const QString &path,
                       const std::function<RemoteSession::SharingPlan(LoadProgress *)> &step)
{
    // Filled by the step inside the background run; nullopt when the run returns false or the step
    // marks its plan cancelled.
    RemoteSession::SharingPlan plan;
    const backgroundload::Texts texts{title, keytutortext::readingCodes(QFileInfo(path).fileName()),
                                      keytutortext::cancelReading()};
    if (!backgroundload::run(m_parent, texts, [&](LoadProgress &progress) { plan = step(&progress); })
        || plan.cancelled)
        return std::nullopt;
    return plan;
}

void SharingFlow::backUpRemote()
{
    const QString title = keytutortext::backUpTitle();
    if (!allowed(title))
        return;
    // Backing up has no confirm step, and the chosen filter is not needed, so nullptr is passed.
    const QString chosen = dialogs().saveFile(title, keytutortext::backupFilter(), nullptr);
    if (chosen.isEmpty())
        return;
    const RemoteSession::SharingOutcome outcome = m_session.backUpTo(chosen);
    dialogs().outcome(title, outcome.text, outcome.details);
}

void SharingFlow::restoreRemote()
{
    const QString title = keytutortext::restoreTitle();
    if (!allowed(title))
        return;
    const QString path = dialogs().openFile(title, keytutortext::backupFilter());
    if (!path.isEmpty())
        confirmAndApply(title, m_session.planRestore(path));
}

void SharingFlow::exportCodes()
{
    const QString title = keytutortext::exportTitle();
    if (!allowed(title))
        return;
    // The export plan is built before any file is chosen, so an export that cannot run says so
    // without opening a file chooser.
    const RemoteSession::SharingPlan plan = m_session.planExport();
    if (!plan.goOn) {
        dialogs().outcome(title, plan.text, plan.lines);
        return;
    }
    const QStringList filters = RemoteSession::exportFilters();
    // The first filter is preselected; the one picked comes back in `filter`, and its position in
    // the list is passed to writeExport, -1 if it is not found.
    QString filter = filters.first();
    const QString chosen = dialogs().saveFile(title, filters.join(QLatin1String(";;")), &filter);
    if (chosen.isEmpty())
        return;
    const RemoteSession::SharingOutcome outcome = m_session.writeExport(chosen, int(filters.indexOf(filter)));
    dialogs().outcome(title, outcome.text, outcome.details);
}

void SharingFlow::importCodes()
{
    const QString title = keytutortext::importTitle();
    if (!allowed(title))
        return;
    const QString path = dialogs().openFile(title, keytutortext::codeFilesFilter());
    if (path.isEmpty())
        return;
    const auto plan = offThread(title, path, [&](LoadProgress *p) { return m_session.planImport(path, p); });
    if (plan)
        confirmAndApply(title, *plan);
}

void SharingFlow::loadKeyFromFile(int recordIndex)
{
    const QString title = keytutortext::loadTitle();
    if (!allowed(title))
        return;
    const QString path = dialogs().openFile(title, keytutortext::codeFilesFilter());
    if (path.isEmpty())
        return;
    const auto file = offThread(title, path, [&](LoadProgress *p) { return m_session.openSignalFile(path, p); });
    if (!file)
        return;
    if (!file->goOn) {
        dialogs().outcome(title, file->text, file->lines);
        return;
    }
    const QStringList &names = file->lines;
    // A file with one signal loads it without asking; otherwise the range check ends the load on
    // -1 from a cancelled picker and on an empty list.
    const int signal = names.size() == 1 ? 0 : dialogs().chooseSignal(title, names);
    if (signal < 0 || signal >= names.size())
        return;
    // The second step builds the plan for the chosen signal and record under the same kind of
    // cancellable progress window, titled with the same file name.
    const auto plan = offThread(title, path,
                                [&](LoadProgress *p) { return m_session.planLoadKey(recordIndex, signal, p); });
    if (plan)
        confirmAndApply(title, *plan);
}
