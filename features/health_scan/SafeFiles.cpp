/*
 * Provides name filtering and an owning wrapper around a directory descriptor, so folders and
 * files are always opened relative to an open descriptor rather than by a full path. safeName
 * filters characters and then trims leading "." and "-"; isSafeComponent accepts a name only when
 * that filter leaves it unchanged, and each Directory method checks it before handing off to
 * core::files. The made flag starts at createChild and is passed down: children opened and files
 * created inside such a directory must be new too. Moves transfer the descriptor and leave the
 * source at -1, so exactly one object closes it.
 */
#include "features/health_scan/SafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/Files.h"

namespace sxv {
namespace features {
namespace health_scan {
namespace safe_files {

namespace {

// Plain ASCII ranges are checked byte by byte, so every byte of a multibyte character falls
// outside them and is dropped.
bool isSafeCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

} // namespace

std::string safeName(const std::string& text)
{
    std::string name;
    for (char c : text) {
        if (isSafeCharacter(c))
            name.push_back(c);
    }
    // Trimming runs after filtering, so " .hidden" becomes ".hidden" and then "hidden"; "-..x"
    // becomes "x"; "..." or "-" finds no other character and gives the empty string.
    const size_t first = name.find_first_not_of(".-");
    return first == std::string::npos ? std::string() : name.substr(first);
}

bool isSafeComponent(const std::string& name)
{
    // The empty check is needed because safeName("") is "" and would match; a name holding "/"
    // fails, since the slash is filtered out and the result differs.
    return !name.empty() && safeName(name) == name;
}

Directory::Directory() : fd(-1), made(false) {}

Directory::~Directory()
{
    if (fd >= 0)
        ::close(fd);
}

// The moved-from object keeps its made flag, but with fd -1 its destructor closes nothing.
Directory::Directory(Directory&& other) noexcept : fd(other.fd), made(other.made)
{
    other.fd = -1;
}

Directory& Directory::operator=(Directory&& other) noexcept
{
    if (this != &other) {
        // The self-check keeps a self-move from closing the descriptor it is about to keep.
        if (fd >= 0)
            ::close(fd);
        fd = other.fd;
        made = other.made;
        other.fd = -1;
    }
    return *this;
}

Directory Directory::current()
{
    // O_PATH: a working folder that may be searched but not listed serves as well.
    return Directory(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC), false);
}

Directory Directory::openOutputFolder(const std::string& name) const
{
    if (fd < 0 || !isSafeComponent(name)) {
        // errno is set explicitly so a caller reading it after a closed result (as StoreLogs::run
        // does) sees a reason, not a stale value.
        errno = EINVAL;
        return Directory();
    }
    return Directory(core::files::openFolder(fd, name, core::files::FolderUse::Output), false);
}

Directory Directory::openChild(const std::string& name) const
{
    // Inside a directory this object made, an existing child is never reused: the request becomes
    // createChild, which refuses a taken name.
    if (made)
        return createChild(name);
    if (fd < 0 || !isSafeComponent(name)) {
        errno = EINVAL;
        return Directory();
    }
    return Directory(core::files::openFolder(fd, name, core::files::FolderUse::MakeOrReuse), false);
}

Directory Directory::createChild(const std::string& name) const
{
    if (fd < 0 || !isSafeComponent(name)) {
        errno = EINVAL;
        return Directory();
    }
    return Directory(core::files::openFolder(fd, name, core::files::FolderUse::MakeNew), true);
}

int Directory::createFile(const std::string& name) const
{
    if (fd < 0 || !isSafeComponent(name)) {
        errno = EINVAL;
        return -1;
    }
    // A made directory only creates new files, so a name already present fails; otherwise an
    // existing file may be opened and emptied.
    return made ? core::files::createForWriting(fd, name) : core::files::openForWriting(fd, name, false);
}

bool Directory::writeFile(const std::string& name, const void* data, size_t length) const
{
    const int file = createFile(name);
    if (file < 0)
        return false;
    const char* next = static_cast<const char*>(data);
    size_t left = length;
    int error = 0;
    // write may move fewer bytes than asked, so the loop advances until all are written; EINTR is
    // retried, and a return of 0 with bytes left counts as EIO so the loop cannot spin.
    while (left > 0) {
        const ssize_t done = ::write(file, next, left);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            error = done < 0 ? errno : EIO;
            break;
        }
        next += done;
        left -= static_cast<size_t>(done);
    }
    // The file is closed even after a write error; close's own error is kept only when no write
    // failed first, so the earliest failure is the one reported.
    if (::close(file) != 0 && error == 0)
        error = errno;
    // Left in errno for the caller to tell why.
    if (error != 0)
        errno = error;
    return error == 0;
}

bool Directory::writeFile(const std::string& name, const core::Payload& data) const
{
    return writeFile(name, data.data(), data.size());
}

bool Directory::writeFile(const std::string& name, const std::string& text) const
{
    return writeFile(name, text.data(), text.size());
}

} // namespace safe_files
} // namespace health_scan
} // namespace features
} // namespace sxv
