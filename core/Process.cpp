#include "core/Process.h"

#include "core/Strings.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sxv {
namespace core {
namespace process {

namespace {

// Cuts a byte stream into lines; empty lines are dropped, a last line without a line end
// still counts.
class LineCollector {
public:
    explicit LineCollector(std::vector<std::string>& lines) : lines(lines) {}

    void feed(const char* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == '\n')
                endLine();
            else
                current.push_back(data[i]);
        }
    }

    void finish() { endLine(); }

private:
    void endLine()
    {
        if (!current.empty())
            lines.push_back(current);
        current.clear();
    }

    std::vector<std::string>& lines;
    std::string current;
};

// Reads the descriptor to its end (or to a read error, which ends the output too).
void readAll(int fd, LineCollector& collector)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            collector.feed(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    collector.finish();
}

std::mutex startCheckLock;
StartCheck startCheck;

bool startAllowed(const std::vector<std::string>& arguments)
{
    StartCheck check;
    {
        std::lock_guard<std::mutex> hold(startCheckLock);
        check = startCheck;
    }
    return !check || check(arguments);
}

} // namespace

StartCheck setStartCheck(StartCheck check)
{
    std::lock_guard<std::mutex> hold(startCheckLock);
    std::swap(check, startCheck);
    return check;
}

bool runProgram(const std::vector<std::string>& arguments, std::vector<std::string>& lines)
{
    if (arguments.empty() || arguments[0].empty() || !startAllowed(arguments))
        return false;

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;

    // The child reads nothing (the terminal belongs to the tool), writes its output into
    // the pipe and its errors nowhere. Both pipe ends are close-on-exec; dup2 onto 1 keeps
    // only that copy open across the exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return false;
    }

    std::vector<std::string> output;
    LineCollector collector(output);
    readAll(pipeFds[0], collector);
    ::close(pipeFds[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    lines.insert(lines.end(), output.begin(), output.end());
    return true;
}

bool runCommand(const std::string& commandLine, std::vector<std::string>& lines)
{
    if (!startAllowed({"/bin/sh", "-c", commandLine}))
        return false;
    FILE* pipe = ::popen(commandLine.c_str(), "re");
    if (pipe == nullptr)
        return false;

    LineCollector collector(lines);
    char buffer[4096];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe);
        collector.feed(buffer, n);
        if (n < sizeof buffer)
            break; // end of output or a read error: either way the output ends here
    }
    collector.finish();
    ::pclose(pipe);
    return true;
}

std::string getExecutableDirectory()
{
    const std::string path = detail::readLink("/proc/self/exe");
    return path.empty() ? std::string("./") : detail::directoryOf(path);
}

namespace detail {

std::string readLink(const std::string& link)
{
    std::vector<char> buffer(1024, 0);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
        if (n <= 0)
            return std::string();
        if (static_cast<std::size_t>(n) < buffer.size() - 1)
            return strings::fromBytes(buffer.data(), static_cast<uint32_t>(n));
        buffer.assign(buffer.size() * 2, 0);
    }
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

} // namespace detail

} // namespace process
} // namespace core
} // namespace sxv
