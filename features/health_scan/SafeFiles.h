#pragma once

// Writing the drive log files without trusting what lies on the disk or what
// a drive reports: folder names made from drive data are reduced to a safe
// character set, and every folder and file is opened by the rules of
// core::files (links followed only where the kernel's protected_symlinks
// would, nothing of another user's in a shared sticky folder, no pseudo file,
// no FIFO, device or hard link's target). Every write is checked.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Payload.h"

namespace sxv {
namespace features {
namespace health_scan {
namespace safe_files {

// The name with every character outside [A-Za-z0-9_.-] removed, and leading
// "." and "-" removed (no hidden names, no "." or "..", nothing that reads as
// an option). May be empty.
std::string safeName(const std::string& text);

// True when `name` is one non-empty path component that safeName leaves
// unchanged.
bool isSafeComponent(const std::string& name);

// An open directory, closed when it goes out of scope.
class Directory {
public:
    Directory();
    ~Directory();
    Directory(Directory&& other) noexcept;
    Directory& operator=(Directory&& other) noexcept;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // The process's working directory.
    static Directory current();

    bool isOpen() const { return fd >= 0; }
    int descriptor() const { return fd; }

    // Opens (making it when missing) the folder the runs write into, `name` inside this
    // one (core::files::FolderUse::Output): a link at it is followed unless another user
    // placed it in a shared sticky folder; a folder that others may write into, or that
    // another user holds in such a folder, is refused. Closed result on failure.
    Directory openOutputFolder(const std::string& name) const;

    // Opens (creating it when missing, mode 0755 before the umask) the
    // directory `name` inside this one. Fails, leaving the result closed,
    // when `name` is not a safe component, names a link or anything but a
    // directory, or cannot be made. Inside a new directory it is createChild.
    Directory openChild(const std::string& name) const;

    // Makes the directory `name` inside this one (mode 0755 before the umask, so
    // that others cannot write into it whatever the umask) and opens it; fails
    // (closed result, errno EEXIST) when anything of that name is there already,
    // so two runs never share the folder one of them made, and nothing another
    // user placed first is used.
    Directory createChild(const std::string& name) const;

    // Creates or empties the file `name` inside this directory (only a
    // regular file of one link, see core::files::openForWriting) and writes
    // all of `data`. Inside a new directory the file must be new too
    // (core::files::createForWriting): a taken name is refused. False, with
    // errno set, when anything fails.
    bool writeFile(const std::string& name, const void* data, size_t length) const;
    bool writeFile(const std::string& name, const core::Payload& data) const;
    bool writeFile(const std::string& name, const std::string& text) const;

    // Opens `name` for writing as writeFile does and hands the descriptor to
    // the caller, who owns it; -1 on failure.
    int createFile(const std::string& name) const;

private:
    Directory(int descriptor, bool isMade) : fd(descriptor), made(isMade) {}
    int fd;
    // Made just now by createChild: everything inside it is made new as well (openChild
    // is then createChild, and files are created, never taken over).
    bool made;
};

} // namespace safe_files
} // namespace health_scan
} // namespace features
} // namespace sxv
