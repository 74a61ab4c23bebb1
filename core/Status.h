#pragma once

#include <cstdint>
#include <string>

namespace sxv {
namespace core {

// The result record of every kit operation: a code within a category and a
// human-readable message. Two statuses are equal when code and category match;
// the message is only for people.
class Status {
public:
    // Categories used across the kit.
    static constexpr int32_t CATEGORY_CORE = 0;
    static constexpr int32_t CATEGORY_SYSTEM = 1;
    static constexpr int32_t CATEGORY_RAID_LIBRARY = 6;
    static constexpr int32_t CATEGORY_SCSI_DRIVER = 9;
    static constexpr int32_t CATEGORY_FEATURE = 10;
    static constexpr int32_t CATEGORY_JOB_INTERFACE = 11;

    Status();
    Status(int category, int code, const std::string& message);

    void set(int category, int code, const std::string& message);
    void set(int category, int code);

    int getCode() const { return code; }
    void setCode(int value) { code = value; }
    int getCategory() const { return category; }
    void setCategory(int value) { category = value; }
    std::string getMessage() const { return message; }
    void setMessage(const std::string& value) { message = value; }

    bool hasCategory(int value) const { return category == value; }

    // The one success test of the kit: category 0 and code 0, whatever the message
    // (the same rule as comparing with statuses::completedSuccessfully()). A status of
    // any other category is never a success, whatever its code. Some findings are
    // reported as category 0, code 0 with a message of their own (a drive's device
    // status of code 0, for one): they pass this test too, and a caller that must tell
    // such a finding from a plain success reads getMessage().
    bool succeeded() const { return category == CATEGORY_CORE && code == 0; }

    bool operator==(const Status& other) const;
    bool operator!=(const Status& other) const { return !(*this == other); }

    // "Category: <n>\nCode: <n>\nMessage: <text>"
    std::string toString() const;

private:
    int32_t code;
    std::string message;
    int32_t category;
};

// The system's refusal to let the tool reach a drive node: opening the node, or a
// pass-through request through it, failed with EACCES or EPERM (rights the process lacks,
// a container, a security module). Category 1 with that error number, and a message that
// names the node, so that a drive the tool may not reach is never taken for one that does
// not answer or speaks no command set the tool knows.
Status accessRefused(const std::string& node, int error);

// True for a category-1 status of EACCES or EPERM: the system refused, the drive did not fail.
bool isAccessRefused(const Status& status);

// The fixed catalogue of category-0 statuses of the kit core, written once as
// the rows below: the factories, the table that catalogue() hands out and the
// lookup all come from them. Every factory returns a fresh value. Codes 51 and
// 52 are not assigned. The messages are shown to operators and compared by
// tools that read our replies, so each one stays exactly as worded here.
//
// X(code, factory, message), in code order.
#define SXV_CORE_STATUSES(X)                                                                                           \
    X(0, completedSuccessfully, "Completed successfully.")                                                             \
    X(1, notRun, "Not run.")                                                                                           \
    X(2, deviceHasPartitions, "Device has one or more partitions.")                                                    \
    X(3, deviceHasNoPartitions, "Device has no partitions.")                                                           \
    X(4, invalidDeviceIndex, "Provided device index is invalid. Device could not be found.")                           \
    X(5, invalidDeviceSerial, "Provided device serial is invalid. Device could not be found.")                         \
    X(6, invalidDevicePartition, "Provided device partition is invalid. Device could not be found.")                   \
    X(7, invalidDeviceId, "Provided device ID is invalid. Device could not be found.")                                 \
    X(8, invalidDevicePath, "Provided device path is invalid. Device could not be found.")                             \
    X(9, partitionCheckFailed, "Unable to check if partition exists on the selected device.")                          \
    X(10, ataCommandProblem, "ATA command reported a problem.")                                                        \
    X(11, scsiCommandProblem, "SCSI command reported a problem.")                                                      \
    X(12, asyncCommandPending, "The asynchronous command is waiting for completion.")                                  \
    X(13, commandHistoryEmpty, "Device's command history is empty.")                                                   \
    X(14, outOfBounds, "Request is out of bounds.")                                                                    \
    X(15, noAtaReturnDescriptor, "No ATA return descriptor found when attempting to get returned task file.")          \
    X(16, ataReturnDescriptorShort,                                                                                    \
      "Not enough sense data for ATA return descriptor when attempting to get returned task file.")                    \
    X(17, noSenseData, "No sense data available when attempting to get returned task file.")                           \
    X(18, noScsiProtocolResult, "No protocol result available from the SCSI transfer.")                                \
    X(19, onlySmartCommands, "Unsupported command. Only SMART commands are supported by this CommandPath.")            \
    X(20, onlyScsiCommands, "Unsupported command. Only SCSI commands are supported by this CommandPath.")              \
    X(21, onlyAtaCommands, "Unsupported command. Only ATA commands are supported by this CommandPath.")                \
    X(22, onlyBlockCommands, "Unsupported command. Only Block commands are supported by this CommandPath.")            \
    X(23, invalidSasAddress, "Invalid SAS address found when attempting to send CSMI command.")                        \
    X(24, onlyNvmeCommands, "Unsupported command. Only NVMe commands are supported by this CommandPath.")              \
    X(25, nvmeCommandProblem, "NVMe command reported a problem.")                                                      \
    X(26, blockCommandQueued, "Block command has been queued successfully.")                                           \
    X(27, ataScsiConversionFailed, "Unable to convert ATA command into an ATA-SCSI command.")                          \
    X(28, dllFunctionLoadFailed, "Failed to load function from the dll.")                                              \
    X(29, cdbTooLarge, "The CDB is too large for this CommandPath.")                                                   \
    X(30, onlyMmioCommands, "Unsupported command. Only MMIO commands are supported by this CommandPath.")              \
    X(31, onlyTcpCommands, "Unsupported command. Only TCP commands are supported by this CommandPath.")                \
    X(32, onlyTgiCommands, "Unsupported command. Only TGI commands are supported by this CommandPath.")                \
    X(33, onlyFmiCommands, "Unsupported command. Only FMI commands are supported by this CommandPath.")                \
    X(34, nvmeCompletionEntryShort, "Not enough data available when retrieving the NVMe completion entry.")            \
    X(35, commandSetNotSupported, "Device does not support this command set.")                                         \
    X(36, invalidArguments, "Invalid arguments.")                                                                      \
    X(37, bufferTooSmall, "Provided buffer is not large enough.")                                                      \
    X(38, commandNotSupportedByPath, "The given command is not supported by this CommandPath.")                        \
    X(39, systemRescanFailed, "System rescan failed.")                                                                 \
    X(40, invalidAttributeValueType, "Invalid value type provided for the attribute.")                                 \
    X(41, ideModeFirmwareUpdate,                                                                                       \
      "Your system is in IDE Mode making it incompatible with Windows-based firmware updates. Please use the Tavlo "   \
      "SSD Brannel Tool in DOS to complete the firmware update.")                                                      \
    X(42, aerCommandQueued, "AER command has been queued successfully.")                                               \
    X(43, onlyGenericIoctlCommands,                                                                                    \
      "Unsupported Command. Only Generic IOCTL commands are supported by this command path.")                          \
    X(44, unsupportedIdentifyCns,                                                                                      \
      "Unsupported CNS value for NVMe Identify. The MSFT NVMe driver only supports Identify Namespace and Identify "   \
      "Controller.")                                                                                                   \
    X(45, unsupportedQueryPropertyCommand,                                                                             \
      "Unsupported command sent towards IOCTL_STORAGE_QUERY_PROPERTY. The only supported commands via this flow are "  \
      "Identify, Get Log Page, and Get Features.")                                                                     \
    X(46, notSupportedByInboxNvmeDriver,                                                                               \
      "The sent command is not supported by the MSFT NVMe driver. Consider using a different NVMe driver to pass "     \
      "down the command.")                                                                                             \
    X(47, notSupportedBySpecReturnPath, "The sent command is not supported by Spec Return command path.")              \
    X(48, noDriverProtocolResult, "No protocol result data was returned from the driver.")                             \
    X(49, ioDataShort, "The IO command passed, but did not return the expected amount of data.")                       \
    X(50, adminCommandNotSent, "The given admin command could not be sent down the given command path.")               \
    X(53, noConnectionToClose, "There was no connection to close.")                                                    \
    X(54, fmiCommandProblem, "FMI command reported a problem.")                                                        \
    X(55, onlyOpenChannelCommands,                                                                                     \
      "Unsupported command. Only Open-Channel SSD commands are supported by this CommandPath.")

namespace statuses {

#define SXV_DECLARE_CORE_STATUS(code, name, message) Status name();
SXV_CORE_STATUSES(SXV_DECLARE_CORE_STATUS)
#undef SXV_DECLARE_CORE_STATUS

// The catalogue as data: one row per assigned code, in code order.
struct CatalogueEntry {
    int32_t code;
    const char* name;
    const char* message;
};

// All rows of the catalogue; `count` receives the number of rows.
const CatalogueEntry* catalogue(std::size_t& count);

// The catalogue status of `code`; false when the code is not assigned.
bool lookup(int32_t code, Status& out);

} // namespace statuses
} // namespace core
} // namespace sxv
