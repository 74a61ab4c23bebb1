#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/AsyncEngine.h"
#include "core/CommandPath.h"

namespace sxv {
namespace command_paths {
namespace nvme {

inline const std::string commandPathName = "nvme";

// Asynchronous Event Requests outstanding at once on one path (and its engine's sender and
// callback threads).
const uint8_t MAX_OUTSTANDING_AER = 16;

// NVMe commands through the Linux NVMe pass-through ioctls (admin or I/O), and the driver's own
// requests (controller and subsystem reset), all issued through the connection's ioctl function:
// the kernel's, or the user-space driver channel's. Asynchronous Event Requests are queued on an
// engine of the path's own and answered at once.
class CommandPath : public core::CommandPath {
public:
    explicit CommandPath(const std::shared_ptr<core::Connection>& connection);
    ~CommandPath() override;

    core::Status checkPartitions() override;
    std::unique_ptr<core::CommandPath> clone() const override;
    core::CommandResult sendCommand(const core::Command& command, const core::Payload& data,
                                    core::AttributeList& options) override;
    // True when Identify Controller completes successfully.
    bool test(core::AttributeList& options) override;
    using core::CommandPath::copyFrom;
    virtual void copyFrom(const CommandPath& other);

protected:
    CommandPath(const std::shared_ptr<core::Connection>& connection, const std::string& name);

private:
    core::CommandResult sendDriverRequest(const core::Command& command);
    void queueEventRequest(const core::Command& command, core::AttributeList& options, core::CommandResult& result,
                           core::Status& status);
};

// The engine that sends queued Asynchronous Event Requests synchronously through their path and
// hands the completion entry back.
class AsyncEngine : public core::AsyncEngine {
public:
    AsyncEngine(uint32_t senderThreads, uint32_t callbackThreads);
    ~AsyncEngine() override;

    std::unique_ptr<core::AsyncEngine> clone() const override;
    void onStart() override {}
    void onStop() override {}
    void sendCommand(int slot, std::unique_ptr<core::AsyncEngineCommand>& command) override;
};

} // namespace nvme

namespace nvme_namespace {

inline const std::string commandPathName = "nvme_namespace";

// The nvme path under the name the finder gives namespace devices.
class CommandPath : public nvme::CommandPath {
public:
    explicit CommandPath(const std::shared_ptr<core::Connection>& connection);
    std::unique_ptr<core::CommandPath> clone() const override;
    using nvme::CommandPath::copyFrom;
    virtual void copyFrom(const CommandPath& other);
};

} // namespace nvme_namespace
} // namespace command_paths
} // namespace sxv
