/*
 * Reads and writes the three code-file formats named in codefiles.h. Each format has a writer and
 * a reader in the unnamed namespace, and the public write(), read() and load() dispatch to them.
 * read() tells the format from the text: the .ir test first, then a line starting with "begin
 * remote", and Pronto otherwise, so any other text fails with a Pronto error. Every reader passes
 * each signal through checkedSignal and stops at the first bad line, so a file is taken whole or
 * not at all. prontoCode and parsePronto are the Pronto conversion that writePronto and readPronto
 * share.
 */
#include "codefiles.h"

#include "sharingtexts.h"
#include "signaltexts.h"
#include "smallfile.h"

#include "namematch.h"
#include "signalfile.h"
#include "signaltext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringTokenizer>

#include <cmath>

namespace codefiles {

namespace {

// The header values that writeIr puts first and readIr requires; readIr compares each as a whole
// value.
constexpr char kIrFiletype[] = "IR signals file";
constexpr char kIrVersion[] = "1";
// A Pronto carrier word counts periods of this many microseconds.
constexpr double kProntoUnitUs = 0.241246;
// The first word of a learned Pronto code; parsePronto refuses any other first word.
constexpr int kProntoLearned = 0x0000;
// The silence written after a signal that ends with a mark, where a format
// wants whole mark/space pairs.
constexpr int kClosingSpaceUs = 100000;
constexpr int kDefaultCarrier = ircodec::kDefaultCarrierHz;

// Writes the four bytes of a field lowest first, each as two upper-case hex digits: 0x0000BF40
// gives "40 BF 00 00".
QString fieldBytes(quint32 v)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(v & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((v >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((v >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(v >> 24, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Joins the durations in microseconds with single spaces, as the raw data line holds them.
QString durationsText(const ircodec::Durations &d)
{
    QStringList words;
    words.reserve(qsizetype(d.size()));
    for (int us : d)
        words << QString::number(us);
    return words.join(QLatin1Char(' '));
}

// Every block opens with an empty comment line. A code that signalfile can name goes as protocol,
// address and command. Anything else, including a signal with no code, goes as raw data with its
// carrier and a fixed duty cycle.
QByteArray writeIr(const QList<NamedSignal> &items)
{
    QString out =
        QStringLiteral("Filetype: %1\nVersion: %2\n").arg(QLatin1String(kIrFiletype), QLatin1String(kIrVersion));
    for (const NamedSignal &s : items) {
        out += QStringLiteral("# \n");
        const auto parsed = s.code ? signalfile::parsedFields(*s.code) : std::nullopt;
        // A code the format has no name for goes as its durations; the
        // comment keeps what it is, as `urc-sim ctl send` takes it.
        if (s.code && !parsed)
            out += QStringLiteral("# %1\n").arg(sendText(*s.code));
        out += QStringLiteral("name: %1\n").arg(s.name);
        if (parsed) {
            out += QStringLiteral("type: parsed\nprotocol: %1\naddress: %2\ncommand: %3\n")
                       .arg(parsed->protocol, fieldBytes(parsed->address), fieldBytes(parsed->command));
        } else {
            out += QStringLiteral("type: raw\nfrequency: %1\nduty_cycle: 0.330000\ndata: %2\n")
                       .arg(s.signal.carrierHz)
                       .arg(durationsText(s.signal.durations));
        }
    }
    return out.toUtf8();
}

QByteArray writeLirc(const QList<NamedSignal> &items, const QString &remoteName)
{
    // lircd.conf holds one frequency per remote, so the carrier of the first signal stands for all
    // of them; an empty list gets the default.
    const int carrier = items.isEmpty() ? kDefaultCarrier : items.first().signal.carrierHz;
    QString out = QStringLiteral("# Learned codes of an HLV-718, one per key.\n"
                                 "begin remote\n"
                                 "  name  %1\n"
                                 "  flags RAW_CODES\n"
                                 "  eps            30\n"
                                 "  aeps          100\n"
                                 "  frequency    %2\n"
                                 "  gap          %3\n"
                                 "  begin raw_codes\n")
                      .arg(namematch::lircName(remoteName))
                      .arg(carrier)
                      .arg(kClosingSpaceUs);
    for (const NamedSignal &s : items) {
        // Names go through lircName so that each is one word, as readLirc requires of a name line.
        out += QStringLiteral("    name %1\n").arg(namematch::lircName(s.name));
        const ircodec::Durations &d = s.signal.durations;
        // Writes six durations to a line, each right-aligned in seven columns: 13 durations give
        // lines of 6, 6 and 1.
        for (std::size_t i = 0; i < d.size(); i += 6) {
            out += QStringLiteral("     ");
            for (std::size_t k = i; k < std::min(d.size(), i + 6); ++k)
                out += QStringLiteral(" %1").arg(d[k], 7);
            out += QLatin1Char('\n');
        }
    }
    out += QStringLiteral("  end raw_codes\nend remote\n");
    return out.toUtf8();
}

// Writes one line per signal: the name, a tab, then the code. readPronto splits the line back at
// its first tab.
QByteArray writePronto(const QList<NamedSignal> &items)
{
    QString out;
    for (const NamedSignal &s : items)
        out += s.name + QLatin1Char('\t') + prontoCode(s.signal) + QLatin1Char('\n');
    return out.toUtf8();
}

// Checks one signal as the remote's `send` would take it; the durations
// without a trailing space.
std::optional<ircodec::Signal> checkedSignal(int carrier, std::vector<int> durations, QString *why)
{
    // An even count ends with a space, so the last value is dropped: [9000, 4500, 560, 560]
    // becomes [9000, 4500, 560]. prontoCode adds a closing silence back where pairs are needed.
    if (!durations.empty() && durations.size() % 2 == 0)
        durations.pop_back();
    return rawSignal(carrier, durations, why);
}

// The words of a line, split at ASCII white space (as "\\s+" splits
// it), into `words`: views into the line.
void splitWords(QStringView line, QList<QStringView> &words)
{
    // Clearing words first lets one list be reused line after line, as readLirc does.
    words.clear();
    auto isSpace = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
    };
    qsizetype start = -1;
    // The loop runs one past the end so that a word touching the end is closed: " ab  c" gives
    // "ab" and "c", and a line of only spaces gives none.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool space = i == line.size() || isSpace(line[i]);
        if (space && start >= 0) {
            words << line.mid(start, i - start);
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
}

// Only the lines before the first "name" key are checked. A Filetype or Version line there must
// hold exactly the supported value, and a name seen before any Filetype line refuses the file. A
// file with no name line passes this loop and is left to parseIrFile.
std::optional<ReadResult> readIr(const QString &text, QString *error)
{
    // The header, up to the first block, must name this file type and version.
    bool typed = false;
    int lineNo = 0;
    for (const QStringView whole : qTokenize(text, u'\n')) {
        ++lineNo;
        const QStringView line = whole.trimmed();
        const qsizetype colon = line.indexOf(u':');
        const QStringView key = colon < 0 ? line : line.left(colon).trimmed();
        const QStringView value = colon < 0 ? QStringView() : line.mid(colon + 1).trimmed();
        if (key == u"name") {
            if (typed)
                break;
            *error = sharingtexts::irFiletypeMissing(lineNo, QLatin1String(kIrFiletype));
            return std::nullopt;
        }
        const bool isType = key == u"Filetype", isVersion = key == u"Version";
        if ((isType && value != QLatin1String(kIrFiletype)) || (isVersion && value != QLatin1String(kIrVersion))) {
            *error = sharingtexts::irHeaderUnsupported(lineNo, key.toString(), value.toString(),
                                                       QLatin1String(isVersion ? kIrVersion : kIrFiletype));
            return std::nullopt;
        }
        typed = typed || isType;
    }
    // parseIrFile collects the blocks it could not read in skipped; the first of them refuses the
    // whole file.
    SignalFile file = signalfile::parseIrFile(text);
    if (!file.skipped.isEmpty()) {
        *error = file.skipped.first();
        return std::nullopt;
    }
    // Each signal is checked in place: its durations are moved out and replaced by the checked
    // signal, so the returned list holds only checked signals.
    for (NamedSignal &key : file.keys) {
        QString why;
        auto signal = checkedSignal(key.signal.carrierHz, std::move(key.signal.durations), &why);
        if (!signal) {
            *error = signaltexts::atSignal(key.line, key.name, why);
            return std::nullopt;
        }
        key.signal = std::move(*signal);
    }
    return ReadResult{Format::Ir, std::move(file.keys)};
}

std::optional<ReadResult> readLirc(const QString &text, QString *error)
{
    ReadResult result{Format::Lirc, {}};
    // A state machine over the lines. It is Outside until "begin remote", Remote until "begin
    // raw_codes", Codes until "end raw_codes", and back to Outside at "end remote". Any other
    // nesting is refused with its line number.
    enum class Where { Outside, Remote, Codes } where = Where::Outside;
    int carrier = kDefaultCarrier;
    std::vector<int> durations;
    bool pending = false; // the last name's durations are still being read
    auto fail = [error](int line, const QString &why) -> std::optional<ReadResult> {
        *error = signaltexts::atLine(line, why);
        return std::nullopt;
    };
    // Closes the signal of the last name. Its durations, gathered over every line after the name,
    // are checked with the carrier in force now. Returns true when nothing is pending, so it can
    // be called at every name and at the end of raw_codes.
    auto finish = [&]() -> bool {
        if (!pending)
            return true;
        pending = false;
        NamedSignal &s = result.items.last();
        QString why;
        const auto signal = checkedSignal(carrier, durations, &why);
        if (!signal) {
            *error = signaltexts::atSignal(s.line, s.name, why);
            return false;
        }
        s.signal = *signal;
        durations.clear();
        return true;
    };
    QList<QStringView> words;
    int lineNo = 0;
    int lastLine = 1; // the last line with something on it
    for (const QStringView whole : qTokenize(text, u'\n')) {
        ++lineNo;
        const qsizetype hash = whole.indexOf(u'#');
        // A '#' starts a comment anywhere on the line; only what comes before it is kept.
        const QStringView line = (hash < 0 ? whole : whole.left(hash)).trimmed();
        if (line.isEmpty())
            continue;
        lastLine = lineNo;
        splitWords(line, words);
        // The first word is compared without regard to case; the second is compared as written.
        const QString first = words.first().toString().toLower();
        const QStringView second = words.value(1);
        if (first == QLatin1String("begin") && second == u"remote") {
            if (where != Where::Outside)
                return fail(lineNo, sharingtexts::beginRemoteInRemote());
            where = Where::Remote;
            // Each remote starts from the default carrier until its own frequency line.
            carrier = kDefaultCarrier;
        } else if (first == QLatin1String("end") && second == u"remote") {
            if (where != Where::Remote)
                return fail(lineNo, sharingtexts::endRemoteWithoutBegin());
            where = Where::Outside;
        } else if (first == QLatin1String("begin") && second == u"codes") {
            // Only raw codes are read, so a codes section is refused outright.
            return fail(lineNo, sharingtexts::onlyRawCodes());
        } else if (first == QLatin1String("begin") && second == u"raw_codes") {
            if (where != Where::Remote)
                return fail(lineNo, sharingtexts::rawCodesOutsideRemote());
            where = Where::Codes;
        } else if (first == QLatin1String("end") && second == u"raw_codes") {
            // For an out-of-place line the reason names the line; when finish() fails, it has
            // already written its own reason.
            if (where != Where::Codes || !finish())
                return where != Where::Codes ? fail(lineNo, sharingtexts::endRawCodesWithoutBegin()) : std::nullopt;
            where = Where::Remote;
        } else if (where == Where::Remote) {
            // Of the remote's settings only frequency is read; the others are passed over.
            if (first == QLatin1String("frequency")) {
                bool ok = false;
                carrier = second.toInt(&ok);
                if (!ok || carrier < 0)
                    return fail(lineNo, signaltexts::frequencyNotHz(second.toString()));
            }
        } else if (where == Where::Codes) {
            if (first == QLatin1String("name")) {
                if (!finish())
                    return std::nullopt;
                // The check comes after finish(), so the previous signal is closed first. A name
                // line must be exactly "name" and one more word.
                if (words.size() != 2)
                    return fail(lineNo, sharingtexts::nameIsOneWord());
                result.items.append({second.toString(), lineNo, {}, std::nullopt});
                pending = true;
                continue;
            }
            // A duration line is refused until the file's first name.
            if (result.items.isEmpty())
                return fail(lineNo, sharingtexts::durationsBeforeName());
            for (const QStringView w : words) {
                bool ok = false;
                const int us = w.toInt(&ok);
                if (!ok || us < 0)
                    return fail(lineNo, signaltexts::notADuration(w.toString()));
                durations.push_back(us);
            }
        } else {
            return fail(lineNo, sharingtexts::outsideRemote(line.left(40).toString()));
        }
    }
    // Text that ends inside a remote or its raw_codes is refused at its last non-empty line.
    if (where != Where::Outside)
        return fail(lastLine, sharingtexts::remoteCutShort());
    if (result.items.isEmpty())
        return fail(lastLine, sharingtexts::noRawCodes());
    return result;
}

std::optional<ReadResult> readPronto(const QString &text, QString *error)
{
    ReadResult result{Format::Pronto, {}};
    int lineNo = 0;
    for (const QStringView whole : qTokenize(text, u'\n')) {
        ++lineNo;
        const QStringView line = whole.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The name is split at the first tab of the untrimmed line, so a name may hold spaces; a
        // line with no tab is refused.
        const qsizetype tab = whole.indexOf(u'\t');
        if (tab < 0) {
            *error = sharingtexts::expectedProntoLine(lineNo);
            return std::nullopt;
        }
        const QString name = whole.left(tab).trimmed().toString();
        QString why;
        const auto signal = parsePronto(whole.mid(tab + 1), &why);
        const auto checked = signal ? checkedSignal(signal->carrierHz, signal->durations, &why) : std::nullopt;
        // An empty name is reported ahead of any fault in the code.
        if (name.isEmpty() || !checked) {
            *error = signaltexts::atSignal(lineNo, name, name.isEmpty() ? sharingtexts::noName() : why);
            return std::nullopt;
        }
        result.items.append({name, lineNo, *checked, std::nullopt});
    }
    if (result.items.isEmpty()) {
        *error = sharingtexts::noProntoCodes(lineNo);
        return std::nullopt;
    }
    return result;
}

} // namespace

// An exact, case-sensitive match against formatName of each format.
std::optional<Format> formatByName(const QString &name)
{
    for (Format f : {Format::Ir, Format::Lirc, Format::Pronto})
        if (formatName(f) == name)
            return f;
    return std::nullopt;
}

QString formatName(Format format)
{
    switch (format) {
    case Format::Ir:
        return QStringLiteral("ir");
    case Format::Lirc:
        return QStringLiteral("lirc");
    case Format::Pronto:
        // Pronto breaks out of the switch so that the function returns on every path, even for a
        // value outside the enum.
        break;
    }
    return QStringLiteral("pronto");
}

QByteArray write(Format format, const QList<NamedSignal> &items, const QString &remoteName)
{
    switch (format) {
    case Format::Ir:
        return writeIr(items);
    case Format::Lirc:
        return writeLirc(items, remoteName);
    case Format::Pronto:
        break;
    }
    return writePronto(items);
}

QString prontoCode(const ircodec::Signal &signal)
{
    // A carrier of zero or less is written with the default carrier.
    const int carrier = signal.carrierHz > 0 ? signal.carrierHz : kDefaultCarrier;
    // The frequency word is the carrier period in Pronto units. For 38000 Hz, 1e6 / (38000 ×
    // 0.241246) ≈ 109.08, so the word is 109 (006D) and the period 109 × 0.241246 ≈ 26.296 µs. A
    // 560 µs duration becomes 560 / 26.296 ≈ 21.3, word 21 (0015). Both words are clamped to
    // 1..0xFFFF.
    const int frequencyWord = std::clamp(int(std::lround(1e6 / (carrier * kProntoUnitUs))), 1, 0xFFFF);
    const double period = frequencyWord * kProntoUnitUs;
    ircodec::Durations d = signal.durations;
    // Pronto counts whole mark/space pairs, so an odd count gets kClosingSpaceUs. The third word
    // is the pair count; the fourth, the repeat pairs, stays zero.
    if (d.size() % 2 == 1)
        d.push_back(kClosingSpaceUs);
    QStringList words{QStringLiteral("0000"), QStringLiteral("%1").arg(frequencyWord, 4, 16, QLatin1Char('0')),
                      QStringLiteral("%1").arg(d.size() / 2, 4, 16, QLatin1Char('0')), QStringLiteral("0000")};
    for (int us : d)
        words << QStringLiteral("%1").arg(std::clamp(int(std::lround(us / period)), 1, 0xFFFF), 4, 16,
                                          QLatin1Char('0'));
    return words.join(QLatin1Char(' ')).toUpper();
}

std::optional<ircodec::Signal> parsePronto(QStringView code, QString *error)
{
    QList<QStringView> words;
    splitWords(code, words);
    std::vector<int> values;
    values.reserve(std::size_t(words.size()));
    // Every word must be exactly four hex digits, so "6D" is refused even though it reads as a
    // number.
    for (const QStringView w : words) {
        bool ok = false;
        const int v = w.toInt(&ok, 16);
        if (!ok || w.size() != 4) {
            *error = sharingtexts::notProntoWord(w.toString());
            return std::nullopt;
        }
        values.push_back(v);
    }
    if (values.size() < 4) {
        *error = sharingtexts::prontoTooShort();
        return std::nullopt;
    }
    if (values[0] != kProntoLearned) {
        *error = sharingtexts::prontoFormUnsupported(words[0].toString());
        return std::nullopt;
    }
    // The third and fourth words count the once pairs and the repeat pairs. Both parts are read
    // into one list, and the word count must be four plus two per pair: 2 pairs need 8 words.
    const std::size_t pairs = std::size_t(values[2]) + std::size_t(values[3]);
    if (values[1] == 0 || pairs == 0 || values.size() != 4 + 2 * pairs) {
        *error = sharingtexts::prontoPairsMismatch(pairs, values.size() - 4);
        return std::nullopt;
    }
    // The carrier is recovered from the period: word 109 gives about 26.296 µs, and round(1e6 /
    // 26.296) = 38029 Hz, not exactly the 38000 written.
    const double period = values[1] * kProntoUnitUs;
    ircodec::Signal signal{int(std::lround(1e6 / period)), {}};
    for (std::size_t i = 4; i < values.size(); ++i)
        signal.durations.push_back(int(std::lround(values[i] * period)));
    return signal;
}

std::optional<ReadResult> read(const QByteArray &bytes, QString *error)
{
    const QString text = QString::fromUtf8(bytes);
    // Static, so the expression is built once. It matches "begin remote" at the start of any line,
    // with leading white space allowed and case as written.
    static const QRegularExpression lircStart(QStringLiteral("^\\s*begin\\s+remote\\b"),
                                              QRegularExpression::MultilineOption);
    if (signalfile::looksLikeIrFile(text))
        return readIr(text, error);
    if (lircStart.match(text).hasMatch())
        return readLirc(text, error);
    return readPronto(text, error);
}

std::optional<ReadResult> load(const QString &path, QString *error, const LoadProgress *progress)
{
    // smallfile::read gives its own reason when the file cannot be read; only a parse failure is
    // prefixed with the file's name.
    const auto bytes = smallfile::read(path, sharingtexts::aFileOfCodes(), error, progress);
    if (!bytes)
        return std::nullopt;
    QString why;
    auto result = read(*bytes, &why);
    if (!result)
        *error = signaltexts::inFile(QFileInfo(path).fileName(), why);
    return result;
}

} // namespace codefiles
