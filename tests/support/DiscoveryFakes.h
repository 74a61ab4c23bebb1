// Stand-ins for the host and the delivery layer, for tests of the device finders and the
// protocol identifiers: a file tree in a temporary folder, command paths that answer
// with byte fixtures, and a platform that hands such paths out by name.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <boost/filesystem.hpp>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/AttributeList.h"
#include "core/Command.h"
#include "core/CommandPath.h"
#include "core/CommandResult.h"
#include "core/Connection.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "device_finders/linux/DiscoveryPlatform.h"

namespace testsupport {

// A temporary folder laid out like the parts of a host that discovery reads.
class FakeTree {
public:
    FakeTree()
    {
        char pattern[] = "/tmp/discovery-XXXXXX";
        const char* made = mkdtemp(pattern);
        root = made ? made : "";
    }
    ~FakeTree()
    {
        if (!root.empty()) {
            boost::system::error_code ignored;
            boost::filesystem::remove_all(root, ignored);
        }
    }
    FakeTree(const FakeTree&) = delete;
    FakeTree& operator=(const FakeTree&) = delete;

    std::string path(const std::string& hostPath) const { return root + hostPath; }

    void directory(const std::string& hostPath, mode_t mode = 0755) const
    {
        std::string current;
        std::string full = path(hostPath);
        for (std::size_t at = 1; at <= full.size(); ++at) {
            if (at == full.size() || full[at] == '/') {
                current = full.substr(0, at);
                mkdir(current.c_str(), 0755);
            }
        }
        chmod(full.c_str(), mode);
    }
    void file(const std::string& hostPath, const std::string& content) const
    {
        directory(parentOf(hostPath));
        std::ofstream out(path(hostPath));
        out << content;
    }
    void link(const std::string& hostPath, const std::string& target) const
    {
        directory(parentOf(hostPath));
        (void)symlink(target.c_str(), path(hostPath).c_str());
    }

    std::string root;

private:
    static std::string parentOf(const std::string& hostPath) { return hostPath.substr(0, hostPath.find_last_of('/')); }
};

class FakeNodeConnection : public sxv::core::Connection {
public:
    FakeNodeConnection(std::string path, bool socket, bool opens) : path(std::move(path)), socket(socket), opens(opens)
    {
    }

    sxv::core::Status open() override
    {
        opened = opens && !refusesOpen;
        if (refusesOpen) {
            refusal = sxv::core::accessRefused(path, EACCES);
            return sxv::core::Status(sxv::core::Status::CATEGORY_SYSTEM, EACCES, "Failed to open connection.");
        }
        return opens ? sxv::core::Status() : sxv::core::Status(0, 99, "Failed to open connection.");
    }
    sxv::core::Status getAccessRefusal() const override { return refusal; }
    sxv::core::Status close() override
    {
        opened = false;
        return sxv::core::Status();
    }
    bool isOpen() override { return opened; }
    std::unique_ptr<sxv::core::Connection> clone() const override
    {
        return std::unique_ptr<sxv::core::Connection>(new FakeNodeConnection(path, socket, opens));
    }

    std::string path;
    bool socket;
    bool opens;
    bool opened = false;
    // The system refuses the open (EACCES), or has refused a request (set by a path's test).
    bool refusesOpen = false;
    sxv::core::Status refusal;
};

// A command path that answers each command through `answer` (by default: success and no
// data) and passes its test as told.
class ScriptedPath : public sxv::core::CommandPath {
public:
    using Answer = std::function<sxv::core::CommandResult(const sxv::core::Command&)>;

    ScriptedPath(const std::shared_ptr<sxv::core::Connection>& connection, const std::string& name, bool passes = true)
        : CommandPath(connection, name), passes(passes)
    {
    }

    sxv::core::Status checkPartitions() override { return sxv::core::statuses::deviceHasNoPartitions(); }
    std::unique_ptr<sxv::core::CommandPath> clone() const override
    {
        std::unique_ptr<ScriptedPath> copy(new ScriptedPath(getConnection(), getName(), passes));
        copy->answer = answer;
        return copy;
    }
    sxv::core::CommandResult sendCommand(const sxv::core::Command& command, const sxv::core::Payload& data,
                                         sxv::core::AttributeList& options) override
    {
        sent.push_back(command.getCommandName());
        if (answer) {
            return answer(command);
        }
        sxv::core::CommandResult result;
        result.setCommand(command);
        return result;
    }
    bool test(sxv::core::AttributeList& options) override
    {
        ++tests;
        if (onTest) {
            onTest();
        }
        return passes;
    }

    bool passes;
    std::function<void()> onTest;
    int tests = 0;
    Answer answer;
    std::vector<std::string> sent;
};

inline sxv::core::CommandResult answerWith(const sxv::core::Command& command, const sxv::core::Payload& data,
                                           const sxv::core::Status& status = sxv::core::Status())
{
    sxv::core::CommandResult result;
    result.setCommand(command);
    result.setStatus(status);
    result.setOutputPayload(data);
    return result;
}

// The host below a fake tree, with command paths handed out by a script: a path whose
// "<node>|<path name>" is in `passing` passes its test, and nodes in `failingNodes`
// cannot be opened. Every path made is kept for the test to inspect. The finders may ask
// for connections and paths from several threads at once; the records of what was made
// are kept under a lock.
class FakePlatform : public sxv::device_finders::DiscoveryPlatform {
public:
    explicit FakePlatform(const std::string& root) : DiscoveryPlatform(root) {}

    std::shared_ptr<sxv::core::Connection> createConnection(const std::string& devicePath, bool socket) const override
    {
        auto connection = std::make_shared<FakeNodeConnection>(devicePath, socket, failingNodes.count(devicePath) == 0);
        connection->refusesOpen = refusedNodes.count(devicePath) > 0;
        std::lock_guard<std::mutex> lock(made);
        connections.push_back(connection);
        return connection;
    }
    std::shared_ptr<sxv::core::CommandPath>
    createCommandPath(const std::string& pathName,
                      const std::shared_ptr<sxv::core::Connection>& connection) const override
    {
        auto node = std::static_pointer_cast<FakeNodeConnection>(connection);
        const bool passes = passing.count(node->path + "|" + pathName) > 0;
        auto path = std::make_shared<ScriptedPath>(connection, pathName, passes);
        if (answer) {
            path->answer = answer;
        }
        if (refusedPaths.count(node->path + "|" + pathName) > 0) {
            // The probe's request is refused by the system (EPERM), as a pass-through
            // request without the capability it asks for is.
            path->passes = false;
            FakeNodeConnection* refused = node.get();
            path->onTest = [refused] { refused->refusal = sxv::core::accessRefused(refused->path, EPERM); };
        }
        std::lock_guard<std::mutex> lock(made);
        paths.push_back(path);
        return path;
    }
    // The host's own "/" is never asked: the root's device number is what the test sets.
    bool rootDeviceNumber(std::string& number) const override
    {
        number = rootDevice;
        return !rootDevice.empty();
    }
    bool volumeGroupLines(const std::string& partitionPath, std::vector<std::string>& lines) const override
    {
        auto found = volumeGroups.find(partitionPath);
        if (found != volumeGroups.end()) {
            lines.push_back(found->second);
        }
        return true;
    }
    bool isTrustedPeer(const std::string& socketPath) const override
    {
        return untrustedPeers.count(socketPath) == 0 && DiscoveryPlatform::isTrustedPeer(socketPath);
    }

    std::set<std::string> passing;
    std::set<std::string> failingNodes;
    // Nodes whose open the system refuses, and "<node>|<path name>" whose probe it refuses.
    std::set<std::string> refusedNodes;
    std::set<std::string> refusedPaths;
    std::set<std::string> untrustedPeers;
    std::map<std::string, std::string> volumeGroups;
    std::string rootDevice; // "major:minor"; empty: the query fails
    ScriptedPath::Answer answer;
    mutable std::vector<std::shared_ptr<FakeNodeConnection>> connections;
    mutable std::vector<std::shared_ptr<ScriptedPath>> paths;
    mutable std::mutex made;
};

} // namespace testsupport
