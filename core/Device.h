#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/CommandResult.h"
#include "core/Payload.h"
#include "core/ProductIdentifier.h"
#include "core/ProtocolIdentifier.h"
#include "core/Status.h"

namespace sxv {
namespace core {

class Command;
class CommandPath;

// One partition found on a device: "Path" and, for the partition that holds
// the running system's root or boot file system, "OS" = true.
class Partition {
public:
    Partition();

    AttributeList& getAttributes();
    const AttributeList& getAttributes() const;

private:
    AttributeList attributes;
};

// A drive or volume as the kit sees it: its properties, the command paths
// that reach it, which path serves which command set, the identifiers that
// fill its properties, its member devices, its partitions and the history of
// the commands sent to it.
//
// Ownership: command paths and product identifiers are shared (with the
// finder that made the device and with copies of it); protocol identifiers,
// partitions, the history and deep copies of the member devices are owned.
// A device has no lock of its own; only its command history is locked.
class Device {
public:
    using CommandPathMap = std::map<std::string, std::shared_ptr<CommandPath>>;
    using CommandSetMap = std::map<std::string, std::string>;
    using CommandPathTimeouts = std::map<std::shared_ptr<CommandPath>, int>;

    Device();
    // Shares the source's paths and product identifiers, deep-copies its
    // members and has no protocol identifiers: its properties already hold
    // what the source's identifiers found.
    Device(const Device& other);
    // As the copy constructor, except that this device keeps its own
    // protocol identifiers. Safe against self-assignment and against
    // assigning one of this device's own members.
    Device& operator=(const Device& other);
    ~Device();

    // --- Properties ---------------------------------------------------------
    AttributeList& getAttributes();
    const AttributeList& getAttributes() const;
    void setAttribute(const Attribute& attribute);
    void removeAttribute(const Attribute& property);
    bool hasAttribute(const Attribute& property) const;
    // The stored attribute whose key matches ignoring case, or a copy of
    // `property` itself (usually without a value) when none is stored.
    Attribute getAttribute(const Attribute& property) const;
    // Stores `property` with the text (and its NUL) as value; the text is not
    // parsed and the type stays the property's.
    void setAttributeValue(const Attribute& property, const std::string& value);

    // --- Command paths and command sets (names compared exactly) ------------
    // Registers the path under its own name, replacing a path of that name;
    // an empty pointer is ignored.
    void addCommandPath(const std::shared_ptr<CommandPath>& path);
    // Maps a command set to a path name; the path need not be registered yet.
    void addCommandSet(const std::string& commandSetName, const std::string& commandPathName);
    void removeCommandSet(const std::string& commandSetName);
    // True when the set is mapped, whether or not its path is registered.
    bool supportsCommandSet(const std::string& commandSetName) const;
    // The path registered under exactly that name, or an empty pointer.
    std::shared_ptr<CommandPath> getCommandPath(const std::string& commandPathName) const;
    const CommandPathMap& getCommandPaths() const;
    const CommandSetMap& getCommandSets() const;

    // Long-running features save the timeouts, raise them with
    // setCommandPathTimeouts, send, and restore the saved map on every way out.
    CommandPathTimeouts getCommandPathTimeouts() const;
    void setCommandPathTimeouts(int seconds);
    // Paths registered after the map was taken keep their timeouts.
    void restoreCommandPathTimeouts(const CommandPathTimeouts& saved);
    // Nothing when the set is not mapped or its path is not registered.
    void setCommandSetTimeout(int seconds, const std::string& commandSetName);
    // -1 when the set is not mapped or its path is not registered.
    int getCommandSetTimeout(const std::string& commandSetName) const;

    // The system's refusal to let the tool reach this drive (see core::accessRefused): set
    // by the finder that could not open the drive's node or whose probe the system refused.
    // Success while there is none. A refused drive has no command path; sendCommand and
    // runIdentifiers answer the refusal instead of "command set not supported" or a healthy
    // status, and jobs report it as the drive's result.
    void setAccessRefusal(const Status& refusal);
    const Status& getAccessRefusal() const;

    // True only when every registered path passes its probe (name order,
    // stopping at the first failure); false for a device without paths.
    bool test();

    // --- Identifiers, members and partitions --------------------------------
    void addProtocolIdentifier(const ProtocolIdentifier& identifier);
    void addProductIdentifier(const ProductIdentifier& identifier);
    std::vector<std::unique_ptr<ProtocolIdentifier>>& getProtocolIdentifiers();
    const std::vector<std::unique_ptr<ProtocolIdentifier>>& getProtocolIdentifiers() const;
    std::vector<std::shared_ptr<ProductIdentifier>>& getProductIdentifiers();
    const std::vector<std::shared_ptr<ProductIdentifier>>& getProductIdentifiers() const;
    std::vector<std::shared_ptr<Device>>& getChildDevices();
    const std::vector<std::shared_ptr<Device>>& getChildDevices() const;
    std::vector<Partition>& getPartitions();
    const std::vector<Partition>& getPartitions() const;
    // Appends a deep copy of `device`.
    void addChildDevice(const Device& device);
    void addPartition(const Partition& partition);

    // Refreshes the device's properties from the drive: "SectorSize" 512 when
    // the device has none yet, then the protocol identifiers, the member
    // devices and the product identifiers, then "DeviceStatus" and
    // "PhysicalSize". A drive whose protocol identification failed is never
    // reported "Healthy": when no drive-reported "ErrorString" is present,
    // one is recorded from the failing status, and that status is returned.
    // A drive the system refused has the refusal's message as "DeviceStatus"
    // and the refusal as the result. Otherwise the result is success.
    Status runIdentifiers();

    // statuses::deviceHasPartitions when the device or any of its paths
    // reports partitions; statuses::deviceHasNoPartitions only when every
    // path answered so; statuses::partitionCheckFailed when no path reported
    // partitions but at least one could not tell. Destructive operations go
    // on only on an explicit deviceHasNoPartitions.
    Status checkPartitions() const;

    // --- Commands and history -----------------------------------------------
    // Routes the command by its command-set name to the mapped, registered
    // path (given this device's properties as options) and records the result
    // in the history. An unmapped set or an unregistered path gives
    // statuses::commandSetNotSupported (the access refusal on a refused
    // drive) without calling any path.
    CommandResult sendCommand(const Command& command, const Payload& data);
    CommandResult sendCommand(const Command& command);

    CommandHistory& getCommandHistory();
    const CommandHistory& getCommandHistory() const;
    void setCommandHistorySize(int32_t maxSize);

private:
    AttributeList attributes;
    CommandPathMap commandPaths;
    CommandSetMap commandSets;
    std::vector<std::unique_ptr<ProtocolIdentifier>> protocolIdentifiers;
    std::vector<std::shared_ptr<ProductIdentifier>> productIdentifiers;
    std::vector<std::shared_ptr<Device>> childDevices;
    std::vector<Partition> partitions;
    CommandHistory commandHistory;
    Status accessRefusal;
};

} // namespace core
} // namespace sxv
