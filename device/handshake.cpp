/*
 * Runs the start-up handshake. It waits for the link, asking the user to retry, and checks the
 * first four characters of the library version reply. It then reads the information block to check
 * the model code and the firmware's major and minor bytes, and finally reads the header and the
 * memory map into outcome.tables. Each early exit goes through fail, stop or lost, which set the
 * result, log it and show the message, and the tables keep whatever was filled before that point.
 */
#include "handshake.h"

#include "devicelink.h"
#include "devicelog.h"
#include "hextext.h"
#include "keytutortexts.h"
#include "prompts.h"

namespace {

using Result = HandshakeOutcome::Result;

// Firmware version bytes and model code of the information block.
constexpr int kVersionByte1 = 32;
constexpr int kVersionByte2 = 33;
constexpr int kModelFirstChar = 70;

// Used for a refused version or model: the outcome becomes StartupFailed and the user gets an
// information message.
HandshakeOutcome &fail(HandshakeOutcome &outcome, Prompts &prompts, const QString &message)
{
    outcome.result = Result::StartupFailed;
    qCDebug(lcDevice, "handshake: start-up fails: %s", qUtf8Printable(message));
    prompts.information(message);
    return outcome;
}

// Used for a reply that cannot be parsed: the outcome becomes Stopped and the error is reported.
HandshakeOutcome &stop(HandshakeOutcome &outcome, Prompts &prompts, const QString &error)
{
    outcome.result = Result::Stopped;
    qCDebug(lcDevice, "handshake: stopped: %s", qUtf8Printable(error));
    prompts.errorReport(error);
    return outcome;
}

// A read that failed: the remote no longer answers.
HandshakeOutcome &lost(HandshakeOutcome &outcome, Prompts &prompts)
{
    outcome.result = Result::Stopped;
    qCDebug(lcDevice, "handshake: stopped: the remote no longer answers");
    prompts.information(keytutortext::noUrc());
    return outcome;
}

} // namespace

HandshakeOutcome runHandshake(DeviceLink &link, Prompts &prompts, const std::function<void()> &linkFound)
{
    using namespace handshake;
    HandshakeOutcome outcome;

    // Asks again each time the link is still down, with no limit, until it comes up or the user
    // cancels.
    while (!link.link_state()) {
        qCDebug(lcDevice, "handshake: no link, asking to retry");
        if (!prompts.retryLink(keytutortext::noUrc())) {
            qCDebug(lcDevice, "handshake: start-up fails: no link, retry cancelled");
            outcome.result = Result::StartupFailed;
            return outcome;
        }
    }
    qCDebug(lcDevice, "handshake: link up");
    // Runs once, before any read of the remote.
    if (linkFound)
        linkFound();

    const QByteArray version = link.ReadVersion(devicemap::kVersionBuffer).value_or(QByteArray());
    qCDebug(lcDevice, "handshake: library version '%s'", version.left(4).constData());
    // A failed call gives an empty version, which never matches, so it is reported as unsupported.
    if (version.left(4).compare(kLibraryVersion, Qt::CaseInsensitive) != 0)
        return fail(outcome, prompts, keytutortext::unsupportedVersion());

    const QByteArray info = devicemap::readStretch(link, devicemap::kInfoBlockAddress, devicemap::kInfoBlockBlocks,
                                                   devicemap::kInfoBlockBuffer);
    if (info.size() < devicemap::kMinReplyLength)
        return lost(outcome, prompts);
    outcome.tables.deviceIdentity = info.left(devicemap::kIdentityLength);
    // Up to the first zero byte; with none, left(-1) keeps the whole reply.
    outcome.tables.libraryVersion = version.left(version.indexOf('\0'));
    outcome.gjbbCaption = QString::fromLatin1(kSystemVersionCaption);

    // Characters 70 to 73, which are bytes 35 and 36 of the block.
    const QByteArray model = info.mid(kModelFirstChar, 4);
    qCDebug(lcDevice, "handshake: model '%s', firmware '%s'", model.constData(),
            info.mid(2 * kVersionByte1, 4).constData());
    // "8888" means old firmware; any model other than "1004" is unsupported.
    if (model == kOldFirmwareModel)
        return fail(outcome, prompts, keytutortext::oldFirmware());
    if (model != kAcceptedModel)
        return fail(outcome, prompts, keytutortext::unsupportedVersion());
    // The firmware must be exactly 01 02: 02 with any minor and 01 03 are unsupported, while 00
    // and 01 01 are old firmware.
    const auto major = hextext::byteAt(info, kVersionByte1);
    if (!major)
        return stop(outcome, prompts, hextext::notHexMessage(info.mid(2 * kVersionByte1, 2)));
    if (*major > 1)
        return fail(outcome, prompts, keytutortext::unsupportedVersion());
    if (*major < 1)
        return fail(outcome, prompts, keytutortext::oldFirmware());
    const auto minor = hextext::byteAt(info, kVersionByte2);
    if (!minor)
        return stop(outcome, prompts, hextext::notHexMessage(info.mid(2 * kVersionByte2, 2)));
    if (*minor > 2)
        return fail(outcome, prompts, keytutortext::unsupportedVersion());
    if (*minor < 2)
        return fail(outcome, prompts, keytutortext::oldFirmware());
    // The caption and the model are set only once every version check has passed.
    outcome.ykqtypeCaption = QString::fromLatin1(kModelName);
    outcome.tables.modelCode = model;
    // The characters of bytes 32 and 33, for example "0102".
    outcome.tables.firmwareVersion = info.mid(2 * kVersionByte1, 4);

    const QByteArray header = devicemap::readStretch(link, devicemap::kHeaderAddress, devicemap::kHeaderBlocks,
                                                     devicemap::kHeaderBuffer);
    if (header.size() < devicemap::kMinReplyLength)
        return lost(outcome, prompts);
    if (QString error = devicemap::fillFromHeader(outcome.tables, header); !error.isEmpty())
        return stop(outcome, prompts, error);
    // An error here stops with the tables filled as far as the reads got.
    if (QString error = devicemap::readMemoryMap(link, outcome.tables); !error.isEmpty())
        return stop(outcome, prompts, error);

    outcome.result = Result::Complete;
    qCDebug(lcDevice, "handshake: complete: %d key records, %d directory slots, %d custom blocks",
            int(outcome.tables.deviceMap.keyRecordCount), int(outcome.tables.deviceMap.directorySlotCount),
            int(outcome.tables.deviceMap.customBlockCount));
    return outcome;
}
