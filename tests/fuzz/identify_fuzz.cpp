// The identify readers and describers over identify data of any length: the drive answers
// IDENTIFY DEVICE, or the NVMe Identify of one CNS value, with the whole input as it is.
#include <cstdint>
#include <memory>
#include <string>

#include "core/xml/XmlElement.h"
#include "features/identify/Identify.h"
#include "features/identify/NVMeIdentify.h"
#include "tests/fuzz/FuzzDrive.h"

namespace {

namespace cns = sxv::features::identify::nvme::structures;

// The structures the NVMe describer knows, and one it does not.
uint8_t structureFor(uint8_t mode)
{
    const uint8_t structures[] = {
        0x00,
        cns::CONTROLLER_DATA,
        cns::ATTACHED_NAMESPACE_LIST,
        cns::NAMESPACE_ID_DESCRIPTOR_LIST,
        cns::ALLOCATED_NAMESPACE_LIST,
        cns::NAMESPACE_DATA_WITH_NSID,
        cns::CONTROLLERS_ATTACHED_TO_NSID,
        cns::ALL_CONTROLLERS,
        cns::PRIMARY_CONTROLLER_CAPABILITIES,
        cns::SECONDARY_CONTROLLER_LIST,
        0x1F,
    };
    return structures[(mode >> 2) % sizeof structures];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Identify data comes back whole, whatever its length.
    std::string input(reinterpret_cast<const char*>(data), size);
    const uint8_t mode = static_cast<uint8_t>(input[0]);
    input[0] = static_cast<char>(mode | fuzzdrive::mode::RAW);
    fuzzdrive::Drive drive(reinterpret_cast<const uint8_t*>(input.data()), input.size());

    sxv::features::identify::Identify identify(drive.device);
    if (drive.nvme()) {
        identify.setControllerNamespaceStructure(structureFor(mode));
        identify.setNamespaceId(1);
    }
    (void)identify.identify();
    const std::unique_ptr<sxv::core::xml::XmlElement> described = identify.getXml();
    std::string text;
    if (described)
        described->serializeTo(text);
    return 0;
}
