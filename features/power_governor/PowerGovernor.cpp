/*
 * Reads and sets a drive's power governor mode through one of two back ends. PowerGovernor chooses
 * the back end once, at construction: ATA when the device supports the ATA command set, otherwise
 * NVMe when the device has the NVMe attribute, otherwise none. Each public call runs canRun and
 * delegates only when it passes, recording the status on the PowerGovernor. The ATA back end reads
 * and writes SCT feature states for the mode, burst power and average power. The NVMe back end
 * uses a vendor get/set feature, and it reports featureNotSupported for the two power readings.
 * parseMode turns a mode into text from per-protocol tables.
 */
#include "features/power_governor/PowerGovernor.h"

#include "commands/ata/AtaCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/nvme_features/NVMeFeature.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/sct/FeatureControl.h"

namespace sxv {
namespace features {
namespace power_governor {

namespace {

namespace props = core::properties;
namespace products = product_identifiers::tavlo_ssd::products;

const std::string UNKNOWN_MODE = "Unknown";

// Mode texts by mode 0, 1, 2.
struct ModeTexts {
    // Null only in the ATA entry; parseMode on NVMe dereferences the pointer of each NVMe entry,
    // never the ATA one.
    const std::string* product; // null: the ATA drives
    const char* texts[HIGHEST_MODE + 1];
};

const ModeTexts ATA_TEXTS = {nullptr, {"Unconstrained. Limited by maximum budget", "Typical", "Low"}};
// Entries are matched by exact product string; if several matched, the last one would win.
const ModeTexts NVME_TEXTS[] = {
    {&products::Sunpix_X8, {"40W for 8 Lane Slot power", "35W for 8 Lane Slot power", "25W for 8 Lane Slot power"}},
    {&products::Sunpix, {"25W", "20W", "10W"}},
};

void logStatus(const core::Status& status)
{
    SXV_LOG_INFO << "Status: " << status.toString();
}

using sct::feature_control::FeatureControl;

// Reads one SCT feature state after the object's own checks.
core::Status readState(PowerGovernorInterface& governor, const std::shared_ptr<core::Device>& device,
                       uint16_t featureCode, uint16_t& state)
{
    // The governor's own canRun runs first, and each read uses a fresh FeatureControl for the
    // requested feature code.
    core::Status status = governor.canRun();
    if (status.succeeded()) {
        FeatureControl control(device, featureCode);
        status = control.readValue(state);
    }
    return status;
}

// The vendor feature that keeps an NVMe drive's mode: namespace 0, dword 11 0.
nvme_features::NVMeFeature nvmeModeFeature(const std::shared_ptr<core::Device>& device)
{
    return nvme_features::NVMeFeature(device, nvme_features::feature_ids::POWER_GOVERNOR, 0, 0);
}

} // namespace

PowerGovernorInterface::PowerGovernorInterface(const std::shared_ptr<core::Device>& device) : Feature(), device(device)
{
}

PowerGovernorInterface::~PowerGovernorInterface() = default;

// ---------------------------------------------------------------------------

ATAPowerGovernor::ATAPowerGovernor(const std::shared_ptr<core::Device>& device) : PowerGovernorInterface(device) {}

core::Status ATAPowerGovernor::canRun()
{
    // The feature-control checks run before the Gen3 SATA flag, so their failure status is the one
    // reported.
    FeatureControl control(device, sct::POWER_GOVERNOR_MODE);
    core::Status status = control.canRun();
    if (status.succeeded() && !device->getAttributes().getBool(props::TavloGen3SATA())) {
        status = statuses::driveNotSupported();
    }
    return status;
}

core::Status ATAPowerGovernor::getMode(uint32_t& mode)
{
    SXV_LOG_SCOPE();
    uint16_t state = 0;
    const core::Status status = readState(*this, device, sct::POWER_GOVERNOR_MODE, state);
    if (status.succeeded()) {
        // On failure the caller's mode is left as it was.
        mode = state;
    }
    return status;
}

core::Status ATAPowerGovernor::getBurstPower(uint16_t& power)
{
    SXV_LOG_SCOPE();
    return readState(*this, device, sct::BURST_POWER, power);
}

core::Status ATAPowerGovernor::getAveragePower(uint16_t& power)
{
    SXV_LOG_SCOPE();
    return readState(*this, device, sct::AVERAGE_POWER, power);
}

core::Status ATAPowerGovernor::setMode(uint32_t mode)
{
    SXV_LOG_SCOPE();
    SXV_LOG_INFO << "given mode value = " << mode;
    core::Status status = statuses::invalidPowerMode();
    // The range check runs before canRun, so mode 3 reports invalidPowerMode even on a drive that
    // canRun would refuse.
    if (mode <= HIGHEST_MODE) {
        status = canRun();
        if (status.succeeded()) {
            FeatureControl control(device, sct::POWER_GOVERNOR_MODE);
            status = control.setValue(static_cast<uint16_t>(mode));
        }
    }
    return status;
}

std::string ATAPowerGovernor::parseMode(uint32_t mode)
{
    SXV_LOG_SCOPE();
    // Mode 2 gives "Low" and mode 5 gives "Unknown".
    const std::string text = mode <= HIGHEST_MODE ? ATA_TEXTS.texts[mode] : UNKNOWN_MODE;
    SXV_LOG_INFO << "DESCRIPTION= " << text;
    return text;
}

// ---------------------------------------------------------------------------

NVMePowerGovernor::NVMePowerGovernor(const std::shared_ptr<core::Device>& device) : PowerGovernorInterface(device) {}

core::Status NVMePowerGovernor::canRun()
{
    return nvmeModeFeature(device).canRun();
}

core::Status NVMePowerGovernor::getMode(uint32_t& mode)
{
    SXV_LOG_SCOPE();
    nvme_features::NVMeFeature feature = nvmeModeFeature(device);
    const core::Status status = feature.sendGetFeature();
    uint32_t dword0 = 0;
    // When the command succeeds but dword 0 cannot be read, mode stays unchanged and the status
    // still reports success.
    if (status.succeeded() && feature.getDword0(dword0)) {
        mode = dword0;
    }
    return status;
}

core::Status NVMePowerGovernor::setMode(uint32_t mode)
{
    SXV_LOG_SCOPE();
    SXV_LOG_INFO << "given mode value = " << mode;
    if (mode > HIGHEST_MODE) {
        return statuses::invalidPowerMode();
    }
    nvme_features::NVMeFeature feature = nvmeModeFeature(device);
    // The mode goes in the first dword and the second is zero.
    feature.setDwords(mode, 0);
    return feature.sendSetFeature();
}

std::string NVMePowerGovernor::parseMode(uint32_t mode)
{
    SXV_LOG_SCOPE();
    std::string text = UNKNOWN_MODE;
    if (mode <= HIGHEST_MODE) {
        // An in-range mode on a product absent from NVME_TEXTS yields an empty string rather than
        // "Unknown".
        text.clear();
        const std::string product = device->getAttributes().getString(props::Product());
        for (const ModeTexts& entry : NVME_TEXTS) {
            if (product == *entry.product) {
                text = entry.texts[mode];
            }
        }
    }
    SXV_LOG_INFO << "DESCRIPTION= " << text;
    return text;
}

core::Status NVMePowerGovernor::getBurstPower(uint16_t&)
{
    return statuses::featureNotSupported();
}

core::Status NVMePowerGovernor::getAveragePower(uint16_t&)
{
    return statuses::featureNotSupported();
}

// ---------------------------------------------------------------------------

PowerGovernor::PowerGovernor(const std::shared_ptr<core::Device>& device) : PowerGovernorInterface(device)
{
    // The back end and its status are fixed here, at construction.
    setObject();
}

PowerGovernor::~PowerGovernor() = default;

void PowerGovernor::setObject()
{
    SXV_LOG_SCOPE();
    core::Status status;
    // The old back end is dropped first, so the third branch leaves no object behind and later
    // calls see null.
    powerGovernorObject.reset();
    // ATA is tested first, so a device that supports ATA and also has the NVMe attribute gets the
    // ATA back end.
    if (device->supportsCommandSet(commands::ata::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        powerGovernorObject = std::make_unique<ATAPowerGovernor>(device);
    } else if (device->getAttributes().getBool(props::TavloNVMe())) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        powerGovernorObject = std::make_unique<NVMePowerGovernor>(device);
    } else {
        status = core::statuses::commandSetNotSupported();
    }
    setStatus(status);
    logStatus(status);
}

core::Status PowerGovernor::canRun()
{
    SXV_LOG_SCOPE();
    // Without a back end, this status is the one that stops every delegating method.
    const core::Status status =
        powerGovernorObject ? powerGovernorObject->canRun() : core::statuses::commandSetNotSupported();
    setStatus(status);
    logStatus(status);
    return status;
}

core::Status PowerGovernor::getMode(uint32_t& mode)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        // A successful canRun implies a back end exists, so the dereference follows it.
        status = powerGovernorObject->getMode(mode);
    }
    setStatus(status);
    return status;
}

core::Status PowerGovernor::setMode(uint32_t mode)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        status = powerGovernorObject->setMode(mode);
    }
    setStatus(status);
    return status;
}

std::string PowerGovernor::parseMode(uint32_t mode)
{
    // Returns an empty string when no back end was chosen. Unlike the other methods it records no
    // status.
    return powerGovernorObject ? powerGovernorObject->parseMode(mode) : std::string();
}

core::Status PowerGovernor::getBurstPower(uint16_t& power)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        // On NVMe this returns featureNotSupported, which then becomes the recorded status.
        status = powerGovernorObject->getBurstPower(power);
    }
    setStatus(status);
    return status;
}

core::Status PowerGovernor::getAveragePower(uint16_t& power)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        status = powerGovernorObject->getAveragePower(power);
    }
    setStatus(status);
    return status;
}

} // namespace power_governor
} // namespace features
} // namespace sxv
