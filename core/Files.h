#pragma once
// Whole-file reads, and the opening of every file and folder the tool writes. None of these
// throws or logs: they answer false, an empty text, the empty payload or -1, and the caller
// decides what to report. reportRefusal, at the end, is the one that speaks: it says why a
// path was not written, in one form for every writer.

#include "core/Payload.h"

#include <cstdint>
#include <functional>
#include <string>

namespace sxv {
namespace core {
namespace files {

// The file's size in bytes; false (size untouched) when it cannot be opened.
bool getSize(const std::string& path, uint64_t& size);

// The whole file as text; "" when it cannot be opened or read.
std::string readText(const std::string& path);

// The whole file as a new payload; an empty file gives a payload of size 0. The empty
// payload (no data) when the file cannot be opened, cannot be read whole, or is larger
// than a payload can hold (4 GiB - 1 bytes): such a file is refused, never cut short.
Payload readPayload(const std::string& path);

// True when the file can be opened for reading.
bool exists(const std::string& path);

// The rules by which the tool writes. Every file and folder it writes is reached through
// these routines, because the names it writes to lie in folders other users may reach:
// nothing is waited for, and only a regular file of its own receives a byte. The rules on
// links and on files of other users are those of the kernel's fs.protected_symlinks and
// fs.protected_regular, applied whatever the host's settings:
// - a link in the folder part of a path (or at the folder runs write into, see
//   openFolder) is followed, unless it lies in a world-writable sticky folder (/tmp) and is
//   owned neither by the tool's effective user nor by that folder's owner: such a link may
//   have been placed by anyone to lead the tool elsewhere (EACCES). At most 40 links are
//   followed in one path (ELOOP). Folders are opened with O_PATH, so a folder that may be
//   searched but not listed (mode 0711) is passed;
// - a file or folder of another user in such a folder is refused the same way (EACCES);
// - nothing is made or written on a pseudo file system (proc, sysfs, debugfs, cgroup, ...),
//   whose files act on the system when written (EPERM);
// - folders are made with mode 0755 and files with mode 0644 (before the umask), so that
//   others can write into neither, whatever the umask.

// True when the open descriptor (a file, or a folder opened with O_PATH; AT_FDCWD: the
// working folder) lies on a pseudo file system, one whose files are the kernel's interfaces
// rather than stored data, or when its file system cannot be told.
bool onPseudoFileSystem(int descriptor);

// The question onPseudoFileSystem puts to the system: the type (statfs's f_type) of the file
// system that holds the open descriptor (AT_FDCWD: the working folder); false when it cannot
// be told. Tests answer it for files that cannot be placed on such a file system by hand.
using FileSystemTypeQuery = std::function<bool(int descriptor, uint64_t& type)>;
// Puts `query` in force (nullptr: fstatfs, the default) and returns the one in force before.
FileSystemTypeQuery setFileSystemTypeQuery(FileSystemTypeQuery query);

// Opens the file `name` inside the open folder `folder` (AT_FDCWD: the working folder) for
// writing, creating it when missing.
// - `name` is one path component; a link at it is refused (ELOOP), and so is anything
//   already there that is not a regular file (a FIFO, a device node, a folder: EEXIST),
//   before it is opened;
// - the open never blocks (O_NONBLOCK, dropped again once the file is known to be regular);
// - the file must be a regular file with exactly one link: a hard link's target belongs to
//   someone else (EMLINK);
// - the rules above on other users' files and on pseudo file systems hold; both are
//   checked on the opened descriptor, before anything is written;
// - it must take a write (a zero-length one);
// - only then is it emptied, unless `append` (then every write goes to its end).
// Returns the descriptor, which the caller owns, or -1 with errno set.
int openForWriting(int folder, const std::string& name, bool append);

// The same for a file that must be made now (O_CREAT | O_EXCL), as every file inside a
// folder the tool has just made: a name already taken, by anything, is refused (EEXIST)
// and left as it is.
int createForWriting(int folder, const std::string& name);

// The same for a path: its folders are walked from "/" for an absolute path, else from the
// working folder, following links by the rule above, then the file inside the last one is
// opened as openForWriting does (a link at the file name itself is refused).
int openPathForWriting(const std::string& path, bool append);

// How openFolder treats the folder `name`.
enum class FolderUse {
    // Made when missing, else reused; a link at the name is refused (a folder of the
    // tool's own tree is never replaced by a link).
    MakeOrReuse,
    // Made now: anything already at the name is refused (EEXIST), as inside a folder the
    // tool has just made.
    MakeNew,
    // The folder the runs write into ("output"): made when missing; a link at the name is
    // followed as a link in a path is, so that it may lead to another disk. An existing
    // folder that others may write into (group- or world-writable) is refused (EACCES), as
    // logrotate refuses such folders: its writers could move or replace the run's files.
    Output,
};

// Opens the folder `name` inside the open folder `folder` as `use` says, with O_PATH.
// Returns the descriptor, which the caller owns, or -1 with errno set (EINVAL when `name`
// is not one path component, ENOTDIR when it holds something else).
int openFolder(int folder, const std::string& name, FolderUse use);

// Why a write failed with `error` (errno just after it), in words: the rule above that
// refused it, when the last of the four opening routines to fail in this thread failed by
// a rule with that error ("a folder others may write into"), else the system's text for
// the error (strerror: "No such file or directory").
std::string refusalReason(int error);

// Says that `path` (as the user knows it: "output", the "-log" value) was not written and
// why, as "Error: cannot write <path>: <reason>", on standard error and, at error severity,
// in the kit's log. The one form every writer uses; `error` gives the reason as
// refusalReason does.
void reportRefusal(const std::string& path, const std::string& reason);
void reportRefusal(const std::string& path, int error);

} // namespace files
} // namespace core
} // namespace sxv
