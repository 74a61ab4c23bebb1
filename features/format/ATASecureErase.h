#pragma once

// Erases an ATA drive with the security feature set: a user password is set,
// the erase is prepared and run, and the drive is unlocked and its password
// removed again.

#include <memory>
#include <string>

#include "commands/ata/AtaCommand.h"
#include "core/Payload.h"
#include "features/format/Format.h"

namespace sxv {
namespace features {
namespace format {

// The password the erase sets for its own use, unless the caller gives
// another one with ATASecureErase::setSecurityPassword.
extern const char* const DEFAULT_SECURITY_PASSWORD;
// The size of the password field of the security data block.
constexpr std::size_t SECURITY_PASSWORD_LENGTH = 32;
// SECURITY ERASE UNIT may run for a long time on a large drive.
constexpr int SECURITY_ERASE_TIMEOUT_SECONDS = 7200;

class ATASecureErase : public Format {
public:
    explicit ATASecureErase(const std::shared_ptr<core::Device>& device);
    ATASecureErase(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    // Wipes the password held in memory.
    ~ATASecureErase() override;

    core::Status format() override;
    core::Status canRun() override;

    void setEnhancedErase(bool value);
    // Refuses (statuses::invalidProperty) a password longer than the data
    // block's password field; the one held so far is kept then.
    core::Status setSecurityPassword(const std::string& password);

private:
    bool fillSecurityData(core::Payload& block) const;
    core::Status sendSecurityCommand(commands::ata::Command& command);
    core::Status sendStandbyImmediate();
    void wipePassword();

    std::string password;
};

} // namespace format
} // namespace features
} // namespace sxv
