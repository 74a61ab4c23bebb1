// The feature runs both the one-fault and the several-fault sweeps take: the erases, forced, on a
// system that uses none of the drive, and without waiting for the drive between polls; the
// firmware update without waits, of two images; the SMART read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "features/firmware_update/FirmwareUpdate.h"
#include "features/firmware_update/Properties.h"
#include "features/format/ATASanitize.h"
#include "features/format/ATASecureErase.h"
#include "features/format/NVMeFormat.h"
#include "features/smart/SMART.h"
#include "tests/fault_injection/FaultInjection.h"
#include "tests/features/firmware_update/FirmwareFakes.h"
#include "tests/support/EraseFakes.h"

namespace faultinjection {

// A system whose disks hold nothing the running system uses, so an erase goes on to the drive.
inline const erasetest::FakeSystem& idleSystem()
{
    static erasetest::FakeSystem system;
    static const bool made = [] {
        system.addDisk("nvme0n1", "259:0");
        system.addDisk("sda", "8:0");
        system.addGenericNode("sg0", "sda");
        return true;
    }();
    (void)made;
    return system;
}

template <typename Erase>
sxv::core::Status erase(const std::shared_ptr<sxv::core::Device>& device)
{
    Erase feature(device);
    feature.setForce(true);
    feature.setSystemRoot(idleSystem().root);
    feature.setSleeper([](uint32_t) {});
    return feature.format();
}

// The update's outcome answers for every command: the drive's revision stays put, so a sender
// that failed cannot be vouched for by a revision that moved.
inline sxv::core::Status updateFirmware(const std::shared_ptr<sxv::core::Device>& device)
{
    fwtest::NoWait noWait;
    auto revisions = std::make_shared<fwtest::RevisionIdentifier::Script>();
    revisions->revisions = {"OLD10100"};
    device->addProtocolIdentifier(fwtest::RevisionIdentifier(revisions));
    sxv::core::AttributeList options;
    options.set(sxv::core::Attribute(sxv::features::firmware_update::properties::FirmwareBinaryPayloads(),
                                     std::vector<sxv::core::Payload>{fwtest::image(1000), fwtest::image(600)}));
    sxv::features::firmware_update::FirmwareUpdate update(device, options);
    return update.updateFirmware();
}

// Before reading identify or SMART data from an ATA drive a read of LBA 0 (or, when it fails, a
// CHECK POWER MODE) clears a stale error; its answer does not matter.
inline const std::vector<std::string> PIO_ERROR_CLEARING = {"ReadDMA", "CheckPowerMode"};
// A completed SECURITY ERASE UNIT leaves the drive without the password, so the clean-up after
// it (unlock, disable password) matters only when the erase failed, and then the erase fails.
// After the erase a standby lets the drive settle; the work is done whatever it answers.
inline const std::vector<std::string> SECURE_ERASE_AFTERMATH = {"StandbyImmediate", "SecurityUnlock",
                                                                "SecurityDisablePassword"};

inline const FeatureRun ATA_SECURE_ERASE = {
    "ATA secure erase",
    {Kind::Ata},
    [](const std::shared_ptr<sxv::core::Device>& device) {
        return erase<sxv::features::format::ATASecureErase>(device);
    },
    true,
    nullptr,
    SECURE_ERASE_AFTERMATH,
    // The password it set is taken off again, unless the erase itself cleared it.
    followedBy("SecuritySetPassword", "SecurityDisablePassword", "SecurityEraseUnit")};

inline const FeatureRun ATA_SANITIZE = {
    "ATA sanitize",
    {Kind::Ata},
    [](const std::shared_ptr<sxv::core::Device>& device) { return erase<sxv::features::format::ATASanitize>(device); },
    true};

inline const FeatureRun NVME_FORMAT = {
    "NVMe format",
    {Kind::Nvme},
    [](const std::shared_ptr<sxv::core::Device>& device) { return erase<sxv::features::format::NVMeFormat>(device); },
    true};

inline const FeatureRun FIRMWARE_UPDATE = {"firmware update",
                                           {Kind::Ata, Kind::Nvme},
                                           updateFirmware,
                                           true,
                                           nullptr,
                                           // After the download a standby lets the drive settle.
                                           {"StandbyImmediate"},
                                           // SMART, turned off for the download, is turned on again.
                                           followedBy("SMARTDisableOperations", "SMARTEnableOperations")};

inline const FeatureRun SMART_READ = {"SMART",
                                      {Kind::Ata, Kind::Nvme},
                                      [](const std::shared_ptr<sxv::core::Device>& device) {
                                          sxv::features::smart::SMART smart(device);
                                          const sxv::core::Status status = smart.readSmart();
                                          smart.getSmartAttributes();
                                          keep(smart.getRawData());
                                          return status;
                                      },
                                      true,
                                      nullptr,
                                      PIO_ERROR_CLEARING};

} // namespace faultinjection
