#include "signalfile.h"

#include "signaltext.h"
#include "signaltexts.h"
#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringTokenizer>

#include <functional>

namespace signalfile {

namespace {

using ircodec::Code;
using ircodec::ProtocolId;

// A parsed Kaseikyo block: the address holds an id (2 bits), the vendor
// (16 bits) and two 4-bit genres, the command a 10-bit data field. On air:
// the vendor's two bytes, the vendor's parity nibble under genre 1, genre 2
// under the data's low nibble, the data's high bits under the id, and the
// xor of those three bytes: the checked layout `kaseikyo-xor` sends.
// The Kaseikyo vendor parity nibble: the xor of the vendor's four nibbles.
quint32 vendorParity(quint32 vendor)
{
    const quint32 x = (vendor ^ vendor >> 8) & 0xFF;
    return (x ^ x >> 4) & 0xF;
}

Code kaseikyoCode(quint32 address, quint32 command)
{
    const quint32 vendor = (address >> 8) & 0xFFFF;
    const quint32 parity = vendorParity(vendor);
    const quint32 genre1 = (address >> 4) & 0xF, genre2 = address & 0xF, id = (address >> 24) & 3;
    const quint32 byte2 = genre1 << 4 | parity;
    const quint32 byte3 = (command & 0xF) << 4 | genre2;
    const quint32 byte4 = id << 6 | (command >> 4 & 0x3F);
    return Code{ProtocolId::KaseikyoXor, vendor | byte2 << 16 | byte3 << 24, byte4};
}

// How a parsed block's protocol maps onto a protocol code of the codec.
// Address and command are checked against the widths the file format gives
// the protocol; within them every code is one the codec sends.
struct ParsedProtocol
{
    const char *name;
    quint32 addressMax;
    quint32 commandMax;
    std::function<Code(quint32 address, quint32 command)> code;
};

auto sameFields(ProtocolId id)
{
    return [id](quint32 a, quint32 c) { return Code{id, a, c}; };
}

const std::vector<ParsedProtocol> &parsedProtocols()
{
    static const std::vector<ParsedProtocol> table = {
        {"NEC", 0xFF, 0xFF, sameFields(ProtocolId::Nec)},
        // The command's high byte is the frame's fourth byte: the inverted
        // command in NEC extended, a free byte in the 16-bit command form.
        {"NECext", 0xFFFF, 0xFFFF,
         [](quint32 a, quint32 c) {
             const quint32 f = c & 0xFF;
             if ((c >> 8) == (~f & 0xFF))
                 return Code{ProtocolId::NecExt, a, f};
             return Code{ProtocolId::NecF16, a, c};
         }},
        {"NEC42", 0x1FFF, 0xFF, sameFields(ProtocolId::Nec42)},
        {"Samsung32", 0xFF, 0xFF, sameFields(ProtocolId::Samsung32)},
        {"RC5", 0x1F, 0x3F, sameFields(ProtocolId::Rc5)},
        // RC5 whose field bit carries the command's seventh bit.
        {"RC5X", 0x1F, 0x7F, sameFields(ProtocolId::Rc5)},
        {"RC6", 0xFF, 0xFF, sameFields(ProtocolId::Rc6)},
        {"SIRC", 0x1F, 0x7F, sameFields(ProtocolId::Sirc12)},
        {"SIRC15", 0xFF, 0x7F, sameFields(ProtocolId::Sirc15)},
        // The 13-bit address is the device (5 bits) then the extension (8 bits).
        {"SIRC20", 0x1FFF, 0x7F,
         [](quint32 a, quint32 c) {
             return Code{ProtocolId::Sirc20, (a & 0x1F) | (a >> 5) << 8, c};
         }},
        {"RCA", 0xF, 0xFF, sameFields(ProtocolId::Rca)},
        {"Kaseikyo", 0x03FFFFFF, 0x3FF, kaseikyoCode},
        // Address D, command F; the frame's second byte is ~D.
        {"Pioneer", 0xFF, 0xFF, sameFields(ProtocolId::Pioneer)},
    };
    return table;
}

// "07 00 00 00": four hex bytes, least significant first.
std::optional<quint32> fieldValue(QStringView text)
{
    quint32 value = 0;
    int count = 0;
    for (const QStringView byte : qTokenize(text, u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint v = byte.toUInt(&ok, 16);
        if (!ok || byte.size() != 2 || ++count > 4)
            return std::nullopt;
        value |= v << (8 * (count - 1));
    }
    if (count != 4)
        return std::nullopt;
    return value;
}

// One block as read: views into the file's text, which outlives it. A field
// written twice keeps its last value.
struct Block
{
    int line = 0;
    QStringView name;
    QStringView type, frequency, protocol, address, command;
    std::optional<QStringView> dutyCycle;
    // The values of its data lines in turn: a long raw signal may be written
    // over thousands of them, so they are read one by one, never joined.
    QList<QStringView> data;
};

std::optional<NamedSignal> rawBlockSignal(const Block &block, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<NamedSignal> {
        *error = why;
        return std::nullopt;
    };
    bool ok = false;
    const int carrier = block.frequency.toInt(&ok);
    if (!ok)
        return fail(signaltexts::frequencyNotHz(block.frequency.toString()));
    if (block.dutyCycle) {
        const double duty = block.dutyCycle->toDouble(&ok);
        if (!ok || !(duty >= 0 && duty <= 1))
            return fail(signaltexts::dutyCycleNotFraction(block.dutyCycle->toString()));
    }
    // As `send` checks "raw:FREQ_HZ:D1,...", in its order: every word a
    // number, then the carrier, then each duration, quoted as written.
    ircodec::Durations durations;
    QStringView notNumber, outOfRange;
    for (const QStringView line : block.data) {
        for (const QStringView word : qTokenize(line, u' ', Qt::SkipEmptyParts)) {
            const int us = word.toInt(&ok);
            if (!ok && notNumber.isNull())
                notNumber = word;
            if (ok && (us <= 0 || us > kMaxDurationUs) && outOfRange.isNull())
                outOfRange = word;
            durations.push_back(us);
        }
    }
    if (durations.empty())
        return fail(signaltexts::noData());
    if (!notNumber.isNull())
        return fail(signaltexts::dataNotDuration(notNumber.toString()));
    if (carrier < 0 || carrier > kMaxCarrierHz)
        return fail(signaltexts::carrierOutOfRange(QString::number(carrier), kMaxCarrierHz));
    if (!outOfRange.isNull())
        return fail(signaltexts::durationOutOfRange(outOfRange.toString(), kMaxDurationUs));
    return NamedSignal{block.name.toString(), block.line, {carrier, std::move(durations)}, std::nullopt};
}

std::optional<NamedSignal> blockSignal(const Block &block, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<NamedSignal> {
        *error = why;
        return std::nullopt;
    };
    if (block.type == u"raw")
        return rawBlockSignal(block, error);
    if (block.type == u"parsed") {
        const auto address = fieldValue(block.address);
        const auto command = fieldValue(block.command);
        if (!address)
            return fail(signaltexts::addressNotFourBytes(block.address.toString()));
        if (!command)
            return fail(signaltexts::commandNotFourBytes(block.command.toString()));
        const auto code = parsedCode(block.protocol.toString(), *address, *command, error);
        if (!code)
            return std::nullopt;
        return NamedSignal{block.name.toString(), block.line, ircodec::renderProtocol(*code), code};
    }
    return fail(block.type.isEmpty() ? signaltexts::noType() : signaltexts::unknownType(block.type.toString()));
}

} // namespace

std::optional<Code> parsedCode(const QString &protocol, quint32 address, quint32 command, QString *error)
{
    for (const ParsedProtocol &p : parsedProtocols()) {
        if (protocol != QLatin1String(p.name))
            continue;
        if (address > p.addressMax || command > p.commandMax) {
            *error = signaltexts::parsedOutOfRange(protocol, address, command);
            return std::nullopt;
        }
        return p.code(address, command);
    }
    QStringList names;
    for (const ParsedProtocol &p : parsedProtocols())
        names << QLatin1String(p.name);
    *error = signaltexts::protocolNotSendable(protocol, names);
    return std::nullopt;
}

std::optional<ParsedFields> parsedFields(const ircodec::Code &code)
{
    using ircodec::ProtocolId;
    const quint32 a = code.a, b = code.b;
    switch (code.protocol) {
    case ProtocolId::Nec:
        return ParsedFields{QStringLiteral("NEC"), a, b};
    case ProtocolId::NecExt:
        return ParsedFields{QStringLiteral("NECext"), a, b | (~b & 0xFF) << 8};
    case ProtocolId::NecF16:
        return ParsedFields{QStringLiteral("NECext"), a, b};
    case ProtocolId::Nec42:
        return ParsedFields{QStringLiteral("NEC42"), a, b};
    case ProtocolId::Samsung32:
        return ParsedFields{QStringLiteral("Samsung32"), a, b};
    case ProtocolId::Rc5:
        return ParsedFields{b > 0x3F ? QStringLiteral("RC5X") : QStringLiteral("RC5"), a, b};
    case ProtocolId::Rc6:
        return ParsedFields{QStringLiteral("RC6"), a, b};
    case ProtocolId::Sirc12:
        return ParsedFields{QStringLiteral("SIRC"), a, b};
    case ProtocolId::Sirc15:
        return ParsedFields{QStringLiteral("SIRC15"), a, b};
    case ProtocolId::Sirc20:
        return ParsedFields{QStringLiteral("SIRC20"), (a & 0x1F) | (a >> 8) << 5, b};
    case ProtocolId::Rca:
        return ParsedFields{QStringLiteral("RCA"), a, b};
    case ProtocolId::Pioneer:
        return ParsedFields{QStringLiteral("Pioneer"), a, b};
    case ProtocolId::KaseikyoXor:
    case ProtocolId::Panasonic: {
        // Bytes 0 to 4 of the frame; the vendor parity nibble must be right.
        const quint32 bytes = code.protocol == ProtocolId::Panasonic ? 0x2002 | a << 16 : a;
        const quint32 vendor = bytes & 0xFFFF;
        const quint32 parity = vendorParity(vendor);
        const quint32 b2 = (bytes >> 16) & 0xFF, b3 = bytes >> 24, b4 = b;
        if ((b2 & 0xF) != parity)
            return std::nullopt;
        return ParsedFields{QStringLiteral("Kaseikyo"), (b4 >> 6) << 24 | vendor << 8 | (b2 >> 4) << 4 | (b3 & 0xF),
                            (b3 >> 4) | (b4 & 0x3F) << 4};
    }
    default:
        return std::nullopt;
    }
}

bool looksLikeIrFile(const QString &text)
{
    static const QRegularExpression header(QStringLiteral("^\\s*(Filetype|name)\\s*:"),
                                           QRegularExpression::MultilineOption);
    return header.match(text).hasMatch();
}

SignalFile parseIrFile(const QString &text)
{
    SignalFile file;
    std::optional<Block> block;
    auto finish = [&file, &block] {
        if (!block)
            return;
        QString why;
        if (block->name.contains(QChar(u'\0')))
            file.skipped << signaltexts::atLine(block->line, signaltexts::nameHoldsNul());
        else if (auto key = blockSignal(*block, &why))
            file.keys.append(std::move(*key));
        else
            file.skipped << signaltexts::atSignal(block->line, block->name.toString(), why);
        block.reset();
    };

    int lineNo = 0;
    for (const QStringView whole : qTokenize(text, u'\n')) {
        ++lineNo;
        const QStringView line = whole.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView key = line.left(colon).trimmed();
        const QStringView value = line.mid(colon + 1).trimmed();
        if (key == u"name") {
            finish();
            block = Block{};
            block->line = lineNo;
            block->name = value;
        } else if (!block) {
            continue;
        } else if (key == u"data") {
            block->data << value;
        } else if (key == u"type") {
            block->type = value;
        } else if (key == u"frequency") {
            block->frequency = value;
        } else if (key == u"duty_cycle") {
            block->dutyCycle = value;
        } else if (key == u"protocol") {
            block->protocol = value;
        } else if (key == u"address") {
            block->address = value;
        } else if (key == u"command") {
            block->command = value;
        }
    }
    finish();
    return file;
}

std::optional<NamedSignal> parseDurationList(const QString &text, const QString &name, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<NamedSignal> {
        *error = why;
        return std::nullopt;
    };
    // Words are separated by ASCII white space, ',' and ';'; '#' comments
    // out the rest of its line.
    auto separates = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u','
            || c == u';';
    };
    int carrier = kDefaultCarrierHz;
    std::optional<QString> carrierWord; // "frequency" or "carrier": the next word is its Hz
    ircodec::Durations durations;
    QStringView outOfRange; // the first duration `send` refuses, without its sign
    // One word; false, with `error` set, when it ends the reading.
    auto take = [&](QStringView token) {
        bool ok = false;
        if (carrierWord) {
            carrier = token.toInt(&ok);
            if (!ok)
                *error = signaltexts::needsHz(*carrierWord);
            carrierWord.reset();
            return ok;
        }
        if (!token.front().isDigit()) {
            const QString word = token.toString().toLower().remove(QLatin1Char(':'));
            if (word == QLatin1String("frequency") || word == QLatin1String("carrier")) {
                carrierWord = word;
                return true;
            }
        }
        // Signed lists mark spaces with '-'; the order already says which is which.
        const QStringView digits = token.startsWith(u'+') || token.startsWith(u'-') ? token.mid(1) : token;
        const uint us = digits.toUInt(&ok);
        if (!ok) {
            *error = signaltexts::notADuration(token.toString());
            return false;
        }
        if ((us == 0 || us > uint(kMaxDurationUs)) && outOfRange.isNull())
            outOfRange = digits;
        durations.push_back(int(std::min(us, uint(kMaxDurationUs))));
        return true;
    };
    for (const QStringView whole : qTokenize(text, u'\n')) {
        const qsizetype hash = whole.indexOf(u'#');
        const QStringView line = hash < 0 ? whole : whole.left(hash);
        qsizetype start = -1;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            const bool apart = i == line.size() || separates(line[i]);
            if (apart && start >= 0) {
                if (!take(line.mid(start, i - start)))
                    return std::nullopt;
                start = -1;
            } else if (!apart && start < 0) {
                start = i;
            }
        }
    }
    if (carrierWord)
        return fail(signaltexts::needsHz(*carrierWord));
    if (durations.empty())
        return fail(signaltexts::noDurations());
    if (carrier < 0 || carrier > kMaxCarrierHz)
        return fail(signaltexts::carrierOutOfRange(QString::number(carrier), kMaxCarrierHz));
    if (!outOfRange.isNull())
        return fail(signaltexts::durationOutOfRange(outOfRange.toString(), kMaxDurationUs));
    return NamedSignal{name, 0, {carrier, std::move(durations)}, std::nullopt};
}

std::optional<SignalFile> read(const QString &path, QString *error, const LoadProgress *progress)
{
    auto fail = [&](const QString &why) -> std::optional<SignalFile> {
        *error = signaltexts::inFile(QFileInfo(path).fileName(), why);
        return std::nullopt;
    };
    const WholeFile file = readWholeFile(path, kMaxFileBytes, progress);
    switch (file.status) {
    case WholeFile::Status::Read:
        break;
    case WholeFile::Status::CannotOpen:
        return fail(file.systemError);
    case WholeFile::Status::TooLarge:
        return fail(signaltexts::tooLargeForSignals());
    case WholeFile::Status::Cancelled:
        error->clear();
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.bytes);

    if (looksLikeIrFile(text)) {
        SignalFile loaded = parseIrFile(text);
        if (loaded.keys.isEmpty())
            return fail(loaded.skipped.isEmpty() ? signaltexts::noSignals()
                                                 : signaltexts::noSignalRead(loaded.skipped));
        return loaded;
    }
    QString why;
    const auto key = parseDurationList(text, QFileInfo(path).completeBaseName(), &why);
    if (!key)
        return fail(why);
    return SignalFile{{*key}, {}};
}

} // namespace signalfile
