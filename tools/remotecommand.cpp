#include "remotecommand.h"

#include "autobackup.h"
#include "backupfile.h"
#include "changejournal.h"
#include "codeconverter.h"
#include "codefiles.h"
#include "codetransfer.h"
#include "devicemap.h"
#include "durablefile.h"
#include "hxlink.h"
#include "hxlinkdevicelink.h"
#include "irtoollog.h"
#include "irtooltexts.h"
#include "keystatuslist.h"
#include "keytutortexts.h"
#include "learnedkeys.h"
#include "socketpath.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kFailed = 1;

void out(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
}

const QCommandLineOption kKeysOption(QStringLiteral("keys"), irtooltext::keysOption(), QStringLiteral("K1,K2,..."));
const QCommandLineOption kFormatOption(QStringLiteral("format"), irtooltext::formatOption(), QStringLiteral("FORMAT"));
const QCommandLineOption kSignalOption(QStringLiteral("signal"), irtooltext::signalOption(), QStringLiteral("NAME"));
const QCommandLineOption kKeyOption(QStringLiteral("key"), irtooltext::keyOption(), QStringLiteral("KEYCODE"));
const QCommandLineOption kAllOption(QStringLiteral("all"), irtooltext::allOption());
const QCommandLineOption kNoBackupOption(QStringLiteral("no-backup"), irtooltext::noBackupOption());

QString s_program = QStringLiteral("irtool remote"); // the prefix of messages

int fail(const QString &message)
{
    cli::printErr(s_program + QStringLiteral(": ") + message);
    return kFailed;
}

QString socketText()
{
    std::string why;
    const std::string path = wire::socketPath(false, &why);
    return QString::fromStdString(path.empty() ? why : path);
}

// How long a reader waits for a change under way: a restore of every key
// takes a few seconds.
constexpr int kReadWaitMs = 10000;
// How long a remote that says it is unplugged is asked again: longer than
// the gap while one remote is swapped for another.
constexpr int kReplugWaitMs = 2500;

// "keytutor, process 4242": the program holding the remote, as it recorded
// itself; empty when unknown.
QString holder()
{
    char name[256];
    const int pid = remote_holder(name, sizeof name);
    return pid > 0 ? QStringLiteral("%1, process %2").arg(QString::fromUtf8(name)).arg(pid) : QString();
}

// Why the remote cannot be used, after the device library's last failure.
QString unreachable()
{
    const int error = hxlink_last_error();
    const QString why = QString::fromUtf8(hxlink_last_reason());
    if (wire::socketPath(false).empty() || error == EMLINK)
        return irtooltext::noRemote(error == EMLINK ? why : socketText());
    switch (error) {
    case 0: // the remote answered: it is off the link
        return irtooltext::remoteUnplugged(socketText());
    case ENOENT:
    case ECONNREFUSED:
        return irtooltext::noRemoteAnswers(socketText(), QString::fromLocal8Bit(std::strerror(error)));
    case EACCES:
    case EPERM:
        return irtooltext::remoteNotAllowed(socketText(), why);
    case EMFILE:
    case ENFILE:
        return irtooltext::noDescriptorLeft(why);
    default:
        return irtooltext::noRemoteAnswers(socketText(), why);
    }
}

// The link, once the gap of a swap has passed.
bool linkUp(DeviceLink &link)
{
    const QDeadlineTimer deadline(kReplugWaitMs);
    while (!link.link_state()) {
        if (hxlink_last_error() != 0 || deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The remote's tables, read as a fresh start of keytutor reads them. A
// command that writes holds the remote first; one that reads waits for a
// change under way and keeps others from changing the remote until it ends.
struct Session
{
    HxlinkDeviceLink link;
    DeviceTables tables;
    bool reading = false;

    Session() = default;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    ~Session()
    {
        if (reading)
            end_remote_read();
    }
};

// An unfinished change of many keys is settled by the program holding the
// remote, before its command reads anything; one line says how. A reader
// that finds one (its writer is gone: no change runs while it reads) takes
// the hold to settle it, as reading a mix would be a torn read; when it
// cannot, or the journal stays unsettled, the reason is returned.
std::optional<QString> settleUnfinishedChange(Session &s)
{
    const bool reader = s.reading;
    if (reader) {
        const QString folder = changejournal::folder();
        if (folder.isEmpty() || !QFileInfo::exists(changejournal::pathFor(folder, s.tables.deviceIdentity)))
            return std::nullopt;
        end_remote_read();
        s.reading = false;
        if (hold_remote() != 1)
            return irtooltext::unsettledChange(socketText(), holder());
        // Another command may have come between the read and the hold.
        QString why;
        const auto tables = devicemap::readTables(s.link, &why);
        if (!tables)
            return irtooltext::memoryUnreadable(why);
        s.tables = *tables;
    } else if (hold_remote() != 1) {
        return std::nullopt;
    }
    const changejournal::Settled settled = changejournal::settle(s.link, s.tables);
    if (settled.kind == changejournal::Settled::Kind::None)
        return std::nullopt;
    // A writer goes on: its change is refused while the journal stays.
    if (settled.kind == changejournal::Settled::Kind::Left && reader)
        return settled.text();
    cli::printErr(s_program + QStringLiteral(": ") + settled.text());
    return std::nullopt;
}

std::optional<QString> open(Session &s, bool writes)
{
    if (writes) {
        const int held = hold_remote();
        qCDebug(lcIrtool, "remote %s: hold_remote %d", qUtf8Printable(socketText()), held);
        if (held == 0)
            return irtooltext::remoteHeld(socketText(), holder());
        if (held < 0)
            return unreachable();
    } else {
        // No hold: keytutor may hold the remote meanwhile, as it does for its whole run.
        const int reading = begin_remote_read(kReadWaitMs);
        qCDebug(lcIrtool, "remote %s: begin_remote_read %d", qUtf8Printable(socketText()), reading);
        if (reading == 0)
            return irtooltext::remoteBeingChanged(socketText(), holder(), kReadWaitMs / 1000);
        if (reading < 0)
            return unreachable();
        s.reading = true;
    }
    if (!linkUp(s.link))
        return unreachable();
    QString why;
    const auto tables = devicemap::readTables(s.link, &why);
    if (!tables) {
        qCWarning(lcIrtool, "remote tables: not read: %s", qUtf8Printable(why));
        return irtooltext::memoryUnreadable(why);
    }
    qCDebug(lcIrtool, "remote tables: read, %lld keys", qlonglong(tables->keyStatusList.size()));
    s.tables = *tables;
    return settleUnfinishedChange(s);
}

QString stateName(const QString &entry)
{
    switch (keystatus::stateOf(entry).value_or(KeyState::Empty)) {
    case KeyState::Learned:
        return irtooltext::stateLearned();
    case KeyState::Assigned:
        return irtooltext::stateAssigned();
    case KeyState::Empty:
        break;
    }
    return irtooltext::stateEmpty();
}

// "--keys 05,06": key codes the remote has.
std::optional<QStringList> keyList(const cli::Invocation &p, const DeviceTables &tables, QString *error)
{
    if (!p.isSet(kKeysOption))
        return QStringList();
    QStringList keys = p.value(kKeysOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &k : keys) {
        k = k.trimmed();
        if (!keystatus::KeyEntryIndex(tables.keyStatusList, k)) {
            *error = irtooltext::noSuchKey(k);
            return std::nullopt;
        }
    }
    if (keys.isEmpty())
        *error = irtooltext::keysNeedCodes();
    return keys.isEmpty() ? std::nullopt : std::optional(keys);
}

// Before a change, an automatic backup as keytutor leaves one. Without one
// the change is refused (the reason returned), unless --no-backup says to
// go on; then the reason is only told.
std::optional<QString> backUpFirst(Session &s, const cli::Invocation &p)
{
    const autobackup::Kept backup = autobackup::beforeChange(s.link, s.tables);
    if (backup.kept()) {
        qCDebug(lcIrtool, "automatic backup: %s", qUtf8Printable(backup.path));
        return std::nullopt;
    }
    if (!p.isSet(kNoBackupOption))
        return irtooltext::noBackupKept(backup.reason);
    cli::printErr(s_program + QStringLiteral(": ") + irtooltext::goingOnWithoutBackup(backup.reason));
    return std::nullopt;
}

// Prints what each change did; true when all went through. A write the
// remote did not take is told by the remote's own reason, where keytutor
// would guess at the USB connection: the last one it gave, as what refuses
// one write (a full disk, a read-only memory) refuses those after it too.
bool report(const QList<codetransfer::ChangeResult> &results)
{
    const QString remoteReason = QString::fromUtf8(hxlink_last_reason());
    bool all = true;
    for (const codetransfer::ChangeResult &r : results) {
        const bool notTaken = r.message == keytutortext::writeFailed() || r.message == keytutortext::deleteFailed();
        const QString why = notTaken && !remoteReason.isEmpty() ? remoteReason : r.message;
        out(codetransfer::describe(r.change) + (r.ok ? irtooltext::changeDone() : irtooltext::changeFailed(why)));
        all = all && r.ok;
    }
    return all;
}

// Names each key left out and why; true when none was.
bool noneLeftOut(const QList<learnedkeys::LeftOutKey> &leftOut)
{
    for (const learnedkeys::LeftOutKey &key : leftOut)
        cli::printErr(s_program + QStringLiteral(": ") + irtooltext::leftOut(key.why));
    return leftOut.isEmpty();
}

int keys(Session &s)
{
    QString error;
    QList<learnedkeys::LeftOutKey> leftOut;
    const auto held = learnedkeys::read(s.link, s.tables, &error, true, &leftOut);
    if (!held)
        return fail(error);
    const codetransfer::RemoteKeys keys = codetransfer::remoteKeys(s.tables);
    for (int i = 0; i < keys.codes.size(); ++i) {
        const auto key = std::find_if(held->cbegin(), held->cend(), [i](const LearnedKey &k) { return k.index == i; });
        out(QStringLiteral("%1\t%2\t%3\t%4")
                .arg(QString::fromLatin1(keys.codes[i]), keys.paths[i], stateName(s.tables.keyStatusList[i]),
                     key == held->cend() ? QStringLiteral("-") : learnedkeys::whatText(*key)));
    }
    return noneLeftOut(leftOut) ? 0 : kFailed;
}

int backup(Session &s, const QString &path)
{
    QString error;
    QList<learnedkeys::LeftOutKey> leftOut;
    const auto b = backupfile::fromRemote(s.link, s.tables, &error, &leftOut);
    if (!b || !backupfile::save(*b, path, &error))
        return fail(error);
    out(irtooltext::backupWritten(b->keys.size(), path));
    return noneLeftOut(leftOut) ? 0 : kFailed;
}

int restore(Session &s, const QString &path, const cli::Invocation &p)
{
    QString error;
    const auto file = backupfile::load(path, &error);
    if (!file)
        return fail(error);
    const auto chosen = keyList(p, s.tables, &error);
    QList<learnedkeys::LeftOutKey> leftOut;
    const auto current = chosen ? backupfile::fromRemote(s.link, s.tables, &error, &leftOut) : std::nullopt;
    if (!current)
        return fail(error);
    const auto plan = codetransfer::planRestore(*file, *current, s.tables,
                                                chosen->isEmpty() ? std::nullopt : std::optional(*chosen), &error);
    if (!plan)
        return fail(error);
    if (const auto refused = plan->isEmpty() ? std::nullopt : backUpFirst(s, p))
        return fail(*refused);
    const bool ok = report(codetransfer::apply(*plan, s.link, s.tables));
    out(irtooltext::restored(plan->size(), ok));
    return noneLeftOut(leftOut) && ok ? 0 : kFailed;
}

std::optional<codefiles::Format> exportFormat(const cli::Invocation &p, const QString &path)
{
    if (p.isSet(kFormatOption))
        return codefiles::formatByName(p.value(kFormatOption));
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("conf") || suffix == QLatin1String("lircd"))
        return codefiles::Format::Lirc;
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("pronto"))
        return codefiles::Format::Pronto;
    return codefiles::Format::Ir;
}

int exportCodes(Session &s, const QString &path, const cli::Invocation &p)
{
    const auto format = exportFormat(p, path);
    if (!format)
        return p.usageError(irtooltext::formatNames());
    QString error;
    const auto chosen = keyList(p, s.tables, &error);
    QList<learnedkeys::LeftOutKey> leftOut;
    auto keys = chosen ? learnedkeys::read(s.link, s.tables, &error, false, &leftOut) : std::nullopt;
    if (!keys)
        return fail(error);
    for (const QString &code : *chosen) {
        const auto index = keystatus::KeyEntryIndex(s.tables.keyStatusList, code);
        const auto is = [&](const auto &k) { return k.index == *index; };
        if (std::none_of(keys->cbegin(), keys->cend(), is) && std::none_of(leftOut.cbegin(), leftOut.cend(), is))
            return fail(irtooltext::keyHoldsNoLearnedCode(code));
    }
    const auto notChosen = [&](const auto &k) {
        return !chosen->isEmpty() && !chosen->contains(QString::fromLatin1(k.keyCode), Qt::CaseInsensitive);
    };
    keys->removeIf(notChosen);
    leftOut.removeIf(notChosen);
    if (keys->isEmpty() && leftOut.isEmpty())
        return fail(irtooltext::nothingToExport());
    const auto items = codetransfer::exportSignals(*keys, &error, &leftOut);
    if (!items)
        return fail(error);
    if (!writeFileDurably(path, codefiles::write(*format, *items), &error))
        return fail(irtooltext::fileError(path, error));
    qCDebug(lcIrtool, "export %s: written as %s", qUtf8Printable(path), qUtf8Printable(codefiles::formatName(*format)));
    out(irtooltext::exported(items->size(), path, codefiles::formatName(*format)));
    return noneLeftOut(leftOut) ? 0 : kFailed;
}

int importCodes(Session &s, const QString &path, const cli::Invocation &p)
{
    const bool all = p.isSet(kAllOption);
    const bool one = p.isSet(kSignalOption) && p.isSet(kKeyOption);
    if (all == one || (all && (p.isSet(kSignalOption) || p.isSet(kKeyOption))))
        return p.usageError(irtooltext::importChoice());
    QString error;
    const auto file = codefiles::load(path, &error);
    if (!file)
        return fail(error);
    qCDebug(lcIrtool, "import %s: %lld signals read", qUtf8Printable(path), qlonglong(file->items.size()));
    IrshapeConverter converter;
    const auto plan = all ? codetransfer::planImportAll(file->items, s.tables, converter, &error)
                          : codetransfer::planImportOne(file->items, p.value(kSignalOption), p.value(kKeyOption),
                                                        s.tables, converter, &error);
    if (converter.lastLibrary().isEmpty() && !file->items.isEmpty())
        return fail(irtooltext::noConversionLibrary());
    if (!plan)
        return fail(error);
    if (const auto refused = plan->changes.isEmpty() ? std::nullopt : backUpFirst(s, p))
        return fail(*refused);
    const bool ok = report(codetransfer::apply(plan->changes, s.link, s.tables));
    for (const QString &name : plan->unmatched)
        out(irtooltext::notImported(name));
    out(irtooltext::imported(plan->changes.size(), ok, plan->unmatched.size()));
    return ok ? 0 : kFailed;
}

// Runs `body` on the remote, opened for writing or reading, with the file
// named on the command line (`files` arguments: 0 or 1).
cli::Command row(const char *name, const char *synopsis, const QString &summary, QList<QCommandLineOption> options,
                 bool writes, int files, std::function<int(Session &, const QString &, const cli::Invocation &)> body)
{
    return {.name = QString::fromLatin1(name),
            .synopsis = QString::fromLatin1(synopsis),
            .summary = summary,
            .options = options,
            .run = [=](const cli::Invocation &call) {
                if (call.arguments().size() != files)
                    return call.usageError(files ? irtooltext::oneFileNeeded()
                                                 : irtooltext::unexpectedArgument(call.arguments().first()));
                s_program = call.program();
                Session s;
                if (const auto why = open(s, writes))
                    return fail(*why);
                return body(s, call.arguments().value(0), call);
            }};
}

} // namespace

cli::Command remoteCommand()
{
    return {
        .name = QStringLiteral("remote"),
        .synopsis = QStringLiteral("keys|backup|restore|export|import ..."),
        .summary = irtooltext::remoteSummary(),
        .commands =
            {
                row("keys", "", irtooltext::keysSummary(), {}, false, 0,
                    [](Session &s, const QString &, const cli::Invocation &) { return keys(s); }),
                row("backup", "FILE", irtooltext::backupSummary(), {}, false, 1,
                    [](Session &s, const QString &f, const cli::Invocation &) { return backup(s, f); }),
                row("restore", "FILE [--keys K1,K2,...] [--no-backup]", irtooltext::restoreSummary(),
                    {kKeysOption, kNoBackupOption}, true, 1, restore),
                row("export", "FILE [--format ir|lirc|pronto] [--keys K1,K2,...]", irtooltext::exportSummary(),
                    {kFormatOption, kKeysOption}, false, 1, exportCodes),
                row("import", "FILE --signal NAME --key KEYCODE | FILE --all [--no-backup]",
                    irtooltext::importSummary(), {kSignalOption, kKeyOption, kAllOption, kNoBackupOption}, true, 1,
                    importCodes),
            },
    };
}
