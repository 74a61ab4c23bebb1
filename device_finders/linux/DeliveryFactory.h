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

// Names of the command paths the finders register.
namespace command_path_names {
const char* const ATA_SCSI_SG = "ata::scsi_sg";
const char* const SCSI_SG = "scsi::sg";
const char* const NVME = "nvme";
const char* const NVME_NAMESPACE = "nvme_namespace";
const char* const BLOCK = "block::linux";
const char* const OC_SSD = "oc_ssd";
const char* const ATA_LSI = "ata::lsi";
const char* const SCSI_LSI = "scsi::lsi";
} // namespace command_path_names

// Names of the command sets the finders map.
namespace command_set_names {
const char* const ATA = "ATA";
const char* const SCSI = "SCSI";
const char* const NVME = "NVME";
const char* const NVME_DRIVER = "nvme::linux::driver";
const char* const BLOCK = "Block";
const char* const OC_SSD = "OC_SSD";
} // namespace command_set_names

// A device-file connection on a node, or a socket connection to the user-space driver.
std::shared_ptr<core::Connection> createNodeConnection(const std::string& devicePath, bool socket);

// A command path of the given name on a connection.
std::shared_ptr<core::CommandPath> createCommandPath(const std::string& pathName,
                                                     const std::shared_ptr<core::Connection>& connection);

} // namespace device_finders
} // namespace sxv
