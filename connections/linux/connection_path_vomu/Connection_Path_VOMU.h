#pragma once

#include <memory>
#include <string>

#include "connections/linux/connection_path/Connection_Path.h"

namespace sxv {
namespace connections {
namespace path_vomu {

// A socket node of the user-space NVMe driver service. Opening it connects to the node (after
// checking node and service); its ioctl function is user_ioctl, which forwards each request over
// a connection of its own to the same service.
class Connection : public path::Connection {
public:
    explicit Connection(const std::string& devicePath);
    ~Connection() override;

    core::Status open() override;
    std::unique_ptr<core::Connection> clone() const override;
    using path::Connection::copyFrom;
    virtual void copyFrom(const Connection& other);
};

} // namespace path_vomu
} // namespace connections
} // namespace sxv
