#pragma once

#include <memory>
#include <string>

#include "connections/common/connection_dll/Connection_DLL.h"

namespace sxv {
namespace connections {
namespace dll {

// Loads the library with the dynamic loader, lazily bound and never unmapped, so function
// addresses stay callable after close. Only a library the system administrator put in place is
// loaded: an absolute path to a regular file owned by root and not writable by group or others.
// A caller that loads libraries the running user installed (firmware modules) lets that user
// own them too.
class Connection : public common::dll::Connection {
public:
    explicit Connection(const std::string& libraryPath, bool runningUserMayOwn = false);
    ~Connection() override;

    core::Status open() override;
    core::Status close() override;
    bool isOpen() override;
    std::unique_ptr<core::Connection> clone() const override;
    void* loadFunction(const std::string& name) override;
    using common::dll::Connection::copyFrom;
    virtual void copyFrom(const Connection& other);

private:
    bool runningUserMayOwn;
};

// Whether a library file may be loaded; `reason` tells why not.
bool isTrustedLibrary(const std::string& path, std::string& reason, bool runningUserMayOwn = false);

} // namespace dll
} // namespace connections
} // namespace sxv
