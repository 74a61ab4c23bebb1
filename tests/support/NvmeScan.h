// The device the NVMe device finder reports at one path, from one scan of the system
// (simulated drives included).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"

namespace testsupport {

// Null when the scan finds nothing at `path`.
inline std::shared_ptr<sxv::core::Device> nvmeDeviceAt(const std::string& path)
{
    sxv::device_finders::nvme::DeviceFinder finder;
    std::vector<std::unique_ptr<sxv::core::Device>> devices;
    finder.scan(devices);
    for (auto& device : devices) {
        if (device->getAttributes().getString(sxv::core::properties::DevicePath()) == path) {
            return std::shared_ptr<sxv::core::Device>(std::move(device));
        }
    }
    return nullptr;
}

// The same device marked as one of the maker's NVMe drives, as the product rules would.
inline std::shared_ptr<sxv::core::Device> tavloNvmeDeviceAt(const std::string& path)
{
    std::shared_ptr<sxv::core::Device> found = nvmeDeviceAt(path);
    if (found)
        found->setAttribute(sxv::core::Attribute(sxv::core::properties::TavloNVMe(), true));
    return found;
}

} // namespace testsupport
