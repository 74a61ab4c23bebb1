#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/nvme/NvmeCommand.h"
#include "core/Status.h"

// The NVMe command classes. Each class with a fixed name is one row of a table in
// NvmeCommands.cpp (name, kind, opcode, queue, fixed values) plus the setters that place its
// parameters in its command dwords. Field setters mask the value to the field's width and keep
// every other bit of the dword. Transfer sizes derived from counts are computed in 64 bits.
namespace sxv {
namespace commands {
namespace nvme {

#define SXV_NVME_COMMAND_CLASSES(X)               \
    X(Abort, NonDataCommand)                      \
    X(AsynchronousEventRequest, NonDataCommand)   \
    X(CreateIOCompletionQueue, WriteCommand)      \
    X(CreateIOSubmissionQueue, WriteCommand)      \
    X(DeleteIOCompletionQueue, NonDataCommand)    \
    X(DeleteIOSubmissionQueue, NonDataCommand)    \
    X(DeviceSelfTest, NonDataCommand)             \
    X(DirectiveReceive, ReadCommand)              \
    X(DirectiveSend, WriteCommand)                \
    X(FirmwareCommit, NonDataCommand)             \
    X(FirmwareImageDownload, WriteCommand)        \
    X(FormatNVM, NonDataCommand)                  \
    X(GetFeatures, ReadCommand)                   \
    X(GetLogPage, ReadCommand)                    \
    X(Identify, ReadCommand)                      \
    X(KeepAlive, NonDataCommand)                  \
    X(NVMeMIReceive, ReadCommand)                 \
    X(NVMeMISend, WriteCommand)                   \
    X(NamespaceAttachment, WriteCommand)          \
    X(NamespaceManagement, WriteCommand)          \
    X(Sanitize, NonDataCommand)                   \
    X(SecurityReceive, ReadCommand)               \
    X(SecuritySend, WriteCommand)                 \
    X(SetFeatures, WriteCommand)                  \
    X(VirtualizationManagement, NonDataCommand)   \
    X(Compare, WriteCommand)                      \
    X(DatasetManagement, WriteCommand)            \
    X(Flush, NonDataCommand)                      \
    X(Read, ReadCommand)                          \
    X(ReservationAcquire, WriteCommand)           \
    X(ReservationRegister, WriteCommand)          \
    X(ReservationRelease, WriteCommand)           \
    X(ReservationReport, ReadCommand)             \
    X(Write, WriteCommand)                        \
    X(WriteUncorrectable, NonDataCommand)         \
    X(WriteZeroes, NonDataCommand)                \
    X(TestCmdRead, ReadCommand)                   \
    X(TestCmdWrite, WriteCommand)                 \
    X(VUChangeDefinition, WriteCommand)           \
    X(VUNonDataCommand, VendorSpecific)           \
    X(VUReadCommand, VendorSpecific)              \
    X(VUStartForceFlush, VendorSpecific)          \
    X(VUStopForceFlush, VendorSpecific)

namespace signatures {

enum class Kind : uint8_t { NonData, Write, Read, VendorSpecific };

enum class Id : uint16_t {
#define SXV_NVME_ID(Class, Base) Class,
    SXV_NVME_COMMAND_CLASSES(SXV_NVME_ID)
#undef SXV_NVME_ID
};

// A flag a class sets beyond its kind base's.
enum class ExtraFlag : uint8_t { None, DataNone, DataIn, Asynchronous };

struct Signature {
    Id id;
    const char* commandName;
    Kind kind;
    uint8_t opcode;
    bool admin;
    ExtraFlag extraFlag;
    uint32_t transferBytes;
    uint32_t cdw10;
};

const Signature& signature(Id id);
const Signature* all(std::size_t& count);
// Writes a row's queue, opcode and fixed values over a command built by its kind base.
void apply(Command& command, Id id);

}  // namespace signatures

// Kind bases.
class ReadCommand : public Command {
public:
    explicit ReadCommand(const std::string& commandName);
};

class WriteCommand : public Command {
public:
    explicit WriteCommand(const std::string& commandName);
};

class NonDataCommand : public Command {
public:
    explicit NonDataCommand(const std::string& commandName);
};

// Vendor-specific administration commands.
class VendorSpecific : public Command {
public:
    VendorSpecific();
    explicit VendorSpecific(const std::string& commandName);
};

// An administration command without data whose opcode the caller sets.
class AdminCommand : public Command {
public:
    AdminCommand();
};

// An I/O command with data in both directions, named by the caller.
class BiDirectionalCommand : public Command {
public:
    explicit BiDirectionalCommand(const std::string& commandName);
};

#define SXV_NVME_CLASS(Class, Base) \
    class Class : public Base {     \
    public:                         \
        Class();
#define SXV_NVME_END };

#define SXV_NVME_FIELD(name, Type, dw, low, width) \
    void name(Type value) { insertField(getSubmissionQueueEntry()->dw, low, width, value); }
#define SXV_NVME_FLAG(name, dw, bit) \
    void name(bool value) { writeFlag(getSubmissionQueueEntry()->dw, bit, value); }
// Zero-based dword count in `dw`; the data phase is (count + 1) dwords.
#define SXV_NVME_ZERO_BASED_DWORDS(dw)                                                      \
    void setNumberOfDwords(uint32_t value) {                                               \
        getSubmissionQueueEntry()->dw = value;                                             \
        setTransferBytes64(4 * (static_cast<uint64_t>(value) + 1));                        \
    }
// A dword count that sizes the data phase only.
#define SXV_NVME_DWORD_COUNT \
    void setNumberOfDwords(uint32_t value) { setTransferBytes64(4 * static_cast<uint64_t>(value)); }
#define SXV_NVME_STARTING_LBA                                                               \
    void setStartingLBA(uint64_t value) {                                                  \
        getSubmissionQueueEntry()->cdw10 = static_cast<uint32_t>(value);                   \
        getSubmissionQueueEntry()->cdw11 = static_cast<uint32_t>(value >> 32);             \
    }
#define SXV_NVME_BLOCK_COUNT                                                                \
    void setNumberOfLogicalBlocks(uint16_t value) {                                        \
        insertField(getSubmissionQueueEntry()->cdw12, 0, 16, value);                       \
        setTransferBlocks(static_cast<uint32_t>(value) + 1);                               \
    }
#define SXV_NVME_BLOCK_COUNT_ONLY \
    SXV_NVME_FIELD(setNumberOfLogicalBlocks, uint16_t, cdw12, 0, 16)
#define SXV_NVME_ACCESS_CDW12                                                               \
    SXV_NVME_FIELD(setProtectionInformation, uint8_t, cdw12, 26, 4)                        \
    SXV_NVME_FLAG(setForceUnitAccess, cdw12, 30)                                           \
    SXV_NVME_FLAG(setLimitedRetry, cdw12, 31)
#define SXV_NVME_DATASET_CDW13                                                              \
    SXV_NVME_FIELD(setAccessFrequency, uint8_t, cdw13, 0, 4)                               \
    SXV_NVME_FIELD(setAccessLatency, uint8_t, cdw13, 4, 2)                                 \
    SXV_NVME_FLAG(setSequentialRequest, cdw13, 6)                                          \
    SXV_NVME_FLAG(setIncompressible, cdw13, 7)
#define SXV_NVME_EXPECTED_TAGS                                                              \
    void setExpectedInitialLogicalBlockReferenceTag(uint32_t value) { setDword14(value); } \
    SXV_NVME_FIELD(setExpectedLogicalBlockApplicationTag, uint16_t, cdw15, 0, 16)          \
    SXV_NVME_FIELD(setExpectedLogicalBlockApplicationTagMask, uint16_t, cdw15, 16, 16)
#define SXV_NVME_WRITE_TAGS                                                                 \
    void setInitialLogicalBlockReferenceTag(uint32_t value) { setDword14(value); }         \
    SXV_NVME_FIELD(setLogicalBlockApplicationTag, uint16_t, cdw15, 0, 16)                  \
    SXV_NVME_FIELD(setLogicalBlockApplicationTagMask, uint16_t, cdw15, 16, 16)
#define SXV_NVME_QUEUE_ID SXV_NVME_FIELD(setQueueId, uint16_t, cdw10, 0, 16)
#define SXV_NVME_DIRECTIVE                                                                  \
    SXV_NVME_ZERO_BASED_DWORDS(cdw10)                                                      \
    SXV_NVME_FIELD(setDirectiveOperation, uint8_t, cdw11, 0, 8)                            \
    SXV_NVME_FIELD(setDirectiveType, uint8_t, cdw11, 8, 8)                                 \
    SXV_NVME_FIELD(setDirectiveSpecific, uint16_t, cdw11, 16, 16)
#define SXV_NVME_MANAGEMENT_INTERFACE                                                       \
    SXV_NVME_FIELD(setOperation, uint8_t, cdw10, 0, 8)                                     \
    SXV_NVME_ZERO_BASED_DWORDS(cdw11)
#define SXV_NVME_SECURITY                                                                   \
    SXV_NVME_FIELD(setNvmeSecuritySpecificField, uint8_t, cdw10, 0, 8)                     \
    SXV_NVME_FIELD(setSecurityProtocolSpecific, uint16_t, cdw10, 8, 16)                    \
    SXV_NVME_FIELD(setSecurityProtocol, uint8_t, cdw10, 24, 8)
#define SXV_NVME_RESERVATION(actionSetter)                                                  \
    SXV_NVME_FIELD(actionSetter, uint8_t, cdw10, 0, 3)                                     \
    SXV_NVME_FIELD(setIgnoreExistingKey, uint8_t, cdw10, 3, 1)
#define SXV_NVME_VENDOR_DWORDS                                                              \
    void setNumberOfDwords(uint32_t value) {                                               \
        setDword10(value);                                                                 \
        setTransferBytes64(4 * static_cast<uint64_t>(value));                              \
    }

// Administration commands.
SXV_NVME_CLASS(Abort, NonDataCommand)
    SXV_NVME_FIELD(setSubmissionQueue, uint16_t, cdw10, 0, 16)
    SXV_NVME_FIELD(setCommandId, uint16_t, cdw10, 16, 16)
SXV_NVME_END
SXV_NVME_CLASS(AsynchronousEventRequest, NonDataCommand) SXV_NVME_END
SXV_NVME_CLASS(CreateIOCompletionQueue, WriteCommand)
    SXV_NVME_QUEUE_ID
    SXV_NVME_FIELD(setQueueSize, uint16_t, cdw10, 16, 16)
    SXV_NVME_FLAG(setPhysicallyContiguous, cdw11, 0)
    SXV_NVME_FLAG(setInterruptsEnabled, cdw11, 1)
    SXV_NVME_FIELD(setInterruptVector, uint16_t, cdw11, 16, 16)
SXV_NVME_END
SXV_NVME_CLASS(CreateIOSubmissionQueue, WriteCommand)
    SXV_NVME_QUEUE_ID
    SXV_NVME_FIELD(setQueueSize, uint16_t, cdw10, 16, 16)
    SXV_NVME_FLAG(setPhysicallyContiguous, cdw11, 0)
    SXV_NVME_FIELD(setQueuePriority, uint8_t, cdw11, 1, 2)
    SXV_NVME_FIELD(setCompletionQueueId, uint16_t, cdw11, 16, 16)
SXV_NVME_END
SXV_NVME_CLASS(DeleteIOCompletionQueue, NonDataCommand) SXV_NVME_QUEUE_ID SXV_NVME_END
SXV_NVME_CLASS(DeleteIOSubmissionQueue, NonDataCommand) SXV_NVME_QUEUE_ID SXV_NVME_END
SXV_NVME_CLASS(DeviceSelfTest, NonDataCommand)
    SXV_NVME_FIELD(setSelfTestCode, uint8_t, cdw10, 0, 4)
SXV_NVME_END
SXV_NVME_CLASS(DirectiveReceive, ReadCommand) SXV_NVME_DIRECTIVE SXV_NVME_END
SXV_NVME_CLASS(DirectiveSend, WriteCommand) SXV_NVME_DIRECTIVE SXV_NVME_END
SXV_NVME_CLASS(FirmwareCommit, NonDataCommand)
    SXV_NVME_FIELD(setFirmwareSlot, uint8_t, cdw10, 0, 3)
    virtual void setCommitAction(uint8_t value) { insertField(getSubmissionQueueEntry()->cdw10, 3, 3, value); }
    SXV_NVME_FLAG(setBootPartitionId, cdw10, 31)
SXV_NVME_END
SXV_NVME_CLASS(FirmwareImageDownload, WriteCommand)
    // A count of dwords (at least one): NUMD = count - 1, the data phase is count dwords.
    // A count of 0 has no zero-based form; it is refused and the command is left unchanged.
    core::Status setNumberOfDwords(uint32_t count);
    // In dwords.
    void setOffset(uint32_t value) { setDword11(value); }
SXV_NVME_END
SXV_NVME_CLASS(FormatNVM, NonDataCommand)
    SXV_NVME_FIELD(setLBAFormat, uint8_t, cdw10, 0, 4)
    SXV_NVME_FIELD(setMetadataSettings, uint8_t, cdw10, 4, 1)
    SXV_NVME_FIELD(setProtectionInformation, uint8_t, cdw10, 5, 3)
    SXV_NVME_FIELD(setProtectionInformationLocation, uint8_t, cdw10, 8, 1)
    SXV_NVME_FIELD(setSecureEraseSettings, uint8_t, cdw10, 9, 3)
SXV_NVME_END
SXV_NVME_CLASS(GetFeatures, ReadCommand)
    SXV_NVME_FIELD(setFeatureId, uint8_t, cdw10, 0, 8)
    SXV_NVME_FIELD(setSelect, uint8_t, cdw10, 8, 3)
    SXV_NVME_DWORD_COUNT
SXV_NVME_END
SXV_NVME_CLASS(GetLogPage, ReadCommand)
    SXV_NVME_FIELD(setLogPageId, uint8_t, cdw10, 0, 8)
    SXV_NVME_FIELD(setLogSpecificField, uint8_t, cdw10, 8, 4)
    SXV_NVME_FLAG(setRetainAsynchronousEvent, cdw10, 15)
    // Zero-based: NUMDL in CDW10 31:16, NUMDU in CDW11 15:0; the other fields stay.
    void setNumberOfDwords(uint32_t value);
    void setLogPageOffset(uint64_t value) {
        setDword12(static_cast<uint32_t>(value));
        setDword13(static_cast<uint32_t>(value >> 32));
    }
SXV_NVME_END
SXV_NVME_CLASS(Identify, ReadCommand)
    virtual void setControllerNamespaceStructure(uint8_t value) { insertField(getSubmissionQueueEntry()->cdw10, 0, 8, value); }
    SXV_NVME_FIELD(setControllerId, uint16_t, cdw10, 16, 16)
SXV_NVME_END
SXV_NVME_CLASS(KeepAlive, NonDataCommand) SXV_NVME_END
SXV_NVME_CLASS(NVMeMIReceive, ReadCommand) SXV_NVME_MANAGEMENT_INTERFACE SXV_NVME_END
SXV_NVME_CLASS(NVMeMISend, WriteCommand) SXV_NVME_MANAGEMENT_INTERFACE SXV_NVME_END
SXV_NVME_CLASS(NamespaceAttachment, WriteCommand)
    SXV_NVME_FIELD(setSelect, uint8_t, cdw10, 0, 4)
SXV_NVME_END
SXV_NVME_CLASS(NamespaceManagement, WriteCommand)
    // Select 1 (delete) has no data phase.
    void setSelect(uint8_t value) {
        insertField(getSubmissionQueueEntry()->cdw10, 0, 4, value);
        if (value == 1) {
            setTransferBytes(0);
        }
    }
SXV_NVME_END
SXV_NVME_CLASS(Sanitize, NonDataCommand)
    SXV_NVME_FIELD(setSanitizeAction, uint8_t, cdw10, 0, 3)
    SXV_NVME_FLAG(setAllowUnrestrictedSanitizeExit, cdw10, 3)
    SXV_NVME_FIELD(setOverwritePassCount, uint8_t, cdw10, 4, 4)
    SXV_NVME_FLAG(setOverwriteInvertPattern, cdw10, 8)
    SXV_NVME_FLAG(setNoDeallocateAfterSanitize, cdw10, 9)
    void setOverwritePattern(uint32_t value) { setDword11(value); }
SXV_NVME_END
SXV_NVME_CLASS(SecurityReceive, ReadCommand)
    SXV_NVME_SECURITY
    void setAllocationLength(uint32_t bytes) { setDword11(bytes); setTransferBytes(bytes); }
SXV_NVME_END
SXV_NVME_CLASS(SecuritySend, WriteCommand)
    SXV_NVME_SECURITY
    void setTransferLength(uint32_t bytes) { setDword11(bytes); setTransferBytes(bytes); }
SXV_NVME_END
SXV_NVME_CLASS(SetFeatures, WriteCommand)
    SXV_NVME_FIELD(setFeatureId, uint8_t, cdw10, 0, 8)
    SXV_NVME_FLAG(setSave, cdw10, 31)
    SXV_NVME_DWORD_COUNT
SXV_NVME_END
SXV_NVME_CLASS(VirtualizationManagement, NonDataCommand)
    SXV_NVME_FIELD(setAction, uint8_t, cdw10, 0, 4)
    SXV_NVME_FIELD(setResourceType, uint8_t, cdw10, 8, 3)
    SXV_NVME_FIELD(setControllerId, uint16_t, cdw10, 16, 16)
    SXV_NVME_FIELD(setNumberOfResources, uint16_t, cdw11, 0, 16)
SXV_NVME_END

// NVM I/O commands.
SXV_NVME_CLASS(Compare, WriteCommand)
    SXV_NVME_STARTING_LBA
    SXV_NVME_BLOCK_COUNT
    SXV_NVME_ACCESS_CDW12
    SXV_NVME_EXPECTED_TAGS
SXV_NVME_END
SXV_NVME_CLASS(DatasetManagement, WriteCommand)
    // Zero-based number of 16-byte ranges.
    void setNumberOfRanges(uint8_t value) {
        setDword10(value);
        setTransferBytes64(16 * (static_cast<uint64_t>(value) + 1));
    }
    SXV_NVME_FLAG(setIntegralDatasetForRead, cdw11, 0)
    SXV_NVME_FLAG(setIntegralDatasetForWrite, cdw11, 1)
    SXV_NVME_FLAG(setDeallocate, cdw11, 2)
SXV_NVME_END
SXV_NVME_CLASS(Flush, NonDataCommand) SXV_NVME_END
SXV_NVME_CLASS(Read, ReadCommand)
    SXV_NVME_STARTING_LBA
    SXV_NVME_BLOCK_COUNT
    SXV_NVME_ACCESS_CDW12
    SXV_NVME_DATASET_CDW13
    SXV_NVME_EXPECTED_TAGS
SXV_NVME_END
SXV_NVME_CLASS(ReservationAcquire, WriteCommand)
    SXV_NVME_RESERVATION(setAcquireAction)
    SXV_NVME_FIELD(setReservationType, uint8_t, cdw10, 8, 8)
SXV_NVME_END
SXV_NVME_CLASS(ReservationRegister, WriteCommand)
    SXV_NVME_RESERVATION(setRegistrationAction)
    SXV_NVME_FIELD(setChangePersistThroughPowerLoss, uint8_t, cdw10, 30, 2)
SXV_NVME_END
SXV_NVME_CLASS(ReservationRelease, WriteCommand)
    SXV_NVME_RESERVATION(setReleaseAction)
    SXV_NVME_FIELD(setReservationType, uint8_t, cdw10, 8, 8)
SXV_NVME_END
SXV_NVME_CLASS(ReservationReport, ReadCommand) SXV_NVME_ZERO_BASED_DWORDS(cdw10) SXV_NVME_END
SXV_NVME_CLASS(Write, WriteCommand)
    SXV_NVME_STARTING_LBA
    SXV_NVME_BLOCK_COUNT
    SXV_NVME_ACCESS_CDW12
    SXV_NVME_DATASET_CDW13
    SXV_NVME_FIELD(setDirectiveType, uint8_t, cdw12, 20, 4)
    SXV_NVME_FIELD(setDirectiveSpecific, uint16_t, cdw13, 16, 16)
    SXV_NVME_WRITE_TAGS
SXV_NVME_END
SXV_NVME_CLASS(WriteUncorrectable, NonDataCommand)
    SXV_NVME_STARTING_LBA
    SXV_NVME_BLOCK_COUNT_ONLY
SXV_NVME_END
SXV_NVME_CLASS(WriteZeroes, NonDataCommand)
    SXV_NVME_STARTING_LBA
    SXV_NVME_BLOCK_COUNT_ONLY
    SXV_NVME_ACCESS_CDW12
    SXV_NVME_FLAG(setDeallocate, cdw12, 25)
    SXV_NVME_WRITE_TAGS
SXV_NVME_END

// Vendor commands.
SXV_NVME_CLASS(TestCmdRead, ReadCommand)
    SXV_NVME_VENDOR_DWORDS
    void setDword13(uint8_t value) { Command::setDword13(value); }
SXV_NVME_END
SXV_NVME_CLASS(TestCmdWrite, WriteCommand)
    SXV_NVME_VENDOR_DWORDS
    void setDword13(uint8_t value) { Command::setDword13(value); }
SXV_NVME_END
SXV_NVME_CLASS(VUChangeDefinition, WriteCommand) SXV_NVME_END
SXV_NVME_CLASS(VUNonDataCommand, VendorSpecific)
    SXV_NVME_VENDOR_DWORDS
    void setSubCommand(uint8_t value) { setDword12(value); }
SXV_NVME_END
SXV_NVME_CLASS(VUReadCommand, VendorSpecific)
    SXV_NVME_VENDOR_DWORDS
    void setSubCommand(uint8_t value) { setDword12(value); }
SXV_NVME_END
SXV_NVME_CLASS(VUStartForceFlush, VendorSpecific) SXV_NVME_END
SXV_NVME_CLASS(VUStopForceFlush, VendorSpecific) SXV_NVME_END

#undef SXV_NVME_CLASS
#undef SXV_NVME_END
#undef SXV_NVME_FIELD
#undef SXV_NVME_FLAG
#undef SXV_NVME_ZERO_BASED_DWORDS
#undef SXV_NVME_DWORD_COUNT
#undef SXV_NVME_STARTING_LBA
#undef SXV_NVME_BLOCK_COUNT
#undef SXV_NVME_BLOCK_COUNT_ONLY
#undef SXV_NVME_ACCESS_CDW12
#undef SXV_NVME_DATASET_CDW13
#undef SXV_NVME_EXPECTED_TAGS
#undef SXV_NVME_WRITE_TAGS
#undef SXV_NVME_QUEUE_ID
#undef SXV_NVME_DIRECTIVE
#undef SXV_NVME_MANAGEMENT_INTERFACE
#undef SXV_NVME_SECURITY
#undef SXV_NVME_RESERVATION
#undef SXV_NVME_VENDOR_DWORDS

}  // namespace nvme
}  // namespace commands
}  // namespace sxv
