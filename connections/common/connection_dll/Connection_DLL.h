#pragma once

#include <memory>
#include <string>

#include "core/Connection.h"

namespace sxv {
namespace connections {
namespace common {
namespace dll {

// A shared library named by its file path, as a connection: loaded while open, its exported
// functions looked up by name. The platform class does the loading.
class Connection : public core::Connection {
public:
    explicit Connection(const std::string& libraryPath);
    ~Connection() override;

    // The address of an exported symbol, or null.
    virtual void* loadFunction(const std::string& name) = 0;
    using core::Connection::copyFrom;
    // Takes the other's library path, never its handle.
    virtual void copyFrom(const Connection& other);

    void* getHandle() const { return handle; }
    std::string getPath() const { return libraryPath; }

protected:
    void setHandle(void* value) { handle = value; }

private:
    void* handle = nullptr;
    std::string libraryPath;
};

} // namespace dll
} // namespace common
} // namespace connections
} // namespace sxv
