/*
 * Opens a device node read-write with synchronous data writes and holds its descriptor, with 0
 * meaning closed. Failed opens and failed pass-through requests go through requestFailure, which
 * keeps the first access refusal under a lock so any thread can read it back through
 * getAccessRefusal. countRequest numbers requests per device path in one table shared by the whole
 * process. checkPartitions follows the node's sysfs scsi_generic link to its SCSI device
 * directory, then scans the block class entries for a partition whose link lies under that
 * directory.
 */
#include "connections/linux/connection_path/Connection_Path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "core/Logging.h"

namespace sxv {
namespace connections {
namespace path {

// The system ioctl is the default; a subclass or test replaces it through setIoctlFunction.
Connection::Connection(const std::string& devicePath) : devicePath(devicePath), ioctlFunction(&::ioctl) {}

Connection::~Connection()
{
    if (isOpen()) {
        close();
    }
}

bool Connection::isOpen()
{
    // A positive descriptor is also checked with F_GETFD, so a descriptor that was closed
    // elsewhere reads as not open.
    return fileDescriptor > 0 && fcntl(fileDescriptor, F_GETFD) >= 0;
}

core::Status Connection::open()
{
    core::Status status;
    if (isOpen()) {
        return status;
    }
    // O_DSYNC makes each write wait until its data reaches the device.
    const int descriptor = ::open(devicePath.c_str(), O_RDWR | O_DSYNC);
    if (descriptor < 0) {
        status = openFailure(errno);
        // Keeps the closed value 0 so that isOpen and close both treat the connection as closed.
        fileDescriptor = 0;
        SXV_LOG_ERROR << "::open error: " << status.getCode();
        return status;
    }
    fileDescriptor = descriptor;
    return status;
}

core::Status Connection::getAccessRefusal() const
{
    std::lock_guard<std::mutex> hold(refusalLock);
    return accessRefusal;
}

core::Status Connection::requestFailure(int error)
{
    // Only errors that core::isAccessRefused counts as refusals are kept; any other error comes
    // back with its number and strerror's text.
    if (!core::isAccessRefused(core::Status(core::Status::CATEGORY_SYSTEM, error, ""))) {
        return core::Status(core::Status::CATEGORY_SYSTEM, error, std::strerror(error));
    }
    const core::Status refusal = core::accessRefused(devicePath, error);
    std::lock_guard<std::mutex> hold(refusalLock);
    // The first refusal wins: a later one is still returned to its caller but does not replace the
    // stored one.
    if (accessRefusal.succeeded()) {
        accessRefusal = refusal;
    }
    return refusal;
}

core::Status Connection::openFailure(int error)
{
    // Called only for its side effect of storing a refusal; the returned status uses the open
    // wording instead.
    requestFailure(error);
    return core::Status(core::Status::CATEGORY_SYSTEM, error, "Failed to open connection.");
}

core::Status Connection::close()
{
    core::Status status;
    if (fileDescriptor <= 0) {
        return status;
    }
    if (::close(fileDescriptor) < 0) {
        const int error = errno;
        status.set(core::Status::CATEGORY_SYSTEM, error, "Failed to close connection.");
        SXV_LOG_ERROR << "::close error: " << status.getCode();
    }
    // Reset to 0 even when ::close fails, so a second close returns success without another system
    // call.
    fileDescriptor = 0;
    return status;
}

uint64_t Connection::countRequest() const
{
    // These function-local statics are shared by every Connection in the process, so two
    // connections to the same path draw from one counter, and the mutex serialises increments.
    // Example: the first request to /dev/sg2 on any connection gets 1, and the next gets 2.
    static std::mutex guard;
    static std::map<std::string, uint64_t> counts;
    uint64_t number = 0;
    {
        std::lock_guard<std::mutex> lock(guard);
        number = ++counts[devicePath];
    }
    SXV_LOG_DEBUG << "Request " << number << " to " << devicePath;
    return number;
}

std::unique_ptr<core::Connection> Connection::clone() const
{
    // The copy starts with the default ioctl function and no descriptor, whatever this connection
    // holds.
    std::unique_ptr<Connection> copy(new Connection(devicePath));
    copy->copyFrom(*this);
    return copy;
}

void Connection::copyFrom(const Connection& other)
{
    devicePath = other.devicePath;
    core::Connection::copyFrom(other);
}

namespace {

// True only for a non-empty range of lowercase ASCII letters; an empty range gives false, so "sd"
// alone is not a disk name.
bool lowerLetters(const std::string& text, std::size_t from, std::size_t to)
{
    if (from >= to) {
        return false;
    }
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] < 'a' || text[i] > 'z') {
            return false;
        }
    }
    return true;
}

// True only when the text from `from` to the end is one or more digits, so "sg" alone fails.
bool digits(const std::string& text, std::size_t from)
{
    if (from >= text.size()) {
        return false;
    }
    for (std::size_t i = from; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// "sd" and one or more letters: a SCSI disk.
bool isDiskName(const std::string& name)
{
    return name.compare(0, 2, "sd") == 0 && lowerLetters(name, 2, name.size());
}

// A SCSI disk name followed by a partition number.
bool isPartitionName(const std::string& name)
{
    std::size_t end = name.size();
    // Strips trailing digits: for "sdb12" end stops at 3, leaving "sdb" to check. For "sdb", with
    // no digits, end equals the size and the name fails.
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) {
        --end;
    }
    return end < name.size() && isDiskName(name.substr(0, end));
}

// The whole target of a symbolic link; "" when it is not a readable link.
std::string readLink(const std::string& link)
{
    // Starts at 256 bytes and doubles until readlink returns fewer bytes than the buffer holds,
    // since a full buffer may mean the target was cut off.
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), &target[0], target.size());
        if (length < 0) {
            return std::string();
        }
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

bool isScsiGenericName(const std::string& name)
{
    return name.compare(0, 2, "sg") == 0 && digits(name, 2);
}

} // namespace

core::Status Connection::checkPartitions() const
{
    return checkPartitions("");
}

core::Status Connection::checkPartitions(const std::string& rootDirectory) const
{
    // A path of two characters or fewer is taken to have no partitions, without looking at sysfs.
    if (devicePath.size() <= 2) {
        return core::statuses::deviceHasNoPartitions();
    }
    const std::string::size_type slash = devicePath.find_last_of('/');
    const std::string node = slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
    // A path ending in '/' leaves an empty node name, which cannot be looked up.
    if (node.empty()) {
        return core::statuses::partitionCheckFailed();
    }

    // The node's class entry links to its SCSI device: ../../devices/.../0:0:0:0/scsi_generic/sg2.
    const std::string entry = rootDirectory + "/sys/class/scsi_generic/" + node;
    struct stat entryStatus;
    if (lstat(entry.c_str(), &entryStatus) != 0) {
        // Only a SCSI generic node can be looked up here; for one that should be there and is
        // not, the answer is unknown rather than "none".
        return isScsiGenericName(node) ? core::statuses::partitionCheckFailed()
                                       : core::statuses::deviceHasNoPartitions();
    }
    const std::string target = readLink(entry);
    // The link must end in "/scsi_generic/<node>". For ".../0:0:0:0/scsi_generic/sg2" the device
    // directory kept is ".../0:0:0:0/", trailing slash included.
    const std::string suffix = "scsi_generic/" + node;
    if (target.size() <= suffix.size() || target.compare(target.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        target[target.size() - suffix.size() - 1] != '/') {
        return core::statuses::partitionCheckFailed();
    }
    const std::string deviceDirectory = target.substr(0, target.size() - suffix.size());

    // Partitions of that device link to <device directory>block/sdX/sdXN.
    const std::string blockDirectory = rootDirectory + "/sys/class/block";
    DIR* directory = opendir(blockDirectory.c_str());
    if (directory == nullptr) {
        return core::statuses::partitionCheckFailed();
    }
    bool found = false;
    bool unreadable = false;
    // A partition entry whose link cannot be read is remembered, so that if nothing matches the
    // answer becomes unknown rather than none.
    while (struct dirent* item = readdir(directory)) {
        const std::string name = item->d_name;
        if (!isPartitionName(name)) {
            continue;
        }
        const std::string link = readLink(blockDirectory + "/" + name);
        if (link.empty()) {
            unreadable = true;
            continue;
        }
        // For device directory D, a matching link is D + "block/sdb/sdb1": a disk name, then the
        // entry's own name.
        const std::string prefix = deviceDirectory + "block/";
        if (link.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string rest = link.substr(prefix.size());
        const std::string::size_type separator = rest.find('/');
        if (separator != std::string::npos && isDiskName(rest.substr(0, separator)) &&
            rest.substr(separator + 1) == name) {
            found = true;
            break;
        }
    }
    // The directory is closed before either result is returned, including after an early break on
    // a match.
    closedir(directory);
    if (found) {
        return core::statuses::deviceHasPartitions();
    }
    return unreadable ? core::statuses::partitionCheckFailed() : core::statuses::deviceHasNoPartitions();
}

} // namespace path
} // namespace connections
} // namespace sxv
