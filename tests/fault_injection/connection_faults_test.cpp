// The features that read and change a drive, each under one fault at every request in turn.

#include <iterator>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "features/firmware_update/FirmwareUpdate.h"
#include "features/firmware_update/Properties.h"
#include "features/health_metrics/HealthMetrics.h"
#include "features/health_scan/HealthScan.h"
#include "features/identify/Identify.h"
#include "features/smart/SMART.h"
#include "features/write_cache/WriteCache.h"
#include "protocol_identifiers/protocol_identifier_ata/ProtocolIdentifier_ATA.h"
#include "protocol_identifiers/protocol_identifier_nvme/ProtocolIdentifier_NVME.h"
#include "protocol_identifiers/protocol_identifier_scsi/ProtocolIdentifier_SCSI.h"
#include "tests/fault_injection/DestructiveRuns.h"
#include "tests/fault_injection/FaultInjection.h"
#include "tests/features/firmware_update/FirmwareFakes.h"

using namespace sxv;
using namespace faultinjection;

namespace {

// Before reading identify or SMART data from an ATA drive a read of LBA 0 (or, when it fails, a
// CHECK POWER MODE) clears a stale error; its answer does not matter. After an erase or a
// download, a standby lets the drive settle; the work is done whatever it answers.
const std::vector<std::string> PIO_ERROR_CLEARING = {"ReadDMA", "CheckPowerMode"};
// A completed SECURITY ERASE UNIT leaves the drive without the password, so the clean-up after
// it (unlock, disable password) matters only when the erase failed, and then the erase fails.
const std::vector<std::string> SECURE_ERASE_AFTERMATH = {"StandbyImmediate", "SecurityUnlock",
                                                         "SecurityDisablePassword"};

const FeatureRun FEATURES[] = {
    {"discovery",
     {Kind::Ata, Kind::Nvme, Kind::Scsi},
     [](const std::shared_ptr<core::Device>& device) {
         device->addProtocolIdentifier(protocol_identifiers::ata::ProtocolIdentifier());
         device->addProtocolIdentifier(protocol_identifiers::nvme::ProtocolIdentifier());
         device->addProtocolIdentifier(protocol_identifiers::scsi::ProtocolIdentifier());
         return device->runIdentifiers();
     }},
    {"identify",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::identify::Identify identify(device);
         if (device->supportsCommandSet("NVME")) {
             identify.setControllerNamespaceStructure(1); // the controller's data
         }
         const core::Status status = identify.identify();
         identify.getXml();
         return status;
     },
     true,
     nullptr,
     PIO_ERROR_CLEARING},
    {"SMART",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::smart::SMART smart(device);
         const core::Status status = smart.readSmart();
         smart.getSmartAttributes();
         smart.getRawData();
         return status;
     },
     true,
     nullptr,
     PIO_ERROR_CLEARING},
    {"health metrics",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::health_metrics::HealthMetrics health(device);
         core::AttributeList properties;
         return health.getHealthProperties(properties);
     }},
    {"health scan",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::health_scan::HealthScan scan(device);
         std::unique_ptr<core::xml::XmlObject> output;
         return scan.run(output);
     }},
    {"NVMe format",
     {Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) { return erase<features::format::NVMeFormat>(device); },
     true},
    {"ATA secure erase",
     {Kind::Ata},
     [](const std::shared_ptr<core::Device>& device) { return erase<features::format::ATASecureErase>(device); },
     true,
     nullptr,
     SECURE_ERASE_AFTERMATH,
     // The password it set is taken off again, unless the erase itself cleared it.
     followedBy("SecuritySetPassword", "SecurityDisablePassword", "SecurityEraseUnit")},
    {"ATA sanitize",
     {Kind::Ata},
     [](const std::shared_ptr<core::Device>& device) { return erase<features::format::ATASanitize>(device); },
     true},
    {"firmware update",
     {Kind::Ata, Kind::Nvme},
     updateFirmware,
     true,
     nullptr,
     // A SMART off the drive refuses is passed over to the standby that stands in for it.
     {"StandbyImmediate", "SMARTDisableOperations"},
     // SMART, turned off for the download, is turned on again.
     followedBy("SMARTDisableOperations", "SMARTEnableOperations")},
    {"write cache",
     {Kind::Ata},
     [](const std::shared_ptr<core::Device>& device) {
         features::write_cache::WriteCache cache(device);
         return cache.enableWriteCache();
     },
     true},
};

using ConnectionFaults = FaultTest;

} // namespace

TEST_P(ConnectionFaults, NoFeatureTakesAFailedCommandForSuccess)
{
    sweep(FEATURES[GetParam()], single, "one fault");
}

INSTANTIATE_TEST_SUITE_P(EveryFeature, ConnectionFaults, ::testing::Range<std::size_t>(0, std::size(FEATURES)),
                         rowName(FEATURES));
