/*
 * Builds each text shown about keeping and sharing codes as an inline function that fills its
 * arguments into one fixed wording with QString::arg. Some are whole messages; others are
 * fragments, such as a noun phrase or a clause beginning "it", that read as a part of another
 * text. The functions hold no state and change nothing, so calling one has no effect beyond the
 * text it returns.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

// The texts of keeping and sharing codes, given by keytutor and irtool
// alike: why a backup or a file of codes is refused, why the remote's codes
// cannot be read or rendered, and how the planned and made changes read.
// Where in a file a fault lies, and the faults these files share with files
// of signals, are worded in signaltexts.
namespace sharingtexts {

// Reading a file whole
inline QString aBackup()
{
    // A noun phrase in lower case: tooLargeFor("a.bak", aBackup()) gives "a.bak: too large for a
    // backup".
    return QStringLiteral("a backup");
}
inline QString aFileOfCodes()
{
    return QStringLiteral("a file of codes");
}
inline QString tooLargeFor(const QString &path, const QString &what)
{
    // The two-argument arg fills %1 and %2 in one pass, so a path holding '%' is not filled in
    // again.
    return QStringLiteral("%1: too large for %2").arg(path, what);
}

// Backups
inline QString notMapField(const QString &word)
{
    return QStringLiteral("'%1' is not a memory map field").arg(word);
}
inline QString mapNeedsFields(std::size_t count)
{
    // mapNeedsFields(7) gives "the memory map needs its 7 fields".
    return QStringLiteral("the memory map needs its %1 fields").arg(count);
}
inline QString textAfterEnd()
{
    return QStringLiteral("text after \"end\"");
}
inline QString notABackup(const QString &firstLine)
{
    // The first line is quoted as read, so the user sees what the file actually begins with.
    return QStringLiteral("not a backup of an HLV-718 (it begins with \"%1\")").arg(firstLine);
}
inline QString backupVersionUnsupported(const QString &version, int supported)
{
    // The version is the text found in the file and the supported one a number: ("3", 2) gives
    // "backup format version 3 is not supported (version 2 is)".
    return QStringLiteral("backup format version %1 is not supported (version %2 is)").arg(version).arg(supported);
}
inline QString notFourHexDigits(const QString &item)
{
    // The item comes after "the", so it is a lower-case noun: notFourHexDigits("identity") gives
    // "the identity is not four hex digits".
    return QStringLiteral("the %1 is not four hex digits").arg(item);
}
inline QString keyCodeNotTwoHexDigits(const QString &code)
{
    return QStringLiteral("key code '%1' is not two hex digits").arg(code);
}
inline QString keyHasNoRecord(const QString &code)
{
    return QStringLiteral("key %1 has no record").arg(code);
}
inline QString keyAppearsTwice(const QString &code)
{
    return QStringLiteral("key %1 appears twice").arg(code);
}
inline QString beforeAnyKey(const QString &item)
{
    return QStringLiteral("\"%1\" before any key").arg(item);
}
inline QString notKeyRecord(const QString &record)
{
    return QStringLiteral("'%1' is not a learned key record").arg(record);
}
inline QString dataNotBlocks()
{
    // Only the wording of the limits is here; nothing in this function checks them.
    return QStringLiteral("the data is not whole 8-byte blocks of hex (at most 255)");
}
inline QString unknownItem(const QString &item)
{
    return QStringLiteral("unknown item \"%1\"").arg(item);
}
inline QString fileEmpty()
{
    return QStringLiteral("the file is empty");
}
inline QString headerMissing()
{
    return QStringLiteral("the model, firmware, identity or memory map is missing");
}
inline QString backupCutShort()
{
    return QStringLiteral("the file ends before \"end\": it was cut short");
}
inline QString keyDataMissing(const QString &code)
{
    // The reason goes in as %2, giving the same "key 1A: ..." shape that keyDataNeedless has.
    return QStringLiteral("key %1: %2").arg(code, QStringLiteral("its code's data is missing"));
}
inline QString keyDataNeedless(const QString &code)
{
    return QStringLiteral("key %1: %2").arg(code, QStringLiteral("data given for a code that needs none"));
}
inline QString remoteUnreadable()
{
    return QStringLiteral("the remote's memory could not be read");
}
inline QString otherModel(const QString &backupModel, const QString &remoteModel)
{
    // The backup's model comes first and the remote's second; swapping the arguments would swap
    // them in the text.
    return QStringLiteral("the backup was made for model %1, the remote is model %2").arg(backupModel, remoteModel);
}
inline QString otherMemoryMap(const QString &backupMap, const QString &remoteMap)
{
    return QStringLiteral("the backup was made for another memory map (%1), the remote has %2")
        .arg(backupMap, remoteMap);
}

// Automatic backups
inline QString noBackupFolder()
{
    return QStringLiteral("no folder for automatic backups");
}
inline QString userFolderUnmade()
{
    return QStringLiteral("the per-user folder cannot be made");
}
// Why a folder is not one to keep automatic backups in
inline QString folderNotMade(const QString &path, const QString &why)
{
    // The path comes first, then the reason the system gave.
    return QStringLiteral("%1: cannot be made: %2").arg(path, why);
}
inline QString folderIsLink(const QString &path)
{
    return QStringLiteral("%1: a symbolic link, not a folder of our own").arg(path);
}
inline QString notAFolder(const QString &path)
{
    return QStringLiteral("%1: not a folder").arg(path);
}
inline QString folderOfAnotherUser(const QString &path)
{
    return QStringLiteral("%1: owned by another user").arg(path);
}

// Files of codes: .ir files
inline QString irHeaderUnsupported(int line, const QString &key, const QString &value, const QString &supported)
{
    return QStringLiteral("line %1: %2 '%3' is not supported (\"%4\" is)").arg(line).arg(key, value, supported);
}
inline QString irFiletypeMissing(int line, const QString &filetype)
{
    // The line is filled in first, then the expected filetype goes into the quoted header.
    return QStringLiteral("line %1: no \"Filetype: %2\" header before the first signal").arg(line).arg(filetype);
}
// Files of codes: lircd.conf files
inline QString beginRemoteInRemote()
{
    return QStringLiteral("\"begin remote\" inside a remote");
}
inline QString endRemoteWithoutBegin()
{
    return QStringLiteral("\"end remote\" without its \"begin remote\"");
}
inline QString onlyRawCodes()
{
    return QStringLiteral("only remotes with raw_codes can be read, not codes of a protocol");
}
inline QString rawCodesOutsideRemote()
{
    return QStringLiteral("raw_codes outside a remote");
}
inline QString endRawCodesWithoutBegin()
{
    return QStringLiteral("\"end raw_codes\" without its begin");
}
inline QString nameIsOneWord()
{
    return QStringLiteral("a name is one word");
}
inline QString durationsBeforeName()
{
    return QStringLiteral("durations before the first name");
}
inline QString outsideRemote(const QString &text)
{
    return QStringLiteral("'%1' outside a remote").arg(text);
}
inline QString remoteCutShort()
{
    return QStringLiteral("the file ends inside a remote: it was cut short");
}
inline QString noRawCodes()
{
    return QStringLiteral("no raw codes");
}
// Files of codes: Pronto lists
inline QString expectedProntoLine(int line)
{
    // Only the line number varies; the expected layout is fixed in the wording.
    return QStringLiteral("line %1: expected a name, a tab and a Pronto code").arg(line);
}
inline QString noName()
{
    return QStringLiteral("no name");
}
inline QString noProntoCodes(int line)
{
    return QStringLiteral("line %1: no Pronto codes").arg(line);
}
inline QString notProntoWord(const QString &word)
{
    return QStringLiteral("'%1' is not a Pronto word of four hex digits").arg(word);
}
inline QString prontoTooShort()
{
    return QStringLiteral("a Pronto code needs at least four words");
}
inline QString prontoFormUnsupported(const QString &form)
{
    // The form is the Pronto word as text, so it is shown as the file wrote it.
    return QStringLiteral("Pronto form %1 is not supported: only learned codes (0000) can be read").arg(form);
}
inline QString prontoPairsMismatch(std::size_t pairs, std::size_t words)
{
    // (10, 18) gives "the Pronto code announces 10 pairs but holds 18 words after its head".
    return QStringLiteral("the Pronto code announces %1 pairs but holds %2 words after its head").arg(pairs).arg(words);
}

// The remote's learned keys
inline QString otherKeyPath(const QString &code)
{
    // learnedkeys::pathOf passes the code upper-cased, giving "KEY 5A" as the Path of a key the
    // keypad lacks.
    return QStringLiteral("KEY %1").arg(code);
}
inline QString keyTableUnreadable()
{
    return QStringLiteral("the key table of the remote could not be read");
}
inline QString recordUnreadable(const QString &code, const QString &path, const QString &record)
{
    // learnedkeys::read passes the whole fixed-width record slot as read from the table, so the
    // text shows every digit that failed to parse.
    return QStringLiteral("key %1 (%2) holds a record no code can be read from: %3").arg(code, path, record);
}
inline QString codeDataUnreadable(const QString &id, const QString &code, const QString &path)
{
    // Takes the code id first and then the key; keyNotRenderable takes only the key code and the
    // Path.
    return QStringLiteral("the data of code %1 of key %2 (%3) could not be read").arg(id, code, path);
}
inline QString keyNotRenderable(const QString &code, const QString &path)
{
    return QStringLiteral("the code of key %1 (%2) cannot be rendered").arg(code, path);
}
inline QString codeNotRenderable()
{
    return QStringLiteral("a code that cannot be rendered");
}
inline QString rawDurations(std::size_t count, int carrierHz)
{
    // learnedkeys::describe passes the count of durations, then the carrier: (68, 38000) gives
    // "raw, 68 durations at 38000 Hz".
    return QStringLiteral("raw, %1 durations at %2 Hz").arg(count).arg(carrierHz);
}
inline QString rawBytes(qsizetype bytes)
{
    return QStringLiteral("raw, %1 bytes").arg(bytes);
}

// Importing and restoring
inline QString signalNotStorable(int line, const QString &name)
{
    // The two literals join into one template; the line number fills %1 and the signal name %2.
    return QStringLiteral("line %1: %2: the signal cannot be stored in the remote "
                          "(too long, or no signal the conversion library can read)")
        .arg(line)
        .arg(name);
}
inline QString matchesNoKey(const QString &name)
{
    return QStringLiteral("%1: matches no key").arg(name);
}
inline QString couldBeAnyOf(const QString &name, const QStringList &keys)
{
    // couldBeAnyOf("MUTE", {"TV/MUTE", "AUD/MUTE"}) gives "MUTE: could be any of TV/MUTE,
    // AUD/MUTE".
    return QStringLiteral("%1: could be any of %2").arg(name, keys.join(QLatin1String(", ")));
}
inline QString keyTakenAlready(const QString &name, const QString &key, const QString &other)
{
    // The order is the signal's name, then the key, then what that key already takes.
    return QStringLiteral("%1: key %2 takes %3 already").arg(name, key, other);
}
inline QString remoteHasNoKey(const QString &code)
{
    return QStringLiteral("the remote has no key %1").arg(code);
}
inline QString noSignalNamed(const QString &name)
{
    return QStringLiteral("the file holds no signal named %1").arg(name);
}
inline QString severalSignalsNamed(const QString &name)
{
    return QStringLiteral("the file holds several signals named %1").arg(name);
}
inline QString backupKeyLacking(const QString &code)
{
    return QStringLiteral("the backup holds key %1, which the remote lacks").arg(code);
}
inline QString keyCleared(const QString &code, const QString &path)
{
    // The key code comes first, then its Path: "05 TV/MUTE: cleared".
    return QStringLiteral("%1 %2: cleared").arg(code, path);
}
inline QString keyWritten(const QString &code, const QString &path, const QString &source)
{
    // keyWritten("05", "TV/MUTE", "Power") gives "05 TV/MUTE <- Power".
    return QStringLiteral("%1 %2 <- %3").arg(code, path, source);
}

// Changes of many keys and their journals
inline QString journalNotWritten(const QString &why)
{
    // The journal refusals begin "nothing was changed:", so that the user knows the remote was
    // left as it was.
    return QStringLiteral("nothing was changed: the journal of the change could not be written: %1").arg(why);
}
inline QString journalWaiting(const QString &path)
{
    return QStringLiteral("nothing was changed: an unfinished change of this remote waits in %1; it is settled when "
                          "the remote is opened next")
        .arg(path);
}
inline QString journalBusy()
{
    return QStringLiteral("nothing was changed: another change of a remote of this identity is under way");
}
inline QString aJournal()
{
    return QStringLiteral("a change journal");
}
// A lower-case clause beginning "it" that reads as a reason given about a journal, as the
// fragments after it do.
inline QString journalNotRemoved()
{
    return QStringLiteral("it was settled but could not be removed");
}
inline QString keyNotGiven(const QString &code, const QString &path, const QString &why)
{
    return QStringLiteral("key %1 (%2): %3").arg(code, path, why);
}
inline QString noJournalFolder()
{
    return QStringLiteral("the per-user folder could not be made");
}
inline QString notAJournal(const QString &firstLine)
{
    return QStringLiteral("not a change journal (it begins with \"%1\")").arg(firstLine);
}
inline QString journalVersionUnsupported(const QString &version, int supported)
{
    return QStringLiteral("journal format version %1 is not supported (version %2 is)").arg(version).arg(supported);
}
inline QString journalPart(const QString &part, const QString &why)
{
    // Names the part of the journal at fault before the reason: ("keys", "...") gives "in its part
    // "keys": ...".
    return QStringLiteral("in its part \"%1\": %2").arg(part, why);
}
inline QString journalItemMissing(const QString &item)
{
    return QStringLiteral("it lacks its \"%1\"").arg(item);
}
inline QString journalOfOtherRemote()
{
    return QStringLiteral("it names another remote or memory map");
}
inline QString journalKeyOutside(const QString &code)
{
    // Given for a code held by the journal's kept keys but absent from the keys it changes.
    return QStringLiteral("it names key %1 among the keys it holds but not among those it changes").arg(code);
}
inline QString journalUnreadable(const QString &why)
{
    return QStringLiteral("it could not be read: %1").arg(why);
}
// What a program that opened the remote did with an unfinished change.
inline QString changeCompleted(qsizetype keys, const QString &started)
{
    // The count fills %1 and the start, a text as given, fills %2.
    return QStringLiteral("an unfinished change of %1 keys of this remote, begun %2, was found and completed: the keys "
                          "hold what it was to write")
        .arg(keys)
        .arg(started);
}
inline QString changeRolledBack(qsizetype keys, const QString &started, const QString &why)
{
    // arg(keys) fills %1, then the two-argument arg fills %2 and %3 with the start and the reason.
    return QStringLiteral("an unfinished change of %1 keys of this remote, begun %2, was found and rolled back, since "
                          "it could not be completed (%3): the keys hold what they held before it")
        .arg(keys)
        .arg(started, why);
}
inline QString changeLeft(const QString &path, const QString &why)
{
    // The journal's path comes first; the reason then fills %2, after "since".
    return QStringLiteral("an unfinished change of this remote's keys was found in %1 but not settled, since %2; the "
                          "file was left there, and no change of many keys is made while it is")
        .arg(path, why);
}
inline QString neitherWay(const QString &completing, const QString &rollingBack)
{
    // Joins both reasons into one clause that begins "it could"; it reads well after changeLeft's
    // "since".
    return QStringLiteral("it could neither be completed (%1) nor rolled back (%2)").arg(completing, rollingBack);
}

} // namespace sharingtexts
