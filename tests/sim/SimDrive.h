// Starts the simulated drive service (tests/sim/simdrive/simdrive.py) on socket nodes in the
// user-space driver's node directory and takes them down again, also when a test fails.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace simtest {

const char* const NODE_ROOT = "/var/tmp/vomu";
const char* const NODE_DIRECTORY = "/var/tmp/vomu/dev";

inline std::string simdriveScript()
{
    return std::string(PELMORA_SOURCE_DIR) + "/tests/sim/simdrive/simdrive.py";
}

// A JSON text quoted for an image.
inline std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// One drive image: identity, one namespace and the logs a test gives as JSON members.
struct DriveImage {
    std::string model = "TAVLO K7M1A512GNM20";
    std::string serial = "SIM0000001";
    std::string firmware = "SIM10100";
    uint64_t blocks = 2097152;
    uint32_t blockSize = 512;
    uint32_t metadataSize = 0;
    bool metadataInBlock = false;
    // JSON members of "logs", e.g. "\"0x02\": {\"fields\": {\"critical_warning\": 4}}".
    std::vector<std::string> logs;
    // JSON members of "features", e.g. "\"0x02\": 0".
    std::vector<std::string> features;

    std::string json() const
    {
        std::ostringstream out;
        out << "{\"model\": " << quoted(model) << ", \"serial\": " << quoted(serial)
            << ", \"firmware\": " << quoted(firmware) << ", \"namespaces\": [{\"nsid\": 1, \"blocks\": " << blocks
            << ", \"block_size\": " << blockSize << ", \"metadata_size\": " << metadataSize
            << ", \"metadata_in_block\": " << (metadataInBlock ? "true" : "false") << "}], \"logs\": {";
        for (std::size_t i = 0; i < logs.size(); ++i)
            out << (i ? ", " : "") << logs[i];
        out << "}, \"features\": {";
        for (std::size_t i = 0; i < features.size(); ++i)
            out << (i ? ", " : "") << features[i];
        out << "}}";
        return out.str();
    }
};

// Node directories may be missing on a fresh machine; the service makes them, a test that
// looks before it starts one must not fail on that.
inline std::set<std::string> nodeNames()
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(NODE_DIRECTORY)) {
        while (dirent* entry = ::readdir(dir))
            names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

inline bool nodeNumberInUse(const std::set<std::string>& names, int number)
{
    const std::string base = "nvme" + std::to_string(number);
    for (const std::string& name : names) {
        if (name == base || name.compare(0, base.size() + 1, base + "n") == 0) {
            const std::string rest = name.substr(base.size());
            if (rest.empty() || rest.find_first_not_of("n0123456789") == std::string::npos)
                return true;
        }
    }
    return false;
}

// The service for the life of the object. Only one test at a time uses the node directory
// (a lock file beside it), since what a scan finds there is the whole machine's. The lock is
// taken per object: a test keeps one started service at a time and puts all its drives in
// it (a second one in the same process would wait for the first for ever).
class SimService {
public:
    SimService() = default;
    SimService(const SimService&) = delete;
    SimService& operator=(const SimService&) = delete;
    ~SimService() { stop(); }

    // Starts drives on the lowest free controller numbers; false (with `error`) when the
    // service did not come up.
    bool start(const std::vector<DriveImage>& images, std::string& error,
               const std::vector<std::string>& rawImages = {})
    {
        return startOn({}, images, error, rawImages);
    }

    // The same on the controller numbers given, in order (lowest free ones for the rest);
    // false when one of them is in use already (and then `numbersTaken` is true).
    bool startOn(const std::vector<int>& wanted, const std::vector<DriveImage>& images, std::string& error,
                 const std::vector<std::string>& rawImages = {})
    {
        numbersTaken = false;
        if (!lock(error))
            return false;
        char pattern[] = "/tmp/simdrive.XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            error = "mkdtemp failed";
            return false;
        }
        tempDir = pattern;
        std::vector<std::string> texts;
        for (const DriveImage& image : images)
            texts.push_back(image.json());
        texts.insert(texts.end(), rawImages.begin(), rawImages.end());

        const std::set<std::string> names = nodeNames();
        std::vector<std::string> args = {"python3", simdriveScript()};
        // BLKGETSIZE stores a long: as wide as this build's.
        args.push_back("--long-size");
        args.push_back(std::to_string(sizeof(long)));
        args.insert(args.end(), serviceOptions.begin(), serviceOptions.end());
        int candidate = 0;
        for (int number : wanted) {
            if (nodeNumberInUse(names, number)) {
                numbersTaken = true;
                error = "controller number " + std::to_string(number) + " is in use";
                return false;
            }
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i < wanted.size()) {
                candidate = wanted[i];
            } else {
                while (nodeNumberInUse(names, candidate) ||
                       std::find(wanted.begin(), wanted.end(), candidate) != wanted.end()) {
                    ++candidate;
                }
            }
            const std::string file = tempDir + "/drive" + std::to_string(i) + ".json";
            std::ofstream(file) << texts[i];
            numbers.push_back(candidate);
            args.push_back(std::to_string(candidate) + "=" + file);
            ++candidate;
        }
        return launch(args, error);
    }

    void stop()
    {
        if (pid > 0) {
            ::close(inputFd);
            ::kill(pid, SIGTERM);
            // A service stuck in a call of its own may never act on the signal; after a
            // grace period it is killed, so a test never waits on it for ever.
            int status = 0;
            bool ended = false;
            for (int waited = 0; waited < 100 && !ended; ++waited) {
                ended = ::waitpid(pid, &status, WNOHANG) == pid;
                if (!ended)
                    ::usleep(50 * 1000);
            }
            if (!ended) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
            pid = -1;
        }
        // The service removes its nodes; a node it left behind (it was killed) goes here,
        // and only one that it reported making.
        for (const std::string& node : nodes) {
            struct stat info;
            if (::lstat(node.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
                ::unlink(node.c_str());
        }
        nodes.clear();
        if (outputFd >= 0)
            ::close(outputFd);
        outputFd = -1;
        removeTempDir();
        if (lockFd >= 0)
            ::close(lockFd);
        lockFd = -1;
    }

    std::string controllerPath(std::size_t drive) const
    {
        return std::string(NODE_DIRECTORY) + "/nvme" + std::to_string(numbers.at(drive));
    }
    std::string namespacePath(std::size_t drive, int nsid = 1) const
    {
        return controllerPath(drive) + "n" + std::to_string(nsid);
    }
    const std::vector<std::string>& madeNodes() const { return nodes; }

    // Options given to the service before the drives, e.g. {"--idle-timeout", "0"}.
    std::vector<std::string> serviceOptions;
    const std::string& errorOutput() const { return errors; }

    // Set by the last startOn when a controller number asked for was in use, the one failure
    // to start that says nothing about the simulator itself.
    bool numbersTaken = false;

private:
    void removeTempDir()
    {
        if (tempDir.empty())
            return;
        if (DIR* dir = ::opendir(tempDir.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    ::unlink((tempDir + "/" + name).c_str());
            }
            ::closedir(dir);
        }
        ::rmdir(tempDir.c_str());
        tempDir.clear();
    }

    bool lock(std::string& error)
    {
        ::mkdir(NODE_ROOT, 0755);
        lockFd = ::open((std::string(NODE_ROOT) + "/.simdrive.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0) {
            error = "cannot lock the node directory";
            return false;
        }
        return true;
    }

    bool launch(const std::vector<std::string>& args, std::string& error)
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            error = "pipe failed";
            return false;
        }
        // The service's complaints go to a file, so it never blocks on a full pipe.
        const std::string logPath = tempDir + "/service.log";
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(log, 2);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp("python3", argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(log);
        inputFd = in[1];
        outputFd = out[0];

        // One line per node and then "ready"; anything else is the service failing.
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool ready = false;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd fd = {outputFd, POLLIN, 0};
            if (::poll(&fd, 1, 200) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(outputFd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
            if (text == "ready\n" || (text.size() >= 7 && text.compare(text.size() - 7, 7, "\nready\n") == 0)) {
                ready = true;
                break;
            }
        }
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line != "ready" && !line.empty())
                nodes.push_back(line);
        }
        if (!ready) {
            std::ifstream said(logPath);
            errors.assign(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>());
            error = "the drive service did not start: " + errors;
        }
        // The service has read its images: nothing of them need outlive the start, even
        // when the test is killed later.
        removeTempDir();
        return ready;
    }

    pid_t pid = -1;
    int inputFd = -1;
    int outputFd = -1;
    int lockFd = -1;
    std::string tempDir;
    std::vector<int> numbers;
    std::vector<std::string> nodes;
    std::string errors;
};

} // namespace simtest
