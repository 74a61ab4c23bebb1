/*
 * Runs an ATA security erase. format sets a user password, sends erase prepare and erase unit,
 * then unlocks the drive and disables the password whatever happened after the password was sent.
 * Every security command goes through sendSecurityCommand. It builds the 512-byte data block from
 * the held password and the EnhancedErase option, keeps the command out of the history XML and
 * zeroes each copy of the block afterwards. The password lives in one string, zeroed when it is
 * replaced and when the object is destroyed.
 */
#include "features/format/ATASecureErase.h"

#include <cstring>

#include "commands/ata/AtaCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Time.h"
#include "features/FeatureStatuses.h"
#include "features/format/Properties.h"
#include "features/format/WindowsNames.h"

namespace sxv {
namespace features {
namespace format {

const char* const DEFAULT_SECURITY_PASSWORD = "quarzite";

namespace {

// Overwrites bytes that held a secret; the volatile stores are not dropped as
// dead even when the buffer is freed right after.
void wipeBytes(uint8_t* data, std::size_t length)
{
    volatile uint8_t* bytes = data;
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = 0;
    }
}

// A payload without data is skipped, so an empty input or output of a command result is left
// alone.
void wipePayload(const core::Payload& payload)
{
    if (payload.data() != nullptr) {
        wipeBytes(payload.data(), payload.size());
    }
}

} // namespace

ATASecureErase::ATASecureErase(const std::shared_ptr<core::Device>& device)
    : Format(device), password(DEFAULT_SECURITY_PASSWORD)
{
}

ATASecureErase::ATASecureErase(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : Format(device, options), password(DEFAULT_SECURITY_PASSWORD)
{
}

ATASecureErase::~ATASecureErase()
{
    wipePassword();
}

// The characters are zeroed in place before clear, since clear keeps the string's buffer and would
// leave them in it.
void ATASecureErase::wipePassword()
{
    if (!password.empty()) {
        wipeBytes(reinterpret_cast<uint8_t*>(&password[0]), password.size());
    }
    password.clear();
}

void ATASecureErase::setEnhancedErase(bool value)
{
    setOption(properties::EnhancedErase(), value);
}

core::Status ATASecureErase::setSecurityPassword(const std::string& newPassword)
{
    // Exactly SECURITY_PASSWORD_LENGTH (32) characters still fit; a 33-character password is
    // refused before the held one is wiped.
    if (newPassword.size() > SECURITY_PASSWORD_LENGTH) {
        return statuses::invalidProperty();
    }
    wipePassword();
    password = newPassword;
    return core::statuses::completedSuccessfully();
}

core::Status ATASecureErase::canRun()
{
    SXV_LOG_SCOPE();
    const core::AttributeList& attributes = device->getAttributes();
    core::Status result = checkATAEraseTarget(statuses::secureEraseNotSupportedByOs());
    core::Status free;
    if (!result.succeeded()) {
        // The drive or the system refuses the erase already.
    } else if (!attributes.getString(core::properties::ErrorString()).empty()) {
        // A drive in the disable-logical state is not erased, as by every other erase.
        result = statuses::disableLogicalState();
    } else if (!attributes.getBool(core::properties::SecuritySupported())) {
        result = statuses::ataSecurityNotSupported();
    } else if (!(free = checkDriveFree()).succeeded()) {
        result = free;
    } else if (attributes.getBool(core::properties::SecurityEnabled())) {
        result = statuses::eraseSecurityEnabled();
    } else if (attributes.getBool(core::properties::SecurityFrozen())) {
        // A frozen drive is always refused; the standby sent here only decides which refusal is
        // given: securityFrozen when the drive took it, standbyImmediateFailed when not.
        result = sendStandbyImmediate().succeeded() ? statuses::securityFrozen() : statuses::standbyImmediateFailed();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

bool ATASecureErase::fillSecurityData(core::Payload& block) const
{
    // The enhanced-erase flag is bit 1 (0x02) of byte 0. The password starts at byte 2 and is cut
    // to 32 bytes, so a block shorter than 34 bytes, or an empty password, gets no password bytes.
    const bool enhanced = option(properties::EnhancedErase());
    if (enhanced) {
        block.at(0) |= 0x02;
    }
    const std::size_t length = password.size() < SECURITY_PASSWORD_LENGTH ? password.size() : SECURITY_PASSWORD_LENGTH;
    if (length > 0 && block.size() >= 2 + SECURITY_PASSWORD_LENGTH) {
        std::memcpy(block.data() + 2, password.data(), length);
    }
    return enhanced;
}

core::Status ATASecureErase::sendSecurityCommand(commands::ata::Command& command)
{
    core::Payload block(512);
    fillSecurityData(block);
    command.setTransferBlocks(1);

    // The block carries the password: its command record is kept out of
    // every XML of the history, and every copy of it is wiped after the send.
    core::AttributeList& attributes = device->getAttributes();
    // The quiet flag is forced on for this one command and then put back as it was: the saved
    // attribute is restored if it existed, otherwise the key is removed again, so a caller's own
    // setting survives.
    const core::Attribute quietKey = core::properties::CommandResultQuietXml();
    const auto found = attributes.find(quietKey.getKey());
    const bool hadQuiet = found != attributes.end();
    const core::Attribute savedQuiet = hadQuiet ? found->second : quietKey;
    attributes.set(core::Attribute(core::properties::CommandResultQuietXml(), true));

    const core::CommandResult result = device->sendCommand(command, block);

    if (hadQuiet) {
        attributes.set(savedQuiet);
    } else {
        attributes.remove(quietKey);
    }
    // Both of the result's payloads and the local block may hold the password; each is zeroed
    // before only the status leaves this method.
    wipePayload(result.getInputPayload());
    wipePayload(result.getOutputPayload());
    wipePayload(block);
    return result.getStatus();
}

core::Status ATASecureErase::sendStandbyImmediate()
{
    commands::ata::StandbyImmediate command;
    return device->sendCommand(command, core::Payload()).getStatus();
}

core::Status ATASecureErase::format()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        result = holdDrive();
    }
    if (result.succeeded()) {
        bool erased = false;
        // A do-while(false), so each break jumps straight to the clean-up below; that clean-up
        // runs for every format that got past holdDrive.
        do {
            SXV_LOG_INFO << "Issue security set password";
            setProgress(1);
            commands::ata::SecuritySetPassword setPassword;
            result = sendSecurityCommand(setPassword);
            if (!result.succeeded()) {
                SXV_LOG_ERROR << "Security enable failed.";
                result = statuses::setPasswordFailed();
                break;
            }
            SXV_LOG_INFO << "Security enabled.";
            setProgress(3);
            pause(1);
            // A cancel is honoured only at these two points, before the erase unit command; past
            // them every step runs for a cancel too.
            if (isCancelled()) {
                break;
            }

            setProgress(10);
            sendStandbyImmediate();
            SXV_LOG_INFO << "Issue security erase prepare";
            commands::ata::SecurityErasePrepare prepare;
            result = sendSecurityCommand(prepare);
            if (!result.succeeded()) {
                SXV_LOG_ERROR << "Erase Prepare failed";
                result = statuses::secureErasePrepareFailed();
                break;
            }
            SXV_LOG_INFO << "Erase Prepare successful.";
            setProgress(20);
            pause(1);
            setProgress(50);
            if (isCancelled()) {
                break;
            }

            // The erase unit command can run long, so the command path timeouts are raised to
            // SECURITY_ERASE_TIMEOUT_SECONDS for it alone and restored before its status is
            // judged.
            const core::Device::CommandPathTimeouts saved = device->getCommandPathTimeouts();
            device->setCommandPathTimeouts(SECURITY_ERASE_TIMEOUT_SECONDS);
            commands::ata::SecurityEraseUnit eraseUnit;
            result = sendSecurityCommand(eraseUnit);
            device->restoreCommandPathTimeouts(saved);
            if (result.succeeded()) {
                SXV_LOG_INFO << "Erase successful.";
                erased = true;
                setProgress(90);
                sendStandbyImmediate();
            } else {
                SXV_LOG_ERROR << "Erase failed";
                result = statuses::secureEraseUnitFailed();
            }
        } while (false);

        // Clean-up, whatever happened since the password was sent.
        commands::ata::SecurityUnlock unlock;
        // Unlock and disable are sent even when setting the password failed; their statuses are
        // kept apart from the erase result.
        const core::Status unlocked = sendSecurityCommand(unlock);
        setProgress(95);
        commands::ata::SecurityDisablePassword disable;
        const core::Status disabled = sendSecurityCommand(disable);
        setProgress(100);
        // A completed erase leaves the drive without the password; otherwise a
        // failed clean-up may leave it set, and the drive locked at its next
        // power-on, which the operator must hear about above anything else.
        const bool cleanupFailed = !unlocked.succeeded() || !disabled.succeeded();
        // A clean-up failure outranks every other result only while the erase has not completed;
        // after a completed erase the erase result stands. A cancel overrides any result the
        // clean-up failure did not replace.
        if (cleanupFailed && !erased) {
            SXV_LOG_ERROR << "Security clean-up failed; before it: " << result.toString();
            result = statuses::securityCleanupFailed();
        } else if (isCancelled()) {
            result = statuses::canceled();
        }
    } else if (isCancelled()) {
        result = statuses::canceled();
    }
    releaseDrive();
    setStatus(result);
    return result;
}

} // namespace format
} // namespace features
} // namespace sxv
