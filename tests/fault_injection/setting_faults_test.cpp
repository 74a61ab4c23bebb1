// The drive settings, each getter and setter the tool reaches, under one fault at every request
// in turn. A getter or setter sends only the commands it needs, so one that met a failed
// command must fail as a whole.

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "core/xml/XmlElement.h"
#include "features/error_recovery_control/ErrorRecoveryControl.h"
#include "features/latency_tracking/LatencyTracking.h"
#include "features/max_address/MaxAddress.h"
#include "features/nvme_features/NVMeFeature.h"
#include "features/phy_config/PhyConfig.h"
#include "features/phy_speed/PhySpeed.h"
#include "features/physical_sector_size/PhysicalSectorSize.h"
#include "features/pli_test_time_interval/PLITestTimeInterval.h"
#include "features/power_governor/PowerGovernor.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/sct/DataTable.h"
#include "features/sct/FeatureControl.h"
#include "features/sct/TemperatureLoggingInterval.h"
#include "features/word47/Word47.h"
#include "tests/fault_injection/DestructiveRuns.h"
#include "tests/fault_injection/FaultInjection.h"

using namespace sxv;
using namespace faultinjection;

namespace {

namespace nf = features::nvme_features;
namespace products = features::product_identifiers::tavlo_ssd::products;
using Drive = std::shared_ptr<core::Device>;

// A third-generation SATA drive of a product that keeps latency statistics; an NVMe drive of
// the product every vendor feature serves.
void settingsDrive(const Drive& device)
{
    // Every run that calls this does so before building its feature object, so the object sees
    // these attributes from the start. An ATA drive gets the third-generation SATA flag and one
    // product. Any other drive gets only the other product.
    if (device->supportsCommandSet("ATA")) {
        device->setAttribute(core::Attribute(core::properties::TavloGen3SATA(), true));
        device->setAttributeValue(core::properties::Product(), products::Kuttox_3);
    } else {
        device->setAttributeValue(core::properties::Product(), products::Nalzur);
    }
}

// The ids the "get" run walks in this order. Each id gets a fresh object from nf::createFeature,
// which goes through canRun, sendGetFeature, readProperties and getXml.
const uint8_t READABLE_NVME_FEATURES[] = {
    nf::feature_ids::ARBITRATION,          nf::feature_ids::EVENTCONFIG,
    nf::feature_ids::DYNAMIC_MMIO,         nf::feature_ids::ERROR_RECOVERY,
    nf::feature_ids::INTERRUPT_COALESCING, nf::feature_ids::INTERRUPT_VECTOR_CONFIG,
    nf::feature_ids::LATENCY_TRACKING,     nf::feature_ids::NATIVE_MAX_LBA,
    nf::feature_ids::NUMBER_OF_QUEUES,     nf::feature_ids::POWER_MANAGEMENT,
    nf::feature_ids::SMBUS_ADDRESS,        nf::feature_ids::TEMP_THRESHOLD,
    nf::feature_ids::VOLATILE_WRITE_CACHE, nf::feature_ids::WRITE_ATOMICITY,
};

// Builds one ATA row for an SCT setting class. The run calls canRun, setValue(value), readValue
// and readOptionFlag in that order through firstFailure, and returns what firstFailure returns.
template <class Setting>
FeatureRun sctSetting(const char* name, uint16_t value, const std::string* product = nullptr)
{
    return FeatureRun{name,
                      {Kind::Ata},
                      [value, product](const Drive& device) {
                          settingsDrive(device);
                          // Null keeps the product settingsDrive chose. A given product replaces
                          // it after settingsDrive, so the override wins.
                          if (product != nullptr) {
                              device->setAttributeValue(core::properties::Product(), *product);
                          }
                          Setting setting(device);
                          // Both start at zero, so a run stopped before the reads keeps "0 0".
                          uint16_t state = 0;
                          uint16_t flag = 0;
                          const core::Status status = firstFailure(
                              {[&] { return setting.canRun(); }, [&] { return setting.setValue(value); },
                               [&] { return setting.readValue(state); }, [&] { return setting.readOptionFlag(flag); }});
                          keep(std::to_string(state) + " " + std::to_string(flag));
                          return status;
                      },
                      true};
}

const FeatureRun FEATURES[] = {
    {"NVMe features, get",
     {Kind::Nvme},
     [](const Drive& device) {
         settingsDrive(device);
         // Holds the status of the first id that fails. It starts default-constructed and is
         // overwritten only while it still reports success. For example, if ARBITRATION succeeds
         // and EVENTCONFIG fails, EVENTCONFIG's status is kept and later failures leave it alone.
         core::Status kept;
         // The loop goes on past a failed id, so every id below is still sent and its decoded list
         // and XML kept under the fault.
         for (uint8_t id : READABLE_NVME_FEATURES) {
             auto feature = nf::createFeature(id, device);
             core::AttributeList decoded;
             std::unique_ptr<core::xml::XmlObject> element;
             const core::Status status = firstFailure(
                 {[&] { return feature->canRun(); }, [&] { return feature->sendGetFeature(); },
                  [&] { return feature->readProperties(decoded); }, [&] { return feature->getXml(element); }});
             // Kept whether or not a step failed; the run also needs the half-filled outputs.
             keep(decoded);
             keep(element.get());
             if (kept.succeeded()) {
                 kept = status;
             }
         }
         return kept;
     },
     true},
    {"NVMe features, set",
     {Kind::Nvme},
     [](const Drive& device) {
         settingsDrive(device);
         nf::NVMeFeature_TempThreshold temperature(device);
         nf::NVMeFeature_SMBus smbus(device);
         nf::NVMeFeature_DynamicMMIO mmio(device);
         nf::NVMeFeature_MaxLBA maxLba(device);
         nf::NVMeFeature_VolatileWriteCache cache(device);
         // Five independent setters in a fixed order. A fault on any one of them must come back as
         // the run's status.
         return firstFailure({[&] { return temperature.setTempThreshold(70); },
                              [&] { return smbus.setSMBusAddress(0x6A); }, [&] { return mmio.enableMMIO(true); },
                              [&] { return maxLba.setMaxLBA(0x100000); },
                              [&] {
                                  // The write cache has no named setter here. Its dwords are set
                                  // to 1 and 0 by hand before the plain sendSetFeature.
                                  cache.setDwords(1, 0);
                                  return cache.sendSetFeature();
                              }});
     },
     true},
    {"SCT data table",
     {Kind::Ata},
     [](const Drive& device) {
         settingsDrive(device);
         features::sct::data_table::DataTable table(device);
         table.setTableId(0xC002);
         table.setSectors(1);
         // A one-sector read of table 0xC002, tried only after canRun; the buffer is kept even
         // when the read failed.
         const core::Status status =
             firstFailure({[&] { return table.canRun(); }, [&] { return table.readDataTable(); }});
         keep(table.getDataBuffer());
         return status;
     },
     true},
    sctSetting<features::pli_test_time_interval::PLITestTimeInterval>("SCT PLI test interval", 5),
    sctSetting<features::physical_sector_size::PhysicalSectorSize>("SCT physical sector size", 4096),
    sctSetting<features::temperature_logging_interval::TemperatureLoggingInterval>("SCT temperature logging", 10),
    sctSetting<features::word47::Word47>("SCT word 47", 1, &products::Matnex),
    {"error recovery control",
     {Kind::Ata},
     [](const Drive& device) {
         settingsDrive(device);
         features::error_recovery_control::ErrorRecoveryControl control(device);
         uint16_t read = 0;
         uint16_t write = 0;
         // Both timers are written with 70 and then read back, so a fault on a set or on a get
         // must surface as the run's status.
         const core::Status status =
             firstFailure({[&] { return control.canRun(); }, [&] { return control.setReadErrorRecoveryTimer(70); },
                           [&] { return control.setWriteErrorRecoveryTimer(70); },
                           [&] { return control.getReadErrorRecoveryTimer(read); },
                           [&] { return control.getWriteErrorRecoveryTimer(write); }});
         keep(std::to_string(read) + " " + std::to_string(write));
         return status;
     },
     true},
    {"max address, get",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         // Built with a callback that yields an empty string list and with idleSystem().root; no
         // settingsDrive call, so the row runs on ATA and NVMe drives as given.
         features::max_address::MaxAddress maxAddress(
             device, [] { return std::vector<std::string>(); }, idleSystem().root);
         core::AttributeList read;
         std::unique_ptr<core::xml::XmlElement> element;
         // read and element are kept even when a step fails, so partly built output is also
         // exercised.
         const core::Status status = firstFailure({[&] { return maxAddress.readNativeMaxLBA(); },
                                                   [&] { return maxAddress.getNativeMaxLBAProperty(read); },
                                                   [&] { return maxAddress.getNativeMaxLBAXml(element); }});
         keep(read);
         keep(element.get());
         return status;
     },
     true,
     // When READ NATIVE MAX ADDRESS EXT fails the 28-bit command is asked instead.
     leading(1, {Kind::Ata})},
    {"max address, set",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         // As a request does: the native maximum first, the new one below it.
         features::max_address::MaxAddress maxAddress(
             device, [] { return std::vector<std::string>(); }, idleSystem().root);
         // The native maximum is read before canRun and before the new maximum of 0x1000 is set.
         return firstFailure({[&] { return maxAddress.readNativeMaxLBA(); }, [&] { return maxAddress.canRun(); },
                              [&] { return maxAddress.setMaxAddress(0x1000); }});
     },
     true,
     // When READ NATIVE MAX ADDRESS EXT fails the 28-bit command is asked instead; the read the
     // drive wants just before SET MAX matters only by coming first.
     leading(2, {Kind::Ata})},
    {"phy speed",
     {Kind::Ata},
     [](const Drive& device) {
         settingsDrive(device);
         features::phy_speed::PhySpeed speed(device);
         // std::to_string on a double prints six decimals, so a run stopped before getPhySpeed
         // keeps "0.000000".
         double value = 0;
         const core::Status status =
             firstFailure({[&] { return speed.canRun(); }, [&] { return speed.getPhySpeed(value); },
                           [&] { return speed.setPhySpeed(3.0); }});
         keep(std::to_string(value));
         return status;
     },
     true,
     // The link restarts after a set: the communication initialisation may go unanswered.
     lastRequest},
    {"phy config",
     {Kind::Ata},
     [](const Drive& device) {
         settingsDrive(device);
         features::phy_config::PhyConfig config(device);
         uint16_t value = 0;
         std::unique_ptr<core::xml::XmlObject> slot;
         // The config is read, parsed into slot, and only then set to CLIENT_CONFIG, so the set
         // meets the fault only after the reads succeeded.
         const core::Status status = firstFailure({[&] { return config.canRun(); }, [&] { return config.get(value); },
                                                   [&] { return config.parse(slot); },
                                                   [&] { return config.set(features::phy_config::CLIENT_CONFIG); }});
         keep(std::to_string(value));
         keep(slot.get());
         return status;
     },
     true,
     // The link restarts after a set: the communication initialisation may go unanswered.
     lastRequest},
    {"power governor",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         settingsDrive(device);
         features::power_governor::PowerGovernor governor(device);
         uint32_t mode = 0;
         uint16_t burst = 0;
         uint16_t average = 0;
         // An NVMe drive reports no power figures: its run reads the mode and sets it.
         const bool figures = device->supportsCommandSet("ATA");
         const core::Status status =
             firstFailure({[&] { return governor.canRun(); }, [&] { return governor.getMode(mode); },
                           [&] { return figures ? governor.getBurstPower(burst) : core::Status(); },
                           [&] { return figures ? governor.getAveragePower(average) : core::Status(); },
                           [&] { return governor.setMode(1); }});
         keep(std::to_string(mode) + " " + std::to_string(burst) + " " + std::to_string(average));
         return status;
     },
     true},
    {"latency tracking",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         settingsDrive(device);
         features::latency_tracking::LatencyTracking tracking(device);
         bool enabled = false;
         std::unique_ptr<core::xml::XmlElement> reads;
         std::unique_ptr<core::xml::XmlElement> writes;
         // Six steps in one line: a check, the state read, the enable, both statistics reads and
         // the disable. The disable is reached only when all before it succeeded.
         const core::Status status = firstFailure(
             {[&] { return tracking.canRun(); }, [&] { return tracking.isEnabled(enabled); },
              [&] { return tracking.enable(); }, [&] { return tracking.getReadLatencyStatistics(reads); },
              [&] { return tracking.getWriteLatencyStatistics(writes); }, [&] { return tracking.disable(); }});
         // Records false as "disabled" when isEnabled was never reached or did not set the flag.
         keep(enabled ? "enabled" : "disabled");
         keep(reads.get());
         keep(writes.get());
         return status;
     },
     true},
};

using SettingFaults = FaultTest;

} // namespace

// GetParam indexes FEATURES directly. Each row is swept with the single plan under the label "one
// fault".
TEST_P(SettingFaults, NoSettingTakesAFailedCommandForSuccess)
{
    sweep(FEATURES[GetParam()], single, "one fault");
}

// One instance per FEATURES row, named through rowName from the row names.
INSTANTIATE_TEST_SUITE_P(EverySetting, SettingFaults, ::testing::Range<std::size_t>(0, std::size(FEATURES)),
                         rowName(FEATURES));
