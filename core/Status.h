#pragma once

#include <cstdint>
#include <string>

namespace sxv {
namespace core {

// The result record of every kit operation: a code within a category and a
// human-readable message. Two statuses are equal when code and category match;
// the message is only for people.
class Status
{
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

// The fixed catalogue of category-0 statuses of the kit core. Every call
// returns a fresh value. Codes 51 and 52 are not assigned.
namespace statuses {

Status completedSuccessfully();                 // 0
Status notRun();                                // 1
Status deviceHasPartitions();                   // 2
Status deviceHasNoPartitions();                 // 3
Status invalidDeviceIndex();                    // 4
Status invalidDeviceSerial();                   // 5
Status invalidDevicePartition();                // 6
Status invalidDeviceId();                       // 7
Status invalidDevicePath();                     // 8
Status partitionCheckFailed();                  // 9
Status ataCommandProblem();                     // 10
Status scsiCommandProblem();                    // 11
Status asyncCommandPending();                   // 12
Status commandHistoryEmpty();                   // 13
Status outOfBounds();                           // 14
Status noAtaReturnDescriptor();                 // 15
Status ataReturnDescriptorShort();              // 16
Status noSenseData();                           // 17
Status noScsiProtocolResult();                  // 18
Status onlySmartCommands();                     // 19
Status onlyScsiCommands();                      // 20
Status onlyAtaCommands();                       // 21
Status onlyBlockCommands();                     // 22
Status invalidSasAddress();                     // 23
Status onlyNvmeCommands();                      // 24
Status nvmeCommandProblem();                    // 25
Status blockCommandQueued();                    // 26
Status ataScsiConversionFailed();               // 27
Status dllFunctionLoadFailed();                 // 28
Status cdbTooLarge();                           // 29
Status onlyMmioCommands();                      // 30
Status onlyTcpCommands();                       // 31
Status onlyTgiCommands();                       // 32
Status onlyFmiCommands();                       // 33
Status nvmeCompletionEntryShort();              // 34
Status commandSetNotSupported();                // 35
Status invalidArguments();                      // 36
Status bufferTooSmall();                        // 37
Status commandNotSupportedByPath();             // 38
Status systemRescanFailed();                    // 39
Status invalidAttributeValueType();             // 40
Status ideModeFirmwareUpdate();                 // 41
Status aerCommandQueued();                      // 42
Status onlyGenericIoctlCommands();              // 43
Status unsupportedIdentifyCns();                // 44
Status unsupportedQueryPropertyCommand();       // 45
Status notSupportedByInboxNvmeDriver();         // 46
Status notSupportedBySpecReturnPath();          // 47
Status noDriverProtocolResult();                // 48
Status ioDataShort();                           // 49
Status adminCommandNotSent();                   // 50
Status noConnectionToClose();                   // 53
Status fmiCommandProblem();                     // 54
Status onlyOpenChannelCommands();               // 55

// The catalogue as data: one row per assigned code, in code order.
struct CatalogueEntry
{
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
