#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>

namespace sxv {
namespace core {
namespace files {

namespace {

bool writeBytes(const std::string& path, const char* data, std::size_t size, bool append, std::ios::openmode mode)
{
    std::ofstream out(path, mode | std::ios::out | (append ? std::ios::app : std::ios::trunc));
    if (!out.is_open())
        return false;
    if (data == nullptr)
        return false;
    out.write(data, static_cast<std::streamsize>(size));
    // Closing flushes; a full disk shows up there rather than in write().
    out.close();
    return !out.fail();
}

} // namespace

bool getSize(const std::string& path, uint64_t& size)
{
    std::ifstream in(path, std::ios::in | std::ios::binary | std::ios::ate);
    if (!in.is_open())
        return false;
    const std::streamoff end = in.tellg();
    size = end < 0 ? 0 : static_cast<uint64_t>(end);
    return true;
}

bool writePayload(const std::string& path, const Payload& payload, bool append)
{
    return writeBytes(path, reinterpret_cast<const char*>(payload.data()), payload.size(), append, std::ios::binary);
}

bool writeText(const std::string& path, const std::string& text, bool append)
{
    return writeBytes(path, text.data(), text.size(), append, std::ios::openmode());
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    if (!in.is_open())
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Payload readPayload(const std::string& path)
{
    std::ifstream in(path, std::ios::in | std::ios::binary | std::ios::ate);
    if (!in.is_open())
        return Payload();
    const std::streamoff end = in.tellg();
    // A payload's length is 32 bits; a larger file is refused rather than read in part.
    if (end < 0 || static_cast<uint64_t>(end) > std::numeric_limits<uint32_t>::max() ||
        static_cast<uint64_t>(end) > std::numeric_limits<std::size_t>::max())
        return Payload();
    const uint32_t length = static_cast<uint32_t>(end);

    Payload payload;
    try {
        payload = Payload(length);
    } catch (const std::bad_alloc&) {
        return Payload();
    }
    in.seekg(0, std::ios::beg);
    if (length > 0)
        in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(length));
    if (static_cast<uint64_t>(in.gcount()) < length)
        return Payload();
    return payload;
}

bool exists(const std::string& path)
{
    std::ifstream in(path);
    return in.is_open();
}

int openForWriting(int folder, const std::string& name, bool append)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        errno = EINVAL;
        return -1;
    }
    // Something already there that is not a regular file is not even opened: opening a
    // device can have effects of its own.
    struct stat before;
    if (::fstatat(folder, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(before.st_mode)) {
            errno = ELOOP;
            return -1;
        }
        if (!S_ISREG(before.st_mode)) {
            errno = EEXIST;
            return -1;
        }
    } else if (errno != ENOENT) {
        return -1;
    }

    // No O_TRUNC: the file is emptied only once it is known to be the tool's to empty.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0);
    const int fd = ::openat(folder, name.c_str(), flags, 0666);
    if (fd < 0)
        return -1;
    const auto refuse = [fd](int error) {
        ::close(fd);
        errno = error;
        return -1;
    };
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return refuse(errno);
    if (!S_ISREG(info.st_mode))
        return refuse(EEXIST);
    if (info.st_nlink != 1)
        return refuse(EMLINK);
    if (::write(fd, "", 0) != 0)
        return refuse(errno);
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return refuse(errno);
    if (!append && ::ftruncate(fd, 0) != 0)
        return refuse(errno);
    return fd;
}

int openPathForWriting(const std::string& path, bool append)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string folders = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);

    int folder = ::open(!folders.empty() && folders[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    std::string::size_type start = 0;
    while (start < folders.size()) {
        const std::string::size_type end = folders.find('/', start);
        const std::string component = folders.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        const int next = ::openat(folder, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(folder);
        if (next < 0) {
            errno = error;
            return -1;
        }
        folder = next;
    }
    const int fd = openForWriting(folder, fileName, append);
    const int error = errno;
    ::close(folder);
    errno = error;
    return fd;
}

} // namespace files
} // namespace core
} // namespace sxv
