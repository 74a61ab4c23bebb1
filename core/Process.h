#pragma once
// Running other programs and finding our own.

#include <functional>
#include <string>
#include <vector>

namespace sxv {
namespace core {
namespace process {

// Runs a program with the given argument vector (arguments[0] is the program, looked up
// in PATH when it holds no "/") WITHOUT a shell, and appends each non-empty line of its
// standard output to `lines`, without the line end ("\r" before it stays). Lines already
// in the list stay. The program's standard error is discarded and its exit status is not
// looked at. Returns false, list unchanged, when the program cannot be started.
//
// Use this form wherever any part of the command comes from outside the kit: a device
// name or path, a mount point, a serial number, a property value, anything read from a
// device or the system. Each argument reaches the program as it is; blanks, quotes, ";",
// "|", "$(...)" and the like have no meaning here.
bool runProgram(const std::vector<std::string>& arguments, std::vector<std::string>& lines);

// Runs `commandLine` through /bin/sh with a read pipe and appends each non-empty line of
// its standard output to `lines`, as runProgram does. Returns false only when the pipe
// cannot be opened or the start check refuses it; the command's exit status is not looked at.
//
// The shell interprets the whole text. Only ever pass a fixed command text written in the
// source (a pipeline with no outside part); never build it from device names, paths or
// other outside text: use runProgram for those.
bool runCommand(const std::string& commandLine, std::vector<std::string>& lines);

// Asked before runProgram or runCommand starts anything, with the argument vector (a
// command line as {"/bin/sh", "-c", commandLine}); false refuses the start, which then
// fails as a program that cannot be started does. None by default: every start goes
// ahead. A test program sets one that fails the test, so that nothing it runs reaches the
// host's programs. Returns the check in force before.
using StartCheck = std::function<bool(const std::vector<std::string>& arguments)>;
StartCheck setStartCheck(StartCheck check);

// The directory of the running program, ending in "/", from the link /proc/self/exe;
// "./" when the link cannot be read.
std::string getExecutableDirectory();

namespace detail {
// The whole target of a symbolic link however long it is; "" when it cannot be read.
std::string readLink(const std::string& link);
// Everything up to and including the last "/"; a path without "/" is returned unchanged.
std::string directoryOf(const std::string& path);
} // namespace detail

} // namespace process
} // namespace core
} // namespace sxv
