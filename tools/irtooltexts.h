/*
 * Builds every text irtool shows as inline functions that return a QString, grouped by the command
 * that shows it. Fixed texts are plain literals. Texts that carry values fill their %N
 * placeholders with QString::arg, some in one multi-argument call and some in chained calls.
 * Several are fragments the caller joins to other text: changeDone and changeFailed start with ":
 * ", tooLongNote and twiceSummary with a space, and roundtripSummaryLine leaves its eleven
 * placeholders for the caller to fill. No function keeps state, so they can be called in any
 * order.
 */
#pragma once

#include <QString>

#include <cstddef>

// Every text irtool shows: what --help says, its messages, a round trip's
// notes on the signals that did not go through and its summary line.
namespace irtooltext {

// --help
inline QString programSummary()
{
    return QStringLiteral("The learning chain of keytutor on the command line: captures, pulse texts, "
                          "conversion through libirshape, and round trips of whole tables of signals "
                          "through a fresh virtual remote; signals recorded and sent through kernel infrared "
                          "devices.");
}
inline QString captureSummary()
{
    return QStringLiteral("Print the capture text the virtual remote delivers for the signal "
                          "(durations in microseconds, mark first).");
}
inline QString pulsesSummary()
{
    return QStringLiteral("Print the pulse text of the capture text on stdin (exit 1 when there is none).");
}
inline QString convertSummary()
{
    return QStringLiteral("Print the converted text \"id::A:B:::data\" of the pulse text on stdin: a whole one "
                          "as `irtool pulses` prints it, or its body alone (exit 1 when empty).");
}
inline QString roundtripSummary()
{
    return QStringLiteral("Learn every signal of a table into a fresh remote and emit it; a line per signal "
                          "that did not go through, by source file, then the totals.");
}
inline QString decodeSummary()
{
    // This text describes decode's stdout, so a change to the header or row format written through
    // decodetable must be matched here.
    return QStringLiteral("Learn every signal of a table (.tsv with id, frequency_hz and timings_us, or .ir) "
                          "into a fresh remote as roundtrip does, and print what the key holds: a header "
                          "\"id<TAB>what\", then ID<TAB>WHAT per signal, WHAT as `irtool remote keys` prints it "
                          "(nec:0x04:0x08, raw:N, or - when nothing was learned). An .ir signal's ID is its "
                          "name, or, where the name repeats, its number (from 1) among the signals read.");
}
inline QString seedOption()
{
    return QStringLiteral("Seed of the receiver's jitter.");
}
inline QString emittedOption()
{
    // The columns named here are the ones roundtrip writes for each emitted signal: id, carrier,
    // then the durations joined by spaces.
    return QStringLiteral("Write every emitted signal to OUT.tsv: id, carrier, durations.");
}
inline QString twiceOption()
{
    return QStringLiteral("Learn every stored code again on another key from a second capture with other "
                          "receiver jitter, and count the keys that name the code the first capture stored.");
}

// The command line
inline QString seedNotNumber()
{
    // Shown when toUInt refuses the --seed text, for example "-1", "ten" or a value wider than 32
    // bits.
    return QStringLiteral("--seed needs a whole number");
}
inline QString carrierAndDurationsNeeded()
{
    return QStringLiteral("a carrier and at least one duration are needed");
}
inline QString carrierOutOfRange(int maxHz)
{
    // With capture's limit of 500000 this reads "the carrier is not a number of hertz from 0 to
    // 500000".
    return QStringLiteral("the carrier is not a number of hertz from 0 to %1").arg(maxHz);
}
inline QString durationOutOfRange(const QString &duration, int maxUs)
{
    // One multi-argument arg call fills %1 and %2 in a single pass, so a typed duration that
    // itself contains "%2" is shown as typed. For example ("-5", 1000000) gives "duration '-5' is
    // not a number of microseconds from 1 to 1000000".
    return QStringLiteral("duration '%1' is not a number of microseconds from 1 to %2")
        .arg(duration, QString::number(maxUs));
}
inline QString unexpectedArgument(const QString &argument)
{
    return QStringLiteral("unexpected argument '%1'").arg(argument);
}
inline QString oneTableNeeded()
{
    return QStringLiteral("one table of signals is needed");
}
inline QString noConversionLibrary()
{
    // Used whenever a converter reports an empty lastLibrary after a conversion attempt. The
    // callers exit 2 with this text, where an empty conversion alone exits 1.
    return QStringLiteral("the conversion library was not found");
}
inline QString fileError(const QString &path, const QString &error)
{
    // Joins a path and the reason given for it with a colon. Roundtrip uses it both when the probe
    // file in the output folder cannot be opened and when the final durable write fails.
    return QStringLiteral("%1: %2").arg(path, error);
}

// Reading a table of signals
inline QString tableHeaderColumns(const QString &path)
{
    return QStringLiteral("%1: the header needs the columns id, frequency_hz and timings_us").arg(path);
}
inline QString tableLineError(const QString &path, int line, const QString &why)
{
    // A location in the form path:line: why. For example ("a.tsv", 7, "no durations") gives
    // "a.tsv:7: no durations". The multi-argument call keeps a "%" in the path from being
    // substituted again.
    return QStringLiteral("%1:%2: %3").arg(path, QString::number(line), why);
}
inline QString tableColumnCount(qsizetype columns, qsizetype headerColumns)
{
    // In the chained arg calls the row's count fills %1 and the header's count fills %2, so (3, 4)
    // gives "3 columns, the header has 4".
    return QStringLiteral("%1 columns, the header has %2").arg(columns).arg(headerColumns);
}
inline QString tableFrequency(const QString &frequency)
{
    return QStringLiteral("frequency '%1' is not a number of hertz").arg(frequency);
}
inline QString tableDuration(const QString &duration)
{
    return QStringLiteral("duration '%1' is not a number of microseconds").arg(duration);
}
inline QString tableNoDurations()
{
    return QStringLiteral("no durations");
}
// A signal of an .ir file that was left out: "line N: NAME: why".
inline QString skippedSignal(const QString &skipped)
{
    // Decode prints this on stderr after the program name and ": ". The argument already holds the
    // line, the name and the reason.
    return QStringLiteral("left out: %1").arg(skipped);
}

// A round trip's notes on a signal that did not go through
inline QString durationCountMismatch(std::size_t emitted, std::size_t captured)
{
    // For example (68, 67) gives "68 durations emitted, 67 captured".
    return QStringLiteral("%1 durations emitted, %2 captured").arg(emitted).arg(captured);
}
inline QString durationMismatch(std::size_t index, int emittedUs, int capturedUs)
{
    // For example (3, 560, 1690) gives "duration 3 emitted as 560 us, captured 1690 us".
    return QStringLiteral("duration %1 emitted as %2 us, captured %3 us").arg(index).arg(emittedUs).arg(capturedUs);
}
inline QString memoryUnreadable(const QString &why)
{
    return QStringLiteral("the remote's memory could not be read: %1").arg(why);
}
inline QString signalNotTaken()
{
    return QStringLiteral("the remote took no signal");
}
inline QString noCapture()
{
    return QStringLiteral("the remote delivered no capture");
}
inline QString tooLongNote()
{
    // The leading space and the parentheses let this note be appended directly to another note,
    // with no separator needed.
    return QStringLiteral(" (too long for the capture buffer)");
}
inline QString noPulseText()
{
    return QStringLiteral("no pulse text");
}
inline QString notConverted()
{
    return QStringLiteral("not converted");
}
inline QString notStored(const QString &why, const QString &converted)
{
    // The reason comes first and the converted text follows in parentheses: ("full", "T") gives
    // "not stored: full (T)".
    return QStringLiteral("not stored: %1 (%2)").arg(why, converted);
}
inline QString notEmitted(const QString &why)
{
    return QStringLiteral("not emitted: %1").arg(why);
}
inline QString labelDisagrees(const QString &heard, const QString &label, const QString &value)
{
    // All three values are filled in one pass. ("X", "L", "V") gives "the learned key reads as X,
    // labelled L V".
    return QStringLiteral("the learned key reads as %1, labelled %2 %3").arg(heard, label, value);
}
inline QString noProtocolHeard()
{
    return QStringLiteral("no protocol");
}
inline QString noProtocol()
{
    return QStringLiteral("the learned code names no protocol");
}
inline QString nothingToCompare()
{
    return QStringLiteral("nothing to compare");
}
inline QString firstPress(const QString &mismatch)
{
    return QStringLiteral("first press: %1").arg(mismatch);
}
inline QString unknownFrame(std::size_t frame, std::size_t durations, std::size_t at)
{
    // For example (2, 67, 68) gives "frame 2 (67 durations from duration 68) is no frame of the
    // code".
    return QStringLiteral("frame %1 (%2 durations from duration %3) is no frame of the code")
        .arg(frame)
        .arg(durations)
        .arg(at);
}
inline QString noMatch(const QString &mismatch)
{
    return QStringLiteral("no match: %1").arg(mismatch);
}

// A signal that did not go through, before the summary line; those of a
// table that names their sources come under a line per source file.
inline QString failureLine(const QString &id, const QString &failure)
{
    // Roundtrip prints one such line per failing row. ("k1", "no pulse text") gives "FAIL k1: no
    // pulse text".
    return QStringLiteral("FAIL %1: %2").arg(id, failure);
}
inline QString failuresOfFile(const QString &file, qsizetype failures)
{
    // Heads each source file's block in roundtrip. The count is the number of FAIL lines printed
    // under it, as in "source a.ir: 2 failed".
    return QStringLiteral("source %1: %2 failed").arg(file).arg(failures);
}

// The summary line of a round trip; its arguments follow in this order.
inline QString roundtripSummaryLine()
{
    // The caller fills the eleven placeholders in the order shown, total first and
    // bytes-per-duration last. The "%" after %10 stays a literal percent sign, because arg only
    // replaces a % that is followed by digits.
    return QStringLiteral("roundtrip: total %1 learned %2 recognised %3 stored %4 matched %5 labelled %6 agree %7 "
                          "bytes %8 fit %9 fit-learned %10% bytes-per-duration %11");
}
// Its end with second captures.
inline QString twiceSummary(int twice, int same, double sharePercent)
{
    // Starts with a space so it can be appended to the summary line. The share is printed
    // fixed-point with two decimals: (8, 6, 75.0) gives " twice 8 same-twice 6 same-twice-share
    // 75.00%".
    return QStringLiteral(" twice %1 same-twice %2 same-twice-share %3%")
        .arg(twice)
        .arg(same)
        .arg(sharePercent, 0, 'f', 2);
}

// irtool remote: --help
inline QString remoteSummary()
{
    return QStringLiteral("The remote on $HLV718_SOCKET: its keys, backups, and codes to and from .ir, "
                          "lircd.conf and Pronto files. Writing commands are refused while keytutor "
                          "holds the remote; exit 1 when anything failed.");
}
inline QString keysSummary()
{
    return QStringLiteral("One line per key: KEYCODE, PATH, STATE and WHAT (nec:0x04:0x08, raw:N or -).");
}
inline QString backupSummary()
{
    return QStringLiteral("Write the learned keys into a backup file (.hlv718).");
}
inline QString restoreSummary()
{
    return QStringLiteral("Make the learned keys those of a backup (only the keys named, with --keys); a backup of "
                          "another model or memory map is refused.");
}
inline QString exportSummary()
{
    return QStringLiteral("Write the learned keys' signals, named after the keys.");
}
inline QString importSummary()
{
    return QStringLiteral("Learn signals of an .ir, lircd.conf or Pronto file into keys; with --all each goes to "
                          "the key its name matches.");
}
inline QString keysOption()
{
    return QStringLiteral("Only these keys (key codes).");
}
inline QString formatOption()
{
    return QStringLiteral("ir, lirc or pronto; by the file's suffix when not given "
                          "(.conf lirc, .txt pronto, else ir).");
}
inline QString signalOption()
{
    return QStringLiteral("The signal's name in the file.");
}
inline QString keyOption()
{
    return QStringLiteral("The key's code.");
}
inline QString allOption()
{
    return QStringLiteral("Every signal into the key its name matches.");
}
inline QString noBackupOption()
{
    return QStringLiteral("Change the remote even when no automatic backup of it can be kept first.");
}

// irtool remote: an automatic backup before a change
inline QString noBackupKept(const QString &why)
{
    // Refuses the change. goingOnWithoutBackup below is its counterpart when --no-backup is set:
    // the remote command prints that one on stderr and goes ahead with the change.
    return QStringLiteral("no automatic backup could be kept before the change: %1; nothing was changed "
                          "(--no-backup changes the remote without one)")
        .arg(why);
}
inline QString goingOnWithoutBackup(const QString &why)
{
    return QStringLiteral("no automatic backup could be kept before the change: %1; going on without one "
                          "(--no-backup)")
        .arg(why);
}

// irtool remote: its messages
// `holder`: "keytutor, process 4242", empty when the holder left no record.
inline QString remoteHeld(const QString &socket, const QString &holder)
{
    // An empty holder drops the parenthesis entirely. ("S", "") gives "another program is using
    // the remote on S; ...", and a holder H gives "another program (H) is using the remote on S;
    // ...".
    return QStringLiteral("another program%1 is using the remote on %2; close it first, "
                          "then run this command again")
        .arg(holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder), socket);
}
inline QString unsettledChange(const QString &socket, const QString &holder)
{
    // Here %1 is the socket and %2 the holder fragment, the reverse of remoteHeld. The arguments
    // are passed in the matching order, so the text still reads the same way.
    return QStringLiteral("a change of many keys of the remote on %1 was cut short and is not settled yet, and "
                          "another program%2 is using the remote, so its keys may be a mix; close it first, then "
                          "run this command again")
        .arg(socket, holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder));
}
inline QString remoteBeingChanged(const QString &socket, const QString &holder, int seconds)
{
    // The multi-argument call fills the socket and the holder first, then a chained arg fills %3.
    // Readers wait 10000 ms and pass 10 here.
    return QStringLiteral("the remote on %1 is being changed by another program%2, which did not finish within %3 "
                          "seconds; run this command again once it has")
        .arg(socket, holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder))
        .arg(seconds);
}
inline QString noRemote(const QString &why)
{
    return QStringLiteral("no remote: %1").arg(why);
}
// `why`: what the system said, "Connection refused" for a socket left behind.
inline QString noRemoteAnswers(const QString &socket, const QString &why)
{
    // The reason sits in parentheses after the socket. For ENOENT and ECONNREFUSED the remote
    // command passes strerror's text, and otherwise the device library's own reason.
    return QStringLiteral("no remote answers on %1 (%2)").arg(socket, why);
}
inline QString remoteUnplugged(const QString &socket)
{
    return QStringLiteral("the remote on %1 is unplugged; plug it in, then run this command again").arg(socket);
}
inline QString remoteNotAllowed(const QString &socket, const QString &why)
{
    return QStringLiteral("this user may not use the remote on %1 (%2)").arg(socket, why);
}
inline QString noDescriptorLeft(const QString &why)
{
    return QStringLiteral("no file descriptor is left for the remote (%1); close other programs, or raise the "
                          "limit (ulimit -n), then run this command again")
        .arg(why);
}
// These three names fill the STATE column of remote keys. An entry whose state cannot be read is
// shown as empty.
inline QString stateLearned()
{
    return QStringLiteral("learned");
}
inline QString stateAssigned()
{
    return QStringLiteral("assigned");
}
inline QString stateEmpty()
{
    return QStringLiteral("empty");
}
inline QString noSuchKey(const QString &key)
{
    return QStringLiteral("the remote has no key %1").arg(key);
}
inline QString keysNeedCodes()
{
    return QStringLiteral("--keys needs key codes, for example --keys 05,06");
}
inline QString changeDone()
{
    // This text and changeFailed begin with ": " because report appends them to the description of
    // a change, giving "<change>: done" or "<change>: FAILED: why".
    return QStringLiteral(": done");
}
inline QString changeFailed(const QString &why)
{
    return QStringLiteral(": FAILED: ") + why;
}
inline QString backupWritten(qsizetype keys, const QString &path)
{
    return QStringLiteral("backup: %1 learned keys written to %2").arg(keys).arg(path);
}
inline QString allDone(bool ok)
{
    // Shared by restored and imported, so both summaries end the same way.
    return ok ? QStringLiteral("all done") : QStringLiteral("some failed");
}
inline QString restored(qsizetype keys, bool ok)
{
    // For example (3, true) gives "restore: 3 keys to change, all done".
    return QStringLiteral("restore: %1 keys to change, %2").arg(keys).arg(allDone(ok));
}
inline QString formatNames()
{
    return QStringLiteral("--format is ir, lirc or pronto");
}
inline QString keyHoldsNoLearnedCode(const QString &key)
{
    return QStringLiteral("key %1 holds no learned code").arg(key);
}
inline QString nothingToExport()
{
    return QStringLiteral("the remote holds no learned code to export");
}
inline QString exported(qsizetype keys, const QString &path, const QString &format)
{
    return QStringLiteral("export: %1 keys written to %2 (%3)").arg(keys).arg(path, format);
}
inline QString importChoice()
{
    return QStringLiteral("import takes --all, or --signal NAME with --key KEYCODE");
}
inline QString notImported(const QString &name)
{
    return QStringLiteral("not imported: %1").arg(name);
}
inline QString imported(qsizetype keys, bool ok, qsizetype unmatched)
{
    // For example (2, false, 1) gives "import: 2 keys to change, some failed, 1 names matched no
    // key".
    return QStringLiteral("import: %1 keys to change, %2, %3 names matched no key")
        .arg(keys)
        .arg(allDone(ok))
        .arg(unmatched);
}
inline QString oneFileNeeded()
{
    return QStringLiteral("one file is needed");
}
// A key whose code could not be read or rendered; the others went on.
inline QString leftOut(const QString &why)
{
    return QStringLiteral("left out: %1").arg(why);
}

// irtool record and irtool send: kernel infrared devices
inline QString recordSummary()
{
    return QStringLiteral("Record presses of a remote in front of a kernel infrared receiver (/dev/lircN) into an "
                          ".ir file as raw signals, with the carrier the receiver measured or --ir-carrier. Each "
                          "press is named NAME, or NAME_1, NAME_2, ... when there are more.");
}
inline QString sendSummary()
{
    return QStringLiteral("Send the signal NAME of an .ir file through a kernel infrared transmitter (/dev/lircN).");
}
inline QString irDeviceOption()
{
    return QStringLiteral("The kernel infrared device.");
}
inline QString countOption()
{
    return QStringLiteral("How many presses to record.");
}
inline QString nameOption()
{
    return QStringLiteral("The name of the recorded signals.");
}
inline QString outputOption()
{
    return QStringLiteral("The .ir file to write.");
}
inline QString irCarrierOption()
{
    return QStringLiteral("The carrier of presses the receiver does not measure, in Hz.");
}
inline QString sendSignalOption()
{
    return QStringLiteral("The name of the signal to send.");
}
inline QString optionNeeded(const QString &option)
{
    return QStringLiteral("%1 is needed").arg(option);
}
inline QString countOutOfRange(const QString &given, int max)
{
    return QStringLiteral("count '%1' is not a number from 1 to %2").arg(given).arg(max);
}
inline QString irCarrierOutOfRange(const QString &given, int low, int high)
{
    return QStringLiteral("carrier '%1' is not a frequency in Hz from %2 to %3").arg(given).arg(low).arg(high);
}
inline QString oneIrFileNeeded()
{
    return QStringLiteral("one .ir file is needed");
}
inline QString pressWanted(const QString &path, int count)
{
    // A count of 1 gives the singular prompt without a number. ("/dev/lirc0", 3) gives "press keys
    // of a remote in front of /dev/lirc0: 3 presses to record".
    return count == 1
        ? QStringLiteral("press a key of a remote in front of %1").arg(path)
        : QStringLiteral("press keys of a remote in front of %1: %2 presses to record").arg(path).arg(count);
}
inline QString pressRecorded(const QString &name, const QString &what, int carrierHz, bool measured,
                             std::size_t durations)
{
    // A measured carrier adds " (measured)" after the Hz, and an unmeasured one adds nothing.
    // ("power", "raw", 38000, true, 67) gives "power: raw; 38000 Hz (measured), 67 durations".
    return QStringLiteral("%1: %2; %3 Hz%4, %5 durations")
        .arg(name, what)
        .arg(carrierHz)
        .arg(measured ? QStringLiteral(" (measured)") : QString())
        .arg(durations);
}
inline QString rawPress()
{
    return QStringLiteral("raw");
}
inline QString pressLost()
{
    return QStringLiteral("the receiver lost data: the press was dropped; press the key again");
}
inline QString recordWritten(qsizetype presses, const QString &path)
{
    return QStringLiteral("%1 presses written to %2").arg(presses).arg(path);
}
inline QString noSuchSignal(const QString &file, const QString &name, const QString &names)
{
    // The caller passes the names already joined, so the message lists what the file offers in
    // place of the missing name.
    return QStringLiteral("%1: no signal named '%2'; its signals: %3").arg(file, name, names);
}
inline QString signalSent(const QString &name, const QString &path, qsizetype values, qsizetype writes, int carrierHz)
{
    // For example ("power", "/dev/lirc0", 67, 1, 38000) gives "sent power through /dev/lirc0: 67
    // values in 1 writes, carrier 38000 Hz".
    return QStringLiteral("sent %1 through %2: %3 values in %4 writes, carrier %5 Hz")
        .arg(name, path)
        .arg(values)
        .arg(writes)
        .arg(carrierHz);
}

} // namespace irtooltext
