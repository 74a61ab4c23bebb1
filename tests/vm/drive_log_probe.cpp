// Runs every drive-log reader on every drive the kit finds and prints one JSON line per
// reader and drive: {"path", "reader", "category", "code", "bytes"}. The readers are made to
// try their commands whatever the drive is (the marks that select them are set on each
// drive), so that on disks without these logs each one must answer with a status and no
// data, and must not bring the program down. Runs inside the virtual machine in place of
// the tool (scripts/vm/run-vm.py --tool).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Properties.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "device_finders/linux/device_finder_sg/DeviceFinder_SG.h"
#include "features/assert_log/AssertLog.h"
#include "features/event_log/EventLog.h"
#include "features/panic_logs/PanicLog.h"
#include "features/telemetry/Telemetry.h"

namespace {

namespace props = sxv::core::properties;

void report(const std::string& path, const std::string& reader, const sxv::core::Status& status, uint64_t bytes)
{
    std::cout << "{\"path\": \"" << path << "\", \"reader\": \"" << reader
              << "\", \"category\": " << status.getCategory() << ", \"code\": " << status.getCode()
              << ", \"bytes\": " << bytes << "}" << std::endl;
}

void mark(sxv::core::Device& device, const std::vector<sxv::core::Attribute>& set)
{
    for (const sxv::core::Attribute& flag : {props::Tavlo(), props::TavloGen3SATA(), props::TavloNVMe(), props::SMI(),
                                             props::LSI(), props::TelemetryLogSupported()}) {
        bool on = false;
        for (const sxv::core::Attribute& wanted : set)
            on = on || wanted.getKey() == flag.getKey();
        device.setAttribute(sxv::core::Attribute(flag, on));
    }
}

void probe(const std::shared_ptr<sxv::core::Device>& device)
{
    const std::string path = device->getAttributes().getString(props::DevicePath());
    sxv::core::Device& d = *device;
    const sxv::core::Attribute maker = d.supportsCommandSet("ATA") ? props::TavloGen3SATA() : props::TavloNVMe();

    // The maker's own logs, then those of drives with an SMI or an LSI controller.
    mark(d, {props::Tavlo(), maker});
    d.setAttribute(sxv::core::Attribute(props::ErrorString(), std::string()));
    {
        sxv::features::event_log::EventLog log(device);
        report(path, "event log (maker)", log.readEventLog(), log.getEventLogData().size());
    }
    mark(d, {props::Tavlo(), props::SMI(), props::TelemetryLogSupported()});
    {
        sxv::features::event_log::EventLog log(device);
        report(path, "event log (SMI)", log.readEventLog(), log.getEventLogData().size());
    }
    mark(d, {props::Tavlo(), props::LSI()});
    {
        sxv::features::event_log::EventLog log(device);
        report(path, "event log (LSI)", log.readEventLog(), log.getEventLogData().size());
        sxv::features::panic_log::PanicLog panic(device);
        report(path, "panic headers", panic.readPanicLogHeaders(), panic.getPanicLogHeaders().size());
    }
    mark(d, {props::Tavlo(), props::SMI(), props::TelemetryLogSupported()});
    {
        sxv::features::telemetry::Telemetry telemetry(device);
        uint64_t bytes = 0;
        const sxv::core::Status status = telemetry.readTelemetryData();
        for (const auto& entry : telemetry.getRawData())
            bytes += entry.second.size();
        report(path, "telemetry", status, bytes);
    }
    mark(d, {props::Tavlo(), maker});
    d.setAttribute(sxv::core::Attribute(props::ErrorString(), std::string("ASSERT")));
    {
        sxv::features::assert_log::AssertLog log(device);
        report(path, "assert log", log.readAssertLog(), log.getAssertLogData().size());
    }
}

} // namespace

int main()
{
    std::vector<std::unique_ptr<sxv::core::Device>> found;
    sxv::device_finders::sg::DeviceFinder().scan(found);
    sxv::device_finders::nvme::DeviceFinder().scan(found);
    for (auto& device : found) {
        std::shared_ptr<sxv::core::Device> shared(std::move(device));
        shared->runIdentifiers();
        probe(shared);
    }
    std::cout << "{\"done\": " << found.size() << "}" << std::endl;
    return 0;
}
