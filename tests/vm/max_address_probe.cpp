// Reads the native maximum LBA of every ATA disk the kit finds and, when asked
// with "set", tries to set it back to the same value, printing one JSON line per
// disk: {"path", "readCategory", "readCode", "native", "setCategory", "setCode",
// "sent"} ("sent": commands the set sent). The disks are marked as the maker's
// so that the checks of the feature let the commands through. Runs inside the
// virtual machine in place of the tool (scripts/vm/run-vm.py --tool).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "device_finders/linux/device_finder_sg/DeviceFinder_SG.h"
#include "features/max_address/MaxAddress.h"
#include "features/max_address/Properties.h"

namespace {

namespace props = sxv::core::properties;
namespace ma = sxv::features::max_address;

} // namespace

int main(int argc, char** argv)
{
    const bool set = argc > 1 && std::string(argv[1]) == "set";
    std::vector<std::unique_ptr<sxv::core::Device>> found;
    sxv::device_finders::sg::DeviceFinder().scan(found);
    int disks = 0;
    for (auto& device : found) {
        std::shared_ptr<sxv::core::Device> shared(std::move(device));
        shared->runIdentifiers();
        if (!shared->supportsCommandSet("ATA")) {
            continue;
        }
        ++disks;
        shared->setAttribute(sxv::core::Attribute(props::Tavlo(), true));
        ma::MaxAddress maxAddress(shared);
        const sxv::core::Status read = maxAddress.readNativeMaxLBA();
        sxv::core::AttributeList values;
        maxAddress.getNativeMaxLBAProperty(values);
        const uint64_t native = values.getUInt64(ma::properties::NativeMaxLBA());
        std::cout << "{\"path\": \"" << shared->getAttributes().getString(props::DevicePath())
                  << "\", \"readCategory\": " << read.getCategory() << ", \"readCode\": " << read.getCode()
                  << ", \"native\": " << native;
        if (set) {
            const std::size_t before = shared->getCommandHistory().size();
            const sxv::core::Status result = maxAddress.setMaxAddress(native);
            std::cout << ", \"setCategory\": " << result.getCategory() << ", \"setCode\": " << result.getCode()
                      << ", \"sent\": " << shared->getCommandHistory().size() - before;
        }
        std::cout << "}" << std::endl;
    }
    std::cout << "{\"done\": " << disks << "}" << std::endl;
    return 0;
}
