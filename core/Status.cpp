#include "core/Status.h"

#include <sstream>

namespace sxv {
namespace core {

Status::Status()
    : code(0), message("Completed successfully."), category(CATEGORY_CORE)
{
}

Status::Status(int category, int code, const std::string& message)
    : code(code), message(message), category(category)
{
}

void Status::set(int newCategory, int newCode, const std::string& newMessage)
{
    category = newCategory;
    code = newCode;
    message = newMessage;
}

void Status::set(int newCategory, int newCode)
{
    category = newCategory;
    code = newCode;
}

bool Status::operator==(const Status& other) const
{
    return code == other.code && category == other.category;
}

std::string Status::toString() const
{
    std::ostringstream text;
    text << "Category: " << category << "\n"
         << "Code: " << code << "\n"
         << "Message: " << message;
    return text.str();
}

namespace statuses {
namespace {

// The messages are shown to operators and compared by tools that read our
// replies, so each one stays exactly as worded here.
const CatalogueEntry CATALOGUE[] = {
    {0, "completedSuccessfully", "Completed successfully."},
    {1, "notRun", "Not run."},
    {2, "deviceHasPartitions", "Device has one or more partitions."},
    {3, "deviceHasNoPartitions", "Device has no partitions."},
    {4, "invalidDeviceIndex", "Provided device index is invalid. Device could not be found."},
    {5, "invalidDeviceSerial", "Provided device serial is invalid. Device could not be found."},
    {6, "invalidDevicePartition", "Provided device partition is invalid. Device could not be found."},
    {7, "invalidDeviceId", "Provided device ID is invalid. Device could not be found."},
    {8, "invalidDevicePath", "Provided device path is invalid. Device could not be found."},
    {9, "partitionCheckFailed", "Unable to check if partition exists on the selected device."},
    {10, "ataCommandProblem", "ATA command reported a problem."},
    {11, "scsiCommandProblem", "SCSI command reported a problem."},
    {12, "asyncCommandPending", "The asynchronous command is waiting for completion."},
    {13, "commandHistoryEmpty", "Device's command history is empty."},
    {14, "outOfBounds", "Request is out of bounds."},
    {15, "noAtaReturnDescriptor", "No ATA return descriptor found when attempting to get returned task file."},
    {16, "ataReturnDescriptorShort", "Not enough sense data for ATA return descriptor when attempting to get returned task file."},
    {17, "noSenseData", "No sense data available when attempting to get returned task file."},
    {18, "noScsiProtocolResult", "No protocol result available from the SCSI transfer."},
    {19, "onlySmartCommands", "Unsupported command. Only SMART commands are supported by this CommandPath."},
    {20, "onlyScsiCommands", "Unsupported command. Only SCSI commands are supported by this CommandPath."},
    {21, "onlyAtaCommands", "Unsupported command. Only ATA commands are supported by this CommandPath."},
    {22, "onlyBlockCommands", "Unsupported command. Only Block commands are supported by this CommandPath."},
    {23, "invalidSasAddress", "Invalid SAS address found when attempting to send CSMI command."},
    {24, "onlyNvmeCommands", "Unsupported command. Only NVMe commands are supported by this CommandPath."},
    {25, "nvmeCommandProblem", "NVMe command reported a problem."},
    {26, "blockCommandQueued", "Block command has been queued successfully."},
    {27, "ataScsiConversionFailed", "Unable to convert ATA command into an ATA-SCSI command."},
    {28, "dllFunctionLoadFailed", "Failed to load function from the dll."},
    {29, "cdbTooLarge", "The CDB is too large for this CommandPath."},
    {30, "onlyMmioCommands", "Unsupported command. Only MMIO commands are supported by this CommandPath."},
    {31, "onlyTcpCommands", "Unsupported command. Only TCP commands are supported by this CommandPath."},
    {32, "onlyTgiCommands", "Unsupported command. Only TGI commands are supported by this CommandPath."},
    {33, "onlyFmiCommands", "Unsupported command. Only FMI commands are supported by this CommandPath."},
    {34, "nvmeCompletionEntryShort", "Not enough data available when retrieving the NVMe completion entry."},
    {35, "commandSetNotSupported", "Device does not support this command set."},
    {36, "invalidArguments", "Invalid arguments."},
    {37, "bufferTooSmall", "Provided buffer is not large enough."},
    {38, "commandNotSupportedByPath", "The given command is not supported by this CommandPath."},
    {39, "systemRescanFailed", "System rescan failed."},
    {40, "invalidAttributeValueType", "Invalid value type provided for the attribute."},
    {41, "ideModeFirmwareUpdate", "Your system is in IDE Mode making it incompatible with Windows-based firmware updates. Please use the Tavlo SSD Brannel Tool in DOS to complete the firmware update."},
    {42, "aerCommandQueued", "AER command has been queued successfully."},
    {43, "onlyGenericIoctlCommands", "Unsupported Command. Only Generic IOCTL commands are supported by this command path."},
    {44, "unsupportedIdentifyCns", "Unsupported CNS value for NVMe Identify. The MSFT NVMe driver only supports Identify Namespace and Identify Controller."},
    {45, "unsupportedQueryPropertyCommand", "Unsupported command sent towards IOCTL_STORAGE_QUERY_PROPERTY. The only supported commands via this flow are Identify, Get Log Page, and Get Features."},
    {46, "notSupportedByInboxNvmeDriver", "The sent command is not supported by the MSFT NVMe driver. Consider using a different NVMe driver to pass down the command."},
    {47, "notSupportedBySpecReturnPath", "The sent command is not supported by Spec Return command path."},
    {48, "noDriverProtocolResult", "No protocol result data was returned from the driver."},
    {49, "ioDataShort", "The IO command passed, but did not return the expected amount of data."},
    {50, "adminCommandNotSent", "The given admin command could not be sent down the given command path."},
    {53, "noConnectionToClose", "There was no connection to close."},
    {54, "fmiCommandProblem", "FMI command reported a problem."},
    {55, "onlyOpenChannelCommands", "Unsupported command. Only Open-Channel SSD commands are supported by this CommandPath."},
};

const std::size_t CATALOGUE_SIZE = sizeof(CATALOGUE) / sizeof(CATALOGUE[0]);

Status fromCatalogue(int32_t code)
{
    Status result;
    lookup(code, result);
    return result;
}

} // namespace

const CatalogueEntry* catalogue(std::size_t& count)
{
    count = CATALOGUE_SIZE;
    return CATALOGUE;
}

bool lookup(int32_t code, Status& out)
{
    for (std::size_t i = 0; i < CATALOGUE_SIZE; ++i)
    {
        if (CATALOGUE[i].code == code)
        {
            out.set(Status::CATEGORY_CORE, code, CATALOGUE[i].message);
            return true;
        }
    }
    return false;
}

Status completedSuccessfully() { return fromCatalogue(0); }
Status notRun() { return fromCatalogue(1); }
Status deviceHasPartitions() { return fromCatalogue(2); }
Status deviceHasNoPartitions() { return fromCatalogue(3); }
Status invalidDeviceIndex() { return fromCatalogue(4); }
Status invalidDeviceSerial() { return fromCatalogue(5); }
Status invalidDevicePartition() { return fromCatalogue(6); }
Status invalidDeviceId() { return fromCatalogue(7); }
Status invalidDevicePath() { return fromCatalogue(8); }
Status partitionCheckFailed() { return fromCatalogue(9); }
Status ataCommandProblem() { return fromCatalogue(10); }
Status scsiCommandProblem() { return fromCatalogue(11); }
Status asyncCommandPending() { return fromCatalogue(12); }
Status commandHistoryEmpty() { return fromCatalogue(13); }
Status outOfBounds() { return fromCatalogue(14); }
Status noAtaReturnDescriptor() { return fromCatalogue(15); }
Status ataReturnDescriptorShort() { return fromCatalogue(16); }
Status noSenseData() { return fromCatalogue(17); }
Status noScsiProtocolResult() { return fromCatalogue(18); }
Status onlySmartCommands() { return fromCatalogue(19); }
Status onlyScsiCommands() { return fromCatalogue(20); }
Status onlyAtaCommands() { return fromCatalogue(21); }
Status onlyBlockCommands() { return fromCatalogue(22); }
Status invalidSasAddress() { return fromCatalogue(23); }
Status onlyNvmeCommands() { return fromCatalogue(24); }
Status nvmeCommandProblem() { return fromCatalogue(25); }
Status blockCommandQueued() { return fromCatalogue(26); }
Status ataScsiConversionFailed() { return fromCatalogue(27); }
Status dllFunctionLoadFailed() { return fromCatalogue(28); }
Status cdbTooLarge() { return fromCatalogue(29); }
Status onlyMmioCommands() { return fromCatalogue(30); }
Status onlyTcpCommands() { return fromCatalogue(31); }
Status onlyTgiCommands() { return fromCatalogue(32); }
Status onlyFmiCommands() { return fromCatalogue(33); }
Status nvmeCompletionEntryShort() { return fromCatalogue(34); }
Status commandSetNotSupported() { return fromCatalogue(35); }
Status invalidArguments() { return fromCatalogue(36); }
Status bufferTooSmall() { return fromCatalogue(37); }
Status commandNotSupportedByPath() { return fromCatalogue(38); }
Status systemRescanFailed() { return fromCatalogue(39); }
Status invalidAttributeValueType() { return fromCatalogue(40); }
Status ideModeFirmwareUpdate() { return fromCatalogue(41); }
Status aerCommandQueued() { return fromCatalogue(42); }
Status onlyGenericIoctlCommands() { return fromCatalogue(43); }
Status unsupportedIdentifyCns() { return fromCatalogue(44); }
Status unsupportedQueryPropertyCommand() { return fromCatalogue(45); }
Status notSupportedByInboxNvmeDriver() { return fromCatalogue(46); }
Status notSupportedBySpecReturnPath() { return fromCatalogue(47); }
Status noDriverProtocolResult() { return fromCatalogue(48); }
Status ioDataShort() { return fromCatalogue(49); }
Status adminCommandNotSent() { return fromCatalogue(50); }
Status noConnectionToClose() { return fromCatalogue(53); }
Status fmiCommandProblem() { return fromCatalogue(54); }
Status onlyOpenChannelCommands() { return fromCatalogue(55); }

} // namespace statuses
} // namespace core
} // namespace sxv
