#pragma once

// Updates one drive's firmware. On construction it picks the sender for the drive's protocol
// and gathers the firmware images from exactly one source: payloads handed in with the
// request, an image file, or the firmware modules. canRun decides whether an update may
// start; updateFirmware sends the images one after another, re-identifies the drive after
// each and finally puts the PPID that the mapping or the request names on the drive.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connections/common/connection_dll/Connection_DLL.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "features/Feature.h"
#include "features/firmware_update/FirmwareModules.h"
#include "features/firmware_update/SendFirmware.h"

namespace sxv {
namespace features {
namespace firmware_update {

// Every command path of the drive runs with this time-out while an image is sent.
constexpr int SEND_TIMEOUT_SECONDS = 10;

class FirmwareUpdate : public Feature {
public:
    explicit FirmwareUpdate(const std::shared_ptr<core::Device>& device);
    FirmwareUpdate(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~FirmwareUpdate() override;

    // Whether an update may start; the result is also the feature's status.
    virtual core::Status canRun();
    // The whole update. A PPID that cannot be put on the drive after a successful flash
    // fails the update (170, or the PPID feature's own status); the new firmware stays.
    core::Status updateFirmware();
    // What the mapping says about the drive: the feature status of its mapping code for 65
    // to 70, "No firmware module found." when no module was found and no firmware file is
    // named, and "current" for everything else.
    core::Status getUpdateStatus() const;
    // A commit without a download (commit actions 2 and 3 only).
    core::Status activateFirmware();

    std::unique_ptr<core::AttributeList>& getMappingAttributes() { return mappingAttributes; }
    const std::vector<core::Payload>& getFirmwareImages() const { return firmwareImages; }
    SendFirmware* getSender() { return sender.get(); }

    // --- Module calls ---------------------------------------------------------------
    // Searches the directories for modules, keeps the chosen module's mapping attributes
    // and returns its open connection (null when none was chosen).
    std::shared_ptr<connections::common::dll::Connection>
    setAttributesFromModule(const std::vector<std::string>& directories, int moduleType);
    // Never null: the attributes a module function answered, or an empty list. An answer
    // with a number its type cannot hold gives the empty list and names that property in
    // `refused` (empty otherwise): such a module is not to be used.
    std::unique_ptr<core::AttributeList> retrieveMappingAttributes(FirmwareModuleFunction function,
                                                                   const uint8_t* input, uint32_t inputLength,
                                                                   std::string& refused);
    // The named image from the chosen module, or the empty payload.
    core::Payload getTargetFirmwareFromModules(std::string imageName,
                                               const std::shared_ptr<connections::common::dll::Connection>& module);

    // The texts of a "~"-joined list value; empty when absent or empty.
    static std::vector<std::string> getStringList(const core::AttributeList& list, const core::Attribute& key);

private:
    void setSendFWObject();
    void initialize();
    core::Status writePPID();

    std::shared_ptr<core::Device> device;
    std::unique_ptr<SendFirmware> sender;
    std::unique_ptr<core::AttributeList> mappingAttributes;
    std::vector<core::Payload> firmwareImages;
};

} // namespace firmware_update
} // namespace features
} // namespace sxv
