/*
 * Implements a device. A device holds a property list, named command paths, a map from command set
 * name to path name, and the identifiers that fill in its properties. It also holds child devices,
 * partitions and a command history. sendCommand routes a command through the path mapped to its
 * command set, records the result and pushes a copy into the history. runIdentifiers runs the
 * protocol identifiers, then each child's identification, then the product identifiers. It then
 * derives the device status and the physical size from the properties they left. Copying
 * deep-copies the children but shares the command paths and product identifiers.
 */
#include "core/Device.h"

#include <utility>

#include "core/Command.h"
#include "core/CommandPath.h"
#include "core/Properties.h"
#include "core/Strings.h"

namespace sxv {
namespace core {

namespace {

// DeviceStatus shows this when there is neither an error text nor an access refusal.
const char* const HEALTHY = "Healthy";

// runIdentifiers records a failed identification under this prefix, so that a
// later identification that succeeds can tell its own stale record from a
// failure text the drive reported itself.
const char* const IDENTIFICATION_FAILED_PREFIX = "Identification failed: ";

// An identifier's answer that means it could not identify the drive: neither
// success nor "Not run." (its command set is not mapped on this device).
bool isIdentificationFailure(const Status& status)
{
    return !status.succeeded() && status != statuses::notRun();
}

} // namespace

// ---------------------------------------------------------------------------
// Partition

Partition::Partition() = default;

AttributeList& Partition::getAttributes()
{
    return attributes;
}

const AttributeList& Partition::getAttributes() const
{
    return attributes;
}

// ---------------------------------------------------------------------------
// Construction and copying

Device::Device() = default;

// Delegates to operator= from default-constructed members, so a copy starts with no protocol
// identifiers.
Device::Device(const Device& other)
{
    *this = other;
}

Device& Device::operator=(const Device& other)
{
    if (this == &other) {
        return *this;
    }

    // Take everything from `other` before changing anything here: `other`
    // may be one of this device's own members (or one of theirs), which
    // releasing the children below would destroy.
    AttributeList newAttributes(other.attributes);
    // Paths and product identifiers are held by shared pointer, so the copy uses the very same
    // objects as the source.
    CommandPathMap newPaths(other.commandPaths);
    CommandSetMap newSets(other.commandSets);
    std::vector<std::shared_ptr<ProductIdentifier>> newProductIdentifiers(other.productIdentifiers);
    std::vector<Partition> newPartitions(other.partitions);
    // Copied under the source history's lock only; the assignment below then takes this history's
    // lock.
    CommandHistory newHistory(other.commandHistory);
    const Status newRefusal = other.accessRefusal;
    std::vector<std::shared_ptr<Device>> newChildren;
    newChildren.reserve(other.childDevices.size());
    // Each child is deep-copied through this same assignment, recursively; null entries are
    // dropped, so the copy may hold fewer children than the source.
    for (const auto& child : other.childDevices) {
        if (child) {
            newChildren.push_back(std::make_shared<Device>(*child));
        }
    }

    attributes = std::move(newAttributes);
    commandPaths = std::move(newPaths);
    commandSets = std::move(newSets);
    productIdentifiers = std::move(newProductIdentifiers);
    partitions = std::move(newPartitions);
    commandHistory = newHistory;
    accessRefusal = newRefusal;
    // Protocol identifiers stay as they are: a copy's properties already hold
    // what the source's identifiers found.
    childDevices = std::move(newChildren);
    return *this;
}

Device::~Device() = default;

// ---------------------------------------------------------------------------
// Properties

AttributeList& Device::getAttributes()
{
    return attributes;
}

const AttributeList& Device::getAttributes() const
{
    return attributes;
}

void Device::setAttribute(const Attribute& attribute)
{
    attributes.set(attribute);
}

void Device::removeAttribute(const Attribute& property)
{
    attributes.remove(property);
}

bool Device::hasAttribute(const Attribute& property) const
{
    return attributes.has(property);
}

// When no entry matches the key, ignoring case, the argument itself is returned, so its own value
// serves as the default.
Attribute Device::getAttribute(const Attribute& property) const
{
    auto found = attributes.find(property.getKey());
    if (found == attributes.end()) {
        return property;
    }
    return found->second;
}

void Device::setAttributeValue(const Attribute& property, const std::string& value)
{
    // set replaces the entry with exactly this key, or appends one; an entry whose key differs
    // only in case stays.
    attributes.set(Attribute(property, value));
}

// ---------------------------------------------------------------------------
// Command paths and command sets

void Device::addCommandPath(const std::shared_ptr<CommandPath>& path)
{
    // A null path is ignored; a path whose name is already present replaces the earlier path.
    if (!path) {
        return;
    }
    commandPaths[path->getName()] = path;
}

void Device::addCommandSet(const std::string& commandSetName, const std::string& commandPathName)
{
    // Links by path name only: the path need not be added yet, and until it is, sendCommand
    // reports the set as unsupported.
    commandSets[commandSetName] = commandPathName;
}

void Device::removeCommandSet(const std::string& commandSetName)
{
    commandSets.erase(commandSetName);
}

bool Device::supportsCommandSet(const std::string& commandSetName) const
{
    return commandSets.find(commandSetName) != commandSets.end();
}

std::shared_ptr<CommandPath> Device::getCommandPath(const std::string& commandPathName) const
{
    auto found = commandPaths.find(commandPathName);
    if (found == commandPaths.end()) {
        return std::shared_ptr<CommandPath>();
    }
    return found->second;
}

const Device::CommandPathMap& Device::getCommandPaths() const
{
    return commandPaths;
}

const Device::CommandSetMap& Device::getCommandSets() const
{
    return commandSets;
}

Device::CommandPathTimeouts Device::getCommandPathTimeouts() const
{
    // Keyed by the path object itself; the shared pointers keep those paths alive for as long as
    // the saved map exists.
    CommandPathTimeouts timeouts;
    for (const auto& entry : commandPaths) {
        timeouts[entry.second] = entry.second->getTimeout();
    }
    return timeouts;
}

void Device::setCommandPathTimeouts(int seconds)
{
    for (const auto& entry : commandPaths) {
        entry.second->setTimeout(seconds);
    }
}

void Device::restoreCommandPathTimeouts(const CommandPathTimeouts& saved)
{
    for (const auto& entry : saved) {
        // Null keys are skipped.
        if (entry.first) {
            entry.first->setTimeout(entry.second);
        }
    }
}

void Device::setCommandSetTimeout(int seconds, const std::string& commandSetName)
{
    auto set = commandSets.find(commandSetName);
    if (set == commandSets.end()) {
        return;
    }
    std::shared_ptr<CommandPath> path = getCommandPath(set->second);
    if (path) {
        path->setTimeout(seconds);
    }
}

int Device::getCommandSetTimeout(const std::string& commandSetName) const
{
    auto set = commandSets.find(commandSetName);
    if (set == commandSets.end()) {
        // -1 both when the set is unknown and when its path name has no path.
        return -1;
    }
    std::shared_ptr<CommandPath> path = getCommandPath(set->second);
    if (!path) {
        return -1;
    }
    return path->getTimeout();
}

bool Device::test()
{
    // A device with no path counts as failing; otherwise every path must pass, with the device's
    // properties as options, and the loop stops at the first failure.
    if (commandPaths.empty()) {
        return false;
    }
    for (const auto& entry : commandPaths) {
        if (!entry.second->test(attributes)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Identifiers, members and partitions

void Device::addProtocolIdentifier(const ProtocolIdentifier& identifier)
{
    protocolIdentifiers.push_back(identifier.clone());
}

void Device::addProductIdentifier(const ProductIdentifier& identifier)
{
    productIdentifiers.push_back(std::shared_ptr<ProductIdentifier>(identifier.clone()));
}

std::vector<std::unique_ptr<ProtocolIdentifier>>& Device::getProtocolIdentifiers()
{
    return protocolIdentifiers;
}

const std::vector<std::unique_ptr<ProtocolIdentifier>>& Device::getProtocolIdentifiers() const
{
    return protocolIdentifiers;
}

std::vector<std::shared_ptr<ProductIdentifier>>& Device::getProductIdentifiers()
{
    return productIdentifiers;
}

const std::vector<std::shared_ptr<ProductIdentifier>>& Device::getProductIdentifiers() const
{
    return productIdentifiers;
}

std::vector<std::shared_ptr<Device>>& Device::getChildDevices()
{
    return childDevices;
}

const std::vector<std::shared_ptr<Device>>& Device::getChildDevices() const
{
    return childDevices;
}

std::vector<Partition>& Device::getPartitions()
{
    return partitions;
}

const std::vector<Partition>& Device::getPartitions() const
{
    return partitions;
}

void Device::addChildDevice(const Device& device)
{
    childDevices.push_back(std::make_shared<Device>(device));
}

void Device::addPartition(const Partition& partition)
{
    partitions.push_back(partition);
}

Status Device::runIdentifiers()
{
    // A sector size that an earlier identification read from the drive stays
    // until an identifier replaces it; 512 is only the default for a device
    // that has none, so a failing re-identification cannot shrink the size.
    if (attributes.getSize(properties::SectorSize()) == 0) {
        attributes.set(Attribute(properties::SectorSize(), static_cast<int32_t>(512)));
    }

    // Drop the failure this method recorded on an earlier run; a text the
    // drive reported itself stays until an identifier rewrites it.
    if (strings::startsWith(attributes.getString(properties::ErrorString()), IDENTIFICATION_FAILED_PREFIX, false)) {
        attributes.remove(properties::ErrorString());
    }

    Status failure = statuses::completedSuccessfully();
    bool failed = false;
    for (const auto& identifier : protocolIdentifiers) {
        Status status = identifier->identify(*this);
        // Every protocol identifier runs, even after one fails; only the first failure becomes the
        // result.
        if (!failed && isIdentificationFailure(status)) {
            failure = status;
            failed = true;
        }
    }

    // Children are identified after this device's protocol identifiers and before its product
    // identifiers; their statuses are ignored.
    for (const auto& child : childDevices) {
        child->runIdentifiers();
    }

    for (const auto& identifier : productIdentifiers) {
        // The product identifiers' statuses are ignored, so they never affect the result.
        identifier->identify(*this);
    }

    // Written only when no identifier left an error text, so a text the drive reported wins. A
    // failure message "X" is stored as "Identification failed: X".
    if (failed && attributes.getString(properties::ErrorString()).empty()) {
        setAttributeValue(properties::ErrorString(), IDENTIFICATION_FAILED_PREFIX + failure.getMessage());
    }

    std::string errorString = attributes.getString(properties::ErrorString());
    // An access refusal replaces the error text in DeviceStatus only; ErrorString itself stays as
    // it is.
    if (!accessRefusal.succeeded()) {
        errorString = accessRefusal.getMessage();
    }
    setAttributeValue(properties::DeviceStatus(), errorString.empty() ? std::string(HEALTHY) : errorString);

    if (attributes.has(properties::MaximumLBA())) {
        uint64_t maximumLba = attributes.getUInt64(properties::MaximumLBA());
        uint64_t sectorSize = attributes.getUInt64(properties::SectorSize());
        // MaximumLBA 999 with SectorSize 512 gives (999 + 1) * 512 = 512000 bytes; the value is
        // recomputed on every run.
        uint64_t physicalSize = (maximumLba + 1) * sectorSize;
        attributes.set(Attribute(properties::PhysicalSize(), physicalSize));
    }

    // A refusal is returned ahead of any identification failure.
    if (!accessRefusal.succeeded()) {
        return accessRefusal;
    }
    return failed ? failure : statuses::completedSuccessfully();
}

void Device::setAccessRefusal(const Status& refusal)
{
    accessRefusal = refusal;
}

const Status& Device::getAccessRefusal() const
{
    return accessRefusal;
}

Status Device::checkPartitions() const
{
    // Partitions already recorded on the device settle the answer without asking any path.
    if (!partitions.empty()) {
        return statuses::deviceHasPartitions();
    }

    // Fail closed: only an explicit "no partitions" from every path lets a
    // caller treat the device as free of partitions.
    bool anyFailed = false;
    for (const auto& entry : commandPaths) {
        Status answer = entry.second->checkPartitions();
        // One path that reports partitions settles it at once, without asking the rest.
        if (answer == statuses::deviceHasPartitions()) {
            return answer;
        }
        if (answer != statuses::deviceHasNoPartitions()) {
            anyFailed = true;
        }
    }
    return anyFailed ? statuses::partitionCheckFailed() : statuses::deviceHasNoPartitions();
}

// ---------------------------------------------------------------------------
// Commands and history

CommandResult Device::sendCommand(const Command& command, const Payload& data)
{
    // Stays null when the device lacks the command set, or when the mapped path name has no path.
    std::shared_ptr<CommandPath> path;
    auto set = commandSets.find(command.getCommandSetName());
    if (set != commandSets.end()) {
        path = getCommandPath(set->second);
    }

    CommandResult result;
    if (!path) {
        // Without a path, the record holds only the command, the input payload and a status. A
        // device whose access was refused reports that refusal instead of commandSetNotSupported.
        result.setCommand(command);
        result.setInputPayload(data);
        result.setStatus(accessRefusal.succeeded() ? statuses::commandSetNotSupported() : accessRefusal);
    } else {
        // The path fills in the record, taking the device's properties as options; the record then
        // gets its own clone of the path.
        result = path->sendCommand(command, data, attributes);
        result.setCommandPath(*path);
        result.setQuietToXml(attributes.getBool(properties::CommandResultQuietXml()));
    }

    // Failed look-ups are recorded too; the history keeps its own copy, apart from the record
    // returned.
    commandHistory.push(result);
    return result;
}

CommandResult Device::sendCommand(const Command& command)
{
    return sendCommand(command, Payload());
}

CommandHistory& Device::getCommandHistory()
{
    return commandHistory;
}

const CommandHistory& Device::getCommandHistory() const
{
    return commandHistory;
}

void Device::setCommandHistorySize(int32_t maxSize)
{
    // Takes effect at once: records beyond the new maximum are dropped now, oldest first.
    commandHistory.setMaxSize(maxSize);
}

} // namespace core
} // namespace sxv
