/*
 * Holds block-device nodes open exclusively for the length of an erase. take opens every node
 * through a NodeOpener and keeps the descriptors. release runs at the start of each take and from
 * the destructor, and closes the descriptors with that same opener.
 */
#include "features/format/DriveHold.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Logging.h"
#include "features/FeatureStatuses.h"

namespace sxv {
namespace features {
namespace format {

NodeOpener systemNodeOpener(const std::string& rootDirectory)
{
    NodeOpener opener;
    opener.open = [rootDirectory](const std::string& path) {
        const std::string where = rootDirectory + path;
        const int descriptor = ::open(where.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
        // A failure comes back as -errno, so take can tell a busy node (EBUSY) from any other
        // failure by its value.
        return descriptor >= 0 ? descriptor : -errno;
    };
    opener.close = [](int descriptor) { ::close(descriptor); };
    return opener;
}

DriveHold::~DriveHold()
{
    release();
}

core::Status DriveHold::take(const std::vector<std::string>& nodes, const NodeOpener& newOpener)
{
    release();
    // The opener is stored only after the old hold is released, so each descriptor is closed
    // through the opener that opened it.
    opener = newOpener;
    for (const std::string& node : nodes) {
        const int descriptor = opener.open(node);
        if (descriptor >= 0) {
            descriptors.push_back(descriptor);
            continue;
        }
        const int error = -descriptor;
        release();
        if (error == EBUSY) {
            SXV_LOG_INFO << node << " is in use by the system.";
            return statuses::restrictedOnOsDrive();
        }
        SXV_LOG_ERROR << "Cannot open " << node << " for exclusive use: " << std::strerror(error);
        return core::statuses::partitionCheckFailed();
    }
    return core::statuses::completedSuccessfully();
}

void DriveHold::release()
{
    for (int descriptor : descriptors) {
        opener.close(descriptor);
    }
    descriptors.clear();
}

} // namespace format
} // namespace features
} // namespace sxv
