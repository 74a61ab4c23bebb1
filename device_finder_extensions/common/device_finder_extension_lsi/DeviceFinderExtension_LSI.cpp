/*
 * Finds the physical disks behind RAID controllers by sending commands through a controller
 * library, and records which disks back each logical volume. scan opens the connection,
 * initializes the library, lists the controllers and passes each controller ID to scanController.
 * scanController first builds one device per physical drive from the physical list. It then reads
 * the logical list, the drive distribution and each volume's member mapping, and tags the member
 * drives with an OS number and disk name before the subclass matches them to volumes already in
 * devices. Every count in a reply is clipped by boundedCount before any entry is read.
 */
#include "device_finder_extensions/common/device_finder_extension_lsi/DeviceFinderExtension_LSI.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "protocol_identifiers/AttributeSetters.h"

namespace sxv {
namespace device_finder_extensions {
namespace common {
namespace lsi {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;
namespace byte_order = core::byte_order;
namespace lib = connections::common::lsi;

// Name the base constructor registers this extension under; platform variants pass their own name
// through the protected constructor.
const char* const EXTENSION_NAME = "LSI";

// Where the replies keep their counts and entries.
const uint32_t CONTROLLER_ENTRY_OFFSET = 4;
// Controller IDs are 32-bit values after the 16-bit count at byte 0, so entry i sits at 4 + 4*i;
// the 68-byte buffer holds (68 - 4) / 4 = 16 of them.
const uint32_t CONTROLLER_ENTRY_SIZE = 4;
const uint32_t PHYSICAL_COUNT_OFFSET = 4;
const uint32_t PHYSICAL_ENTRY_OFFSET = 8;
// Physical entries are 24 bytes from byte 8, after a 32-bit count at byte 4; the first two bytes
// of an entry are the device ID and byte 6 is its type, so entry 2 has its type at 8 + 48 + 6 =
// 62.
const uint32_t PHYSICAL_ENTRY_SIZE = 24;
const uint32_t PHYSICAL_TYPE_OFFSET = 6;
// A physical reply shorter than this is treated as failed; the empty payload getPhysicalList
// returns on a library error also falls below it.
const uint32_t PHYSICAL_LIST_MINIMUM = 32;
// Logical entries are 16 bytes from byte 8, with a 32-bit count at byte 0; only the first byte of
// each entry, the target ID, is read.
const uint32_t LOGICAL_ENTRY_OFFSET = 8;
const uint32_t LOGICAL_ENTRY_SIZE = 16;
const uint32_t DISTRIBUTION_ENTRY_OFFSET = 4;
// Distribution entries are 36 bytes from byte 4, each with a 32-bit OS number at +4 and a 16-byte
// disk name at +16.
const uint32_t DISTRIBUTION_ENTRY_SIZE = 36;
const uint32_t DISTRIBUTION_NUMBER_OFFSET = 4;
const uint32_t DISTRIBUTION_NAME_OFFSET = 16;
const uint32_t DISTRIBUTION_NAME_LENGTH = 16;
// Member lists hold a 32-bit count at byte 0 and 16-bit physical device IDs from byte 4.
const uint32_t MEMBER_ENTRY_OFFSET = 4;
const uint32_t MEMBER_ENTRY_SIZE = 2;

// The number of entries a reply claims, never more than its buffer holds.
uint32_t boundedCount(uint64_t claimed, uint32_t bufferSize, uint32_t firstEntry, uint32_t entrySize)
{
    // Capacity counts only whole entries after firstEntry, and it is 0 when the buffer ends at or
    // before firstEntry, so the unsigned subtraction is never done when it would go below zero;
    // the logical list gives (1032 - 8) / 16 = 64, so a claimed 1000 becomes 64.
    const uint32_t capacity = bufferSize > firstEntry ? (bufferSize - firstEntry) / entrySize : 0;
    // The comparison is done in 64 bits, so a large claimed value is not truncated before the
    // minimum is taken; the result fits in 32 bits because it is at most capacity.
    return static_cast<uint32_t>(std::min<uint64_t>(claimed, capacity));
}

// Reads a little-endian 32-bit value at offset; value starts at 0, so a read that stores nothing
// yields 0.
uint32_t le32(const core::Payload& data, uint32_t offset)
{
    uint32_t value = 0;
    byte_order::readLe32(data, offset, value);
    return value;
}

// Same as le32, for a 16-bit field.
uint16_t le16(const core::Payload& data, uint32_t offset)
{
    uint16_t value = 0;
    byte_order::readLe16(data, offset, value);
    return value;
}

// The properties a member drive takes over from the volume it belongs to.
core::Attribute (*const VOLUME_PROPERTIES[])() = {
    &properties::ControllerCompatibleIDs, &properties::ControllerDescription,  &properties::ControllerID,
    &properties::ControllerIDEMode,       &properties::ControllerManufacturer, &properties::ControllerService,
    &properties::DriverDescription,       &properties::DriverMajorVersion,     &properties::DriverManufacturer,
    &properties::DriverMinorVersion,      &properties::DriverVersion,
};

} // namespace

// Accepts only an absolute path that stat resolves to a regular file owned by uid 0, with neither
// the group-write nor the other-write bit set; an empty or relative path, or a failing stat, gives
// false.
bool isTrustedLibraryPath(const std::string& path)
{
    if (path.empty() || path[0] != '/') {
        return false;
    }
    struct stat status;
    // stat follows symbolic links, so these checks apply to the file a link points at, not to the
    // link.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == 0 &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The connection starts empty and is created by the first openConnection.
DeviceFinderExtension::DeviceFinderExtension() : core::DeviceFinderExtension(EXTENSION_NAME) {}

DeviceFinderExtension::DeviceFinderExtension(const std::string& name) : core::DeviceFinderExtension(name) {}

DeviceFinderExtension::~DeviceFinderExtension() = default;

// Copies the shared connection pointer, so a copy and its source use the same library connection;
// the base class state is copied last.
void DeviceFinderExtension::copyFrom(const DeviceFinderExtension& other)
{
    connection = other.connection;
    libraryPath = other.libraryPath;
    core::DeviceFinderExtension::copyFrom(other);
}

// Only stored here. The path is checked when openConnection first creates the connection, so
// changing it later does not affect an existing connection.
void DeviceFinderExtension::setLibraryPath(const std::string& path)
{
    libraryPath = path;
}

std::string DeviceFinderExtension::getLibraryPath() const
{
    return libraryPath;
}

// With no connection yet, checks the library path, builds the connection through the subclass's
// createConnection and opens it. With a connection that is not open, reopens it without rechecking
// the path. Otherwise returns a default-constructed Status.
core::Status DeviceFinderExtension::openConnection()
{
    if (!connection) {
        // Code loaded from the library runs with the tool's rights: only a file that no one
        // but root can have changed is loaded.
        if (!isTrustedLibraryPath(libraryPath)) {
            // The message includes the rejected path so the log shows which file was refused.
            core::Status refused = core::statuses::invalidArguments();
            refused.setMessage("RAID library path is not a root-owned file that only root may change: \"" +
                               libraryPath + "\"");
            return refused;
        }
        // A null result means the subclass could not build a connection; it is reported as a
        // failed library function load.
        connection = createConnection();
        if (!connection) {
            return core::statuses::dllFunctionLoadFailed();
        }
        return connection->open();
    }
    if (!connection->isOpen()) {
        return connection->open();
    }
    return core::Status();
}

int32_t DeviceFinderExtension::processLibCommand(const std::shared_ptr<LsiConnection>& libraryConnection,
                                                 LsiLibraryCommand& command)
{
    // Every command this class sends reaches the library here, by way of sendCommand; a subclass
    // can override this to change how commands are delivered.
    return libraryConnection->processLibCommand(&command);
}

int32_t DeviceFinderExtension::sendCommand(const std::shared_ptr<LsiConnection>& libraryConnection, uint8_t type,
                                           uint8_t code, uint32_t controllerId, uint8_t targetId, core::Payload& buffer)
{
    LsiLibraryCommand command;
    // Zeroed so that every field not set below reaches the library as 0.
    std::memset(&command, 0, sizeof(command));
    command.commandType = type;
    command.commandCode = code;
    command.controllerId = controllerId;
    // The target ID travels in the logicalDrive field; commands with no target pass 0.
    command.logicalDrive = targetId;
    command.dataSize = buffer.size();
    // The reply is written into buffer's own storage through this pointer, so buffer must keep its
    // size until the call returns.
    command.data = buffer.data();
    return processLibCommand(libraryConnection, command);
}

void DeviceFinderExtension::scan(std::vector<std::unique_ptr<core::Device>>& devices)
{
    SXV_LOG_SCOPE();
    // A failure at the connection or controller level ends the whole scan with only a log entry,
    // and devices is left unchanged.
    core::Status status = openConnection();
    if (!status.succeeded()) {
        SXV_LOG_ERROR << "Failed to open the connection: " << status.toString();
        return;
    }
    status = initializeLibrary(connection);
    if (!status.succeeded()) {
        SXV_LOG_ERROR << "Failed to initialize: " << status.toString();
        return;
    }

    core::Payload controllers(CONTROLLER_LIST_SIZE);
    const int32_t result = sendCommand(connection, lib::command_types::NO_TARGET,
                                       lib::command_codes::GET_CONTROLLER_LIST, 0, 0, controllers);
    if (result != 0) {
        SXV_LOG_ERROR << "SL_GET_CTRL_LIST command failed: " << result;
        return;
    }
    // The 16-bit count at byte 0 is clipped to what the buffer holds, so a claimed 40 becomes 16.
    const uint32_t count =
        boundedCount(le16(controllers, 0), CONTROLLER_LIST_SIZE, CONTROLLER_ENTRY_OFFSET, CONTROLLER_ENTRY_SIZE);
    for (uint32_t i = 0; i < count; ++i) {
        // Each controller appends its devices to the same vector, in controller order.
        scanController(connection, le32(controllers, CONTROLLER_ENTRY_OFFSET + CONTROLLER_ENTRY_SIZE * i), devices);
    }
}

void DeviceFinderExtension::scanController(const std::shared_ptr<LsiConnection>& libraryConnection,
                                           uint32_t controllerId, std::vector<std::unique_ptr<core::Device>>& devices)
{
    // Physical drives are first gathered in a local list, so volume matching can tell them apart
    // from the volumes already in devices. They are moved into devices only afterwards, so this
    // controller's drives come after the volumes.
    std::vector<std::unique_ptr<core::Device>> physicalDrives;
    scanPhysicalDevices(libraryConnection, controllerId, physicalDrives);
    scanLogicalDevices(libraryConnection, controllerId, devices, physicalDrives);
    for (auto& drive : physicalDrives) {
        devices.push_back(std::move(drive));
    }
}

// Returns the filled 6152-byte buffer on success and an empty payload on any library error;
// callers tell the two apart by size.
core::Payload DeviceFinderExtension::getPhysicalList(const std::shared_ptr<LsiConnection>& libraryConnection,
                                                     uint32_t controllerId)
{
    core::Payload list(PHYSICAL_LIST_SIZE);
    const int32_t result = sendCommand(libraryConnection, lib::command_types::CONTROLLER,
                                       lib::command_codes::PHYSICAL_DRIVES, controllerId, 0, list);
    if (result == 0) {
        SXV_LOG_DEBUG << "Retrieved list of physical drives";
        return list;
    }
    SXV_LOG_ERROR << "Failed to get physical drive list: " << result;
    return core::Payload();
}

void DeviceFinderExtension::scanPhysicalDevices(const std::shared_ptr<LsiConnection>& libraryConnection,
                                                uint32_t controllerId,
                                                std::vector<std::unique_ptr<core::Device>>& physicalDrives)
{
    SXV_LOG_DEBUG << "Looking for physical devices";
    const core::Payload list = getPhysicalList(libraryConnection, controllerId);
    if (list.size() < PHYSICAL_LIST_MINIMUM) {
        SXV_LOG_ERROR << "Not enough data return for physical list. It must have failed";
        return;
    }
    // The count at byte 4 is clipped to (6152 - 8) / 24 = 256 entries for a full buffer.
    const uint32_t count =
        boundedCount(le32(list, PHYSICAL_COUNT_OFFSET), list.size(), PHYSICAL_ENTRY_OFFSET, PHYSICAL_ENTRY_SIZE);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = PHYSICAL_ENTRY_OFFSET + PHYSICAL_ENTRY_SIZE * i;
        const uint8_t type = list[entry + PHYSICAL_TYPE_OFFSET];
        // Only entries of type 0 become devices, matching the log message's reading of 0 as a hard
        // disk.
        if (type != 0) {
            SXV_LOG_WARNING << "Found a device that is not a hard disk: " << static_cast<int>(type);
            continue;
        }
        std::unique_ptr<core::Device> device(new core::Device());
        device->setAttribute(core::Attribute(properties::LSIControllerId(), controllerId));
        device->setAttribute(core::Attribute(properties::LSIDeviceId(), le16(list, entry)));
        // The ID is read back from the attributes so the path uses the stored 16-bit value; device
        // 5 gets the path LSI5.
        const uint16_t deviceId = device->getAttributes().getUInt16(properties::LSIDeviceId());
        device->setAttributeValue(properties::DevicePath(), "LSI" + strings::toString(deviceId));

        createDevice(libraryConnection, *device);
        // Identified now, before any product identifier, so that linking the volumes
        // below can tell the maker's drives.
        device->runIdentifiers();
        // Assigning replaces any product identifiers the device already had with the extension's
        // own.
        device->getProductIdentifiers() = getProductIdentifiers();
        physicalDrives.push_back(std::move(device));
    }
}

// Fills the caller's buffer in place; scanLogicalDevices reads the contents only when this returns
// true.
bool DeviceFinderExtension::getLogicalList(const std::shared_ptr<LsiConnection>& libraryConnection,
                                           uint32_t controllerId, core::Payload& buffer)
{
    const int32_t result = sendCommand(libraryConnection, lib::command_types::CONTROLLER,
                                       lib::command_codes::LOGICAL_DRIVES, controllerId, 0, buffer);
    if (result != 0) {
        SXV_LOG_ERROR << "Failed to get logical drive list: " << result;
        return false;
    }
    SXV_LOG_DEBUG << "Retrieved list of logical drives";
    return true;
}

bool DeviceFinderExtension::getDriveDistribution(const std::shared_ptr<LsiConnection>& libraryConnection,
                                                 uint32_t controllerId, core::Payload& buffer)
{
    // The first four bytes, where the count sits, are cleared first, so a reply that writes
    // nothing there reads as 0 entries; the bound also covers buffers shorter than four bytes.
    for (uint32_t i = 0; i < 4 && i < buffer.size(); ++i) {
        buffer[i] = 0;
    }
    const int32_t result = sendCommand(libraryConnection, lib::command_types::CONTROLLER,
                                       lib::command_codes::DRIVE_DISTRIBUTION, controllerId, 0, buffer);
    if (result != 0) {
        SXV_LOG_ERROR << "Failed to get drive distribution: " << result;
        return false;
    }
    SXV_LOG_DEBUG << "Successfully retrieved drive distribution";
    return true;
}

bool DeviceFinderExtension::getLogicalToPhysicalMapping(const std::shared_ptr<LsiConnection>& libraryConnection,
                                                        uint32_t controllerId, uint8_t targetId, core::Payload& buffer)
{
    // The buffer is reused for every volume, so it is cleared each time; otherwise a shorter reply
    // could leave member IDs from the previous volume.
    if (buffer.size() > 0) {
        std::memset(buffer.data(), 0, buffer.size());
    }
    const int32_t result = sendCommand(libraryConnection, lib::command_types::LOGICAL_DRIVE,
                                       lib::command_codes::LOGICAL_DRIVE_MEMBERS, controllerId, targetId, buffer);
    if (result != 0) {
        SXV_LOG_ERROR << "Failed to get list of physical drives in logical drive " << static_cast<int>(targetId)
                      << ". Error received: " << result;
        return false;
    }
    SXV_LOG_DEBUG << "Retrieved list of physical drives in logical drive " << static_cast<int>(targetId)
                  << ". The answer is " << le32(buffer, 0);
    return true;
}

void DeviceFinderExtension::scanLogicalDevices(const std::shared_ptr<LsiConnection>& libraryConnection,
                                               uint32_t controllerId,
                                               std::vector<std::unique_ptr<core::Device>>& devices,
                                               std::vector<std::unique_ptr<core::Device>>& physicalDrives)
{
    core::Payload logical(LOGICAL_LIST_SIZE);
    // If either list fails, tagging stops for this controller and matchMembersToVolume is not
    // called, so no volume gets members from this controller.
    if (!getLogicalList(libraryConnection, controllerId, logical)) {
        SXV_LOG_ERROR << "Failed to get logical list";
        return;
    }
    core::Payload distribution(DRIVE_DISTRIBUTION_SIZE);
    if (!getDriveDistribution(libraryConnection, controllerId, distribution)) {
        SXV_LOG_ERROR << "Failed to get drive distribution";
        return;
    }

    const uint32_t logicalCount =
        boundedCount(le32(logical, 0), LOGICAL_LIST_SIZE, LOGICAL_ENTRY_OFFSET, LOGICAL_ENTRY_SIZE);
    // The count is read as signed, so a negative claim such as 0xFFFFFFFF, read as -1, counts as
    // no entries instead of a huge number; a valid count is clipped to (9220 - 4) / 36 = 256.
    const int32_t claimedDistribution = static_cast<int32_t>(le32(distribution, 0));
    const uint32_t distributionCount =
        claimedDistribution < 0 ? 0
                                : boundedCount(static_cast<uint32_t>(claimedDistribution), DRIVE_DISTRIBUTION_SIZE,
                                               DISTRIBUTION_ENTRY_OFFSET, DISTRIBUTION_ENTRY_SIZE);

    // One mapping buffer serves every volume; getLogicalToPhysicalMapping clears it each time.
    core::Payload mapping(LOGICAL_TO_PHYSICAL_SIZE);
    for (uint32_t i = 0; i < logicalCount; ++i) {
        const uint8_t targetId = logical[LOGICAL_ENTRY_OFFSET + LOGICAL_ENTRY_SIZE * i];
        if (!getLogicalToPhysicalMapping(libraryConnection, controllerId, targetId, mapping)) {
            SXV_LOG_ERROR << "Failed to get logical to physical mapping";
            continue;
        }
        // Distribution entries are matched by the same position i as the logical list, so a
        // logical entry past the distribution count gets no OS number or name.
        if (i >= distributionCount) {
            SXV_LOG_ERROR << "Logical index is greater than the total mapped devices count";
            continue;
        }
        const uint32_t entry = DISTRIBUTION_ENTRY_OFFSET + DISTRIBUTION_ENTRY_SIZE * i;
        const uint32_t osNumber = le32(distribution, entry + DISTRIBUTION_NUMBER_OFFSET);
        // Exactly 16 bytes are copied, whatever they hold, and then trimmed. The read stays inside
        // the buffer because i is below distributionCount: the last byte of entry 255 is at 4 +
        // 36*255 + 16 + 16 = 9216, within 9220.
        const std::string diskName = strings::trim(
            std::string(reinterpret_cast<const char*>(distribution.data()) + entry + DISTRIBUTION_NAME_OFFSET,
                        DISTRIBUTION_NAME_LENGTH));

        const uint32_t members =
            boundedCount(le32(mapping, 0), LOGICAL_TO_PHYSICAL_SIZE, MEMBER_ENTRY_OFFSET, MEMBER_ENTRY_SIZE);
        for (uint32_t j = 0; j < members; ++j) {
            const uint16_t memberId = le16(mapping, MEMBER_ENTRY_OFFSET + MEMBER_ENTRY_SIZE * j);
            // Each member ID tags only the first drive with that ID; an ID that matches no drive
            // is skipped without a log entry.
            for (auto& drive : physicalDrives) {
                if (drive->getAttributes().getUInt16(properties::LSIDeviceId()) != memberId) {
                    continue;
                }
                SXV_LOG_DEBUG << "Matching " << memberId << " to OS number " << osNumber << " with OS disk name "
                              << diskName;
                // A drive listed under several volumes keeps the OS number and name of the last
                // one processed.
                drive->setAttribute(core::Attribute(properties::LSILogicalNumber(), static_cast<int32_t>(osNumber)));
                drive->setAttributeValue(properties::LSIOSDiskName(), diskName);
                break;
            }
        }
    }
    // Called once per controller, with only that controller's drives.
    matchMembersToVolume(devices, physicalDrives);
}

void DeviceFinderExtension::setDeviceProperties(core::Device& volume, core::Device& member)
{
    // After the member is added, the volume's flags are recomputed over all of its children.
    // TavloRAID stays true only while every child has Tavlo, so one non-Tavlo member makes it
    // false for every later call.
    volume.addChildDevice(member);

    bool allTavlo = true;
    bool anyRotating = false;
    for (const auto& child : volume.getChildDevices()) {
        allTavlo = allTavlo && child->getAttributes().getBool(properties::Tavlo());
        anyRotating = anyRotating || child->getAttributes().getBool(properties::HDD());
    }
    core::setBoolAttribute(volume.getAttributes(), properties::TavloRAID(), allTavlo);
    core::setBoolAttribute(volume.getAttributes(), properties::RAID(), true);
    // A volume counts as rotating when any of its members is.
    core::setBoolAttribute(volume.getAttributes(), properties::HDD(), anyRotating);

    // The member is given the volume's value for each listed attribute. It is then flagged
    // RAIDMember and receives copies of the volume's partitions.
    for (auto property : VOLUME_PROPERTIES) {
        member.setAttribute(volume.getAttribute(property()));
    }
    core::setBoolAttribute(member.getAttributes(), properties::RAIDMember(), true);
    for (const core::Partition& partition : volume.getPartitions()) {
        member.addPartition(partition);
    }
}

} // namespace lsi
} // namespace common
} // namespace device_finder_extensions
} // namespace sxv
