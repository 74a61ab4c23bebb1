#pragma once

// Texts shared by the features, the jobs and the tool: erase methods, NVMe log
// page names, self-test modes, namespace actions, and the answer for a
// requested property that cannot be read.
//
// They are inline variables: one object each for the whole program, and any
// static initialiser in a file that includes this header runs after them, so
// other start-up tables may safely copy them.

#include <string>

namespace sxv::features {

// Value given to a requested property that nobody could read.
inline const std::string PROPERTY_NOT_FOUND = "Property not found";

// Values of the format area's property "Type": the erase method to use.
namespace format::types {
inline const std::string ATA_SANITIZE = "ATASanitize";
inline const std::string ATA_SECURE_ERASE = "ATASecureErase";
inline const std::string DELETE_TYPE = "Delete"; // let the Format job choose by drive
inline const std::string NVME_FORMAT = "NVMeFormat";
} // namespace format::types

namespace nvme_get_log::log_names {
inline const std::string ChangedNamespaceList = "ChangedNamespaceList";
inline const std::string CommandEffectsLog = "CommandEffectsLog";
inline const std::string ErrorInfo = "ErrorInfo";
inline const std::string FirmwareSlotInfo = "FirmwareSlotInfo";
inline const std::string QueueMetrics = "QueueMetrics";
inline const std::string SmartHealthInfo = "SmartHealthInfo";
inline const std::string TemperatureStatistics = "TemperatureStatistics";
} // namespace nvme_get_log::log_names

namespace drive_self_test::constants {
inline const std::string OFFLINE_MODE = "offline";
inline const std::string CAPTIVE_MODE = "captive";
inline const std::string TEST_TYPE_SHORT = "short";
inline const std::string TEST_TYPE_EXTENDED = "extended";
inline const std::string TEST_TYPE_CONVEYANCE = "conveyance";
inline const std::string TEST_TYPE_STATUS = "status";
} // namespace drive_self_test::constants

namespace namespace_management::actions {
inline const std::string CREATE = "create";
inline const std::string DELETE_ACTION = "delete";
inline const std::string ATTACH = "attach";
inline const std::string DETACH = "detach";
} // namespace namespace_management::actions

} // namespace sxv::features
