#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/scsi/ScsiCommand.h"

// The SCSI command classes. Each class is one row of a table in ScsiCommands.cpp (name, kind,
// CDB length, fixed bytes, fixed transfer lengths) plus the setters of its CDB fields. The kind
// bases fix the direction of the data phase.
namespace sxv {
namespace commands {
namespace scsi {

// Every concrete class built from the table, with its kind base, in table order.
#define SXV_SCSI_COMMAND_CLASSES(X)        \
    X(TestUnit, NonDataCommand)            \
    X(StartStopUnit, NonDataCommand)       \
    X(SendDiagnostic, NonDataCommand)      \
    X(Rezero, NonDataCommand)              \
    X(WriteAtomic32, WriteCommand)         \
    X(WriteAtomic16, WriteCommand)         \
    X(WriteLong16, WriteCommand)           \
    X(WriteLong10, WriteCommand)           \
    X(WriteBuffer, WriteCommand)           \
    X(Write32, WriteCommand)               \
    X(Write16, WriteCommand)               \
    X(Write12, WriteCommand)               \
    X(Write10, WriteCommand)               \
    X(Write6, WriteCommand)                \
    X(Unmap, WriteCommand)                 \
    X(SecurityProtocolOut, WriteCommand)   \
    X(Sanitize, WriteCommand)              \
    X(ModeSelect10, WriteCommand)          \
    X(FormatUnit, WriteCommand)            \
    X(CompareAndWrite, WriteCommand)       \
    X(ReadCapacity10, ReadCommand)         \
    X(ReadBuffer, ReadCommand)             \
    X(Read32, ReadCommand)                 \
    X(Read16, ReadCommand)                 \
    X(Read12, ReadCommand)                 \
    X(Read10, ReadCommand)                 \
    X(Read6, ReadCommand)                  \
    X(ModeSense10, ReadCommand)            \
    X(LogSense, ReadCommand)               \
    X(Inquiry, ReadCommand)                \
    X(Verify10, ReadCommand)               \
    X(SynchronizeCache16, ReadCommand)     \
    X(SynchronizeCache10, ReadCommand)     \
    X(SecurityProtocolIn, ReadCommand)     \
    X(RequestSense, ReadCommand)           \
    X(ReadLong16, ReadCommand)             \
    X(ReadLong10, ReadCommand)             \
    X(ReadDefectData12, ReadCommand)       \
    X(ReadDefectData10, ReadCommand)       \
    X(ReadCapacity16, ReadCommand)

namespace signatures {

enum class Kind : uint8_t { NonData, Write, Read };

enum class Id : uint16_t {
#define SXV_SCSI_ID(Class, Base) Class,
    SXV_SCSI_COMMAND_CLASSES(SXV_SCSI_ID)
#undef SXV_SCSI_ID
};

struct FixedByte {
    uint8_t offset;
    uint8_t value;
};

// One row of the class table.
struct Signature {
    Id id;
    const char* commandName;
    Kind kind;
    uint8_t cdbLength;
    uint8_t fixedCount;
    FixedByte fixed[4];       // operation code, service action, ...
    uint32_t transferBytes;   // what the CDB asks for when no setter is called
    uint32_t transferBlocks;
};

const Signature& signature(Id id);
const Signature* all(std::size_t& count);

}  // namespace signatures

// Kind bases: an empty CDB, one direction flag.
class NonDataCommand : public Command {
public:
    explicit NonDataCommand(const std::string& commandName);
protected:
    // A class of the table: its CDB, fixed bytes and transfer lengths.
    explicit NonDataCommand(signatures::Id id);
};

class WriteCommand : public Command {
public:
    explicit WriteCommand(const std::string& commandName);
protected:
    explicit WriteCommand(signatures::Id id);
};

class ReadCommand : public Command {
public:
    explicit ReadCommand(const std::string& commandName);
protected:
    explicit ReadCommand(signatures::Id id);
};

// A CDB its user builds whole: assign it through getCDB, set one flag through getFlags and the
// length through setTransferBlocks.
class GenericCommand : public Command {
public:
    GenericCommand();
};

#define SXV_SCSI_CLASS(Class, Base) \
    class Class : public Base {     \
    public:                         \
        Class();
#define SXV_SCSI_END };

#define SXV_SCSI_CONTROL(offset) void setControl(uint8_t value) { writeByte(offset, value); }
#define SXV_SCSI_ALLOCATION(offset, bytes, Type) \
    void setAllocationLength(Type value) { writeField(offset, bytes, value); mirrorBytes(value); }
#define SXV_SCSI_PARAMETER_LIST(offset, bytes, Type) \
    void setParameterListLength(Type value) { writeField(offset, bytes, value); mirrorBytes(value); }
#define SXV_SCSI_BYTE_TRANSFER(offset) \
    void setByteTransferLength(uint16_t value) { writeField(offset, 2, value); mirrorBytes(value); }
#define SXV_SCSI_LBA(offset, bytes, Type) \
    void setLogicalBlockAddress(Type value) { writeField(offset, bytes, value); mirrorLba(value); }
#define SXV_SCSI_BITS(name, Type, offset, low, width) \
    void name(Type value) { writeBits(offset, low, width, value); }
#define SXV_SCSI_FLAG(name, offset, bit) void name(bool value) { writeFlag(offset, bit, value); }
#define SXV_SCSI_BYTE(name, offset) void name(uint8_t value) { writeByte(offset, value); }

// The common read/write fields at the positions of the class's CDB length.
#define SXV_SCSI_BLOCK_ACCESS(LbaType, LengthType)                                            \
    void setDisablePageOut(bool value) { writeStandardDpo(value); }                           \
    void setForceUnitAccess(bool value) { writeStandardFua(value); }                          \
    void setForceUnitAccessNonVolatile(bool value) { writeStandardFuaNv(value); }             \
    void setLogicalBlockAddress(LbaType value) { writeStandardLba(value); }                   \
    void setTransferLength(LengthType value) { writeStandardTransferLength(value); }          \
    void setGroupNumber(uint8_t value) { writeStandardGroupNumber(value); }                   \
    void setControl(uint8_t value) { writeStandardControl(value); }
#define SXV_SCSI_BLOCK_ACCESS6                                                                \
    void setLogicalBlockAddress(uint32_t value) { writeStandardLba(value); }                  \
    void setTransferLength(uint8_t value) { writeStandardTransferLength(value); }             \
    void setControl(uint8_t value) { writeStandardControl(value); }
#define SXV_SCSI_READ_PROTECT void setReadProtect(uint8_t value) { writeStandardProtect(value); }
#define SXV_SCSI_WRITE_PROTECT void setWriteProtect(uint8_t value) { writeStandardProtect(value); }
#define SXV_SCSI_TAGS                                                                         \
    void setExpectedInitialLogicalBlockReferenceTag(uint32_t value) { writeField(20, 4, value); } \
    void setExpectedLogicalBlockApplicationTag(uint16_t value) { writeField(24, 2, value); }  \
    void setLogicalBlockApplicationTagMask(uint16_t value) { writeField(26, 2, value); }
#define SXV_SCSI_SECURITY                                                                     \
    SXV_SCSI_BYTE(setSecurityProtocol, 1)                                                     \
    void setSecurityProtocolSpecific(uint16_t value) { writeField(2, 2, value); }             \
    void setInc512(bool value) { writeInc512(value); }                                        \
    void setTransferLength(uint32_t bytes) { writeSecurityTransferLength(bytes); }            \
    SXV_SCSI_CONTROL(11)
#define SXV_SCSI_BUFFER                                                                       \
    SXV_SCSI_BITS(setMode, uint8_t, 1, 0, 5)                                                  \
    SXV_SCSI_BYTE(setBufferId, 2)                                                             \
    void setBufferOffset(uint32_t value) { writeField(3, 3, value); }                         \
    SXV_SCSI_CONTROL(9)

// Non-data commands.
SXV_SCSI_CLASS(TestUnit, NonDataCommand) SXV_SCSI_END
SXV_SCSI_CLASS(StartStopUnit, NonDataCommand)
    SXV_SCSI_FLAG(setImmediate, 1, 0)
    SXV_SCSI_BITS(setPowerConditionModifier, uint8_t, 3, 0, 4)
    SXV_SCSI_BITS(setPowerCondition, uint8_t, 4, 4, 4)
    SXV_SCSI_FLAG(setLoadEject, 4, 1)
    SXV_SCSI_FLAG(setStart, 4, 0)
    SXV_SCSI_CONTROL(5)
SXV_SCSI_END
SXV_SCSI_CLASS(SendDiagnostic, NonDataCommand)
    SXV_SCSI_FLAG(setUnitOffline, 1, 0)
SXV_SCSI_END
SXV_SCSI_CLASS(Rezero, NonDataCommand) SXV_SCSI_END

// Write commands.
SXV_SCSI_CLASS(WriteAtomic32, WriteCommand)
    SXV_SCSI_WRITE_PROTECT
    void setDisablePageOut(bool value) { writeStandardDpo(value); }
    void setForceUnitAccess(bool value) { writeStandardFua(value); }
    void setLogicalBlockAddress(uint64_t value) { writeStandardLba(value); }
    SXV_SCSI_TAGS
    void setTransferLength(uint32_t value) { writeStandardTransferLength(value); }
    void setAtomicBoundary(uint16_t value) { writeField(4, 2, value); }
    SXV_SCSI_BITS(setGroupNumber, uint8_t, 6, 0, 6)
    SXV_SCSI_CONTROL(1)
SXV_SCSI_END
SXV_SCSI_CLASS(WriteAtomic16, WriteCommand)
    SXV_SCSI_WRITE_PROTECT
    void setDisablePageOut(bool value) { writeStandardDpo(value); }
    void setForceUnitAccess(bool value) { writeStandardFua(value); }
    void setLogicalBlockAddress(uint64_t value) { writeStandardLba(value); }
    void setAtomicBoundary(uint16_t value) { writeField(10, 2, value); }
    void setTransferLength(uint16_t value) { writeField(12, 2, value); mirrorBlocks(value); }
    SXV_SCSI_BITS(setGroupNumber, uint8_t, 14, 0, 6)
    SXV_SCSI_CONTROL(15)
SXV_SCSI_END
SXV_SCSI_CLASS(WriteLong16, WriteCommand)
    SXV_SCSI_BITS(setServiceAction, uint8_t, 1, 0, 5)
    SXV_SCSI_LBA(2, 8, uint64_t)
    SXV_SCSI_BYTE_TRANSFER(12)
    SXV_SCSI_FLAG(setCorrect, 14, 0)
    SXV_SCSI_CONTROL(15)
SXV_SCSI_END
SXV_SCSI_CLASS(WriteLong10, WriteCommand)
    SXV_SCSI_LBA(2, 4, uint32_t)
    SXV_SCSI_BYTE_TRANSFER(7)
    SXV_SCSI_CONTROL(9)
SXV_SCSI_END
SXV_SCSI_CLASS(WriteBuffer, WriteCommand)
    SXV_SCSI_BUFFER
    SXV_SCSI_PARAMETER_LIST(6, 3, uint32_t)
SXV_SCSI_END
SXV_SCSI_CLASS(Write32, WriteCommand)
    SXV_SCSI_WRITE_PROTECT
    SXV_SCSI_BLOCK_ACCESS(uint64_t, uint32_t)
    SXV_SCSI_TAGS
SXV_SCSI_END
SXV_SCSI_CLASS(Write16, WriteCommand)
    SXV_SCSI_WRITE_PROTECT
    SXV_SCSI_BLOCK_ACCESS(uint64_t, uint32_t)
SXV_SCSI_END
SXV_SCSI_CLASS(Write12, WriteCommand)
    SXV_SCSI_WRITE_PROTECT
    SXV_SCSI_BLOCK_ACCESS(uint32_t, uint32_t)
SXV_SCSI_END
SXV_SCSI_CLASS(Write10, WriteCommand)
    SXV_SCSI_WRITE_PROTECT
    SXV_SCSI_BLOCK_ACCESS(uint32_t, uint16_t)
SXV_SCSI_END
SXV_SCSI_CLASS(Write6, WriteCommand) SXV_SCSI_BLOCK_ACCESS6 SXV_SCSI_END
SXV_SCSI_CLASS(Unmap, WriteCommand)
    SXV_SCSI_BITS(setGroupNumber, uint8_t, 6, 0, 5)
    SXV_SCSI_PARAMETER_LIST(7, 2, uint16_t)
    SXV_SCSI_CONTROL(9)
SXV_SCSI_END
SXV_SCSI_CLASS(SecurityProtocolOut, WriteCommand) SXV_SCSI_SECURITY SXV_SCSI_END
SXV_SCSI_CLASS(Sanitize, WriteCommand)
    SXV_SCSI_FLAG(setImmediate, 1, 7)
    SXV_SCSI_FLAG(setAllowUnrestrictedSanitizeExit, 1, 5)
    SXV_SCSI_BITS(setServiceAction, uint8_t, 1, 0, 5)
    SXV_SCSI_PARAMETER_LIST(7, 2, uint16_t)
SXV_SCSI_END
SXV_SCSI_CLASS(ModeSelect10, WriteCommand)
    SXV_SCSI_FLAG(setPageFormat, 1, 4)
    SXV_SCSI_FLAG(setSavePages, 1, 0)
    SXV_SCSI_PARAMETER_LIST(7, 2, uint16_t)
SXV_SCSI_END
SXV_SCSI_CLASS(FormatUnit, WriteCommand)
    SXV_SCSI_FLAG(setFormatProtectionInformation, 1, 7)
    SXV_SCSI_FLAG(setReferenceTagOwnRequest, 1, 6)
    SXV_SCSI_FLAG(setLongList, 1, 5)
    SXV_SCSI_FLAG(setFormatData, 1, 4)
    SXV_SCSI_FLAG(setCompleteList, 1, 3)
SXV_SCSI_END
SXV_SCSI_CLASS(CompareAndWrite, WriteCommand)
    void setForceUnitAccess(bool value) { writeStandardFua(value); }
    void setForceUnitAccessNonVolatile(bool value) { writeStandardFuaNv(value); }
    SXV_SCSI_LBA(2, 8, uint64_t)
    void setNumberOfLogicalBlocks(uint8_t value) { writeByte(13, value); mirrorBlocks(value); }
    SXV_SCSI_BITS(setGroupNumber, uint8_t, 14, 0, 5)
    SXV_SCSI_CONTROL(15)
SXV_SCSI_END

// Read commands.
SXV_SCSI_CLASS(ReadCapacity10, ReadCommand)
    SXV_SCSI_LBA(2, 4, uint32_t)
    SXV_SCSI_FLAG(setPartialMediumIndicator, 8, 0)
    SXV_SCSI_CONTROL(9)
SXV_SCSI_END
SXV_SCSI_CLASS(ReadBuffer, ReadCommand)
    SXV_SCSI_BUFFER
    SXV_SCSI_ALLOCATION(6, 3, uint32_t)
SXV_SCSI_END
SXV_SCSI_CLASS(Read32, ReadCommand)
    SXV_SCSI_READ_PROTECT
    SXV_SCSI_BLOCK_ACCESS(uint64_t, uint32_t)
    SXV_SCSI_TAGS
SXV_SCSI_END
SXV_SCSI_CLASS(Read16, ReadCommand)
    SXV_SCSI_READ_PROTECT
    SXV_SCSI_BLOCK_ACCESS(uint64_t, uint32_t)
SXV_SCSI_END
SXV_SCSI_CLASS(Read12, ReadCommand)
    SXV_SCSI_READ_PROTECT
    SXV_SCSI_BLOCK_ACCESS(uint32_t, uint32_t)
SXV_SCSI_END
SXV_SCSI_CLASS(Read10, ReadCommand)
    SXV_SCSI_READ_PROTECT
    SXV_SCSI_BLOCK_ACCESS(uint32_t, uint16_t)
SXV_SCSI_END
SXV_SCSI_CLASS(Read6, ReadCommand) SXV_SCSI_BLOCK_ACCESS6 SXV_SCSI_END
SXV_SCSI_CLASS(ModeSense10, ReadCommand)
    SXV_SCSI_FLAG(setLongLbaAccepted, 1, 4)
    SXV_SCSI_FLAG(setDisableBlockDescriptors, 1, 3)
    SXV_SCSI_BITS(setPageControl, uint8_t, 2, 6, 2)
    SXV_SCSI_BITS(setPageCode, uint8_t, 2, 0, 6)
    SXV_SCSI_BYTE(setSubpageCode, 3)
    SXV_SCSI_ALLOCATION(7, 2, uint16_t)
    SXV_SCSI_CONTROL(9)
SXV_SCSI_END
SXV_SCSI_CLASS(LogSense, ReadCommand)
    SXV_SCSI_FLAG(setParameterPointerControl, 1, 1)
    SXV_SCSI_FLAG(setSaveParameters, 1, 0)
    SXV_SCSI_BITS(setPageControl, uint8_t, 2, 6, 2)
    SXV_SCSI_BITS(setPageCode, uint8_t, 2, 0, 6)
    SXV_SCSI_ALLOCATION(7, 2, uint16_t)
    SXV_SCSI_CONTROL(9)
SXV_SCSI_END
SXV_SCSI_CLASS(Inquiry, ReadCommand)
    SXV_SCSI_FLAG(setEnableVitalProductData, 1, 0)
    SXV_SCSI_BYTE(setPageCode, 2)
    SXV_SCSI_BYTE(setOperationCode, 2)
    SXV_SCSI_ALLOCATION(3, 2, uint16_t)
    SXV_SCSI_CONTROL(5)
SXV_SCSI_END
SXV_SCSI_CLASS(Verify10, ReadCommand)
    SXV_SCSI_LBA(2, 4, uint32_t)
    void setVerificationLength(uint16_t value) { writeField(7, 2, value); mirrorBlocks(value); }
    SXV_SCSI_CONTROL(9)
SXV_SCSI_END
SXV_SCSI_CLASS(SynchronizeCache16, ReadCommand) SXV_SCSI_END
SXV_SCSI_CLASS(SynchronizeCache10, ReadCommand) SXV_SCSI_END
SXV_SCSI_CLASS(SecurityProtocolIn, ReadCommand) SXV_SCSI_SECURITY SXV_SCSI_END
SXV_SCSI_CLASS(RequestSense, ReadCommand) SXV_SCSI_END
SXV_SCSI_CLASS(ReadLong16, ReadCommand)
    SXV_SCSI_BITS(setServiceAction, uint8_t, 1, 0, 5)
    SXV_SCSI_LBA(2, 8, uint64_t)
    SXV_SCSI_BYTE_TRANSFER(12)
    SXV_SCSI_FLAG(setCorrect, 14, 0)
    SXV_SCSI_CONTROL(15)
SXV_SCSI_END
SXV_SCSI_CLASS(ReadLong10, ReadCommand)
    SXV_SCSI_FLAG(setCorrect, 1, 1)
    SXV_SCSI_LBA(2, 4, uint32_t)
    SXV_SCSI_BYTE_TRANSFER(7)
    SXV_SCSI_CONTROL(9)
SXV_SCSI_END
SXV_SCSI_CLASS(ReadDefectData12, ReadCommand)
    SXV_SCSI_FLAG(setRequestPrimaryList, 1, 4)
    SXV_SCSI_FLAG(setRequestGrownList, 1, 3)
    SXV_SCSI_BITS(setDefectListFormat, uint8_t, 1, 0, 3)
    SXV_SCSI_ALLOCATION(6, 4, uint32_t)
    SXV_SCSI_CONTROL(11)
SXV_SCSI_END
SXV_SCSI_CLASS(ReadDefectData10, ReadCommand)
    SXV_SCSI_FLAG(setRequestPrimaryList, 2, 4)
    SXV_SCSI_FLAG(setRequestGrownList, 2, 3)
    SXV_SCSI_BITS(setDefectListFormat, uint8_t, 2, 0, 3)
    SXV_SCSI_ALLOCATION(7, 2, uint16_t)
    SXV_SCSI_CONTROL(9)
SXV_SCSI_END
SXV_SCSI_CLASS(ReadCapacity16, ReadCommand)
    SXV_SCSI_LBA(2, 8, uint64_t)
    SXV_SCSI_ALLOCATION(10, 4, uint32_t)
    SXV_SCSI_FLAG(setPartialMediumIndicator, 14, 0)
    SXV_SCSI_CONTROL(15)
SXV_SCSI_END

#undef SXV_SCSI_CLASS
#undef SXV_SCSI_END
#undef SXV_SCSI_CONTROL
#undef SXV_SCSI_ALLOCATION
#undef SXV_SCSI_PARAMETER_LIST
#undef SXV_SCSI_BYTE_TRANSFER
#undef SXV_SCSI_LBA
#undef SXV_SCSI_BITS
#undef SXV_SCSI_FLAG
#undef SXV_SCSI_BYTE
#undef SXV_SCSI_BLOCK_ACCESS
#undef SXV_SCSI_BLOCK_ACCESS6
#undef SXV_SCSI_READ_PROTECT
#undef SXV_SCSI_WRITE_PROTECT
#undef SXV_SCSI_TAGS
#undef SXV_SCSI_SECURITY
#undef SXV_SCSI_BUFFER

}  // namespace scsi
}  // namespace commands
}  // namespace sxv
