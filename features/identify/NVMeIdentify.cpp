/*
 * Builds one NVMe Identify admin command and turns the data it returns into an XML description.
 * The CNS and NSID are kept in the reader's property list, and the constructor fills in defaults
 * for any that are missing. canRun checks the chosen CNS against the drive's NVMe revision and its
 * namespace management support. identify may change CNS 11h to 00h before sending and writes that
 * change back to the properties. getXml then chooses a description routine from whatever CNS is
 * stored when it is called, so after identify it describes the structure that was actually
 * requested.
 */
#include "features/identify/NVMeIdentify.h"

#include "commands/nvme/NvmeCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/identify/DescriptionTable.h"
#include "features/identify/NVMeDescriptions.h"
#include "features/identify/Properties.h"

namespace sxv {
namespace features {
namespace identify {
namespace nvme {

namespace structures {
// These are values of the command's Controller or Namespace Structure field; canRun, identify and
// getXml compare the stored CNS against them.
const uint8_t CONTROLLER_DATA = 0x01;
const uint8_t ATTACHED_NAMESPACE_LIST = 0x02;
const uint8_t NAMESPACE_ID_DESCRIPTOR_LIST = 0x03;
const uint8_t ALLOCATED_NAMESPACE_LIST = 0x10;
const uint8_t NAMESPACE_DATA_WITH_NSID = 0x11;
const uint8_t CONTROLLERS_ATTACHED_TO_NSID = 0x12;
const uint8_t ALL_CONTROLLERS = 0x13;
const uint8_t PRIMARY_CONTROLLER_CAPABILITIES = 0x14;
const uint8_t SECONDARY_CONTROLLER_LIST = 0x15;
} // namespace structures

namespace {

// CNS 00h stays local because the header gives it no name. It is the constructor's default, and
// identify falls back to it for CNS 11h on older drives.
constexpr uint8_t NAMESPACE_DATA = 0x00;

// CNS 00h and 11h both return the same Identify Namespace layout, so getXml passes either one to
// the same description routine.
bool isNamespaceData(uint8_t cns)
{
    return cns == NAMESPACE_DATA || cns == structures::NAMESPACE_DATA_WITH_NSID;
}

// Sets the title, then releases the object and wraps it again as the base element type. Ownership
// moves without a copy, and root is empty afterwards.
std::unique_ptr<core::xml::XmlElement> named(std::unique_ptr<core::xml::XmlObject> root, const char* title)
{
    table::setTitle(*root, title);
    return std::unique_ptr<core::xml::XmlElement>(root.release());
}

} // namespace

Identify::Identify(const std::shared_ptr<core::Device>& device) : IdentifyInterface(device) {}

Identify::Identify(const std::shared_ptr<core::Device>& device, const core::AttributeList& properties)
    : IdentifyInterface(device, properties)
{
    // Only missing entries are filled in, so a CNS or NSID the caller supplied is kept, even when
    // it is 0.
    if (!this->properties.has(identify::properties::ControllerNamespaceStructure())) {
        setControllerNamespaceStructure(NAMESPACE_DATA);
    }
    if (!this->properties.has(identify::properties::NamespaceId())) {
        // A drive whose identifier is not known (none stored, or 0) is asked
        // about all namespaces.
        const uint32_t own = device ? device->getAttributes().getUInt32(core::properties::NamespaceId()) : 0;
        // For example, a drive attribute of 1 gives NSID 1, while 0 gives NAMESPACE_ID_ALL
        // (0xFFFFFFFF).
        setNamespaceId(own == 0 ? NAMESPACE_ID_ALL : own);
    }
}

Identify::~Identify() = default;

void Identify::setControllerNamespaceStructure(uint8_t cns)
{
    properties.set(core::Attribute(identify::properties::ControllerNamespaceStructure(), cns));
}

void Identify::setNamespaceId(uint32_t nsid)
{
    properties.set(core::Attribute(identify::properties::NamespaceId(), nsid));
}

uint8_t Identify::getControllerNamespaceStructure() const
{
    return properties.getUInt8(identify::properties::ControllerNamespaceStructure());
}

uint32_t Identify::getNamespaceId() const
{
    return properties.getUInt32(identify::properties::NamespaceId());
}

core::Status Identify::canRun()
{
    SXV_LOG_SCOPE();
    const uint8_t cns = getControllerNamespaceStructure();
    // A null device is refused here, so the attribute lookups below and those in identify() can
    // dereference device without their own check.
    if (!device || !device->supportsCommandSet(commands::nvme::commandSetName)) {
        return core::statuses::commandSetNotSupported();
    }
    const core::AttributeList& drive = device->getAttributes();
    const bool nvme12 = drive.getBool(core::properties::NVMe1Point2OrGreater());
    const bool nvme13 = drive.getBool(core::properties::NVMe1Point3OrGreater());
    // Structures added by NVMe 1.2 and by 1.3. The namespace data of an
    // allocated NSID is not refused: below 1.2 it is asked for as CNS 00h.
    if (cns == structures::ATTACHED_NAMESPACE_LIST && !nvme12) {
        return core::statuses::commandSetNotSupported();
    }
    if ((cns == structures::NAMESPACE_ID_DESCRIPTOR_LIST || cns == structures::PRIMARY_CONTROLLER_CAPABILITIES ||
         cns == structures::SECONDARY_CONTROLLER_LIST) &&
        !nvme13) {
        return core::statuses::commandSetNotSupported();
    }
    // These structures are gated on namespace management rather than on the revision. They are
    // refused with a drive status instead of a command-set status, so a caller can tell the two
    // cases apart.
    if ((cns == structures::ALLOCATED_NAMESPACE_LIST || cns == structures::CONTROLLERS_ATTACHED_TO_NSID ||
         cns == structures::ALL_CONTROLLERS) &&
        !drive.getBool(core::properties::NamespaceManagementSupported())) {
        return features::statuses::driveNotSupported();
    }
    // Any other CNS passes, including values that structures does not name; for those, getXml
    // returns an empty object.
    return core::statuses::completedSuccessfully();
}

core::Status Identify::identify()
{
    SXV_LOG_SCOPE();
    // A successful canRun guarantees a non-null device before the attribute lookup below.
    core::Status result = canRun();
    if (!result.succeeded()) {
        return result;
    }

    commands::nvme::Identify command;
    // A drive below NVMe 1.2 has no CNS 11h; its namespace data is CNS 00h.
    // The change stays for every later command and description.
    if (getControllerNamespaceStructure() == structures::NAMESPACE_DATA_WITH_NSID &&
        !device->getAttributes().getBool(core::properties::NVMe1Point2OrGreater())) {
        setControllerNamespaceStructure(NAMESPACE_DATA);
    }
    // The CNS is read again after the possible downgrade, so the command carries 00h rather than
    // 11h.
    const uint8_t cns = getControllerNamespaceStructure();
    const uint32_t nsid = getNamespaceId();
    SXV_LOG_INFO << "CNS = " << static_cast<uint32_t>(cns);
    SXV_LOG_INFO << "NSID = " << nsid;
    command.setNamespaceId(nsid);
    command.setControllerNamespaceStructure(cns);
    // sendIdentifyCommand comes from the base class; getXml reads the result from identifyData.
    return sendIdentifyCommand(command);
}

std::unique_ptr<core::xml::XmlElement> Identify::getXml()
{
    static const core::AttributeList noProperties;
    // An empty static list stands in when there is no device, so the description routines always
    // receive a valid reference.
    const core::AttributeList& drive = device ? device->getAttributes() : noProperties;
    const uint8_t cns = getControllerNamespaceStructure();
    if (isNamespaceData(cns)) {
        return namespaceDataToXml(identifyData, drive);
    }
    if (cns == structures::CONTROLLER_DATA) {
        return controllerDataToXml(identifyData, drive);
    }
    if (cns == structures::ATTACHED_NAMESPACE_LIST) {
        // The attached (02h) and allocated (10h) lists share one layout, and so do the 12h and 13h
        // controller lists. Only the title that named() adds tells them apart.
        return named(namespaceIdListToXml(identifyData), "Attached Namespace IDs");
    }
    if (cns == structures::NAMESPACE_ID_DESCRIPTOR_LIST) {
        return namespaceIdDescriptorListToXml(identifyData);
    }
    if (cns == structures::ALLOCATED_NAMESPACE_LIST) {
        return named(namespaceIdListToXml(identifyData), "Allocated Namespace IDs");
    }
    if (cns == structures::CONTROLLERS_ATTACHED_TO_NSID) {
        return named(controllerListToXml(identifyData), "Attached Controllers");
    }
    if (cns == structures::ALL_CONTROLLERS) {
        return named(controllerListToXml(identifyData), "All Controllers");
    }
    if (cns == structures::PRIMARY_CONTROLLER_CAPABILITIES) {
        return primaryControllerCapabilitiesToXml(identifyData);
    }
    if (cns == structures::SECONDARY_CONTROLLER_LIST) {
        return secondaryControllerListToXml(identifyData);
    }
    // An unnamed CNS value yields an empty, untitled object rather than a null pointer.
    return std::unique_ptr<core::xml::XmlElement>(new core::xml::XmlObject());
}

} // namespace nvme
} // namespace identify
} // namespace features
} // namespace sxv
