// The features that read and change a drive, each under one fault at every request in turn.

#include <iterator>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "features/health_metrics/HealthMetrics.h"
#include "features/health_scan/HealthScan.h"
#include "features/identify/Identify.h"
#include "features/write_cache/WriteCache.h"
#include "protocol_identifiers/protocol_identifier_ata/ProtocolIdentifier_ATA.h"
#include "protocol_identifiers/protocol_identifier_nvme/ProtocolIdentifier_NVME.h"
#include "protocol_identifiers/protocol_identifier_scsi/ProtocolIdentifier_SCSI.h"
#include "tests/fault_injection/FaultInjection.h"
#include "tests/fault_injection/SharedRuns.h"

using namespace sxv;
using namespace faultinjection;

namespace {

// Each row names a feature, the drive kinds it runs on and a run that returns the feature's own
// status; a row's position is its test parameter, so adding a row adds a test.
const FeatureRun FEATURES[] = {
    {"discovery",
     {Kind::Ata, Kind::Nvme, Kind::Scsi},
     [](const std::shared_ptr<core::Device>& device) {
         // All three identifiers go in whatever the drive kind, so the same run covers ATA, NVMe
         // and SCSI drives.
         device->addProtocolIdentifier(protocol_identifiers::ata::ProtocolIdentifier());
         device->addProtocolIdentifier(protocol_identifiers::nvme::ProtocolIdentifier());
         device->addProtocolIdentifier(protocol_identifiers::scsi::ProtocolIdentifier());
         // Only the identifiers' status judges the run; the XML is still built afterwards, so a
         // fault that leaves a half-set identity is also carried into output.
         const core::Status status = device->runIdentifiers();
         keep(core::XmlConverter::deviceToXml(*device).get());
         return status;
     },
     false,
     nullptr,
     // INQUIRY data that did not arrive leaves the identity unset, as data of all zeros does;
     // nothing is stored from it.
     {"Inquiry"}},
    {"identify",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::identify::Identify identify(device);
         // Only an NVMe drive is given the structure choice; an ATA drive is identified as
         // constructed.
         if (device->supportsCommandSet("NVME")) {
             identify.setControllerNamespaceStructure(1); // the controller's data
         }
         const core::Status status = identify.identify();
         keep(identify.getXml().get());
         return status;
     },
     true,
     nullptr,
     PIO_ERROR_CLEARING},
    SMART_READ,
    {"health metrics",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::health_metrics::HealthMetrics health(device);
         core::AttributeList properties;
         // The properties are kept whatever the status, so values a faulted command left in the
         // list still pass through keep.
         const core::Status status = health.getHealthProperties(properties);
         keep(properties);
         return status;
     },
     false,
     nullptr,
     PIO_ERROR_CLEARING},
    {"health scan",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::health_scan::HealthScan scan(device);
         std::unique_ptr<core::xml::XmlObject> output;
         const core::Status status = scan.run(output);
         keep(output.get());
         return status;
     },
     false,
     nullptr,
     PIO_ERROR_CLEARING},
    NVME_FORMAT,
    ATA_SECURE_ERASE,
    ATA_SANITIZE,
    FIRMWARE_UPDATE,
    {"write cache",
     {Kind::Ata},
     [](const std::shared_ptr<core::Device>& device) {
         features::write_cache::WriteCache cache(device);
         // No data is kept here: the run is judged on the enable's status alone.
         return cache.enableWriteCache();
     },
     true},
};

using ConnectionFaults = FaultTest;

} // namespace

TEST_P(ConnectionFaults, NoFeatureTakesAFailedCommandForSuccess)
{
    // The row the parameter picks is swept with a single fault placed at each of its requests in
    // turn.
    sweep(FEATURES[GetParam()], single, "one fault");
}

// One instance per row, from 0 up to the table's size, each named by rowName.
INSTANTIATE_TEST_SUITE_P(EveryFeature, ConnectionFaults, ::testing::Range<std::size_t>(0, std::size(FEATURES)),
                         rowName(FEATURES));
