/*
 * Keeps the registered finders and extensions, the product identifiers and the devices found, and
 * looks devices up by index, serial number, path, CSMI port and address, drive id or drive letter.
 * scan rebuilds the list: finders and then extensions append to one working list, each first given
 * the manager's identifiers; the devices are then sorted, identified when identifyOnScan is set,
 * and numbered through their "Index" property. Identification puts devices that share a command
 * path or connection into one turn; turns run side by side, and the devices within a turn run one
 * after another. After a scan or a removal, each device's "Index" equals its list position.
 */
#include "core/DeviceManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>
#include <utility>

#include "core/CommandPath.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "core/Workers.h"
#include "core/xml/Vocabulary.h"

namespace sxv {
namespace core {

namespace {

// The value text of a selector: its bytes without the string's trailing NUL.
std::string selectorText(const Attribute& identifier)
{
    const Payload& value = identifier.getValue();
    if (value.size() == 0 || value.data() == nullptr) {
        return std::string();
    }
    // The last byte is dropped as the NUL: a 3-byte value '1', '2', NUL gives "12".
    return std::string(reinterpret_cast<const char*>(value.data()), value.size() - 1);
}

// A device number as a request gives it: decimal digits only, 0 to INT32_MAX.
// Anything else (a sign, other characters, a number too large for a device
// index) selects no device rather than wrapping onto a small index.
bool parseDeviceIndex(const std::string& text, int32_t& index)
{
    if (!strings::isDigits(text)) {
        return false;
    }
    // Parsing into 64 bits lets "2147483648" reach the range check below and be refused there;
    // digits beyond the uint64_t range make from_chars report an error instead.
    uint64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    std::from_chars_result parsed = std::from_chars(first, last, value, 10);
    // Refuses both a parse error and any text left after the digits.
    if (parsed.ec != std::errc() || parsed.ptr != last) {
        return false;
    }
    if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    index = static_cast<int32_t>(value);
    return true;
}

// Byte-wise order of two texts, bytes taken unsigned; a prefix goes first.
bool lessBytewise(const std::string& a, const std::string& b)
{
    // For example, "/dev/sda" sorts before "/dev/sdb" and "/dev/sd" before "/dev/sda"; a byte 0xE9
    // sorts after 'z' (0x7A) even where char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

} // namespace

// Scans do not identify devices until setIdentifyOnScan(true); the worker count of 0 is passed
// unchanged to the finders and to workers::forEach.
DeviceManager::DeviceManager() : identifyOnScan(false), workers(0) {}

DeviceManager::~DeviceManager()
{
    // Releases the devices first, then the identifiers, extensions and finders, in that order,
    // whatever order the members are declared in.
    devices.clear();
    productIdentifiers.clear();
    finderExtensions.clear();
    finders.clear();
}

std::vector<std::shared_ptr<DeviceFinder>>& DeviceManager::getDeviceFinders()
{
    return finders;
}

std::vector<std::shared_ptr<DeviceFinderExtension>>& DeviceManager::getDeviceFinderExtensions()
{
    return finderExtensions;
}

std::vector<std::shared_ptr<Device>>& DeviceManager::getDevices()
{
    return devices;
}

const std::vector<std::shared_ptr<Device>>& DeviceManager::getDevices() const
{
    return devices;
}

void DeviceManager::setIdentifyOnScan(bool identify)
{
    identifyOnScan = identify;
}

void DeviceManager::setWorkers(std::size_t count)
{
    workers = count;
}

std::size_t DeviceManager::getWorkers() const
{
    return workers;
}

void DeviceManager::addProductIdentifier(const ProductIdentifier& identifier)
{
    // The manager keeps its own clone, so later changes to the caller's object do not reach it;
    // scan shares this one list with every finder and extension.
    productIdentifiers.push_back(std::shared_ptr<ProductIdentifier>(identifier.clone()));
}

void DeviceManager::addDeviceFinder(const DeviceFinder& finder)
{
    const std::string name = finder.getName();
    auto found = std::find_if(finders.begin(), finders.end(),
                              [&name](const std::shared_ptr<DeviceFinder>& f) { return f->getName() == name; });
    // A finder with the same name is replaced and the new one goes last, which moves it in scan
    // order: with A and B registered, adding another A leaves B, A.
    if (found != finders.end()) {
        finders.erase(found);
    }
    finders.push_back(std::shared_ptr<DeviceFinder>(finder.clone()));
}

void DeviceManager::addDeviceFinderExtension(const DeviceFinderExtension& extension)
{
    const std::string name = extension.getName();
    auto found =
        std::find_if(finderExtensions.begin(), finderExtensions.end(),
                     [&name](const std::shared_ptr<DeviceFinderExtension>& e) { return e->getName() == name; });
    if (found != finderExtensions.end()) {
        finderExtensions.erase(found);
    }
    // Same replacement rule as for finders; extensions scan in this list's order.
    finderExtensions.push_back(std::shared_ptr<DeviceFinderExtension>(extension.clone()));
}

std::shared_ptr<DeviceFinder> DeviceManager::getDeviceFinder(const std::string& name) const
{
    // Returns the first finder, in list order, whose name matches exactly.
    for (const auto& finder : finders) {
        if (finder->getName() == name) {
            return finder;
        }
    }
    return std::shared_ptr<DeviceFinder>();
}

std::shared_ptr<DeviceFinderExtension> DeviceManager::getDeviceFinderExtension(const std::string& name) const
{
    for (const auto& extension : finderExtensions) {
        if (extension->getName() == name) {
            return extension;
        }
    }
    return std::shared_ptr<DeviceFinderExtension>();
}

void DeviceManager::addDevice(const Device& device)
{
    // No "Index" is set here; the next renumber or scan sets it.
    devices.push_back(std::make_shared<Device>(device));
}

bool DeviceManager::removeDevice(const std::shared_ptr<Device>& device)
{
    // An empty list returns at once, without renumbering.
    if (devices.empty()) {
        return false;
    }
    bool removed = false;
    // Matches by object address, so a copy of a listed device is not found.
    auto found = std::find_if(devices.begin(), devices.end(),
                              [&device](const std::shared_ptr<Device>& d) { return d.get() == device.get(); });
    if (found != devices.end()) {
        devices.erase(found);
        removed = true;
    }
    // Runs even when nothing was removed, so every "Index" again equals list position.
    renumber();
    return removed;
}

bool DeviceManager::removeDevice(int32_t index)
{
    if (devices.empty()) {
        return false;
    }
    bool removed = false;
    // Matches the "Index" property, not the position: removing 1 from devices 0, 1 and 2 leaves
    // two devices, and renumber turns the old 2 into 1.
    auto found = std::find_if(devices.begin(), devices.end(), [index](const std::shared_ptr<Device>& d) {
        return d->getAttributes().getInt32(properties::Index()) == index;
    });
    if (found != devices.end()) {
        devices.erase(found);
        removed = true;
    }
    renumber();
    return removed;
}

void DeviceManager::renumber()
{
    // Numbers from 0 in list order, overwriting any "Index" a device had.
    int32_t position = 0;
    for (const auto& device : devices) {
        device->setAttribute(Attribute(properties::Index(), position));
        ++position;
    }
}

bool DeviceManager::compareDevices(const std::shared_ptr<Device>& a, const std::shared_ptr<Device>& b)
{
    // Non-members sort before RAID members, then by "DevicePath": a non-member "/dev/sdb" goes
    // before a member "/dev/sda".
    const bool aMember = a->getAttributes().getBool(properties::RAIDMember());
    const bool bMember = b->getAttributes().getBool(properties::RAIDMember());
    if (aMember != bMember) {
        return !aMember;
    }
    return lessBytewise(a->getAttributes().getString(properties::DevicePath()),
                        b->getAttributes().getString(properties::DevicePath()));
}

void DeviceManager::scan()
{
    // The old list is dropped first; callers still holding its shared pointers keep those devices
    // alive, but they are no longer listed or numbered.
    devices.clear();

    std::vector<std::unique_ptr<Device>> found;
    for (const auto& finder : finders) {
        // The devices each finder creates get the manager's identifier objects; the worker count
        // is set the same way on every scan.
        finder->getProductIdentifiers() = productIdentifiers;
        finder->setWorkers(workers);
        finder->scan(found);
    }
    // Extensions run only after every finder has appended its devices, so they can match against
    // all of them.
    for (const auto& extension : finderExtensions) {
        extension->getProductIdentifiers() = productIdentifiers;
        extension->scan(found);
    }

    devices.reserve(found.size());
    for (auto& device : found) {
        // Empty entries in the working list are skipped.
        if (device) {
            devices.push_back(std::shared_ptr<Device>(std::move(device)));
        }
    }

    // A stable sort keeps devices that compare equal in the order the finders
    // listed them, so the numbering is the same on every run.
    std::stable_sort(devices.begin(), devices.end(), &DeviceManager::compareDevices);

    // Identification runs after the sort: order and numbers rest only on what
    // the finders and extensions set.
    if (identifyOnScan) {
        identifyDevices();
    }
    // The numbering uses the sorted order, so "Index" follows the order of compareDevices.
    int32_t number = 0;
    for (const auto& device : devices) {
        device->setAttribute(Attribute(properties::Index(), number));

        SXV_LOG(info) << "Device " << number;
        for (const auto& entry : device->getAttributes()) {
            SXV_LOG(info) << entry.second.getDisplayName() << " = " << entry.second.toString();
        }
        for (const auto& partition : device->getPartitions()) {
            SXV_LOG(info) << "Partition: " << partition.getAttributes().getString(properties::Path());
        }
        for (const auto& set : device->getCommandSets()) {
            SXV_LOG(info) << "Command Set = " << set.first << " supported by Command Path = " << set.second;
        }
        for (const auto& path : device->getCommandPaths()) {
            SXV_LOG(info) << "Command Path: " << path.first;
        }
        ++number;
    }
}

namespace {

// Root of an index in a union-find forest, halving the path on the way.
std::size_t rootOf(std::vector<std::size_t>& parents, std::size_t index)
{
    // Path halving example: with parents [0,0,1,2], rootOf(3) returns 0 and leaves [0,0,1,1].
    while (parents[index] != index) {
        parents[index] = parents[parents[index]];
        index = parents[index];
    }
    return index;
}

// Every command path and connection that identifying `device` may use: its own
// and those of its member devices, which run through it.
void collectSharedObjects(const Device& device, std::vector<const void*>& objects)
{
    // Addresses serve as identities: two devices holding the same path object, or paths over the
    // same connection object, collect the same address. Empty path pointers are skipped.
    for (const auto& entry : device.getCommandPaths()) {
        if (entry.second) {
            objects.push_back(entry.second.get());
            if (entry.second->getConnection()) {
                objects.push_back(entry.second->getConnection().get());
            }
        }
    }
    // Member devices are walked recursively, so objects of members at any depth count for the top
    // device.
    for (const auto& child : device.getChildDevices()) {
        if (child) {
            collectSharedObjects(*child, objects);
        }
    }
}

} // namespace

std::vector<std::vector<std::size_t>>
DeviceManager::identificationTurns(const std::vector<std::shared_ptr<Device>>& devices)
{
    // Each device starts alone, as its own root.
    std::vector<std::size_t> parents(devices.size());
    for (std::size_t index = 0; index < devices.size(); ++index) {
        parents[index] = index;
    }
    // The first device seen with each object; a later one joins its turn.
    std::map<const void*, std::size_t> owners;
    for (std::size_t index = 0; index < devices.size(); ++index) {
        // An empty entry joins no other device and ends up as a turn of its own.
        if (!devices[index]) {
            continue;
        }
        std::vector<const void*> objects;
        collectSharedObjects(*devices[index], objects);
        for (const void* object : objects) {
            // The emplace fails when an earlier device already owns this object; the two devices'
            // sets are then merged.
            auto inserted = owners.emplace(object, index);
            if (!inserted.second) {
                const std::size_t a = rootOf(parents, inserted.first->second);
                const std::size_t b = rootOf(parents, index);
                // The smaller index stays the root, so a turn is known by its first device.
                parents[std::max(a, b)] = std::min(a, b);
            }
        }
    }
    // Turns appear in the order of their first device, and each turn lists its devices in
    // ascending index: if devices 0 and 2 share a connection, the turns are {0, 2} and {1}.
    std::vector<std::vector<std::size_t>> turns;
    std::map<std::size_t, std::size_t> turnOfRoot;
    for (std::size_t index = 0; index < devices.size(); ++index) {
        const std::size_t root = rootOf(parents, index);
        auto found = turnOfRoot.find(root);
        if (found == turnOfRoot.end()) {
            found = turnOfRoot.emplace(root, turns.size()).first;
            turns.emplace_back();
        }
        turns[found->second].push_back(index);
    }
    return turns;
}

void DeviceManager::identifyDevices()
{
    // Devices that share a path or connection would send their commands through the
    // same object from two threads; they are identified in one turn, in list order.
    const std::vector<std::vector<std::size_t>> turns = identificationTurns(devices);
    // One task per turn; turns have no path or connection in common, so they can run on different
    // threads.
    core::workers::forEach(turns.size(), workers, [this, &turns](std::size_t turn) {
        for (std::size_t index : turns[turn]) {
            devices[index]->runIdentifiers();
        }
    });
}

std::shared_ptr<Device> DeviceManager::GetDevice(const Attribute& identifier) const
{
    // The key is compared exactly with each xml::identifiers name; an unknown key gives an empty
    // pointer.
    const std::string key = identifier.getKey();
    const std::string text = selectorText(identifier);

    if (key == xml::identifiers::Index) {
        int32_t index = 0;
        // Text that is not a plain non-negative decimal within int32_t selects no device.
        if (!parseDeviceIndex(text, index)) {
            return std::shared_ptr<Device>();
        }
        return getDeviceByIndex(index);
    }
    if (key == xml::identifiers::SerialNumber) {
        return getDeviceBySerialNumber(text);
    }
    if (key == xml::identifiers::CSMIIdentifier) {
        // The text holds the port and the address in hex without "0x", separated by one comma:
        // "1,1F" gives port 1 and address 0x1F. Any other number of fields gives an empty pointer.
        std::vector<std::string> fields = strings::split(text, ",");
        if (fields.size() != 2) {
            SXV_LOG(debug) << "Failed to split passed in CSMI string into the two recognized identifiers";
            return std::shared_ptr<Device>();
        }
        const int32_t port = static_cast<int32_t>(strings::parseInt64(fields[0]));
        const uint64_t address = strings::parseHex("0x" + fields[1]);
        return getDeviceByCSMI(port, address);
    }
    if (key == xml::identifiers::DriveId) {
        return getDeviceByDriveId(text);
    }
    if (key == xml::identifiers::DriveLetter) {
        return getDeviceByDriveLetter(text);
    }
    if (key == xml::identifiers::Path) {
        return getDeviceByPath(text);
    }
    return std::shared_ptr<Device>();
}

std::shared_ptr<Device> DeviceManager::getDeviceByIndex(int32_t index) const
{
    for (const auto& device : devices) {
        // Returns the first device whose "Index" equals the number; these values match list
        // positions after scan or renumber.
        if (device->getAttributes().getInt32(properties::Index()) == index) {
            return device;
        }
    }
    return std::shared_ptr<Device>();
}

std::shared_ptr<Device> DeviceManager::getDeviceBySerialNumber(const std::string& serialNumber) const
{
    for (const auto& device : devices) {
        // The first device in list order with a matching serial number wins.
        if (strings::equals(device->getAttributes().getString(properties::SerialNumber()), serialNumber, true)) {
            return device;
        }
    }
    return std::shared_ptr<Device>();
}

std::shared_ptr<Device> DeviceManager::getDeviceByPath(const std::string& path) const
{
    for (const auto& device : devices) {
        if (strings::equals(device->getAttributes().getString(properties::DevicePath()), path, true)) {
            return device;
        }
    }
    return std::shared_ptr<Device>();
}

std::shared_ptr<Device> DeviceManager::getDeviceByCSMI(int32_t port, uint64_t address) const
{
    for (const auto& device : devices) {
        const AttributeList& attributes = device->getAttributes();
        // Only devices marked "CSMI" with the same "SCSIPortNumber" are compared further.
        if (!attributes.getBool(properties::CSMI())) {
            continue;
        }
        if (attributes.getInt32(properties::SCSIPortNumber()) != port) {
            continue;
        }
        Attribute sasAddress = device->getAttribute(properties::SASAddress());
        // A SAS address that is not exactly 8 bytes long cannot match and is skipped.
        if (sasAddress.getSize() != 8) {
            continue;
        }
        // The address is stored as 8 bytes, most significant first.
        if (byte_order::readUInt64(sasAddress.getValue().data(), 0) == byte_order::swap64(address)) {
            return device;
        }
    }
    return std::shared_ptr<Device>();
}

std::shared_ptr<Device> DeviceManager::getDeviceByDriveLetter(const std::string& driveLetter) const
{
    for (const auto& device : devices) {
        for (const auto& partition : device->getPartitions()) {
            // The first device in list order that has a partition whose "Path" equals the text
            // exactly is returned.
            if (partition.getAttributes().getString(properties::Path()) == driveLetter) {
                return device;
            }
        }
    }
    return std::shared_ptr<Device>();
}

std::string DeviceManager::reduceDriveId(const std::string& driveId)
{
    // Example: "\\?\SCSI#Disk#4&1#{abc}" becomes "\\?\SCSI\Disk\4&1\{abc}", loses its first four
    // characters and the "\{abc}" tail, and is returned as "SCSI\DISK\4&1".
    static const std::string INTERFACE_PREFIX = "\\\\?\\";

    std::string reduced = driveId;
    bool prefixSeen = false;
    // The prefix may appear anywhere in the id; once it is seen, every '#' becomes a backslash.
    if (reduced.find(INTERFACE_PREFIX) != std::string::npos) {
        std::replace(reduced.begin(), reduced.end(), '#', '\\');
        prefixSeen = true;
    }
    // An id of four characters or fewer reduces to empty, whether or not it holds the prefix.
    if (reduced.size() <= 4) {
        return std::string();
    }
    if (prefixSeen) {
        // Removes the first four characters, which are the prefix when the id starts with it.
        reduced.erase(0, 4);
        // Cut the separator and the interface class identifier in braces.
        std::string::size_type brace = reduced.rfind('{');
        // A brace at position 0 has no separator before it, and the text is then left whole.
        if (brace != std::string::npos && brace > 0) {
            reduced.erase(brace - 1);
        }
    }
    // The comparison in getDeviceByDriveId is exact, so only a "PNPString" stored in upper case
    // can match.
    for (char& c : reduced) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return reduced;
}

std::shared_ptr<Device> DeviceManager::getDeviceByDriveId(const std::string& driveId) const
{
    const std::string reduced = reduceDriveId(driveId);
    // An id that reduces to nothing names no device; it must not match the
    // devices that carry no "PNPString" at all.
    if (reduced.empty()) {
        return std::shared_ptr<Device>();
    }
    for (const auto& device : devices) {
        if (device->getAttributes().getString(properties::PNPString()) == reduced) {
            return device;
        }
    }
    return std::shared_ptr<Device>();
}

std::shared_ptr<Device> DeviceManager::getDeviceBySerialNumberAndPartition(const std::string& partitionPath,
                                                                           const std::string& serialNumber) const
{
    // Only the first device with that serial number is checked; its partitions decide the result.
    std::shared_ptr<Device> device = getDeviceBySerialNumber(serialNumber);
    if (!device) {
        return device;
    }
    for (const auto& partition : device->getPartitions()) {
        // A partition "Path" must equal the text exactly; otherwise the result is an empty pointer
        // even though the serial number matched.
        if (partition.getAttributes().getString(properties::Path()) == partitionPath) {
            return device;
        }
    }
    return std::shared_ptr<Device>();
}

} // namespace core
} // namespace sxv
