#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connections/common/connection_lsi/Connection_LSI.h"
#include "core/Device.h"
#include "core/DeviceFinderExtension.h"
#include "core/Payload.h"
#include "core/Status.h"

namespace sxv {
namespace device_finder_extensions {
namespace common {
namespace lsi {

// Reply buffers of the RAID library's commands, in bytes.
const uint32_t CONTROLLER_LIST_SIZE = 68;
const uint32_t PHYSICAL_LIST_SIZE = 6152;
const uint32_t LOGICAL_LIST_SIZE = 1032;
const uint32_t DRIVE_DISTRIBUTION_SIZE = 9220;
const uint32_t LOGICAL_TO_PHYSICAL_SIZE = 516;

// True when `path` may be loaded as the RAID library: an absolute path to a regular file
// owned by root that neither group nor others may write.
bool isTrustedLibraryPath(const std::string& path);

// Finds the physical drives behind RAID controllers through the controller library: one
// device per physical disk, with a command path through the library, and links each
// volume that the other finders listed with the devices of its member drives.
//
// The library is loaded only from a trusted path set with setLibraryPath; without one the
// scan adds nothing.
class DeviceFinderExtension : public core::DeviceFinderExtension {
public:
    using LsiConnection = connections::common::lsi::Connection;
    using LsiLibraryCommand = connections::common::lsi::LsiLibraryCommand;

    DeviceFinderExtension();
    ~DeviceFinderExtension() override;

    void scan(std::vector<std::unique_ptr<core::Device>>& devices) override;
    using core::DeviceFinderExtension::copyFrom;
    virtual void copyFrom(const DeviceFinderExtension& other);

    virtual core::Status initializeLibrary(const std::shared_ptr<LsiConnection>& connection) = 0;
    // Gives a new physical drive its command path and protocol identifier.
    virtual void createDevice(const std::shared_ptr<LsiConnection>& connection, core::Device& device) = 0;
    // Links the volumes in `devices` with the physical drives that belong to them.
    virtual void matchMembersToVolume(std::vector<std::unique_ptr<core::Device>>& devices,
                                      std::vector<std::unique_ptr<core::Device>>& physicalDrives) = 0;
    virtual std::shared_ptr<LsiConnection> createConnection() = 0;

    void setLibraryPath(const std::string& path);
    std::string getLibraryPath() const;

    // Records that `member` belongs to `volume`.
    void setDeviceProperties(core::Device& volume, core::Device& member);

    core::Payload getPhysicalList(const std::shared_ptr<LsiConnection>& connection, uint32_t controllerId);
    bool getLogicalList(const std::shared_ptr<LsiConnection>& connection, uint32_t controllerId, core::Payload& buffer);
    bool getDriveDistribution(const std::shared_ptr<LsiConnection>& connection, uint32_t controllerId,
                              core::Payload& buffer);
    bool getLogicalToPhysicalMapping(const std::shared_ptr<LsiConnection>& connection, uint32_t controllerId,
                                     uint8_t targetId, core::Payload& buffer);

    void scanPhysicalDevices(const std::shared_ptr<LsiConnection>& connection, uint32_t controllerId,
                             std::vector<std::unique_ptr<core::Device>>& physicalDrives);
    void scanLogicalDevices(const std::shared_ptr<LsiConnection>& connection, uint32_t controllerId,
                            std::vector<std::unique_ptr<core::Device>>& devices,
                            std::vector<std::unique_ptr<core::Device>>& physicalDrives);
    void scanController(const std::shared_ptr<LsiConnection>& connection, uint32_t controllerId,
                        std::vector<std::unique_ptr<core::Device>>& devices);

protected:
    // For a platform variant registered under its own name.
    explicit DeviceFinderExtension(const std::string& name);
    DeviceFinderExtension(const DeviceFinderExtension&) = default;
    DeviceFinderExtension& operator=(const DeviceFinderExtension&) = default;

    // Opens the library connection, creating it on first use from a trusted path.
    virtual core::Status openConnection();
    // Hands one command block to the library; its result, 0 for success.
    virtual int32_t processLibCommand(const std::shared_ptr<LsiConnection>& connection, LsiLibraryCommand& command);

    const std::shared_ptr<LsiConnection>& getConnection() const { return connection; }

private:
    int32_t sendCommand(const std::shared_ptr<LsiConnection>& connection, uint8_t type, uint8_t code,
                        uint32_t controllerId, uint8_t targetId, core::Payload& buffer);

    std::shared_ptr<LsiConnection> connection;
    std::string libraryPath;
};

} // namespace lsi
} // namespace common
} // namespace device_finder_extensions
} // namespace sxv
