/*
 * Defines every feature status once, as rows of code, factory name and message inside the list
 * macro SXV_FEATURE_STATUSES. That macro takes another macro X and applies it to each row in turn.
 * This header applies it to declare the factories. FeatureStatuses.cpp applies it twice more: to
 * define the factories and to build the row table behind catalogue and lookup. The rows run from
 * code 1 to 203, each code exactly once and in rising order, so a new status is a new row with the
 * next code.
 */
#pragma once

// The catalogue of feature statuses (category 10): one factory per code, each
// returning a fresh Status with its fixed message. Codes that no feature of
// this tool reports keep their place and number, so that codes stay stable
// across every tool built on the kit.
//
// The catalogue is written once, as the rows below; the factories and the
// table that tests and reports walk are both generated from them.

#include <cstddef>
#include <cstdint>

#include "core/Status.h"

// The maker's support page that ends three of the firmware messages. A build
// may set its own.
#ifndef SXV_SUPPORT_WEB_ADDRESS
#define SXV_SUPPORT_WEB_ADDRESS "www.tavlo.com/support"
#endif

// X(code, factory, message), from code 1 up.
#define SXV_FEATURE_STATUSES(X)                                                                                        \
    X(1, driveNotFromMaker, "Drive is not an Tavlo SSD.")                                                              \
    X(2, disableLogicalState, "Selected drive is in a disable logical state.")                                         \
    X(3, driveNotSupported, "The selected drive does not support this feature.")                                       \
    X(4, invalidLogId, "Invalid log ID given.")                                                                        \
    X(5, noDeviceSelected, "No device selected.")                                                                      \
    X(6, multipleDevicesSelected, "Multiple devices selected.")                                                        \
    X(7, securityFrozen,                                                                                               \
      "The selected Tavlo SSD is in the Security Frozen state. Secure Erase cannot run until the Security Freeze "     \
      "Lock is cleared. To remove the lock, power-cycle the SSD while the operating system is running. This can be "   \
      "done by unplugging and plugging in the SSD.")                                                                   \
    X(8, secureErasePrepareFailed,                                                                                     \
      "Secure Erase Prepare command failed. Reboot your system and try again. If error persists, consider using a "    \
      "DOS-based tool for Secure Erase.")                                                                              \
    X(9, secureEraseUnitFailed,                                                                                        \
      "Secure Erase Unit command failed. Reboot and try again. If error persists, consider using a DOS-based tool "    \
      "for Secure Erase.")                                                                                             \
    X(10, setPasswordFailed,                                                                                           \
      "Security Set Password command failed. Reboot your system and try again. If error persists, consider using a "   \
      "DOS-based tool for Secure Erase.")                                                                              \
    X(11, raidVolume, "This feature cannot run on a RAID volume. Select a specific RAID member to run this feature.")  \
    X(12, raidMember, "This feature cannot run on a RAID member.")                                                     \
    X(13, storageSpaceMember,                                                                                          \
      "The selected Tavlo SSD is part of a Storage Space. The SSD must be removed from the Storage Space to use this " \
      "feature.")                                                                                                      \
    X(14, ataSecurityNotSupported,                                                                                     \
      "Secure Erase cannot be run on the selected drive because ATA security is not supported.")                       \
    X(15, ataSecurityEnabled,                                                                                          \
      "The firmware cannot be updated on the selected drive because ATA security is enabled. Consider turning off "    \
      "ATA security before updating the firmware with the tool.")                                                      \
    X(16, standbyImmediateFailed,                                                                                      \
      "Standby Immediate command failed. Reboot your system and try again. If error persists, consider using a "       \
      "DOS-based tool for Secure Erase.")                                                                              \
    X(17, invalidFeatureId, "Invalid feature ID given.")                                                               \
    X(18, invalidPowerMode, "Invalid power mode given. Valid modes are 0 1 and 2.")                                    \
    X(19, invalidTemperatureThreshold, "Invalid temperature threshold given.")                                         \
    X(20, sanitizeNotSupported, "Sanitize command not supported on the selected device.")                              \
    X(21, cryptoScrambleNotSupported, "Sanitize crypto scramble not supported on the selected device.")                \
    X(22, blockEraseNotSupported, "Sanitize block erase not supported on the selected device.")                        \
    X(23, sanitizeFrozen,                                                                                              \
      "The selected device is in the Sanitize Frozen state. Sanitize cannot run until the Sanitize Freeze is "         \
      "cleared. To remove the freeze, power-cycle the SSD while the operating system is running. This can be done by " \
      "unplugging and plugging in the SSD.")                                                                           \
    X(24, unsupportedSanitizeValue, "Unsupported value for sanitize.")                                                 \
    X(25, sanitizeCommandFailed, "Sanitize command failed.")                                                           \
    X(26, sanitizeFailed, "Sanitize failed for an unknown reason.")                                                    \
    X(27, invalidSecureEraseSetting, "Invalid setting for secure erase.")                                              \
    X(28, invalidLbaFormat, "Invalid LBA format.")                                                                     \
    X(29, invalidProtectionValue, "Invalid protection information value.")                                             \
    X(30, invalidProtectionLocation, "Invalid protection information location.")                                       \
    X(31, invalidMetadataSettings, "Invalid metadata settings.")                                                       \
    X(32, invalidFormatType,                                                                                           \
      "Invalid format type. Supported types are ATA sanitize, ATA secure erase, delete, and NVMe format.")             \
    X(33, failedToRetrieveData, "Failed to retrieve data from selected device.")                                       \
    X(34, featureNotSupported, "The desired feature is not supported.")                                                \
    X(35, invalidSmBusAddress, "Invalid SM Bus address.")                                                              \
    X(36, invalidProperty, "Invalid property specified.")                                                              \
    X(37, tooManyProperties, "Too many properties specified for this feature.")                                        \
    X(38, noProperties, "No properties specified for this feature.")                                                   \
    X(39, noPropertyValue, "No value associated with specified property.")                                             \
    X(40, sanitizeNotSupportedByOs,                                                                                    \
      "Sanitize cannot be run on the selected drive because it is not a supported feature under Windows Server 2012 "  \
      "R2, Windows 8, or newer.")                                                                                      \
    X(41, secureEraseNotSupportedByOs,                                                                                 \
      "Secure Erase cannot be run on the selected drive because it is not a supported feature under Windows Server "   \
      "2012, Windows 8, or newer.")                                                                                    \
    X(42, invalidMaxAddress,                                                                                           \
      "Invalid max address value. Please select a positive value less than or equal to the native max LBA.")           \
    X(43, invalidMaxAddressParameter,                                                                                  \
      "Invalid parameter for max address feature. Supported parameters are capacity, native, percent, and value.")     \
    X(44, selfTestNotSupported, "The selected device does not support SMART Self-Test.")                               \
    X(45, selfTestFailed, "Drive self-test failed.")                                                                   \
    X(46, invalidSelfTestParameters, "Invalid parameter(s) for drive self test feature.")                              \
    X(47, dipmNotSupported, "Drive does not support DIPM.")                                                            \
    X(48, writeCacheNotSupported, "Drive does not support Write Cache.")                                               \
    X(49, noSctActionCode, "No action code specified for SCT command.")                                                \
    X(50, noSctFunctionCode, "No function code specified for SCT command.")                                            \
    X(51, invalidPhySpeed, "Invalid PHY speed given. Supported values are: 1.5 3.0 and 6.0.")                          \
    X(52, noFirmwareFile, "No firmware file provided or module found.")                                                \
    X(53, firmwareUpdateFailed, "Firmware update failed.")                                                             \
    X(54, fileReadFailed, "Failed reading a file necessary for the feature. Reboot and try again.")                    \
    X(55, invalidSctDataTable, "Invalid SCT Data Table command.")                                                      \
    X(56, invalidSctFeatureControl, "Invalid SCT Feature Control command.")                                            \
    X(57, invalidWriteCacheState, "Invalid write cache state option given. Valid options are: 1 2 and 3.")             \
    X(58, invalidPliTestInterval,                                                                                      \
      "Invalid value given for PLI test time interval. Valid values are: 0-6 (inclusive).")                            \
    X(59, invalidSectorSize, "Invalid sector size.")                                                                   \
    X(60, smartNotEnabled, "SMART is not enabled.")                                                                    \
    X(61, invalidNlogData, "Invalid Nlog data.")                                                                       \
    X(62, invalidErrorRecoveryTimer, "Invalid Error Recovery Timer value.")                                            \
    X(63, invalidSsdGeneration,                                                                                        \
      "Failed to start Endurance Analyzer. Invalid SSD Generation. Tavlo Timsun SSD must have firmware version 02M0 "  \
      "or newer.")                                                                                                     \
    X(64, firmwareIsCurrent, "The selected Tavlo SSD contains current firmware as of this tool release.")              \
    X(65, firmwareUpdateAvailable, "Firmware update available for the selected Tavlo SSD as of this tool release.")    \
    X(66, unsupportedFirmware,                                                                                         \
      "Your Tavlo SSD has unsupported firmware. Please contact Tavlo Customer Support for further assistance at the "  \
      "following website: " SXV_SUPPORT_WEB_ADDRESS ".")                                                               \
    X(67, preProductionFirmware,                                                                                       \
      "Your Tavlo SSD has pre-production firmware. Please contact Tavlo Customer Support for further assistance at "   \
      "the following website: " SXV_SUPPORT_WEB_ADDRESS ".")                                                           \
    X(68, contactCustomerSupport,                                                                                      \
      "Please contact Tavlo Customer Support for further assistance at the following "                                 \
      "website: " SXV_SUPPORT_WEB_ADDRESS ".")                                                                         \
    X(69, updateNotPossibleInOs,                                                                                       \
      "The firmware update process cannot be completed in Windows or Linux for this firmware. Please use the Tavlo "   \
      "SSD Brannel Tool.")                                                                                             \
    X(70, contactRepresentative, "Please contact your Tavlo representative about firmware update for this drive.")     \
    X(71, noFirmwareModule, "No firmware module found.")                                                               \
    X(72, invalidTargetAudience, "Invalid target audience.")                                                           \
    X(73, invalidFirmwareModuleType, "Invalid firmware module type.")                                                  \
    X(74, noWearInduced,                                                                                               \
      "Workload did not induce any wear on the drive. Expected life calculation is invalid. Ensure that workloads "    \
      "run for an hour or more for valid calculations.")                                                               \
    X(75, workloadIndicatorsReset,                                                                                     \
      "Media Workload Indicators have reset values. Run 60+ minute workload prior to running the endurance analyzer.") \
    X(76, noNamespaceId, "No namespace ID given.")                                                                     \
    X(77, noControllerId, "No controller ID given.")                                                                   \
    X(78, noNamespaceSize, "No namespace size given.")                                                                 \
    X(79, invalidNamespaceAction,                                                                                      \
      "Invalid namespace management action. Supported actions are create, delete, attach, and detach.")                \
    X(80, invalidNamespaceId, "Invalid namespace ID given.")                                                           \
    X(81, lbaFormatNotSupported, "The LBA Format specified is not supported.")                                         \
    X(82, insufficientFreeSpace, "More free space is required to create the namespace.")                               \
    X(83, namespaceLimitExceeded, "The number of namespaces supported has been exceeded.")                             \
    X(84, thinProvisioningNotSupported, "Thin provisioning is not supported by the controller.")                       \
    X(85, controllerAlreadyAttached, "The specified controller is already attached to the given namespace.")           \
    X(86, privateNamespaceAttached,                                                                                    \
      "Could not attach the given controller. The specified namespace is private and is already attached to one "      \
      "controller.")                                                                                                   \
    X(87, controllerNotAttached, "The specified controller is not attached to the given namespace.")                   \
    X(88, invalidControllerList, "The controller list provided is invalid.")                                           \
    X(89, invalidPhyConfigValue, "Invalid PHY Config value given. Supported values are: 0 1 2 and 3.")                 \
    X(90, invalidPhyConfigSettings, "Invalid PHY Config settings given.")                                              \
    X(91, enduranceManagerNotSupported, "Enabling endurance manager is not supported.")                                \
    X(92, invalidAssertLogData, "Invalid assert log data.")                                                            \
    X(93, invalidEventLogData, "Invalid event log data.")                                                              \
    X(94, driveHasPartition, "Selected Drive contains a partition. Remove all partitions to proceed.")                 \
    X(95, timedWorkloadResetFailed, "Failed to reset the timed workload attributes.")                                  \
    X(96, trimNotSupported, "Drive does not support Trim.")                                                            \
    X(97, partitionNoDriveLetter, "Selected Partition has no drive letter.")                                           \
    X(98, partitionNotNtfs, "Selected Partition is not NTFS.")                                                         \
    X(99, dynamicPartition, "Selected Partition is a dynamic partition.")                                              \
    X(100, partitionFreeSpaceLow, "Selected Partition does not have enough free space for this feature.")              \
    X(101, partitionOffsetReadFailed, "Unable to read the partition offset.")                                          \
    X(102, vssDisabled, "VSS service is disabled. Unable to run this feature.")                                        \
    X(103, partitionHandleFailed, "Unable to create HANDLE for the partition.")                                        \
    X(104, fileCreateFailed, "Unable to create file.")                                                                 \
    X(105, fileResizeFailed, "Failed to change the size of the file.")                                                 \
    X(106, filePinFailed, "Failed to pin the file.")                                                                   \
    X(107, osNotSupported, "This feature is not supported on this operating system.")                                  \
    X(108, partitionNotFound, "This selected partition was not found on the selected device.")                         \
    X(109, canceled, "Canceled.")                                                                                      \
    X(110, optimizerRaid0Only,                                                                                         \
      "The Tavlo SSD Optimizer can only run on a RAID0 array using an Tavlo MXQ driver version 11.0 or later.")        \
    X(111, optimizerRaidDriverTooOld,                                                                                  \
      "The Tavlo SSD Optimizer cannot run on a RAID array using an Tavlo MXQ driver version earlier than 11.0. "       \
      "Consider upgrading to Tavlo MXQ 11.0 or newer to utilize the SSD Optimizer with a RAID0 array.")                \
    X(112, optimizerRaidDegraded,                                                                                      \
      "The Tavlo SSD Optimizer cannot run on the selected RAID array because it is degraded, rebuilding, or in a "     \
      "failed state.")                                                                                                 \
    X(113, optimizerRaidOsUnsupported,                                                                                 \
      "The Tavlo SSD Optimizer cannot run on a RAID array under Windows Server 2012, Windows 8, or newer.")            \
    X(114, vssQueryFailed, "Failed to query the VSS service.")                                                         \
    X(115, tempFileLbaReadFailed, "Failed to read LBAs associated with the temporary file.")                           \
    X(116, setPrivilegesFailed, "Failed to set required privileges.")                                                  \
    X(117, restorePrivilegesFailed, "Failed to restore privileges.")                                                   \
    X(118, serviceConnectFailed, "Failed to connect to the service.")                                                  \
    X(119, lbaOutOfRange, "Given LBA is not in user LBA range.")                                                       \
    X(120, countExceedsLbaRange, "Given count will exceed LBA range.")                                                 \
    X(121, invalidWriteSamePattern, "Invalid write same pattern given.")                                               \
    X(122, noFormattedPartition,                                                                                       \
      "The selected Tavlo SSD does not have a formatted partition. This feature requires a formatted partition to "    \
      "run.")                                                                                                          \
    X(123, readError, "An error was detected reading data from the selected Tavlo SSD.")                               \
    X(124, fileOpenFailed, "Failed opening a file necessary for the feature. Reboot and try again.")                   \
    X(125, featureOptimized, "Feature is optimized.")                                                                  \
    X(126, featureNotOptimized, "Feature is not optimized.")                                                           \
    X(127, featureNotImplemented, "Feature is not implemented.")                                                       \
    X(128, disableDefragFailed, "Failed to disable defrag.")                                                           \
    X(129, defragStateNotSettable,                                                                                     \
      "The tool cannot set the state of defrag, but the operating system may do so automatically for SSDs.")           \
    X(130, defragConfigError, "Config Defrag encountered an error. See tool log for more details.")                    \
    X(131, defragConfigNotFound, "Config Defrag not found.")                                                           \
    X(132, raidDetected, "Tavlo RAID Detected.")                                                                       \
    X(133, serviceStopped, "Windows service is stopped.")                                                              \
    X(134, serviceNotStopped, "Windows service is not stopped.")                                                       \
    X(135, serviceError, "Error with Windows service.")                                                                \
    X(136, serviceDisabled, "Windows service is disabled.")                                                            \
    X(137, serviceNotDisabled, "Windows service is not disabled.")                                                     \
    X(138, tunerRollbackFailed, "System tuner rollback failed.")                                                       \
    X(139, systemNotTuned, "System configuration was not tuned.")                                                      \
    X(140, systemAlreadyTuned, "System configuration is already tuned.")                                               \
    X(141, registryReadError, "Error reading the registry.")                                                           \
    X(142, registrySettingEnabled, "Registry setting is enabled.")                                                     \
    X(143, registrySettingDisabled, "Registry setting is disabled.")                                                   \
    X(144, superfetchRegistryCheckError, "Error checking superfetch registry.")                                        \
    X(145, superfetchServiceCheckError, "Error checking superfetch service.")                                          \
    X(146, readyBoostCheckError, "Error checking Readyboost service.")                                                 \
    X(147, dataIntegrityMismatch, "Data mismatch during data inegrity scan.")                                          \
    X(148, optimizerRaidCheckSeekError, "Error setting file pointer in Optimizer RAID check.")                         \
    X(149, optimizerRaidCheckWriteError, "Error with WriteFile in Optimizer RAID check.")                              \
    X(150, optimizerRaidCheckReadError, "Vendor Read error in Optimizer RAID check.")                                  \
    X(151, optimizerRaidDetected, "Optimizer RAID detected.")                                                          \
    X(152, optimizerRaidPrompt, "Optimizer RAID prompt.")                                                              \
    X(153, optimizerDecompressFailed, "Optimizer failed to decompress files.")                                         \
    X(154, optimizerBufferFailed, "Optimizer failed to create buffers.")                                               \
    X(155, running, "Running")                                                                                         \
    X(156, dipmNotSupportedByDriver, "Current storage driver does not support DIPM settings.")                         \
    X(157, notALaptop, "System is not a laptop.")                                                                      \
    X(158, updateNeedsOtherTool,                                                                                       \
      "The firmware update process cannot be completed. Please use the Tavlo SSD Orvand Tool.")                        \
    X(159, featurePending, "The feature is pending.")                                                                  \
    X(160, opalNotActivated,                                                                                           \
      "The selected drive cannot run this feature. Opal is not activated or is in an unknown state.")                  \
    X(161, eDriveEnableNotSupported,                                                                                   \
      "Enabling eDrive with this tool is not supported on the selected Tavlo SSD. Please ensure the tool and the "     \
      "drive's firmware are up to date.")                                                                              \
    X(162, eDriveAlreadySupported, "eDrive is already supported.")                                                     \
    X(163, configurationSecurityEnabled,                                                                               \
      "The configuration cannot be updated on the selected drive because security is enabled. Consider turning off "   \
      "security before changing the configuration with the tool.")                                                     \
    X(164, configurationUpdateFailed, "Configuration update failed.")                                                  \
    X(165, unsupportedDriver,                                                                                          \
      "This feature cannot be ran with the current driver. Try installing the Tavlo NVMe driver and run the feature "  \
      "again.")                                                                                                        \
    X(166, opalActivated, "Device is Opal Activated.")                                                                 \
    X(167, streamAllocationFailed, "Failed to allocate stream resources.")                                             \
    X(168, failedToWriteFile, "Failed to write to file.")                                                              \
    X(169, invalidPpid, "Invalid PPID. Max size is 24 characters")                                                     \
    X(170, failedToSetPpid, "Failed to set PPID.")                                                                     \
    X(171, failedToFormatDrive, "Failed to format drive.")                                                             \
    X(172, driveNotAsserted, "Drive is not asserted.")                                                                 \
    X(173, statusNotFound, "Failed to find a status.")                                                                 \
    X(174, invalidCommitAction, "Invalid firmware commit action value.")                                               \
    X(175, invalidFirmwareSlot, "Invalid firmware slot value.")                                                        \
    X(176, resetAfterActivateFailed,                                                                                   \
      "Reset failed after successful firmware activate. Attempt a power cycle to apply firmware.")                     \
    X(177, nlogAnalysisFailed, "Failed to analyze nlogs.")                                                             \
    X(178, endOfNlogBuffer, "Reached the end of the nLog buffer.")                                                     \
    X(179, invalidNlogEvent, "Not a valid nLog event.")                                                                \
    X(180, dieOffline, "Die offline. Data loss possible.")                                                             \
    X(181, criticalErrorDisableLogical, "Critical error caught by drive. Drive is in a disable logical state.")        \
    X(182, criticalHardwareError, "Potentially critical hardware error.")                                              \
    X(183, criticalNandError, "Potentially critical NAND error.")                                                      \
    X(184, criticalFirmwareError, "Potentially critical firmware error.")                                              \
    X(185, dataLossLbaMismatch, "Data loss due to caught LBA mismatch.")                                               \
    X(186, dataLossNandError, "Data loss due to NAND error(s).")                                                       \
    X(187, xorDisabling, "XOR disabling. Data loss will occur on the next NAND fatal event.")                          \
    X(188, wmiInitFailed, "Failed to initialize WMI.")                                                                 \
    X(189, wmiQueryFailed, "Failed to query desired WMI object.")                                                      \
    X(190, wmiNextObjectFailed, "Failed to retrieve next WMI class object.")                                           \
    X(191, failureInLogData, "Failure detected in log data.")                                                          \
    X(192, restrictedOnOsDrive, "Restricted feature on OS drive.")                                                     \
    X(193, noPartitionsForDriveLetter, "No partitions found for specified drive letter.")                              \
    X(194, failedToCreateDirectory, "Failed to create directory.")                                                     \
    X(195, invalidNlogHeader, "Invalid Nlog Header.")                                                                  \
    X(196, directoryDoesNotExist, "Directory does not exist.")                                                         \
    X(197, disableLogicalStateRequired, "Drive needs to be in disable logical state to run feature.")                  \
    X(198, backgroundProcessRunning, "Background process is running.")                                                 \
    X(199, backgroundProcessNotRunning, "Background process is not running.")                                          \
    X(200, failedToRetrieveTelemetry, "Failed to retrieve telemetry data.")                                            \
    X(201, alreadyLoggingToFile, "Already logging tool debug to file.")                                                \
    X(202, eraseSecurityEnabled,                                                                                       \
      "Secure Erase cannot be run on the selected drive because ATA security is enabled. Consider turning off ATA "    \
      "security before erasing the drive with the tool.")                                                              \
    X(203, securityCleanupFailed,                                                                                      \
      "Secure Erase could not remove the security password it set. The drive may be left with a password set and "     \
      "locked.")

namespace sxv {
namespace features {
namespace statuses {

// Every factory result and every lookup result carries this category. A code such as 109 means
// "Canceled." only together with it.
constexpr int32_t CATEGORY = core::Status::CATEGORY_FEATURE;

#define SXV_DECLARE_FEATURE_STATUS(code, name, message) core::Status name();
// Each row becomes a declaration with no parameters; the row for code 5, for example, declares
// core::Status noDeviceSelected(). The helper macro is undefined right away, so the source file
// can reuse the name.
SXV_FEATURE_STATUSES(SXV_DECLARE_FEATURE_STATUS)
#undef SXV_DECLARE_FEATURE_STATUS

struct CatalogueEntry {
    // The same number the factory puts in its Status, and the key lookup searches by.
    int32_t code;
    // The factory's identifier as text, for example "canceled" for code 109, so a report or test
    // can name a status.
    const char* name;
    // Points to a string literal, so it stays valid for the whole run. Messages that use
    // SXV_SUPPORT_WEB_ADDRESS have it joined in at compile time through literal concatenation.
    const char* message;
};

// Every row, in code order; `count` receives the number of rows.
const CatalogueEntry* catalogue(std::size_t& count);

// The status of `code`; false when no row has it.
bool lookup(int32_t code, core::Status& out);

} // namespace statuses
} // namespace features
} // namespace sxv
