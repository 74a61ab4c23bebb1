/*
 * Loads a shared library with the dynamic loader after checking the file it names. open refuses
 * the file unless isTrustedLibrary accepts the path, then calls dlopen and stores the handle.
 * close calls dlclose and clears the handle, and isOpen tests only that handle. loadFunction looks
 * symbols up in the stored handle alone. Clones keep the path and the ownership rule but start
 * without a handle.
 */
#include "connections/linux/connection_dll_linux/Connection_DLL_Linux.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/Logging.h"

namespace sxv {
namespace connections {
namespace dll {

// The checks run in order: absolute path, resolvable path, regular file, owner, write bits. The
// first check that fails sets `reason`. Ownership and mode come from stat on the realpath result,
// so they describe the file that a chain of links finally leads to.
bool isTrustedLibrary(const std::string& path, std::string& reason, bool runningUserMayOwn)
{
    if (path.empty() || path[0] != '/') {
        reason = "not an absolute path";
        return false;
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        reason = "cannot be resolved";
        return false;
    }
    struct stat status;
    if (stat(resolved, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    // Example: a file owned by uid 1000 passes only when runningUserMayOwn is set and the
    // effective uid is 1000; a root-owned file passes this check either way.
    if (status.st_uid != 0 && !(runningUserMayOwn && status.st_uid == geteuid())) {
        reason = runningUserMayOwn ? "not owned by root or the running user" : "not owned by root";
        return false;
    }
    // Only the group and other write bits are tested, so the owner may still write the file.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = "writable by group or others";
        return false;
    }
    return true;
}

Connection::Connection(const std::string& libraryPath, bool runningUserMayOwn)
    : common::dll::Connection(libraryPath), runningUserMayOwn(runningUserMayOwn)
{
}

Connection::~Connection()
{
    close();
}

bool Connection::isOpen()
{
    if (getHandle() == nullptr) {
        SXV_LOG_DEBUG << "Handle is NULL. Connection must be closed.";
        return false;
    }
    return true;
}

core::Status Connection::open()
{
    core::Status status;
    if (isOpen()) {
        SXV_LOG_DEBUG << "Connection already opened for " << getPath();
        return status;
    }
    std::string reason;
    if (!isTrustedLibrary(getPath(), reason, runningUserMayOwn)) {
        // A refused file is reported as EACCES under the system category, the same as a permission
        // failure from the loader.
        status.set(core::Status::CATEGORY_SYSTEM, EACCES, "System error.");
        SXV_LOG_ERROR << "Unable to load " << getPath() << ". Refused: " << reason;
        return status;
    }
    // errno is cleared so that a code read after a failed dlopen belongs to this call.
    // RTLD_NODELETE keeps the library mapped even after dlclose.
    errno = 0;
    void* handle = dlopen(getPath().c_str(), RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const int error = errno;
        const char* text = dlerror();
        status.set(core::Status::CATEGORY_SYSTEM, error, "System error.");
        SXV_LOG_ERROR << "Unable to load " << getPath() << ". System error: " << (text != nullptr ? text : "");
        return status;
    }
    setHandle(handle);
    SXV_LOG_DEBUG << "Opened connection to " << getPath();
    return status;
}

core::Status Connection::close()
{
    core::Status status;
    if (getHandle() == nullptr) {
        return status;
    }
    // The handle is cleared even when dlclose fails, so a later open starts from a closed state.
    if (dlclose(getHandle()) != 0) {
        status.set(core::Status::CATEGORY_SYSTEM, errno, "System error.");
    }
    setHandle(nullptr);
    return status;
}

std::unique_ptr<core::Connection> Connection::clone() const
{
    std::unique_ptr<Connection> copy(new Connection(getPath(), runningUserMayOwn));
    copy->copyFrom(*this);
    return copy;
}

void Connection::copyFrom(const Connection& other)
{
    common::dll::Connection::copyFrom(other);
}

void* Connection::loadFunction(const std::string& name)
{
    // A lookup on a closed connection would search the whole program instead.
    if (getHandle() == nullptr) {
        SXV_LOG_ERROR << "Failed to load " << name << ". OS error: library not loaded";
        return nullptr;
    }
    // Clears any pending loader error, so a non-null dlerror afterwards belongs to this dlsym. A
    // symbol whose address is null is not treated as a failure.
    dlerror();
    void* address = dlsym(getHandle(), name.c_str());
    const char* error = dlerror();
    if (error != nullptr) {
        SXV_LOG_ERROR << "Failed to load " << name << ". OS error: " << error;
        return nullptr;
    }
    return address;
}

} // namespace dll
} // namespace connections
} // namespace sxv
