#include "remotecommand.h"

#include "backupfile.h"
#include "codeconverter.h"
#include "codefiles.h"
#include "codetransfer.h"
#include "hxlink.h"
#include "hxlinkdevicelink.h"
#include "keystatuslist.h"
#include "learnedkeys.h"
#include "memorymap.h"
#include "socketpath.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

constexpr int kFailed = 1;

void out(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
}

const QCommandLineOption kKeysOption(QStringLiteral("keys"), QStringLiteral("Only these keys (key codes)."),
                                     QStringLiteral("K1,K2,..."));
const QCommandLineOption kFormatOption(QStringLiteral("format"),
                                       QStringLiteral("ir, lirc or pronto; by the file's suffix when not given "
                                                      "(.conf lirc, .txt pronto, else ir)."),
                                       QStringLiteral("FORMAT"));
const QCommandLineOption kSignalOption(QStringLiteral("signal"), QStringLiteral("The signal's name in the file."),
                                       QStringLiteral("NAME"));
const QCommandLineOption kKeyOption(QStringLiteral("key"), QStringLiteral("The key's code."), QStringLiteral("KEYCODE"));
const QCommandLineOption kAllOption(QStringLiteral("all"), QStringLiteral("Every signal into the key its name matches."));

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

// The remote's tables, read as a fresh start of keytutor reads them. A
// command that writes holds the remote first.
struct Session
{
    HxlinkDeviceLink link;
    DeviceTables tables;
};

std::optional<QString> open(Session &s, bool writes)
{
    if (writes) {
        const int held = hold_remote();
        if (held == 0)
            return QStringLiteral("another program (keytutor) is using the remote on %1; close it first, "
                                  "then run this command again")
                .arg(socketText());
        if (held < 0)
            return QStringLiteral("no remote: %1").arg(socketText());
    } else {
        hold_remote(); // a reader keeps writers away while it reads, when it can
    }
    if (!s.link.link_state())
        return QStringLiteral("no remote answers on %1").arg(socketText());
    QString why;
    const auto tables = memorymap::readTables(s.link, &why);
    if (!tables)
        return QStringLiteral("the remote's memory could not be read: %1").arg(why);
    s.tables = *tables;
    return std::nullopt;
}

QString stateName(const QString &entry)
{
    switch (keystatus::stateOf(entry).value_or(KeyState::Empty)) {
    case KeyState::Learned:
        return QStringLiteral("learned");
    case KeyState::Assigned:
        return QStringLiteral("assigned");
    case KeyState::Empty:
        break;
    }
    return QStringLiteral("empty");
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
            *error = QStringLiteral("the remote has no key %1").arg(k);
            return std::nullopt;
        }
    }
    if (keys.isEmpty())
        *error = QStringLiteral("--keys needs key codes, for example --keys 05,06");
    return keys.isEmpty() ? std::nullopt : std::optional(keys);
}

// Prints what each change did; true when all went through.
bool report(const QList<codetransfer::ChangeResult> &results)
{
    bool all = true;
    for (const codetransfer::ChangeResult &r : results) {
        out(codetransfer::describe(r.change) + (r.ok ? QStringLiteral(": done") : QStringLiteral(": FAILED: ") + r.message));
        all = all && r.ok;
    }
    return all;
}

int keys(Session &s)
{
    QString error;
    const auto held = learnedkeys::read(s.link, s.tables, &error, true);
    if (!held)
        return fail(error);
    const codetransfer::RemoteKeys keys = codetransfer::remoteKeys(s.tables);
    for (int i = 0; i < keys.codes.size(); ++i) {
        const auto key = std::find_if(held->cbegin(), held->cend(), [i](const LearnedKey &k) { return k.index == i; });
        out(QStringLiteral("%1\t%2\t%3\t%4")
                .arg(QString::fromLatin1(keys.codes[i]), keys.paths[i], stateName(s.tables.keyStatusList[i]),
                     key == held->cend() ? QStringLiteral("-") : learnedkeys::whatText(*key)));
    }
    return 0;
}

int backup(Session &s, const QString &path)
{
    QString error;
    const auto b = backupfile::fromRemote(s.link, s.tables, &error);
    if (!b || !backupfile::save(*b, path, &error))
        return fail(error);
    out(QStringLiteral("backup: %1 learned keys written to %2").arg(b->keys.size()).arg(path));
    return 0;
}

int restore(Session &s, const QString &path, const cli::Invocation &p)
{
    QString error;
    const auto file = backupfile::load(path, &error);
    if (!file)
        return fail(error);
    const auto chosen = keyList(p, s.tables, &error);
    const auto current = chosen ? backupfile::fromRemote(s.link, s.tables, &error) : std::nullopt;
    if (!current)
        return fail(error);
    const auto plan = codetransfer::planRestore(*file, *current, s.tables,
                                                chosen->isEmpty() ? std::nullopt : std::optional(*chosen), &error);
    if (!plan)
        return fail(error);
    const bool ok = report(codetransfer::apply(*plan, s.link, s.tables));
    out(QStringLiteral("restore: %1 keys to change, %2").arg(plan->size()).arg(ok ? QStringLiteral("all done") : QStringLiteral("some failed")));
    return ok ? 0 : kFailed;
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
        return p.usageError(QStringLiteral("--format is ir, lirc or pronto"));
    QString error;
    const auto chosen = keyList(p, s.tables, &error);
    auto keys = chosen ? learnedkeys::read(s.link, s.tables, &error) : std::nullopt;
    if (!keys)
        return fail(error);
    for (const QString &code : *chosen) {
        const auto index = keystatus::KeyEntryIndex(s.tables.keyStatusList, code);
        if (std::none_of(keys->cbegin(), keys->cend(), [&](const LearnedKey &k) { return k.index == *index; }))
            return fail(QStringLiteral("key %1 holds no learned code").arg(code));
    }
    if (!chosen->isEmpty())
        keys->removeIf([&](const LearnedKey &k) {
            return !chosen->contains(QString::fromLatin1(k.keyCode), Qt::CaseInsensitive);
        });
    if (keys->isEmpty())
        return fail(QStringLiteral("the remote holds no learned code to export"));
    const auto items = codetransfer::exportSignals(*keys, &error);
    if (!items)
        return fail(error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(codefiles::write(*format, *items)) < 0 || !file.commit())
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    out(QStringLiteral("export: %1 keys written to %2 (%3)").arg(items->size()).arg(path, codefiles::formatName(*format)));
    return 0;
}

int importCodes(Session &s, const QString &path, const cli::Invocation &p)
{
    const bool all = p.isSet(kAllOption);
    const bool one = p.isSet(kSignalOption) && p.isSet(kKeyOption);
    if (all == one || (all && (p.isSet(kSignalOption) || p.isSet(kKeyOption))))
        return p.usageError(QStringLiteral("import takes --all, or --signal NAME with --key KEYCODE"));
    QString error;
    const auto file = codefiles::load(path, &error);
    if (!file)
        return fail(error);
    IrshapeConverter converter;
    const auto plan = all ? codetransfer::planImportAll(file->items, s.tables, converter, &error)
                          : codetransfer::planImportOne(file->items, p.value(kSignalOption),
                                                        p.value(kKeyOption), s.tables, converter, &error);
    if (converter.lastLibrary().isEmpty() && !file->items.isEmpty())
        return fail(QStringLiteral("the conversion library was not found"));
    if (!plan)
        return fail(error);
    const bool ok = report(codetransfer::apply(plan->changes, s.link, s.tables));
    for (const QString &name : plan->unmatched)
        out(QStringLiteral("not imported: %1").arg(name));
    out(QStringLiteral("import: %1 keys to change, %2, %3 names matched no key")
            .arg(plan->changes.size())
            .arg(ok ? QStringLiteral("all done") : QStringLiteral("some failed"))
            .arg(plan->unmatched.size()));
    return ok ? 0 : kFailed;
}

// Runs `body` on the remote, opened for writing or reading, with the file
// named on the command line (`files` arguments: 0 or 1).
cli::Command row(const char *name, const char *synopsis, const char *summary, QList<QCommandLineOption> options,
                 bool writes, int files, std::function<int(Session &, const QString &, const cli::Invocation &)> body)
{
    return {.name = QString::fromLatin1(name),
            .synopsis = QString::fromLatin1(synopsis),
            .summary = QString::fromLatin1(summary),
            .options = options,
            .run = [=](const cli::Invocation &call) {
                if (call.arguments().size() != files)
                    return call.usageError(files ? QStringLiteral("one file is needed")
                                                 : QStringLiteral("unexpected argument '%1'").arg(call.arguments().first()));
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
        .summary = QStringLiteral("The remote on $HLV718_SOCKET: its keys, backups, and codes to and from .ir, "
                                  "lircd.conf and Pronto files. Writing commands are refused while keytutor "
                                  "holds the remote; exit 1 when anything failed."),
        .commands = {
            row("keys", "", "One line per key: KEYCODE, PATH, STATE and WHAT (nec:0x04:0x08, raw:N or -).", {},
                false, 0, [](Session &s, const QString &, const cli::Invocation &) { return keys(s); }),
            row("backup", "FILE", "Write the learned keys into a backup file (.hlv718).", {}, false, 1,
                [](Session &s, const QString &f, const cli::Invocation &) { return backup(s, f); }),
            row("restore", "FILE [--keys K1,K2,...]",
                "Make the learned keys those of a backup (only the keys named, with --keys); a backup of another "
                "model or memory map is refused.",
                {kKeysOption}, true, 1, restore),
            row("export", "FILE [--format ir|lirc|pronto] [--keys K1,K2,...]",
                "Write the learned keys' signals, named after the keys.", {kFormatOption, kKeysOption}, false, 1,
                exportCodes),
            row("import", "FILE --signal NAME --key KEYCODE | FILE --all",
                "Learn signals of an .ir, lircd.conf or Pronto file into keys; with --all each goes to the key its "
                "name matches.",
                {kSignalOption, kKeyOption, kAllOption}, true, 1, importCodes),
        },
    };
}
