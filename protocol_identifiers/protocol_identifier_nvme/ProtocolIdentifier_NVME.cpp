#include "protocol_identifiers/protocol_identifier_nvme/ProtocolIdentifier_NVME.h"

#include <string>

#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"
#include "commands/nvme/NvmeCommands.h"
#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "protocol_identifiers/AttributeSetters.h"
#include "protocol_identifiers/ModelNumber.h"

namespace sxv {
namespace protocol_identifiers {
namespace nvme {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;
namespace byte_order = core::byte_order;

const uint32_t IDENTIFY_SIZE = 4096;
const uint8_t CNS_NAMESPACE = 0;
const uint8_t CNS_CONTROLLER = 1;
const uint32_t NAMESPACE_ID_UNKNOWN = 0xFFFFFFFF;
const uint32_t VENDOR_SPECIFIC_OFFSET = 3072;
const uint32_t VENDOR_SPECIFIC_LENGTH = 1024;

std::string textAt(const uint8_t* data, uint32_t offset, uint32_t length)
{
    return strings::trim(std::string(reinterpret_cast<const char*>(data) + offset, length));
}

bool bit(uint8_t byte, unsigned bitNumber)
{
    return (byte >> bitNumber) & 1u;
}

// At least the given NVMe version: versions compare major first, then minor.
bool atLeast(uint16_t major, uint8_t minor, uint16_t wantedMajor, uint8_t wantedMinor)
{
    return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
}

void storeController(core::Device& device, const uint8_t* data)
{
    core::AttributeList& attributes = device.getAttributes();
    device.setAttribute(core::Attribute(properties::VendorUniqueIdentifyPayload(), data + VENDOR_SPECIFIC_OFFSET,
                                        static_cast<int>(VENDOR_SPECIFIC_LENGTH)));

    const std::string model = textAt(data, 24, 40);
    storeModelNumber(device, model);
    device.setAttributeValue(properties::Firmware(), textAt(data, 64, 8));
    device.setAttributeValue(properties::SerialNumber(), textAt(data, 4, 20));

    attributes.set(core::Attribute(properties::NVMeControllerID(), byte_order::readUInt16(data, 78)));
    attributes.set(core::Attribute(properties::NumErrorLogPageEntries(), static_cast<uint16_t>(data[262])));
    core::setBoolAttribute(attributes, properties::TCGSupported(), bit(data[256], 0));
    core::setBoolAttribute(attributes, properties::TrimSupported(), bit(data[520], 2));
    core::setBoolAttribute(attributes, properties::DirectivesSupported(), bit(data[256], 5));
    core::setBoolAttribute(attributes, properties::NamespaceManagementSupported(), bit(data[256], 3));

    const uint16_t major = byte_order::readUInt16(data, 82);
    const uint8_t minor = data[81];
    attributes.set(core::Attribute(properties::NVMeMajorVersion(), major));
    if (major == 0) {
        // Controllers before NVMe 1.2 may leave the version zero.
        core::setIntegerAttribute(attributes, properties::NVMeMajorVersion(), 1);
    }
    core::setByteAttribute(attributes, properties::NVMeMinorVersion(), minor);
    core::setByteAttribute(attributes, properties::NVMeTertiaryVersion(), data[80]);
    if (major != 0) {
        if (atLeast(major, minor, 1, 2)) {
            core::setBoolAttribute(attributes, properties::NVMe1Point2OrGreater(), true);
        }
        if (atLeast(major, minor, 1, 3)) {
            core::setBoolAttribute(attributes, properties::NVMe1Point3OrGreater(), true);
        }
    }

    if ((data[312] & 0x07) != 0) {
        core::setBoolAttribute(attributes, properties::RPMBSupported(), true);
        core::setUnsignedAttribute(attributes, properties::RPMBAccessSize(), data[315]);
    }
    attributes.set(core::Attribute(properties::NumberOfNamespacesSupported(), byte_order::readUInt32(data, 516)));
    core::setByteAttribute(attributes, properties::TelemetryLogSupported(), bit(data[261], 3) ? 1 : 0);
}

void storeNamespace(core::Device& device, const uint8_t* data)
{
    core::AttributeList& attributes = device.getAttributes();
    const uint64_t size = byte_order::readUInt64(data, 0);
    if (size == 0) {
        // An empty namespace has no last address.
        attributes.remove(properties::MaximumLBA());
    } else {
        attributes.set(core::Attribute(properties::MaximumLBA(), static_cast<uint64_t>(size - 1)));
    }
    core::setByteAttribute(attributes, properties::EndToEndDataProtCapabilities(), data[28]);
    core::setByteAttribute(attributes, properties::NumLBAFormats(), data[25]);
    core::setByteAttribute(attributes, properties::ProtectionInformation(), data[29] & 0x07);
    core::setByteAttribute(attributes, properties::ProtectionInformationLocation(), bit(data[29], 3) ? 1 : 0);
    const bool extended = bit(data[26], 4);
    core::setByteAttribute(attributes, properties::MetadataSetting(), extended ? 1 : 0);

    const uint8_t format = data[26] & 0x0F;
    attributes.set(core::Attribute(properties::LBAFormat(), static_cast<uint16_t>(format)));
    const uint16_t metadataSize = byte_order::readUInt16(data, 128 + 4 * format);
    attributes.set(core::Attribute(properties::MetadataSize(), metadataSize));
    const uint32_t dataSize = 1u << (data[130 + 4 * format] % 32);
    core::setIntegerAttribute(attributes, properties::SectorDataSize(), static_cast<int32_t>(dataSize));
    const uint32_t sectorSize = dataSize + (extended ? metadataSize : 0);
    core::setIntegerAttribute(attributes, properties::SectorSize(), static_cast<int32_t>(sectorSize));
}

} // namespace

ProtocolIdentifier::ProtocolIdentifier() = default;

ProtocolIdentifier::~ProtocolIdentifier() = default;

std::unique_ptr<core::ProtocolIdentifier> ProtocolIdentifier::clone() const
{
    std::unique_ptr<ProtocolIdentifier> copy(new ProtocolIdentifier());
    copy->copyFrom(*this);
    return copy;
}

void ProtocolIdentifier::copyFrom(const ProtocolIdentifier& other)
{
    core::ProtocolIdentifier::copyFrom(other);
}

core::Status ProtocolIdentifier::identify(core::Device& device)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::notRun();
    core::Payload controllerData;
    core::Payload namespaceData;

    if (device.supportsCommandSet(commands::nvme::commandSetName)) {
        commands::nvme::Identify identify;
        identify.setControllerNamespaceStructure(CNS_CONTROLLER);
        core::CommandResult controller = device.sendCommand(identify, core::Payload());
        if (controller.getStatus() == core::statuses::completedSuccessfully()) {
            controllerData = controller.getOutputPayload();
        } else {
            result = controller.getStatus();
        }
        if (controllerData.size() >= IDENTIFY_SIZE) {
            SXV_LOG_DEBUG << "Parsing controller identify data";
            storeController(device, controllerData.data());
        } else {
            SXV_LOG_WARNING << "Not parsing controller identify data. Not enough bytes: " << controllerData.size();
        }

        identify.setControllerNamespaceStructure(CNS_NAMESPACE);
        setupNamespaceId(device);
        const uint32_t namespaceId = device.getAttributes().getUInt32(properties::NamespaceId());
        if (namespaceId == NAMESPACE_ID_UNKNOWN) {
            SXV_LOG_DEBUG << "Not sending Identify Namespace due to the NSID being 0xFFFFFFFF";
        } else {
            identify.setNamespaceId(namespaceId);
            core::CommandResult ns = device.sendCommand(identify, core::Payload());
            if (ns.getStatus() == core::statuses::completedSuccessfully()) {
                namespaceData = ns.getOutputPayload();
            }
        }
    }

    if (namespaceData.size() >= IDENTIFY_SIZE &&
        device.getAttributes().getUInt32(properties::NamespaceId()) != NAMESPACE_ID_UNKNOWN) {
        SXV_LOG_DEBUG << "Parsing namespace identify data";
        storeNamespace(device, namespaceData.data());
    } else {
        SXV_LOG_WARNING << "Not parsing namespace identify data. Not enough bytes: " << namespaceData.size();
    }
    return result;
}

void ProtocolIdentifier::setupNamespaceId(core::Device& device)
{
    core::AttributeList& attributes = device.getAttributes();
    if (attributes.getSize(properties::NamespaceId()) > 0) {
        const uint32_t known = attributes.getUInt32(properties::NamespaceId());
        if (known != NAMESPACE_ID_UNKNOWN) {
            SXV_LOG_INFO << "Device already has a NSID field of: " << known;
            return;
        }
    }
    core::setUnsignedAttribute(attributes, properties::NamespaceId(), NAMESPACE_ID_UNKNOWN);
    SXV_LOG_DEBUG << "Attempting to get namespace id from ioctl NVME_IOCTL_ID for devicePath:"
                  << attributes.getString(properties::DevicePath());

    std::shared_ptr<core::CommandPath> path = device.getCommandPath(command_paths::nvme_namespace::commandPathName);
    if (!path) {
        SXV_LOG_DEBUG << "Could not find nvme namespace commandPath";
        return;
    }
    if (!path->getConnection()) {
        return;
    }
    const int32_t namespaceId = readNamespaceId(*path);
    if (namespaceId < 0) {
        SXV_LOG_ERROR << "NVME_IOCTL_ID failed (" << namespaceId << "). Using NSID="
                      << static_cast<int32_t>(attributes.getUInt32(properties::NamespaceId()));
        return;
    }
    SXV_LOG_INFO << "Got the namespace id from NVME_IOCTL_ID. It is " << namespaceId;
    core::setIntegerAttribute(attributes, properties::NamespaceId(), namespaceId);
}

} // namespace nvme
} // namespace protocol_identifiers
} // namespace sxv
