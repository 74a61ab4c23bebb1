/*
 * Runs an ATA sanitize erase and reads its state back. canRun checks the erase target, that the
 * drive is free and the sanitize abilities its attributes report, and finally asks the drive
 * whether sanitize is frozen. format runs canRun again and holds the drive. It then sends one
 * crypto-scramble or block-erase command, chosen by the options that setCryptoErase and
 * setReturnImmediately write. After the send it either returns at once or polls getSanitizeStatus
 * once a second.
 */
#include "features/format/ATASanitize.h"

#include <memory>

#include "commands/ata/AtaCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Time.h"
#include "features/FeatureStatuses.h"
#include "features/format/Properties.h"
#include "features/format/WindowsNames.h"
#include "protocol_results/ata/AtaProtocolResult.h"

namespace sxv {
namespace features {
namespace format {

// Text of the success status that format returns when ReturnImmediately is set and the drive
// accepted the sanitize command; at that point no erase has been confirmed.
const char* const SANITIZE_STARTED_MESSAGE =
    "Sanitize started. The drive completes it on its own; its data is not erased until it has finished.";

ATASanitize::ATASanitize(const std::shared_ptr<core::Device>& device) : Format(device) {}

ATASanitize::ATASanitize(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : Format(device, options)
{
}

ATASanitize::~ATASanitize() = default;

void ATASanitize::setCryptoErase(bool value)
{
    setOption(properties::CryptoErase(), value);
}

void ATASanitize::setReturnImmediately(bool value)
{
    setOption(properties::ReturnImmediately(), value);
}

SanitizeState ATASanitize::getSanitizeStatus()
{
    commands::ata::SanitizeStatusExtended command;
    const core::CommandResult result = device->sendCommand(command, core::Payload());
    // Only an ATA protocol result carries the task files read below; any other result, or none,
    // gives SANITIZE_UNKNOWN before the status is even looked at.
    const auto* registers = dynamic_cast<const protocol_results::ata::ProtocolResult*>(result.getProtocolResult());
    if (registers == nullptr) {
        return SANITIZE_UNKNOWN;
    }
    const uint8_t* current = registers->getCurrentTaskFile();
    const uint8_t* previous = registers->getPreviousTaskFile();
    const core::Status& status = result.getStatus();
    // When the drive rejects the command, byte 2 of the current task file holds the failure
    // reason, mapped one to one onto the first four states: for example 3 gives SANITIZE_FROZEN,
    // and any value above 3 gives SANITIZE_UNKNOWN.
    if (status == core::statuses::ataCommandProblem()) {
        switch (current[2]) {
        case 0: return SANITIZE_REASON_NOT_REPORTED;
        case 1: return SANITIZE_UNSUCCESSFUL;
        case 2: return SANITIZE_UNSUPPORTED_VALUE;
        case 3: return SANITIZE_FROZEN;
        default: return SANITIZE_UNKNOWN;
        }
    }
    if (!status.succeeded()) {
        return SANITIZE_UNKNOWN;
    }
    // Byte 1 of the previous task file carries the state flags, tested so that frozen (0x20) wins
    // over in progress (0x40), which wins over completed (0x80). Progress is a little-endian
    // 16-bit count from bytes 2 and 3: 0x34 and 0x12 give 0x1234 = 4660.
    const uint8_t high = previous[1];
    const uint32_t progress = current[2] + 256u * current[3];
    if ((high & 0x20) != 0) {
        return SANITIZE_FROZEN;
    }
    if ((high & 0x40) != 0) {
        SXV_LOG_INFO << "Progress = " << progress;
        return SANITIZE_IN_PROGRESS;
    }
    if ((high & 0x80) != 0) {
        return SANITIZE_COMPLETED;
    }
    // With no flag set, a progress of 0xFFFF (bytes 2 and 3 both 0xFF) is also read as completed;
    // any other flagless answer stays unknown.
    if (high == 0 && progress == 0xFFFF) {
        return SANITIZE_COMPLETED;
    }
    return SANITIZE_UNKNOWN;
}

core::Status ATASanitize::canRun()
{
    SXV_LOG_SCOPE();
    const bool crypto = option(properties::CryptoErase());
    const core::AttributeList& attributes = device->getAttributes();
    core::Status result = checkATAEraseTarget(statuses::sanitizeNotSupportedByOs());
    core::Status free;
    if (!result.succeeded()) {
        // The drive or the system refuses the erase already.
    } else if (!(free = checkDriveFree()).succeeded()) {
        result = free;
    } else if (!attributes.getBool(core::properties::SanitizeSupported())) {
        result = statuses::sanitizeNotSupported();
    } else if (crypto && !attributes.getBool(core::properties::SanitizeCryptoScrambleSupported())) {
        result = statuses::cryptoScrambleNotSupported();
    } else if (!crypto && !attributes.getBool(core::properties::SanitizeBlockEraseSupported())) {
        result = statuses::blockEraseNotSupported();
    } else if (!attributes.getString(core::properties::ErrorString()).empty()) {
        result = statuses::disableLogicalState();
    } else if (getSanitizeStatus() == SANITIZE_FROZEN) {
        result = statuses::sanitizeFrozen();
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status ATASanitize::format()
{
    SXV_LOG_SCOPE();
    const bool returnImmediately = option(properties::ReturnImmediately());
    core::Status result = canRun();
    if (result.succeeded()) {
        result = holdDrive();
    }
    if (result.succeeded()) {
        setProgress(1);
        std::unique_ptr<commands::ata::Command> command;
        if (option(properties::CryptoErase())) {
            SXV_LOG_INFO << "Issuing Sanitize crypto erase";
            command.reset(new commands::ata::SanitizeCryptoScrambleExtended());
        } else {
            SXV_LOG_INFO << "Issue Sanitize block erase";
            command.reset(new commands::ata::SanitizeBlockEraseExtended());
        }
        setProgress(50);
        if (!isCancelled()) {
            result = device->sendCommand(*command, core::Payload()).getStatus();
            if (result.succeeded() && returnImmediately) {
                // The drive goes on alone: nothing is known to be erased yet.
                result = core::Status(core::Status::CATEGORY_CORE, 0, SANITIZE_STARTED_MESSAGE);
            } else if (result.succeeded()) {
                SanitizeState state = SANITIZE_IN_PROGRESS;
                int count = 0;
                do {
                    ++count;
                    pause(1);
                    state = getSanitizeStatus();
                    SXV_LOG_INFO << "sanitize status = " << static_cast<int>(state);
                    SXV_LOG_INFO << "count = " << count;
                } while (state == SANITIZE_IN_PROGRESS && count < SANITIZE_MAX_POLLS);
                setProgress(95);
                switch (state) {
                case SANITIZE_REASON_NOT_REPORTED:
                case SANITIZE_UNSUCCESSFUL: result = statuses::sanitizeCommandFailed(); break;
                case SANITIZE_UNSUPPORTED_VALUE: result = statuses::unsupportedSanitizeValue(); break;
                case SANITIZE_COMPLETED: result = core::statuses::completedSuccessfully(); break;
                case SANITIZE_FROZEN: result = statuses::sanitizeFrozen(); break;
                default: result = statuses::sanitizeFailed(); break;
                }
            }
        }
        setProgress(100);
    }
    // Cancellation is checked only before the sanitize command is sent and here, where it
    // overrides any result. releaseDrive is reached on every path, also when canRun or holdDrive
    // refused.
    if (isCancelled()) {
        result = statuses::canceled();
    }
    releaseDrive();
    setStatus(result);
    return result;
}

} // namespace format
} // namespace features
} // namespace sxv
