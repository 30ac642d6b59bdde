/*
 * Plain inline functions, each of which builds one text afresh when called; nothing is stored or
 * shared between them. Those with parameters fill QString::arg placeholders, and the device-link
 * reasons are built as QByteArray so that they go onto the wire as bytes. Grouped by where the
 * text appears: help, command lines, control answers and refusals, socket, image, link, keys,
 * front panel and infrared devices.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Every text urc-sim shows: what --help says, the messages of the program
// and of urc-sim ctl, the answers of the control commands, the reasons an
// image, a socket or a request of the device link is refused, and the front
// panel's labels.
namespace urcsimtext {

// --help
inline QString programSummary()
{
    return QStringLiteral("The virtual HLV-718 remote, serving the device link. With a display it shows its "
                          "front panel; closing that ends it. A running one takes commands through urc-sim ctl.");
}
inline QString headlessOption()
{
    return QStringLiteral("Run without a window.");
}
inline QString socketOption()
{
    // The environment variables are only named in the text; nothing here looks them up.
    return QStringLiteral("The device link socket (default $HLV718_SOCKET, else hlv718.sock in $XDG_RUNTIME_DIR).");
}
inline QString memoryOption()
{
    return QStringLiteral("The memory image file (default memory.img in the per-user folder).");
}
inline QString readOnlyOption()
{
    return QStringLiteral("Keep nothing: read the memory image, refuse every write.");
}
inline QString seedOption()
{
    return QStringLiteral("Seed of the receiver's jitter.");
}
inline QString ctlSummary()
{
    // The exit statuses 1, 2 and 64 appear here only as words; if the codes change, this text has
    // to change with them.
    return QStringLiteral("Send a command to the running remote and print its answer. Exit status 1 when the "
                          "remote refuses, 2 when no remote answers, 64 for a bad command line.");
}
inline QString ctlSocketOption()
{
    return QStringLiteral("The running remote's socket (default $HLV718_SOCKET, else hlv718.sock in "
                          "$XDG_RUNTIME_DIR).");
}
inline QString plugSummary()
{
    return QStringLiteral("The USB switch on: keytutor sees the remote come.");
}
inline QString unplugSummary()
{
    return QStringLiteral("The USB switch off: keytutor sees the remote go.");
}
inline QString swapSummary()
{
    return QStringLiteral("Plug in another HLV-718 (another identity and memory) instead; with back, the desk "
                          "one again.");
}
inline QString resetSummary()
{
    return QStringLiteral("The plugged-in remote's memory back to its factory state.");
}
inline QString sendSummary()
{
    // MS and PROTO are the upper-case words of the send command's usage, referred to by name.
    return QStringLiteral("An infrared signal in front of the remote, taken only while it waits for one: "
                          "durations in microseconds, mark first, or a key of another remote held for MS "
                          "milliseconds, for example nec:0x04:0x08. A protocol of one field or of three or "
                          "more takes one number per field in the order of its definition, for example "
                          "nec2:0x04:0xFB:0x08; send with an unknown PROTO lists every protocol's fields.");
}
inline QString emitSummary()
{
    return QStringLiteral("The signal the remote sends for one of its keys, as FREQ_HZ D1 D2 ... (microseconds, "
                          "mark first), for example emit 05. With an infrared transmitter it goes out through it too.");
}
inline QString dumpSummary()
{
    return QStringLiteral("The memory map, every key record (key INDEX KEYCODE STATE FLAGS CODEID), the code "
                          "directory and the used blocks.");
}
inline QString readSummary()
{
    return QStringLiteral("COUNT bytes of memory from the address ADDR, in hex.");
}

// The command lines of urc-sim and urc-sim ctl
inline QString seedNotNumber()
{
    return QStringLiteral("--seed needs a whole number");
}
inline QString noUserFolder()
{
    return QStringLiteral("no per-user folder for the memory image; give --memory FILE");
}
inline QString unknownCommand(const QString &word)
{
    // The word is inserted between single quotes as given: frob gives "unknown command 'frob'".
    return QStringLiteral("unknown command '%1'").arg(word);
}
inline QString noCommandGiven()
{
    return QStringLiteral("no command given");
}
inline QString unsendableWord(const QString &word)
{
    // Quoted in the same way as unknownCommand.
    return QStringLiteral("'%1' cannot be sent: words hold no spaces or control characters").arg(word);
}
inline QString noRemoteAnswers(const QString &path)
{
    return QStringLiteral("no remote answers on %1").arg(path);
}
inline QString programPrefix()
{
    return QStringLiteral("urc-sim: ");
}
inline QString ctlPrefix()
{
    return QStringLiteral("urc-sim ctl: ");
}
inline QString listening(const QString &path)
{
    return QStringLiteral("urc-sim listening on %1").arg(path);
}

// What the control commands answer when they succeed
inline QString pluggedIn()
{
    return QStringLiteral("plugged in");
}
inline QString unplugged()
{
    return QStringLiteral("unplugged");
}
inline QString otherPluggedIn()
{
    return QStringLiteral("the other HLV-718 is plugged in");
}
inline QString deskPluggedInAgain()
{
    return QStringLiteral("the desk HLV-718 is plugged in again");
}
inline QString memoryReset()
{
    return QStringLiteral("memory reset to the factory state");
}
inline QString signalReceived()
{
    return QStringLiteral("signal received");
}

// Why a control command refuses
inline QString takesNoArguments(const QString &command)
{
    // command fills the sentence's subject: "plug" gives "plug takes no arguments".
    return QStringLiteral("%1 takes no arguments").arg(command);
}
inline QString usage(const QString &usage)
{
    // The parameter shadows the function's name, so usage in the body is the string passed in.
    return QStringLiteral("usage: %1").arg(usage);
}
inline QString unknownControlCommand(const QString &name, const QStringList &usages)
{
    // Both arguments are filled in one multi-argument call; usages are joined with ", ", so name x
    // and {plug, unplug} give "unknown command 'x'; commands: plug, unplug".
    return QStringLiteral("unknown command '%1'; commands: %2").arg(name, usages.join(QStringLiteral(", ")));
}
inline QString remoteUnplugged()
{
    return QStringLiteral("the remote is unplugged; the signal was ignored");
}
inline QString notWaiting()
{
    return QStringLiteral("the remote is not waiting for a signal; it was ignored");
}
inline QString addressNotHex(const QString &address)
{
    return QStringLiteral("address '%1' is not four hex digits").arg(address);
}
inline QString countOutOfRange(const QString &count)
{
    return QStringLiteral("count '%1' is not a number of bytes from 1 to the end of memory").arg(count);
}
inline QString keyCodeNotHex(const QString &code)
{
    return QStringLiteral("key code '%1' is not two hex digits").arg(code);
}

// The device link socket
inline QString notASocket(const QString &path)
{
    return QStringLiteral("%1 exists and is not a socket").arg(path);
}
inline QString alreadyListening(const QString &path)
{
    return QStringLiteral("another remote already listens on %1").arg(path);
}
inline QString socketPathTooLong(const QString &path, int longest, qsizetype length)
{
    // Chained arg calls fill the lowest remaining placeholder each time: path takes %1, longest %2
    // and length %3, in that order.
    return QStringLiteral("cannot listen on %1: a socket's path holds at most %2 bytes, and this one has %3; choose a "
                          "shorter one")
        .arg(path)
        .arg(longest)
        .arg(length);
}
inline QString cannotListen(const QString &path, const QString &why)
{
    // A multi-argument arg fills both placeholders in one pass, so a % sequence inside path is not
    // taken for a placeholder.
    return QStringLiteral("cannot listen on %1: %2").arg(path, why);
}

// The memory image
inline QString imageFileError(const QString &path, const QString &why)
{
    return QStringLiteral("%1: %2").arg(path, why);
}
inline QString notAnImage(const QString &why)
{
    return QStringLiteral("not a memory image of the remote (%1)").arg(why);
}
inline QString imageUnkept(const QString &why)
{
    // why comes first, and the hint about --read-only is appended in every case.
    return QStringLiteral("the memory image cannot be kept: %1 (--read-only runs without keeping it)").arg(why);
}
inline QString cannotOpenLock(const QString &image, const QString &lock, const QString &why)
{
    return QStringLiteral("cannot lock the memory image %1: %2: %3").arg(image, lock, why);
}
inline QString notALockFile()
{
    return QStringLiteral("it is a link or not a plain file, so not a lock file of ours; remove it");
}
inline QString imageInUse(const QString &image, const QString &holder)
{
    // An empty holder adds nothing; any other is appended in parentheses, as lockOwner words it:
    // "… another running remote (process 4242, which already listens on …)".
    return QStringLiteral("the memory image %1 is in use by another running remote%2")
        .arg(image, holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder));
}
inline QString cannotLock(const QString &image, const QString &why)
{
    return QStringLiteral("cannot lock the memory image %1: %2").arg(image, why);
}
// What the lock file says of the remote that holds it.
inline QString lockOwner(qint64 pid, const QString &socketPath)
{
    return QStringLiteral("process %1, which already listens on %2").arg(pid).arg(socketPath);
}
inline QString imageHasOtherNames(quint64 names)
{
    // The count is inserted whatever its value: 2 gives "the file has 2 names (hard links)".
    return QStringLiteral("the file has %1 names (hard links), and a save would leave all but one with the old "
                          "memory; give it one name, or link to it symbolically")
        .arg(names);
}
inline QString cannotCreateFolder()
{
    return QStringLiteral("cannot create the folder");
}
inline QString imageSize(qsizetype size, int expected)
{
    // size 1000 and expected 65536 give "the image holds 1000 bytes, not 65536".
    return QStringLiteral("the image holds %1 bytes, not %2").arg(size).arg(expected);
}
inline QString descriptorPastMemory(quint32 address)
{
    // Field width 4, base 16 and '0' fill give four lower-case hex digits: 1000 stays "1000" and
    // FF becomes "00ff".
    return QStringLiteral("the map descriptor at %1 runs past the memory").arg(address, 4, 16, QLatin1Char('0'));
}
inline QString recordCountMismatch(int records, int codes)
{
    // The two counts that readRemoteMap compared, record count first.
    return QStringLiteral("the map descriptor names %1 key records for %2 key codes").arg(records).arg(codes);
}
inline QString keyCodeListPastMemory()
{
    return QStringLiteral("the key code list runs past the memory");
}
inline QString keyTablePastMemory()
{
    return QStringLiteral("the key table runs past the memory");
}
inline QString knownCodesPastMemory()
{
    return QStringLiteral("the known code list runs past the memory");
}
inline QString knownCodeCount(int entries)
{
    // entries is the count word as read, so it can be any 16-bit value.
    return QStringLiteral("the known code list holds %1 entries").arg(entries);
}
inline QString allocationAreaMisfit()
{
    return QStringLiteral("the allocation area does not fit");
}
inline QString customAreaPastMemory()
{
    return QStringLiteral("the custom code area runs past the memory");
}

// Why the remote refuses an operation of the device link (one ASCII line
// after NO on the wire)
inline QByteArray linkUnplugged()
{
    return QByteArrayLiteral("the remote is unplugged");
}
inline QByteArray bufferTooSmall(int bufferSize, qsizetype needed)
{
    // Built by concatenating QByteArray pieces: 64 and 992 give "a buffer of 64 bytes cannot hold
    // the reply of 992 bytes".
    return "a buffer of " + QByteArray::number(bufferSize) + " bytes cannot hold the reply of "
        + QByteArray::number(needed) + " bytes";
}
inline QByteArray addressNotTwoBytes()
{
    return QByteArrayLiteral("the address is not two bytes of two hex digits each");
}
inline QByteArray modeNot08()
{
    return QByteArrayLiteral("the mode is not 08");
}
inline QByteArray blockCountNotPositive()
{
    return QByteArrayLiteral("the block count is not positive");
}
inline QByteArray blocksPastMemory()
{
    return QByteArrayLiteral("the blocks run past the end of memory");
}
inline QByteArray selectorNotHex()
{
    return QByteArrayLiteral("the memory selector is not two hex digits");
}
inline QByteArray dataNotHex()
{
    return QByteArrayLiteral("the data is not hex bytes");
}
inline QByteArray dataPastMemory()
{
    return QByteArrayLiteral("the data runs past the end of memory");
}
inline QByteArray otherSelector()
{
    return QByteArrayLiteral("the memory selector is not the one of this remote");
}
inline QByteArray memoryReadOnly()
{
    return QByteArrayLiteral("the remote's memory is read-only (urc-sim --read-only)");
}
inline QByteArray imageNotSaved(const QString &why)
{
    // why is converted to UTF-8 and appended after the fixed prefix.
    return "the memory image cannot be saved: " + why.toUtf8();
}
inline QByteArray nothingCaptured()
{
    return QByteArrayLiteral("no signal has been captured yet");
}
inline QByteArray requestTooLong()
{
    return QByteArrayLiteral("request longer than a request may be");
}
inline QByteArray requestNotWords()
{
    return QByteArrayLiteral("malformed request: words are visible ASCII separated by single spaces");
}
inline QByteArray unknownOperation()
{
    return QByteArrayLiteral("malformed request: unknown operation");
}
inline QByteArray wrongWordCount(const QByteArray &operation)
{
    // The operation's bytes are appended unchanged after "for ".
    return QByteArrayLiteral("malformed request: wrong number of words for ") + operation;
}
inline QByteArray bufferSizeNotDecimal()
{
    return QByteArrayLiteral("malformed request: the buffer size is not a decimal number");
}
inline QByteArray blockCountNotDecimal()
{
    return QByteArrayLiteral("malformed request: the block count is not a decimal number");
}

// Why a key sends nothing
inline QString noKeyRecord(int index)
{
    // index is shown in decimal, including a negative one, as renderRecord passes it for an index
    // outside the key table.
    return QStringLiteral("no key record %1").arg(index);
}
inline QString noSuchKey(const QString &keyCode)
{
    // keyCode arrives already formatted; renderKey passes two upper-case hex digits, so code 85
    // gives "the remote has no key 85".
    return QStringLiteral("the remote has no key %1").arg(keyCode);
}

// The front panel
inline QString panelTitle()
{
    return QStringLiteral("urc-sim: HLV-718 front panel");
}
inline QString usbToolTip()
{
    return QStringLiteral("Plug the remote into USB or pull it out");
}
inline QString swapToolTip()
{
    return QStringLiteral("Plug in another HLV-718 (another identity and memory) instead");
}
inline QString remoteInFront()
{
    return QStringLiteral("Remote in front of it:");
}
inline QString loadButton()
{
    // The ellipsis is a single character, not three dots, like the other texts here that end in
    // one.
    return QStringLiteral("Load signals from a file…");
}
inline QString loadToolTip()
{
    return QStringLiteral(".ir signal files (raw and parsed) or a list of durations in µs");
}
inline QString noSignalYet()
{
    return QStringLiteral("No signal sent yet");
}
inline QString holdHint()
{
    return QStringLiteral("Hold a key to send its signal.");
}
inline QString loadTitle()
{
    return QStringLiteral("Load signals");
}
inline QString loadFilter()
{
    // A file dialog filter: entries separated by ";;", each a label followed by its patterns in
    // parentheses.
    return QStringLiteral("Signal files (*.ir *.txt);;All files (*)");
}
// The progress window of a long load of a file of signals
inline QString readingSignals(const QString &fileName)
{
    return QStringLiteral("Reading the signals of %1…").arg(fileName);
}
inline QString cancelReading()
{
    return QStringLiteral("Cancel");
}
inline QString andMore(qsizetype count)
{
    // count is how many items are not listed.
    return QStringLiteral("… and %1 more").arg(count);
}
inline QString signalsLeftOut(qsizetype count, const QString &list)
{
    // The count goes through QString::number so that both values fill in one multi-argument pass;
    // the list follows on its own line.
    return QStringLiteral("%1 signals of the file were left out:\n%2").arg(QString::number(count), list);
}
inline QString holding(const QString &key)
{
    return QStringLiteral("Holding %1…").arg(key);
}
inline QString lastSignal(const QString &source, const QString &key, const QString &summary)
{
    return QStringLiteral("%1, %2: %3").arg(source, key, summary);
}
inline QString usbState(bool plugged)
{
    // The flag chooses between two whole sentences, with nothing inserted.
    return plugged ? QStringLiteral("USB: plugged in") : QStringLiteral("USB: unplugged");
}
inline QString swapState(bool swapped)
{
    return swapped ? QStringLiteral("Another remote is plugged in") : QStringLiteral("The desk remote is plugged in");
}
inline QString lightState(bool waiting)
{
    return waiting ? QStringLiteral("Waiting for a signal") : QStringLiteral("Not waiting for a signal");
}
inline QString rawKeyToolTip(qsizetype durations)
{
    return QStringLiteral("raw signal, %1 durations").arg(durations);
}
inline QString protocolKeyToolTip(const QString &signal)
{
    return QStringLiteral("send %1").arg(signal);
}
inline QString carrierKHz(double kHz)
{
    // The 'g' format with precision 4 keeps at most four significant digits and drops trailing
    // zeros: 38.0 shows as "38 kHz" and 36.7 as "36.7 kHz".
    return QStringLiteral("%1 kHz").arg(kHz, 0, 'g', 4);
}
inline QString noCarrier()
{
    return QStringLiteral("no carrier");
}
inline QString signalSummary(const QString &carrier, double ms, std::size_t durations)
{
    // The milliseconds are shown with one decimal (67.51 gives "67.5") and the durations as a
    // whole number.
    return QStringLiteral("%1, %2 ms, %3 durations").arg(carrier).arg(ms, 0, 'f', 1).arg(durations);
}
inline QString otherRemotesTab()
{
    // The & marks the tab's mnemonic letter, here O; the & itself is not shown.
    return QStringLiteral("&Other remotes");
}
inline QString ownKeysTab()
{
    // Mnemonic letter H, as with the other tab.
    return QStringLiteral("&HLV-718 keys");
}
inline QString ownKeysHint()
{
    return QStringLiteral("Press a key: the remote sends what it holds. Grey keys hold no code.");
}
inline QString ownKeyToolTip(const QString &path, const QString &code)
{
    // path and code filled in one pass, e.g. "Power (key code 05)".
    return QStringLiteral("%1 (key code %2)").arg(path, code);
}
inline QString ownKeySignal(const QString &path, const QString &what, const QString &summary)
{
    // Three parts in one pass: the key's path, what it holds, and the signal summary.
    return QStringLiteral("HLV-718, %1: %2; %3").arg(path, what, summary);
}
inline QString ownKeySent(const QString &path)
{
    return QStringLiteral("The remote sent %1.").arg(path);
}
inline QString ownKeySentNothing(const QString &path, const QString &why)
{
    return QStringLiteral("%1 sent nothing: %2").arg(path, why);
}
// What an own key holds when no protocol is recognised in it.
inline QString rawCode()
{
    // Shown in place of a protocol name.
    return QStringLiteral("raw");
}

// Real infrared devices: the options, `urc-sim ctl ir` and the front panel.
inline QString irReceiverOption()
{
    return QStringLiteral("A kernel infrared receiver (/dev/lircN): a key of another remote pressed in front of it "
                          "is a signal in front of the remote.");
}
inline QString irTransmitterOption()
{
    return QStringLiteral("A kernel infrared transmitter (/dev/lircN): every signal the remote emits goes out "
                          "through it too.");
}
inline QString irDeviceOption()
{
    return QStringLiteral("One kernel infrared device that receives and sends.");
}
inline QString irCarrierOption()
{
    return QStringLiteral("The carrier of received presses where the receiver does not measure it, in Hz.");
}
inline QString irDeviceAlone()
{
    return QStringLiteral("--ir-device names a device that receives and sends; give it alone, or --ir-receiver "
                          "and --ir-transmitter");
}
inline QString irCarrierOutOfRange(const QString &given, int low, int high)
{
    return QStringLiteral("carrier '%1' is not a frequency in Hz from %2 to %3").arg(given).arg(low).arg(high);
}
inline QString irSummary()
{
    return QStringLiteral("The real infrared devices: what each can do, the carrier in use, the presses seen and the "
                          "signals sent.");
}
inline QString noInfraredDevices()
{
    return QStringLiteral("no infrared devices (start urc-sim with --ir-device, --ir-receiver or --ir-transmitter)");
}
inline QString irRoles(bool receives, bool sends)
{
    // Both flags give "receiver and transmitter" and receives alone gives "receiver"; every other
    // case gives "transmitter".
    return receives && sends ? QStringLiteral("receiver and transmitter")
        : receives           ? QStringLiteral("receiver")
                             : QStringLiteral("transmitter");
}
inline QString irDeviceLine(const QString &path, const QString &roles, const QStringList &can)
{
    // can is joined with ", " after "can ".
    return QStringLiteral("%1: %2; can %3").arg(path, roles, can.join(QStringLiteral(", ")));
}
inline QString irDeviceGoneLine(const QString &path, const QString &roles, const QString &why)
{
    return QStringLiteral("%1: %2; gone: %3").arg(path, roles, why);
}
inline QString irCarrierMeasured(int fallbackHz)
{
    // fallbackHz is the carrier shown for a press the device reports without one.
    return QStringLiteral("carrier measured by the device (%1 Hz where it measures none)").arg(fallbackHz);
}
inline QString irCarrierGiven(int carrierHz)
{
    return QStringLiteral("carrier %1 Hz as given (the device does not measure it)").arg(carrierHz);
}
inline QString irReceiveTimeout(int timeoutUs)
{
    // Microseconds are shown as whole milliseconds, truncated: 125000 gives "125 ms"; zero or less
    // names the device's own timeout instead.
    return timeoutUs > 0 ? QStringLiteral("receive timeout %1 ms").arg(timeoutUs / 1000)
                         : QStringLiteral("the device's own receive timeout");
}
inline QString irReceiving(const QString &carrier, const QString &timeout)
{
    // Indented by two spaces, like the other lines of a device's report.
    return QStringLiteral("  receiving: %1, %2").arg(carrier, timeout);
}
inline QString irPresses(int seen, int captures, int dropped)
{
    // The three counters are filled in order: seen, taken as captures, dropped.
    return QStringLiteral("  presses seen: %1, taken as captures: %2, dropped (the receiver lost data): %3")
        .arg(seen)
        .arg(captures)
        .arg(dropped);
}
inline QString irSendCarrier(bool settable, int lastHz)
{
    // A transmitter that cannot set its carrier ignores lastHz; otherwise a lastHz of 0 or less
    // leaves out the note about the last carrier.
    if (!settable)
        return QStringLiteral("  sending: at the device's own carrier (it cannot set one)");
    return lastHz > 0 ? QStringLiteral("  sending: at the carrier of each signal (last %1 Hz)").arg(lastHz)
                      : QStringLiteral("  sending: at the carrier of each signal");
}
inline QString irSignals(int sent, int cutShort, int failed)
{
    // Filled in order: sent, cut short, failed.
    return QStringLiteral("  signals sent: %1, cut short: %2, failed: %3").arg(sent).arg(cutShort).arg(failed);
}
inline QString irLastProblem(const QString &line)
{
    return QStringLiteral("  last problem: %1").arg(line);
}
// The front panel's line of the devices.
inline QString irPanelReceiver(const QString &path)
{
    return QStringLiteral("Infrared receiver %1").arg(path);
}
inline QString irPanelCarrier(const QString &device, bool measured, double fallbackKHz)
{
    // When the carrier is measured, fallbackKHz is not used; otherwise it is formatted as in
    // carrierKHz, so 38.0 gives "taken as 38 kHz".
    return measured ? QStringLiteral("%1: carrier measured").arg(device)
                    : QStringLiteral("%1: carrier taken as %2 kHz").arg(device).arg(fallbackKHz, 0, 'g', 4);
}
inline QString irPanelTransmitter(const QString &path)
{
    return QStringLiteral("Infrared transmitter %1").arg(path);
}
inline QString irPanelGone(const QString &device, const QString &why)
{
    return QStringLiteral("%1 has gone (%2)").arg(device, why);
}
inline QString seenByReceiver(const QString &what, const QString &summary)
{
    // what names the press and summary describes it, joined by "; ".
    return QStringLiteral("seen by the receiver: %1; %2").arg(what, summary);
}
// A press in no protocol: "raw — 9000 4500 560 …".
inline QString receivedRaw(const QString &durations)
{
    // The durations arrive as one preformatted string and are inserted unchanged after the dash.
    return QStringLiteral("raw — %1").arg(durations);
}
inline QString pressTaken()
{
    return QStringLiteral("The remote took the press as the signal it waits for.");
}
inline QString pressShown()
{
    return QStringLiteral("The remote is not waiting for a signal: the press is only shown.");
}
inline QString pressDropped()
{
    return QStringLiteral("The receiver lost data: the press was dropped.");
}

} // namespace urcsimtext
