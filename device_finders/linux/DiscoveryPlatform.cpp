/*
 * Answers the device finders' questions about the host by reading the real file system below a
 * root directory. Every path is first prefixed by hostPath, so a root of "" reads the host itself
 * and any other root reads a copied tree. Listings, files, links, mounts and the root's device
 * number come from system calls and /proc. The volume-group query runs pvdisplay through
 * core::process, and the trust checks pair lstat ownership tests with a peer-credential check on a
 * live connection. Connections and command paths are built by the delivery factory, connections on
 * the prefixed node path.
 */
#include "device_finders/linux/DiscoveryPlatform.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/Files.h"
#include "core/Process.h"
#include "core/Strings.h"
#include "device_finders/linux/DeliveryFactory.h"

namespace sxv {
namespace device_finders {

namespace {

// The owner must be root (uid 0) or the effective user, and any write bit for group or others
// fails the check. For example, a root-owned 0755 entry passes, while the same entry at 0775 or
// 0757 does not. Read and execute bits are not looked at.
bool ownedByUsAndNotShared(const struct stat& status)
{
    const bool owner = status.st_uid == 0 || status.st_uid == geteuid();
    const bool sharedWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return owner && !sharedWrite;
}

} // namespace

DiscoveryPlatform::DiscoveryPlatform(const std::string& rootDirectory) : rootDirectory(rootDirectory) {}

DiscoveryPlatform::~DiscoveryPlatform() = default;

std::string DiscoveryPlatform::hostPath(const std::string& path) const
{
    // Plain concatenation with no separator added: root "/tmp/tree" and path "/dev/sg0" give
    // "/tmp/tree/dev/sg0". With the default root "", the path comes back unchanged.
    return rootDirectory + path;
}

const std::string& DiscoveryPlatform::getRootDirectory() const
{
    return rootDirectory;
}

std::vector<std::string> DiscoveryPlatform::listDirectory(const std::string& path) const
{
    std::vector<std::string> names;
    DIR* directory = opendir(hostPath(path).c_str());
    // An unreadable or missing directory and an empty one both give an empty list.
    if (directory == nullptr) {
        return names;
    }
    while (struct dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(directory);
    // readdir returns entries in no set order, so sorting keeps each listing, and the order of the
    // devices built from it, the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string DiscoveryPlatform::readFile(const std::string& path) const
{
    std::ifstream file(hostPath(path));
    // A missing or unreadable file and an empty file both give "".
    if (!file) {
        return std::string();
    }
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

bool DiscoveryPlatform::readLink(const std::string& path, std::string& target) const
{
    struct stat status;
    // lstat, not stat, so a link is examined itself rather than its target, and any other file
    // type is refused.
    if (lstat(hostPath(path).c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return false;
    }
    // The link's own size tells how long its target is; sysfs links report it.
    std::vector<char> buffer(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    for (;;) {
        const ssize_t length = readlink(hostPath(path).c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return false;
        }
        // readlink adds no terminating null and stops at the buffer size, so a result as long as
        // the buffer may be cut short. Only a shorter result is taken as the whole target;
        // otherwise the buffer doubles and the call repeats.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            // An empty target counts as failure.
            return !target.empty();
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool DiscoveryPlatform::exists(const std::string& path) const
{
    struct stat status;
    // stat follows links, so a dangling link reports false.
    return stat(hostPath(path).c_str(), &status) == 0;
}

std::vector<std::string> DiscoveryPlatform::mountLines(const std::string& mountPoint) const
{
    std::vector<std::string> lines;
    // Read through readFile, so the mounts also come from below the root directory.
    std::istringstream mounts(readFile("/proc/self/mounts"));
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string source, point, type, options;
        // Lines with fewer than four whitespace-separated fields are skipped, and the dump and
        // pass fields are never read.
        if (!(fields >> source >> point >> type >> options)) {
            continue;
        }
        // Exact string match: "/boot" does not match "/boot/efi".
        if (point == mountPoint) {
            lines.push_back(source + " on " + point + " type " + type + " (" + options + ")");
        }
    }
    return lines;
}

bool DiscoveryPlatform::rootDeviceNumber(std::string& number) const
{
    struct stat status;
    if (stat(hostPath("/").c_str(), &status) != 0) {
        return false;
    }
    // major and minor split st_dev; a file system on major 8, minor 1 gives "8:1".
    number = std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
    return true;
}

bool DiscoveryPlatform::volumeGroupLines(const std::string& partitionPath, std::vector<std::string>& lines) const
{
    std::vector<std::string> output;
    // The partition path goes as its own argument, not through a shell.
    if (!core::process::runProgram({"pvdisplay", partitionPath}, output)) {
        return false;
    }
    for (const std::string& line : output) {
        // A run with no such line leaves lines unchanged and still returns true.
        if (line.find("VG Name") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return true;
}

bool DiscoveryPlatform::isTrustedDirectory(const std::string& path) const
{
    struct stat status;
    // lstat, so a symbolic link to a directory is refused even when its target would pass.
    return lstat(hostPath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode) && ownedByUsAndNotShared(status);
}

bool DiscoveryPlatform::isTrustedSocket(const std::string& path) const
{
    struct stat status;
    return lstat(hostPath(path).c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && ownedByUsAndNotShared(status);
}

bool DiscoveryPlatform::isTrustedPeer(const std::string& socketPath) const
{
    const std::string path = hostPath(socketPath);
    struct sockaddr_un address;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating null left by the memset, so a path that would fill
    // it is refused rather than cut.
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());

    // SOCK_CLOEXEC keeps the descriptor out of programs this process starts.
    int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return false;
    }
    bool trusted = false;
    // A failed connect, for example with no listener, leaves trusted false.
    if (connect(descriptor, reinterpret_cast<const struct sockaddr*>(&address), sizeof(address)) == 0) {
        struct ucred credentials;
        socklen_t length = sizeof(credentials);
        // SO_PEERCRED gives the credentials the kernel recorded for the listening process. The
        // length check rejects a short answer.
        if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
            length == sizeof(credentials)) {
            // Only the uid is compared; the peer's pid and gid are not used.
            trusted = credentials.uid == 0 || credentials.uid == geteuid();
        }
    }
    close(descriptor);
    return trusted;
}

std::shared_ptr<core::Connection> DiscoveryPlatform::createConnection(const std::string& devicePath, bool socket) const
{
    // The node path gets the root prefix here, so the connection opens the node below the root
    // directory.
    return createNodeConnection(hostPath(devicePath), socket);
}

std::shared_ptr<core::CommandPath>
DiscoveryPlatform::createCommandPath(const std::string& pathName,
                                     const std::shared_ptr<core::Connection>& connection) const
{
    // A command path is chosen by name and runs on the given connection, so no root prefix
    // applies.
    return device_finders::createCommandPath(pathName, connection);
}

} // namespace device_finders
} // namespace sxv
