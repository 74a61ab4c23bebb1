#pragma once

// A firmware sender moves one firmware image onto one drive. The firmware update makes one
// per drive, chosen by the drive's command sets, hands it each image and calls sendFirmware.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace firmware_update {

class SendFirmware : public Feature {
public:
    explicit SendFirmware(const std::shared_ptr<core::Device>& device);
    // The options (the request's properties) become the feature's property list.
    SendFirmware(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~SendFirmware() override;

    // Shares the image's buffer; nothing is copied.
    void setFirmwareImage(const core::Payload& image);
    const core::Payload& getFirmwareImage() const { return firmwareImage; }

    virtual core::Status sendFirmware() = 0;
    virtual core::Status canRun() = 0;
    // A commit without a download; the base has none: "Feature is not implemented.".
    virtual core::Status activateFirmware();

    // How a sender waits for the drive to settle after a download (seconds). Tests replace
    // it so that they do not sleep; an empty function restores the real wait.
    static void setSettleWait(const std::function<void(uint32_t)>& wait);

protected:
    static void settle(uint32_t seconds);
    // True when there is an image with at least one byte.
    bool hasImage() const { return firmwareImage.data() != nullptr && firmwareImage.size() > 0; }

    std::shared_ptr<core::Device> device;
    core::Payload firmwareImage;
};

} // namespace firmware_update
} // namespace features
} // namespace sxv
