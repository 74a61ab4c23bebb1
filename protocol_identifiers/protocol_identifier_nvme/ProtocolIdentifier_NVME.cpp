/*
 * Identifies an NVMe drive in two steps. Identify Controller (CNS 1) supplies model, serial,
 * firmware, version and capability bits, decoded by storeController. Identify Namespace (CNS 0)
 * supplies size and LBA format, decoded by storeNamespace. setupNamespaceId learns the namespace
 * id through the namespace command path and the platform's readNamespaceId. A first identification
 * may run before that id can be learned, so its controller data is kept in handedOverController
 * for at most HANDOVER_LIFETIME. The next identify call then reuses it instead of asking the drive
 * again. Those two handover fields are the state this class adds between calls.
 */
#include "protocol_identifiers/protocol_identifier_nvme/ProtocolIdentifier_NVME.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"
#include "commands/nvme/NvmeCommands.h"
#include "commands/nvme/NvmeRecords.h"
#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "protocol_identifiers/AttributeSetters.h"
#include "protocol_identifiers/ModelNumber.h"

namespace sxv {
namespace protocol_identifiers {
namespace nvme {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;
namespace records = commands::nvme;
using records::NvmeIdCtrl;
using records::NvmeIdNs;

// CNS values of the Identify command: 0 selects the namespace structure.
const uint8_t CNS_NAMESPACE = 0;
// 1 selects the controller structure.
const uint8_t CNS_CONTROLLER = 1;
// Marks the namespace id as not yet learned. Identify Namespace is skipped while this value is
// stored.
const uint32_t NAMESPACE_ID_UNKNOWN = 0xFFFFFFFF;
// How long the probe's controller data may stand in for the next identification's. The scan
// identifies right after its finders; past this the drive is asked again.
constexpr std::chrono::seconds HANDOVER_LIFETIME(2);

template <std::size_t N>
std::string text(const char (&field)[N])
{
    // The string holds all N bytes of the field before trim runs, even past an embedded NUL.
    return strings::trim(std::string(field, N));
}

bool has(uint32_t field, uint32_t mask)
{
    return (field & mask) != 0;
}

// At least the given NVMe version: versions compare major first, then minor.
bool atLeast(uint16_t major, uint8_t minor, uint16_t wantedMajor, uint8_t wantedMinor)
{
    // Example: version 1.4 checked against 1.3 has equal majors and 4 >= 3, so it is true. Version
    // 2.0 against 1.3 is true because 2 > 1.
    return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
}

void storeController(core::Device& device, const NvmeIdCtrl& data)
{
    core::AttributeList& attributes = device.getAttributes();
    // The VS area is stored as raw bytes together with its byte count.
    device.setAttribute(
        core::Attribute(properties::VendorUniqueIdentifyPayload(), data.vs, static_cast<int>(sizeof(data.vs))));

    const std::string model = text(data.mn);
    storeModelNumber(device, model);
    device.setAttributeValue(properties::Firmware(), text(data.fr));
    device.setAttributeValue(properties::SerialNumber(), text(data.sn));

    attributes.set(core::Attribute(properties::NVMeControllerID(), static_cast<uint16_t>(data.cntlid)));
    attributes.set(core::Attribute(properties::NumErrorLogPageEntries(), static_cast<uint16_t>(data.elpe)));
    core::setBoolAttribute(attributes, properties::TCGSupported(), has(data.oacs, records::NVME_OACS_SECURITY));
    core::setBoolAttribute(attributes, properties::TrimSupported(),
                           has(data.oncs, records::NVME_ONCS_DATASET_MANAGEMENT));
    core::setBoolAttribute(attributes, properties::DirectivesSupported(),
                           has(data.oacs, records::NVME_OACS_DIRECTIVES));
    core::setBoolAttribute(attributes, properties::NamespaceManagementSupported(),
                           has(data.oacs, records::NVME_OACS_NS_MANAGEMENT));

    // VER: major number in bits 31:16, minor in 15:8, tertiary in 7:0.
    const uint16_t major = static_cast<uint16_t>(data.ver >> 16);
    // Example: ver 0x00010400 gives major 1, minor 4 and tertiary 0.
    const uint8_t minor = static_cast<uint8_t>(data.ver >> 8);
    attributes.set(core::Attribute(properties::NVMeMajorVersion(), major));
    // A zero major is stored first, then replaced here by 1.
    if (major == 0) {
        // Controllers before NVMe 1.2 may leave the version zero.
        core::setIntegerAttribute(attributes, properties::NVMeMajorVersion(), 1);
    }
    core::setByteAttribute(attributes, properties::NVMeMinorVersion(), minor);
    core::setByteAttribute(attributes, properties::NVMeTertiaryVersion(), static_cast<uint8_t>(data.ver));
    // The version flags test the raw major, so a zero VER sets neither flag although 1 is stored.
    // These flags are only set true, never cleared here.
    if (major != 0) {
        if (atLeast(major, minor, 1, 2)) {
            core::setBoolAttribute(attributes, properties::NVMe1Point2OrGreater(), true);
        }
        if (atLeast(major, minor, 1, 3)) {
            core::setBoolAttribute(attributes, properties::NVMe1Point3OrGreater(), true);
        }
    }

    // A nonzero RPMB units field marks RPMB as present. The access size is taken from the bits
    // above the shift and narrowed to 8 bits before the 32-bit setter widens it.
    if (has(data.rpmbs, records::NVME_RPMBS_UNITS_MASK)) {
        core::setBoolAttribute(attributes, properties::RPMBSupported(), true);
        core::setUnsignedAttribute(attributes, properties::RPMBAccessSize(),
                                   static_cast<uint8_t>(data.rpmbs >> records::NVME_RPMBS_ACCESS_SIZE_SHIFT));
    }
    attributes.set(core::Attribute(properties::NumberOfNamespacesSupported(), static_cast<uint32_t>(data.nn)));
    // Whether a format or secure erase of one namespace reaches all of them.
    core::setByteAttribute(attributes, properties::FormatNVMAttributes(), data.fna);
    // Stored as one byte, 1 or 0.
    core::setByteAttribute(attributes, properties::TelemetryLogSupported(),
                           has(data.lpa, records::NVME_LPA_TELEMETRY) ? 1 : 0);
}

void storeNamespace(core::Device& device, const NvmeIdNs& data)
{
    core::AttributeList& attributes = device.getAttributes();
    const uint64_t size = data.nsze;
    if (size == 0) {
        // An empty namespace has no last address.
        attributes.remove(properties::MaximumLBA());
    } else {
        // nsze counts logical blocks, so the last LBA is nsze - 1. For example, nsze 2048 gives
        // MaximumLBA 2047.
        attributes.set(core::Attribute(properties::MaximumLBA(), static_cast<uint64_t>(size - 1)));
    }
    core::setByteAttribute(attributes, properties::EndToEndDataProtCapabilities(), data.dpc);
    core::setByteAttribute(attributes, properties::NumLBAFormats(), data.nlbaf);
    core::setByteAttribute(attributes, properties::ProtectionInformation(), data.dps & records::NVME_DPS_TYPE_MASK);
    core::setByteAttribute(attributes, properties::ProtectionInformationLocation(),
                           has(data.dps, records::NVME_DPS_FIRST_EIGHT) ? 1 : 0);
    // In the extended setting, metadata travels inside each sector, so its size is added to
    // SectorSize below.
    const bool extended = has(data.flbas, records::NVME_FLBAS_EXTENDED);
    core::setByteAttribute(attributes, properties::MetadataSetting(), extended ? 1 : 0);

    // The format index has four bits: one of the first sixteen entries.
    const uint8_t format = data.flbas & records::NVME_FLBAS_FORMAT_MASK;
    attributes.set(core::Attribute(properties::LBAFormat(), static_cast<uint16_t>(format)));
    const records::NvmeLbaFormat& inUse = data.lbaf[format];
    const uint16_t metadataSize = inUse.ms;
    attributes.set(core::Attribute(properties::MetadataSize(), metadataSize));
    // ds is a power-of-two exponent, and % 32 keeps the shift inside 32 bits. Example: ds 12 gives
    // 4096 bytes. With extended metadata of 8 bytes SectorSize is 4104; otherwise it is 4096.
    const uint32_t dataSize = 1u << (inUse.ds % 32);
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
    // Only a failing Identify Controller replaces this notRun status. A failing Identify Namespace
    // leaves it unchanged.
    core::Status result = core::statuses::notRun();
    core::Payload controllerData;
    core::Payload namespaceData;

    if (device.supportsCommandSet(commands::nvme::commandSetName)) {
        // The device's first identification is the finder's probe, made before the namespace
        // path is there; the scan identifies the device again right after it.
        const bool firstIdentification = device.getAttributes().getSize(properties::SerialNumber()) == 0;
        commands::nvme::Identify identify;
        identify.setControllerNamespaceStructure(CNS_CONTROLLER);
        // Example: after a probe at time t, an identify at t+1.5 s reuses the stored bytes, while
        // one at t+3 s sends the command again.
        if (handedOverController.size() != 0 && std::chrono::steady_clock::now() - handedOverAt <= HANDOVER_LIFETIME) {
            // The controller answered the probe moments ago: its data serves this
            // identification too, and only this one; any later one asks the drive again.
            SXV_LOG_DEBUG << "Using the controller identify data of the previous identification";
            controllerData = handedOverController;
        } else {
            core::CommandResult controller = device.sendCommand(identify, core::Payload());
            if (controller.getStatus().succeeded()) {
                controllerData = controller.getOutputPayload();
            } else {
                result = controller.getStatus();
            }
        }
        // Cleared on every NVMe identification, whether the data was used or had expired, so it
        // serves at most one later call.
        handedOverController = core::Payload();
        std::unique_ptr<NvmeIdCtrl> controllerRecord(new NvmeIdCtrl());
        // When the record cannot be read, the controller attributes keep their earlier values and
        // only a warning is logged.
        if (core::readRecord(controllerData, 0, *controllerRecord)) {
            SXV_LOG_DEBUG << "Parsing controller identify data";
            storeController(device, *controllerRecord);
        } else {
            SXV_LOG_WARNING << "Not parsing controller identify data. Not enough bytes: " << controllerData.size();
        }

        // The same command object is reused. Only the CNS value and the namespace id change.
        identify.setControllerNamespaceStructure(CNS_NAMESPACE);
        // Must run before the read below, because it writes NamespaceId and sets 0xFFFFFFFF when
        // no id is known.
        setupNamespaceId(device);
        const uint32_t namespaceId = device.getAttributes().getUInt32(properties::NamespaceId());
        if (namespaceId == NAMESPACE_ID_UNKNOWN) {
            SXV_LOG_DEBUG << "Not sending Identify Namespace due to the NSID being 0xFFFFFFFF";
        } else {
            identify.setNamespaceId(namespaceId);
            core::CommandResult ns = device.sendCommand(identify, core::Payload());
            if (ns.getStatus().succeeded()) {
                namespaceData = ns.getOutputPayload();
            }
        }
        // Kept only when this was a first identification, the namespace id is still unknown and
        // controller bytes exist. The timestamp opens the HANDOVER_LIFETIME window.
        if (firstIdentification && namespaceId == NAMESPACE_ID_UNKNOWN && controllerData.size() != 0) {
            // A copy of the bytes: other holders of the command's buffer may change it.
            handedOverController = core::Payload(controllerData.data(), controllerData.size());
            handedOverAt = std::chrono::steady_clock::now();
        }
    }

    std::unique_ptr<NvmeIdNs> namespaceRecord(new NvmeIdNs());
    // Outside the command-set branch namespaceData stays empty, so the warning is logged and
    // nothing is stored.
    if (core::readRecord(namespaceData, 0, *namespaceRecord) &&
        device.getAttributes().getUInt32(properties::NamespaceId()) != NAMESPACE_ID_UNKNOWN) {
        SXV_LOG_DEBUG << "Parsing namespace identify data";
        storeNamespace(device, *namespaceRecord);
    } else {
        SXV_LOG_WARNING << "Not parsing namespace identify data. Not enough bytes: " << namespaceData.size();
    }
    return result;
}

void ProtocolIdentifier::setupNamespaceId(core::Device& device)
{
    core::AttributeList& attributes = device.getAttributes();
    // getSize separates a stored id from an absent one. A stored 0xFFFFFFFF counts as unknown and
    // is queried again.
    if (attributes.getSize(properties::NamespaceId()) > 0) {
        const uint32_t known = attributes.getUInt32(properties::NamespaceId());
        if (known != NAMESPACE_ID_UNKNOWN) {
            SXV_LOG_INFO << "Device already has a NSID field of: " << known;
            return;
        }
    }
    // Unknown is written first, so each early return below leaves 0xFFFFFFFF stored.
    core::setUnsignedAttribute(attributes, properties::NamespaceId(), NAMESPACE_ID_UNKNOWN);
    SXV_LOG_DEBUG << "Attempting to get namespace id from ioctl NVME_IOCTL_ID for devicePath:"
                  << attributes.getString(properties::DevicePath());

    std::shared_ptr<core::CommandPath> path = device.getCommandPath(command_paths::nvme_namespace::commandPathName);
    if (!path) {
        SXV_LOG_DEBUG << "Could not find nvme namespace commandPath";
        return;
    }
    // Without a connection there is no node to query, so the id stays unknown.
    if (!path->getConnection()) {
        return;
    }
    const int32_t namespaceId = readNamespaceId(*path);
    // Negative values are failures from readNamespaceId. The log prints the stored unknown value
    // cast to signed, which is -1.
    if (namespaceId < 0) {
        SXV_LOG_ERROR << "NVME_IOCTL_ID failed (" << namespaceId
                      << "). Using NSID=" << static_cast<int32_t>(attributes.getUInt32(properties::NamespaceId()));
        return;
    }
    SXV_LOG_INFO << "Got the namespace id from NVME_IOCTL_ID. It is " << namespaceId;
    // The signed setter is used, but the value is non-negative here, so getUInt32 reads the same
    // number back.
    core::setIntegerAttribute(attributes, properties::NamespaceId(), namespaceId);
}

} // namespace nvme
} // namespace protocol_identifiers
} // namespace sxv
