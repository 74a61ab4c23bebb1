#pragma once

// What the device finders ask of the host, kept behind one narrow class so that the
// finders run against a fake tree in tests: directory listings, sysfs files and links,
// mounts, the volume-group query, the checks on the user-space driver's socket nodes and
// the creation of connections and command paths by name.
//
// Every file-system path the finders pass is a host path such as "/dev/sg0"; the
// platform reads it below its root directory ("" on a real host). Nothing here runs a
// shell: listings are read directly and the one outside program is run with an argument
// vector.

#include <memory>
#include <string>
#include <vector>

#include "core/CommandPath.h"
#include "core/Connection.h"

namespace sxv {
namespace device_finders {

class DiscoveryPlatform {
public:
    explicit DiscoveryPlatform(const std::string& rootDirectory = "");
    virtual ~DiscoveryPlatform();

    // The path below the root directory where `path` is read.
    std::string hostPath(const std::string& path) const;
    const std::string& getRootDirectory() const;

    // The names in a directory (without "." and ".."), sorted byte-wise as a listing in
    // the C locale is; empty when the directory cannot be read.
    virtual std::vector<std::string> listDirectory(const std::string& path) const;
    // The whole file, line ends included; "" when it cannot be read.
    virtual std::string readFile(const std::string& path) const;
    // The target of a symbolic link; false when `path` is not a readable link.
    virtual bool readLink(const std::string& path, std::string& target) const;
    // True when a file status query on the path succeeds.
    virtual bool exists(const std::string& path) const;

    // One line "<source> on <mount point> type <type> (<options>)" per file system
    // mounted exactly at `mountPoint`, in mount order.
    virtual std::vector<std::string> mountLines(const std::string& mountPoint) const;

    // The device number of the file system mounted on "/" (from a file status query on
    // "/"), written "major:minor" as sysfs writes a block device's "dev" file; false when
    // the query fails.
    virtual bool rootDeviceNumber(std::string& number) const;

    // The "VG Name" lines that pvdisplay reports for a partition; false when the program
    // cannot be started.
    virtual bool volumeGroupLines(const std::string& partitionPath, std::vector<std::string>& lines) const;

    // A directory or socket of the user-space driver may be trusted only when it is
    // itself (not a link to) a directory or socket, owned by root or by the user running
    // the tool, and not writable by group or others.
    virtual bool isTrustedDirectory(const std::string& path) const;
    virtual bool isTrustedSocket(const std::string& path) const;
    // True when the process listening on the socket runs as root or as the user running
    // the tool (its SO_PEERCRED credentials).
    virtual bool isTrustedPeer(const std::string& socketPath) const;

    // Delivery: a new, unopened connection on a device node (a device-file connection,
    // or a socket connection to the user-space driver for `socket`), and a command path
    // of the given name on a connection. Empty when the kind is not available.
    virtual std::shared_ptr<core::Connection> createConnection(const std::string& devicePath, bool socket) const;
    virtual std::shared_ptr<core::CommandPath>
    createCommandPath(const std::string& pathName, const std::shared_ptr<core::Connection>& connection) const;

private:
    std::string rootDirectory;
};

} // namespace device_finders
} // namespace sxv
