// Runs a program with an argument vector (no shell) and captures what it prints.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs as the caller's user, or as `user` (no extra groups; changing user needs root).
constexpr int SAME_USER = -1;

// Standard input is /dev/null unless `input` is given; the working directory is `cwd`
// when not empty; standard output goes to the file `output` (opened for writing) when one
// is named, and is captured otherwise. A program that could not be started, or not as
// `user`, exits with 127.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& cwd = "", const std::string* input = nullptr,
                             const std::string& output = "", int user = SAME_USER)
{
    ProgramRun run;
    int outPipe[2], errPipe[2], inPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0 || ::pipe(inPipe) != 0)
        return run;
    pid_t pid = ::fork();
    if (pid == 0) {
        if (output.empty()) {
            ::dup2(outPipe[1], 1);
        } else {
            const int file = ::open(output.c_str(), O_WRONLY);
            if (file < 0 || ::dup2(file, 1) < 0)
                ::_exit(127);
        }
        ::dup2(errPipe[1], 2);
        if (input) {
            ::dup2(inPipe[0], 0);
        } else {
            int devnull = ::open("/dev/null", O_RDONLY);
            ::dup2(devnull, 0);
        }
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ::close(inPipe[1]);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ::_exit(127);
        if (user != SAME_USER) {
            const auto id = static_cast<uid_t>(user);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(id, id, id) != 0 || ::setresuid(id, id, id) != 0)
                ::_exit(127);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::close(inPipe[0]);
    if (input) {
        size_t off = 0;
        while (off < input->size()) {
            ssize_t n = ::write(inPipe[1], input->data() + off, input->size() - off);
            if (n <= 0)
                break;
            off += static_cast<size_t>(n);
        }
    }
    ::close(inPipe[1]);
    // Read both streams together so a chatty program cannot block on a full pipe.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buf[4096];
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                sinks[i]->append(buf, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// Runs a program of this build (PELMORA_BIN and the like). A cross build cannot start its own
// programs directly: there the emulator the build names (PELMORA_EMULATOR, a list of C
// strings) starts them.
inline ProgramRun runBuiltProgram(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& cwd = "", const std::string* input = nullptr,
                                  const std::string& output = "", int user = SAME_USER)
{
#ifdef PELMORA_EMULATOR
    const std::vector<std::string> emulator = {PELMORA_EMULATOR};
    std::vector<std::string> all(emulator.begin() + 1, emulator.end());
    all.push_back(program);
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(emulator.front(), all, cwd, input, output, user);
#else
    return runProgram(program, args, cwd, input, output, user);
#endif
}

} // namespace testsupport
