#pragma once

// Connections and command paths by name, for whoever builds devices (the finders) without
// knowing the delivery classes.

#include <memory>
#include <string>

#include "core/CommandPath.h"
#include "core/Connection.h"

namespace sxv {
namespace command_paths {
namespace factory {

// A new, unopened connection on a device node: a user-space driver socket connection when
// `socket` is set, a device-file connection otherwise.
std::shared_ptr<core::Connection> createNodeConnection(const std::string& devicePath, bool socket);

// A new command path of the given name ("nvme", "nvme_namespace", "scsi::sg", "ata::scsi_sg",
// "block::linux", "oc_ssd", "scsi::lsi", "ata::lsi") on the connection; empty for an unknown name.
std::shared_ptr<core::CommandPath> createCommandPath(const std::string& pathName,
                                                     const std::shared_ptr<core::Connection>& connection);

} // namespace factory
} // namespace command_paths
} // namespace sxv
