/*
 * Every user-facing string, kept as inline functions in one namespace, so the widgets and the
 * non-widget units share one wording. Each function builds and returns a new QString or
 * QStringList. Those that take values fill them in with QString::arg or by concatenation. Texts
 * marked as coming before or after a key's path are pieces for the caller to join with that path.
 * Nothing here keeps state.
 */
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The texts keytutor shows: the message boxes of start-up, the link monitor,
// learning, deleting and updating, the status line, the captions, the names
// and states assistive tools read, and what the key details and the remote
// overview say. Kept apart from the widgets, since the device, learning,
// deleting and inspecting units give them too.
namespace keytutortext {

// Where the version messages send the user for a newer program or firmware.
inline constexpr char kDownloadAddress[] = "https://keytutor.org/download";

// The application title (the main window's task-bar entry) and the version
// caption.
inline QString applicationTitle()
{
    return QStringLiteral("HLV-718");
}
inline QString softwareVersion()
{
    return QStringLiteral("V 2.2");
}
// The title of the link monitor's two prompts.
inline QString hintTitle()
{
    return QStringLiteral("HINT");
}

// Start-up
inline QString noUrc()
{
    return QStringLiteral("No URC is found, please check USB Connection!");
}
inline QString unsupportedVersion()
{
    // QLatin1StringView reads the char array as Latin-1 text for arg.
    return QStringLiteral("This version of learning software does not support learning operation of this "
                          "kind of RC. Please download the latest version of learning software from %1!")
        .arg(QLatin1StringView(kDownloadAddress));
}
inline QString oldFirmware()
{
    return QStringLiteral("Low version of RC firmware program! Please download the latest version from %1!")
        .arg(QLatin1StringView(kDownloadAddress));
}
inline QString mapAddressBeyondRange(const QString &address)
{
    // The caller formats the address; the message only places it.
    return QStringLiteral("The memory map of the URC is invalid: address %1 lies beyond FFFF.").arg(address);
}
inline QString loadPictureFailed()
{
    return QStringLiteral("load picture failly");
}
inline QString screenResolution(QSize size)
{
    // Built by concatenation. The width and height are joined by '*', as in 1280*1024, and the
    // "\r\n" puts the request on a second line.
    return QStringLiteral("Current differentiate rate of your display is") + QString::number(size.width())
        + QLatin1Char('*') + QString::number(size.height()) + QStringLiteral("\r\n")
        + QStringLiteral("To run this software, please change it to  1024*768");
}

// The link monitor
inline QString usbConnected()
{
    // These start with a space, so text they are appended to needs none of its own.
    return QStringLiteral(" Connected");
}
inline QString usbDisconnected()
{
    return QStringLiteral(" Disconnected");
}
inline QString closeSoftware()
{
    return QStringLiteral("Do you close software?");
}

// Closing and updating
inline QString learningClose()
{
    return QStringLiteral("It is learning now! Please stop learning first if you want to quit operational system！");
}
inline QString learningUpdate()
{
    return QStringLiteral("It is learning now! Please quit learning mode before updating！");
}
inline QString deletingUpdate()
{
    return QStringLiteral("It is deleting now! Please quit deleting mode before updating");
}
inline QString noUpdate()
{
    return QStringLiteral("Your software do not need to update");
}

// Learning
inline QString deletingNowStartLearning()
{
    return QStringLiteral("It is deleting now! Please stop deleting first if you want to stop to learn！");
}
inline QString startFirst()
{
    return QStringLiteral("Please click on Start to learn first!");
}
// After the pending key's path.
inline QString keyBusy()
{
    return QStringLiteral("button")
        + QStringLiteral("is learning now! Click on Stop learning to stop learning operation!");
}
// After the key's path.
inline QString learnAgain()
{
    return QStringLiteral("button has learnt, do you need to learn again?");
}
inline QString chooseKeyToLearn()
{
    return QStringLiteral("click one button needs to learn left.");
}
inline QString pressOriginal()
{
    return QStringLiteral("press a button to be learnt on original RC");
}
// After the key's path.
inline QString storing()
{
    return QStringLiteral("is learning now！");
}
inline QString received()
{
    return QStringLiteral("RC code is received!");
}
// Before the key's path.
inline QString stored()
{
    return QStringLiteral("RC code has been stored in Button");
}
inline QString chooseKeyAgain()
{
    return QStringLiteral("choose one button needs to learn again!");
}
inline QString learnFailed()
{
    return QStringLiteral("RC code is learned failly!");
}
inline QString memoryFull()
{
    return QStringLiteral("The memory of the URC for learned codes is full! Please delete learned codes first.");
}
inline QString writeFailed()
{
    return QStringLiteral("RC code is learned failly! The URC did not take the code, please check USB Connection!");
}
// Why a code was not stored when the remote's allocation area no longer
// held what the program read of it.
inline QString remoteChanged()
{
    return QStringLiteral("the remote's memory was changed by another program since it was read; nothing was written");
}
// The box of ours at start-up after an unfinished change of many keys was
// settled: what was done, as the sharing unit words it.
inline QString changeSettled(const QString &what)
{
    // Capitalizes only the first character and adds a full stop. For example, "three keys were
    // restored" becomes "Three keys were restored.", and an empty text gives just ".".
    return what.left(1).toUpper() + what.mid(1) + QLatin1Char('.');
}
// The box of ours after the tables were read again for that reason.
inline QString remoteChangedReread()
{
    return QStringLiteral("The memory of the URC was changed by another program since it was read, so nothing was "
                          "written. The keys now show what the URC holds; please try again.");
}

// Deleting
inline QString learningNowDelete()
{
    return QStringLiteral("It is learning now! Please click on Stop learning for other operations!");
}
inline QString learningNowDeleteAll()
{
    return QStringLiteral("It is learning now! Please click on Stop Learning for other operations!");
}
inline QString deletingModeOn()
{
    return QStringLiteral("It is on deleting mode! Please click on Stop Deleting first for other operations!");
}
inline QString chooseKeyToDelete()
{
    return QStringLiteral("Please click a button needs to delete on the URC panel left");
}
inline QString sureDeleteOne()
{
    return QStringLiteral("Sure to delete the learned code of this button?");
}
inline QString sureDeleteAll()
{
    return QStringLiteral("Sure to clear all the learned codes of the buttons?");
}
inline QString notLearned()
{
    return QStringLiteral("This button is never done for learning before!");
}
inline QString deleted()
{
    return QStringLiteral("Deleting is finished!");
}
inline QString deleteFailed()
{
    return QStringLiteral("Deleting is failure!");
}
inline QString cleared()
{
    return QStringLiteral("Clearing is finished!");
}
inline QString clearFailed()
{
    return QStringLiteral("Clearing is failure! Some learned codes could not be deleted, please check USB Connection!");
}
inline QString nothingToClear()
{
    return QStringLiteral("No code can be deleted！");
}

// What assistive tools read: the command buttons' names and the keys' states
inline QString startButtonName(bool learning)
{
    // The name follows the mode, so while learning is on the button is read as Stop learning.
    return learning ? QStringLiteral("Stop learning") : QStringLiteral("Start to learn");
}
inline QString deleteButtonName(bool deleting)
{
    // Likewise, while deleting is on this button is read as Stop deleting.
    return deleting ? QStringLiteral("Stop deleting") : QStringLiteral("Delete");
}
inline QString deleteAllButtonName()
{
    return QStringLiteral("Delete all");
}
inline QString exitButtonName()
{
    return QStringLiteral("EXIT");
}
inline QString updateButtonName()
{
    return QStringLiteral("UPDATE");
}
inline QString keyLearned()
{
    return QStringLiteral("learned code");
}
inline QString keyAssigned()
{
    return QStringLiteral("code from the maker");
}
inline QString keyEmpty()
{
    return QStringLiteral("no code");
}

// Why the background menu's items and the windows that read the remote are off
inline QString notWhileLearning()
{
    return QStringLiteral("Not while learning is on: click Stop learning first.");
}
inline QString notWhileDeleting()
{
    return QStringLiteral("Not while deleting is on: leave deleting first.");
}
inline QString notWhileCapturing()
{
    return QStringLiteral("Not read while a key waits for a signal: the remote is read again once it is learned.");
}

// What the key details and the remote overview say of the remote and its keys
inline QString stateLearned()
{
    return QStringLiteral("Learned");
}
inline QString stateAssigned()
{
    return QStringLiteral("Assigned");
}
inline QString stateEmpty()
{
    return QStringLiteral("Empty");
}
inline QString noCode()
{
    return QStringLiteral("no code");
}
inline QString storedCodeMissing()
{
    return QStringLiteral("stored code missing from the remote's directory");
}
inline QString storedCodeUnsendable()
{
    return QStringLiteral("stored code the remote cannot send");
}
inline QString codeUnsendable()
{
    return QStringLiteral("a code the remote cannot send");
}
inline QString keySendsNothing()
{
    return QStringLiteral("The key holds no code: it sends nothing.");
}
inline QString keyCodeUnsendable()
{
    return QStringLiteral("The remote cannot send this key's code.");
}
inline QString keyLine(const QString &name)
{
    return QStringLiteral("Key: ") + name;
}
inline QString keyCodeLine(const QString &code)
{
    return QStringLiteral("Key code: ") + code;
}
inline QString stateLine(const QString &state)
{
    return QStringLiteral("State: ") + state;
}
inline QString codeLine(const QString &codeId)
{
    // An empty code id is shown as "none".
    return QStringLiteral("Code: ") + (codeId.isEmpty() ? QStringLiteral("none") : codeId);
}
inline QString whatLine(const QString &what)
{
    return QStringLiteral("What it is: ") + what;
}
inline QString remoteNotConnected()
{
    return QStringLiteral("The remote is not connected: nothing can be read.");
}
inline QString readUnanswered(const QString &address)
{
    return QStringLiteral("The remote did not answer a read at %1.").arg(address);
}
inline QString noRecordForKey()
{
    return QStringLiteral("The remote has no record for this key.");
}
inline QString durationAt(bool mark, int us, double startMs, int index, int count)
{
    // Each arg fills the lowest remaining placeholder in turn. For example, true, 560, 1.5, 3 and
    // 68 give "mark 560 µs at 1.500 ms (duration 3 of 68)". The start is always shown with three
    // decimals.
    return QStringLiteral("%1 %2 µs at %3 ms (duration %4 of %5)")
        .arg(mark ? QStringLiteral("mark") : QStringLiteral("space"))
        .arg(us)
        .arg(startMs, 0, 'f', 3)
        .arg(index)
        .arg(count);
}
inline QString customAreaGauge(int used, int count, int usedBytes, int countBytes, int free, int freeBytes)
{
    // The parameters fill the placeholders in order. Free counts are passed in by the caller and
    // not derived from used and count here.
    return QStringLiteral("Custom code area: %1 of %2 blocks used (%3 of %4 bytes), %5 free (%6 bytes)")
        .arg(used)
        .arg(count)
        .arg(usedBytes)
        .arg(countBytes)
        .arg(free)
        .arg(freeBytes);
}
inline QString directoryGauge(int used, int count, int free)
{
    return QStringLiteral("Directory: %1 of %2 slots used, %3 free").arg(used).arg(count).arg(free);
}
inline QString knownCodesLine(int count)
{
    // The count is shown as given.
    return QStringLiteral("Codes the remote knows by itself: %1").arg(count);
}
inline QString identityUnread()
{
    return QStringLiteral("Identity: not read at start-up");
}
inline QString identityLine(const QString &readable, const QString &hex)
{
    // The two-string form of arg fills %1 and %2 in a single pass, so text inside the readable
    // identity is not scanned again for placeholders.
    return QStringLiteral("Identity: %1 (%2)").arg(readable, hex);
}
inline QString modelCodeLine(const QString &code)
{
    return QStringLiteral("Model code: %1").arg(code);
}
inline QString firmwareLine(const QString &version)
{
    return QStringLiteral("Firmware version: %1").arg(version);
}
inline QString libraryLine(const QString &version)
{
    return QStringLiteral("Device library version: %1").arg(version);
}

// The key details window, the remote overview window and the plot
inline QString copyAsText()
{
    return QStringLiteral("Copy as text");
}
inline QString copyAsTextToolTip()
{
    return QStringLiteral("The carrier in Hz and the durations in µs, mark first");
}
inline QString closeButton()
{
    return QStringLiteral("Close");
}
inline QString keyDetailsTitle(const QString &name)
{
    return QStringLiteral("Key details: %1").arg(name);
}
inline QString overviewTitle()
{
    return QStringLiteral("Remote overview");
}
inline QString blockGaugeFormat()
{
    // %v and %m are not arg placeholders. They match QProgressBar's format markers for the value
    // and the maximum, and nothing here fills them.
    return QStringLiteral("custom code area: %v of %m blocks used");
}
inline QString slotGaugeFormat()
{
    // Same as the block gauge: %v and %m are left for QProgressBar's format.
    return QStringLiteral("directory: %v of %m slots used");
}
inline QStringList keyTableHeadings()
{
    // Six headings; their order in the list is the order a table fills its columns from it.
    return {QStringLiteral("Key"),  QStringLiteral("Key code"),   QStringLiteral("State"),
            QStringLiteral("Code"), QStringLiteral("What it is"), QStringLiteral("Bytes")};
}
inline QString keyTableToolTip()
{
    return QStringLiteral("Double-click a key for its details. Click a heading to sort.");
}
inline QString unusedCodesTitle()
{
    return QStringLiteral("Stored codes no key uses any more (given back when memory runs out):");
}
inline QStringList unusedTableHeadings()
{
    // Four headings for the table of stored codes no key uses, in column order.
    return {QStringLiteral("Code"), QStringLiteral("First block"), QStringLiteral("Blocks"),
            QStringLiteral("What it is")};
}
inline QString refreshButton()
{
    return QStringLiteral("Refresh");
}
inline QString plotToolTip()
{
    return QStringLiteral("Wheel: zoom. Drag: move. Double-click: the whole signal.");
}
inline QString noSignal()
{
    return QStringLiteral("No signal");
}

// The background menu and the key details window's button
inline QString overviewItem()
{
    // Menu items that open a window end in an ellipsis.
    return QStringLiteral("Remote overview…");
}
inline QString backUpItem()
{
    return QStringLiteral("Back up…");
}
inline QString restoreItem()
{
    return QStringLiteral("Restore…");
}
inline QString exportItem()
{
    return QStringLiteral("Export…");
}
inline QString importItem()
{
    return QStringLiteral("Import…");
}
inline QString loadFromFileItem()
{
    return QStringLiteral("Load from file…");
}

// Keeping and sharing codes: the windows' titles, filters and outcomes
inline QString backUpTitle()
{
    return QStringLiteral("Back up");
}
inline QString restoreTitle()
{
    return QStringLiteral("Restore");
}
inline QString exportTitle()
{
    return QStringLiteral("Export");
}
inline QString importTitle()
{
    return QStringLiteral("Import");
}
inline QString loadTitle()
{
    return QStringLiteral("Load from file");
}
inline QString backupFilter()
{
    // A single filter in the "description (*.ext)" form that QFileDialog reads.
    return QStringLiteral("HLV-718 backups (*.hlv718)");
}
inline QString codeFilesFilter()
{
    // Two filters separated by ";;". The first matches four extensions, and the second matches any
    // file.
    return QStringLiteral("Files of codes (*.ir *.conf *.lircd *.txt);;All files (*)");
}
inline QString irFilter()
{
    return QStringLiteral(".ir signal files (*.ir)");
}
inline QString lircFilter()
{
    return QStringLiteral("lircd.conf with raw codes (*.conf)");
}
inline QString prontoFilter()
{
    return QStringLiteral("Pronto hex, one key a line (*.txt)");
}
inline QString signalChoice()
{
    return QStringLiteral("Signal:");
}
// The progress window of a long load of a file of codes
inline QString readingCodes(const QString &fileName)
{
    return QStringLiteral("Reading the codes of %1…").arg(fileName);
}
inline QString cancelReading()
{
    return QStringLiteral("Cancel");
}
inline QString remoteDisconnected()
{
    return QStringLiteral("The remote is not connected.");
}
inline QString goOnWithoutBackup(const QString &why)
{
    // The reason follows a colon, and the blank line sets the question apart as its own paragraph.
    return QStringLiteral("No automatic backup could be kept before this change: %1\n\nGo on without a backup?")
        .arg(why);
}
inline QString backupNotWritten(const QString &why)
{
    return QStringLiteral("The backup was not written: %1").arg(why);
}
inline QString backedUp(qsizetype keys, const QString &path)
{
    // The count and the path fill %1 and %2 in that order. For example, 12 gives "12 learned keys
    // were backed up to" followed by the path.
    return QStringLiteral("%1 learned keys were backed up to %2.").arg(keys).arg(path);
}
inline QString nothingRestored(const QString &why)
{
    return QStringLiteral("Nothing was restored: %1").arg(why);
}
inline QString backupAlreadyHeld()
{
    return QStringLiteral("The remote holds the codes of this backup already.");
}
inline QString restoreChanges(const QString &file, qsizetype keys)
{
    // The file fills %1 and the key count fills %2.
    return QStringLiteral("Restoring %1 changes %2 keys of the remote; learned keys the backup lacks are cleared.")
        .arg(file)
        .arg(keys);
}
inline QString nothingExported(const QString &why)
{
    return QStringLiteral("Nothing was exported: %1").arg(why);
}
inline QString nothingToExport()
{
    return QStringLiteral("No key holds a learned code: there is nothing to export.");
}
inline QString fileNotWritten(const QString &why)
{
    return QStringLiteral("The file was not written: %1").arg(why);
}
inline QString exported(qsizetype keys, const QString &path)
{
    return QStringLiteral("%1 learned keys were exported to %2.").arg(keys).arg(path);
}
inline QString nothingImported(const QString &why)
{
    return QStringLiteral("Nothing was imported: %1").arg(why);
}
inline QString notImported(const QString &name)
{
    return QStringLiteral("not imported: %1").arg(name);
}
inline QString noSignalMatches()
{
    return QStringLiteral("No signal of the file matches a key by its name.");
}
inline QString importChanges(const QString &file, qsizetype keys)
{
    return QStringLiteral("Importing %1 changes %2 keys of the remote.").arg(file).arg(keys);
}
inline QString nothingLoaded(const QString &why)
{
    return QStringLiteral("Nothing was loaded: %1").arg(why);
}
inline QString loadChanges()
{
    return QStringLiteral("Loading changes this key of the remote.");
}
inline QString changeFailed(const QString &why)
{
    // Begins with ": ", so it reads as a tail. Appended to "Power", it gives "Power: failed: "
    // followed by the reason.
    return QStringLiteral(": failed: ") + why;
}
inline QString keysNotChanged(qsizetype failed, qsizetype keys)
{
    // For example, 3 and 20 give "3 of 20 keys could not be changed; they are as they were."
    return QStringLiteral("%1 of %2 keys could not be changed; they are as they were.").arg(failed).arg(keys);
}
inline QString keysChanged(qsizetype keys)
{
    return QStringLiteral("%1 keys were changed.").arg(keys);
}

// A key's shell request
inline QString cannotChangeFolder(const QString &folder)
{
    // The folder is shown as given.
    return QStringLiteral("Cannot change the current folder to %1").arg(folder);
}

} // namespace keytutortext
