#pragma once
// Whole-file reads and writes. None of these throws or logs: they answer false, an empty
// text or the empty payload, and the caller decides what to report.

#include "core/Payload.h"

#include <cstdint>
#include <string>

namespace sxv {
namespace core {
namespace files {

// The file's size in bytes; false (size untouched) when it cannot be opened.
bool getSize(const std::string& path, uint64_t& size);

// Writes all bytes of `payload`, appending or truncating (creating) the file. False when
// the file cannot be opened, when the payload is the empty payload (no data; the file has
// been created or truncated by then) or when the write fails.
bool writePayload(const std::string& path, const Payload& payload, bool append);

// The same for text, in text mode.
bool writeText(const std::string& path, const std::string& text, bool append);

// The whole file as text; "" when it cannot be opened or read.
std::string readText(const std::string& path);

// The whole file as a new payload; an empty file gives a payload of size 0. The empty
// payload (no data) when the file cannot be opened, cannot be read whole, or is larger
// than a payload can hold (4 GiB - 1 bytes): such a file is refused, never cut short.
Payload readPayload(const std::string& path);

// True when the file can be opened for reading.
bool exists(const std::string& path);

// Opens the file `name` inside the open folder `folder` (AT_FDCWD: the working folder) for
// writing, creating it (mode 0666 before the umask) when missing. This is the one way the
// tool opens a file it writes, because the names it writes to lie in folders other users
// may reach: nothing is followed or waited for, and only a file of its own is touched.
// - `name` is one path component; a link at it is refused (O_NOFOLLOW), and so is anything
//   already there that is not a regular file (a FIFO, a device node, a folder), before it
//   is opened;
// - the open never blocks (O_NONBLOCK, dropped again once the file is known to be regular);
// - the file must be a regular file with exactly one link: a hard link's target belongs to
//   someone else;
// - it must take a write (a zero-length one), which the pseudo files of /proc refuse;
// - only then is it emptied, unless `append` (then every write goes to its end).
// Returns the descriptor, which the caller owns, or -1 with errno set (ELOOP, EEXIST for
// what is not a regular file, EMLINK for a file with other links).
int openForWriting(int folder, const std::string& name, bool append);

// The same for a path: every folder of it is opened from the one before it without
// following a link (from "/" for an absolute path, else from the working folder), then the
// file inside the last one as openForWriting does.
int openPathForWriting(const std::string& path, bool append);

} // namespace files
} // namespace core
} // namespace sxv
