// Switches and reads drive settings through the kit's jobs on the emulated drives, one
// action per run, and prints one JSON line per result: {"action", "category", "code",
// "value"}. Runs inside the virtual machine in place of the tool (scripts/vm/run-vm.py
// --tool); the reference tools run between its runs on the same drives.
//
//   settings_probe ata-cache on|off    SET FEATURES through the write cache job, then the
//                                      cache state as IDENTIFY reports it afterwards
//   settings_probe nvme-cache on|off   Set Features 06h, then the value the NVMe features
//                                      job reads back
//   settings_probe unsupported         settings the emulated drives do not have
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "device_finders/linux/device_finder_sg/DeviceFinder_SG.h"
#include "features/error_recovery_control/ErrorRecoveryControl.h"
#include "features/nvme_features/NVMeFeature.h"
#include "features/nvme_features/Properties.h"
#include "features/write_cache/Properties.h"
#include "features/write_cache/WriteCache.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/jobs/NVMeFeaturesJob.h"
#include "interfaces/sxvi/jobs/WriteCacheJob.h"

namespace {

namespace props = sxv::core::properties;
namespace sxvi = sxv::interfaces::sxvi;
namespace nf = sxv::features::nvme_features;
using sxv::core::Attribute;
using sxv::core::Status;

void report(const std::string& action, const Status& status, const std::string& value)
{
    std::cout << "{\"action\": \"" << action << "\", \"category\": " << status.getCategory()
              << ", \"code\": " << status.getCode() << ", \"value\": \"" << value << "\"}" << std::endl;
}

// A maker's drive as the product rules would mark it.
void markAsMaker(sxv::core::Device& device, bool ata)
{
    device.setAttribute(Attribute(props::Tavlo(), true));
    device.setAttribute(Attribute(ata ? props::TavloGen3SATA() : props::TavloNVMe(), true));
    device.setAttribute(Attribute(props::ErrorString(), std::string()));
}

// Runs a job on one drive; `value` empty: a GetProperties of the key.
sxv::core::AttributeList runJob(sxvi::Job& job, const std::shared_ptr<sxv::core::Device>& device, const Attribute& key,
                                const std::string& value, Status& status)
{
    auto request = sxvi::buildRequest(
        job.getName(), value.empty() ? sxvi::xml::tags::types::GetProperties : sxvi::xml::tags::types::SetProperty,
        false, "");
    sxvi::addRequestedProperty(*request, key);
    if (!value.empty()) {
        (*request->objects.back()->properties.back())["value"] = value;
    }
    job.setRequest(*request);
    job.setDevices({device});
    auto output = std::make_unique<sxv::core::xml::XmlObject>();
    status = job.run(output);
    return sxv::core::XmlConverter::toAttributeList(*output);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string action = argc > 1 ? argv[1] : "";
    const std::string state = argc > 2 ? argv[2] : "";
    std::shared_ptr<sxv::core::Device> ata;
    std::shared_ptr<sxv::core::Device> nvme;
    std::vector<std::unique_ptr<sxv::core::Device>> found;
    sxv::device_finders::sg::DeviceFinder().scan(found);
    sxv::device_finders::nvme::DeviceFinder().scan(found);
    for (auto& device : found) {
        std::shared_ptr<sxv::core::Device> shared(std::move(device));
        shared->runIdentifiers();
        const std::string path = shared->getAttributes().getString(props::DevicePath());
        if (!ata && path == "/dev/sg0" && shared->supportsCommandSet("ATA")) {
            ata = shared;
            markAsMaker(*ata, true);
        } else if (!nvme && shared->supportsCommandSet("NVME")) {
            nvme = shared;
            markAsMaker(*nvme, false);
        }
    }
    if (!ata || !nvme) {
        std::cout << "{\"missing\": \"" << (ata ? "nvme" : "ata") << "\"}" << std::endl;
        return 1;
    }

    Status status;
    if (action == "ata-cache") {
        sxvi::WriteCacheJob job;
        runJob(job, ata, sxv::features::write_cache::properties::WriteCacheEnabled(), state == "on" ? "true" : "false",
               status);
        sxv::features::write_cache::WriteCache cache(ata);
        report("ata-cache " + state, status, cache.isWriteCacheEnabled() ? "on" : "off");
    } else if (action == "nvme-cache") {
        nf::NVMeFeature set(nvme, nf::feature_ids::VOLATILE_WRITE_CACHE, 0u, state == "on" ? 1u : 0u);
        const Status setStatus = set.sendSetFeature();
        report("nvme-cache set " + state, setStatus, "");
        sxvi::NVMeFeaturesJob job;
        const auto answer = runJob(job, nvme, nf::properties::VolatileWriteCacheEnabled(), "", status);
        auto read = answer.find("VolatileWriteCacheEnabled");
        report("nvme-cache read", status, read == answer.end() ? "" : read->second.toString());
    } else if (action == "unsupported") {
        sxv::features::error_recovery_control::ErrorRecoveryControl recovery(ata);
        uint16_t timer = 0;
        report("ata error recovery timer", recovery.getReadErrorRecoveryTimer(timer), std::to_string(timer));
        sxv::features::write_cache::WriteCache cache(ata);
        uint16_t cacheState = 0;
        report("ata write cache state", cache.getWriteCacheState(cacheState), std::to_string(cacheState));
        // The maker's bus address, and an identifier the controller does not know.
        for (uint8_t id : {nf::feature_ids::SMBUS_ADDRESS, static_cast<uint8_t>(0x0C)}) {
            auto feature = nf::createFeature(id, nvme);
            report("nvme feature " + std::to_string(id), feature->sendGetFeature(), "");
        }
    } else {
        std::cout << "{\"usage\": \"ata-cache|nvme-cache on|off, unsupported\"}" << std::endl;
        return 2;
    }
    return 0;
}
