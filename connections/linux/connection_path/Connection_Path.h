#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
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

    // The first refusal of this node by the system (core::accessRefused naming it): its open
    // or a pass-through request through it failed with EACCES or EPERM. Success when none.
    core::Status getAccessRefusal() const override;

    // The status of a pass-through request through this node that failed with `error`: the
    // refusal naming the node (kept for getAccessRefusal) for EACCES and EPERM, else the
    // system's error number and text.
    core::Status requestFailure(int error);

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
    Connection(const Connection&) = delete;
    void setFileDescriptor(int32_t descriptor) { fileDescriptor = descriptor; }
    // The status of an open that failed with `error` ("Failed to open connection.", the error
    // number as code); a refusal is kept for getAccessRefusal.
    core::Status openFailure(int error);

private:
    int32_t fileDescriptor = 0;
    std::string devicePath;
    IoctlFunction ioctlFunction;
    // Requests go through the node from the engine's threads too.
    mutable std::mutex refusalLock;
    core::Status accessRefusal;
};

} // namespace path
} // namespace connections
} // namespace sxv
