#pragma once

// Creates the connections and command paths that discovery registers, by name, so the
// finders need not know the delivery classes. Each function answers an empty pointer for
// a kind it cannot build.

#include <memory>
#include <string>

#include "core/CommandPath.h"
#include "core/Connection.h"

namespace sxv {
namespace device_finders {

// A device-file connection on a node, or a socket connection to the user-space driver.
std::shared_ptr<core::Connection> createNodeConnection(const std::string& devicePath, bool socket);

// A command path of the given name on a connection.
std::shared_ptr<core::CommandPath> createCommandPath(const std::string& pathName,
                                                     const std::shared_ptr<core::Connection>& connection);

} // namespace device_finders
} // namespace sxv
