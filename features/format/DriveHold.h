#pragma once

// The kernel's own answer to whether anything uses a block device: an open
// with O_EXCL fails with EBUSY while a mounted file system (also one detached
// by a lazy unmount and still held by an open file), swap, a software RAID or
// a device-mapper volume holds the device or one of its partitions, and none
// of them can take the disk or a partition of it while the exclusive open
// lasts. An erase holds every disk it reaches this way from before its first
// destructive command until it has ended.

#include <functional>
#include <string>
#include <vector>

#include "core/Status.h"

namespace sxv {
namespace features {
namespace format {

// The two system calls of a hold.
struct NodeOpener {
    // A descriptor of the node opened read-only and exclusively, or -errno.
    std::function<int(const std::string& path)> open;
    std::function<void(int descriptor)> close;
};

// open(2) with O_RDONLY | O_EXCL | O_CLOEXEC on the node below `rootDirectory`
// ("" on a real host), and close(2).
NodeOpener systemNodeOpener(const std::string& rootDirectory);

class DriveHold {
public:
    DriveHold() = default;
    DriveHold(const DriveHold&) = delete;
    DriveHold& operator=(const DriveHold&) = delete;
    ~DriveHold();

    // Opens every node and keeps them open. Success; statuses::restrictedOnOsDrive()
    // when one is busy; core::statuses::partitionCheckFailed() when one cannot be
    // opened for any other reason (missing, no permission ...), since then
    // nobody can say it is free. After a refusal nothing stays open.
    core::Status take(const std::vector<std::string>& nodes, const NodeOpener& opener);
    // Closes what is held; nothing when nothing is.
    void release();

    std::size_t held() const { return descriptors.size(); }

private:
    NodeOpener opener;
    std::vector<int> descriptors;
};

} // namespace format
} // namespace features
} // namespace sxv
