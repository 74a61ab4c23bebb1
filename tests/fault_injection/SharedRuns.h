// The feature runs both the one-fault and the several-fault sweeps take: the erases and the
// firmware update as a fault run reaches them, and the SMART read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Status.h"
#include "features/format/ATASanitize.h"
#include "features/format/ATASecureErase.h"
#include "features/format/NVMeFormat.h"
#include "features/smart/SMART.h"
#include "tests/fault_injection/DestructiveRuns.h"
#include "tests/fault_injection/FaultInjection.h"

namespace faultinjection {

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
                                           // After the download a standby lets the drive settle; a SMART
                                           // off the drive refuses is passed over to the standby that
                                           // stands in for it.
                                           {"StandbyImmediate", "SMARTDisableOperations"},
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
