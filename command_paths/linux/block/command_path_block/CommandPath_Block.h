#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/AsyncEngine.h"
#include "core/CommandPath.h"

namespace sxv {
namespace command_paths {
namespace block {

inline const std::string commandPathName = "block::linux";

const uint32_t SENDER_THREADS = 32;
const uint32_t CALLBACK_THREADS = 2;

// Block reads and writes through POSIX asynchronous I/O on the connection's descriptor, waited
// for with the path's timeout. A command flagged asynchronous is queued on the path's own engine
// instead and reported through its completion callback.
class CommandPath : public core::CommandPath {
public:
    explicit CommandPath(const std::shared_ptr<core::Connection>& connection);
    ~CommandPath() override;

    core::Status checkPartitions() override;
    std::unique_ptr<core::CommandPath> clone() const override;
    core::CommandResult sendCommand(const core::Command& command, const core::Payload& data,
                                    core::AttributeList& options) override;
    // True when the first block reads.
    bool test(core::AttributeList& options) override;
    using core::CommandPath::copyFrom;
    virtual void copyFrom(const CommandPath& other);
};

class AsyncEngine : public core::AsyncEngine {
public:
    AsyncEngine(uint32_t senderThreads, uint32_t callbackThreads);
    ~AsyncEngine() override;

    std::unique_ptr<core::AsyncEngine> clone() const override;
    void onStart() override {}
    void onStop() override {}
    void sendCommand(int slot, std::unique_ptr<core::AsyncEngineCommand>& command) override;
};

class AsyncEngineCommand : public core::AsyncEngineCommand {
public:
    using core::AsyncEngineCommand::AsyncEngineCommand;
};

} // namespace block
} // namespace command_paths
} // namespace sxv
