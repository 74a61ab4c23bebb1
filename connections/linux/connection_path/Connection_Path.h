#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Connection.h"
#include "core/Status.h"

namespace sxv {
namespace connections {
namespace path {

// The form of the system's ioctl: descriptor, request number, one optional pointer argument.
typedef int (*IoctlFunction)(int descriptor, unsigned long request, ...);

// An open operating-system node through which commands reach a drive: a SCSI generic, NVMe or
// block node. Command paths take its descriptor and issue every pass-through request through its
// ioctl function (the system's ioctl here), so a test can put a fake in its place.
class Connection : public core::Connection {
public:
    explicit Connection(const std::string& devicePath);
    ~Connection() override;

    core::Status open() override;
    core::Status close() override;
    bool isOpen() override;
    std::unique_ptr<core::Connection> clone() const override;
    using core::Connection::copyFrom;
    // Takes the other's device path only, never its descriptor or ioctl function.
    virtual void copyFrom(const Connection& other);

    // 0 while closed.
    int32_t getFileDescriptor() const { return fileDescriptor; }
    IoctlFunction getIoctlFunction() const { return ioctlFunction; }
    void setIoctlFunction(IoctlFunction function) { ioctlFunction = function; }
    std::string getPath() const { return devicePath; }

    // Numbers a pass-through request about to go to this node: the count of requests sent to
    // the node's path in this process so far, this one included, across every connection to
    // it. The debug log gets "Request <n> to <path>", which is how a run's commands per drive
    // are counted.
    uint64_t countRequest() const;

    // Whether the disk behind a SCSI generic node has partitions, read from sysfs below
    // `rootDirectory` ("" on a real host): statuses::deviceHasPartitions(),
    // statuses::deviceHasNoPartitions(), or statuses::partitionCheckFailed() when the answer
    // cannot be worked out. Nodes without a SCSI generic entry (NVMe, block and socket nodes)
    // have no partitions of their own here.
    core::Status checkPartitions() const;
    core::Status checkPartitions(const std::string& rootDirectory) const;

protected:
    Connection(const Connection&) = default;
    void setFileDescriptor(int32_t descriptor) { fileDescriptor = descriptor; }

private:
    int32_t fileDescriptor = 0;
    std::string devicePath;
    IoctlFunction ioctlFunction;
};

} // namespace path
} // namespace connections
} // namespace sxv
