#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/ata/AtaCommand.h"

// The ATA command classes. Each class is a named register signature (command code, FEATURE
// subcommand, fixed register values, 48-bit flag, fixed block count) held as one row of a table
// in AtaCommands.cpp, plus the setters for the fields its caller chooses. The kind bases fix the
// data-phase protocol. Nothing here adds a field or overrides the family's operations.
namespace sxv {
namespace commands {
namespace ata {

// Every concrete class with its kind base, in table order.
#define SXV_ATA_COMMAND_CLASSES(X)                                       \
    X(CFAEraseSectors, NonDataCommand)                                   \
    X(CFARequestExtendedErrorCode, NonDataCommand)                       \
    X(CheckPowerMode, NonDataCommand)                                    \
    X(ConfigureStream, NonDataCommand)                                   \
    X(DCOFreezeLock, NonDataCommand)                                     \
    X(DCORestore, NonDataCommand)                                        \
    X(DeviceReset, NonDataCommand)                                       \
    X(ExecuteDeviceDiagnostic, NonDataCommand)                           \
    X(FlushCache, NonDataCommand)                                        \
    X(FlushCacheExtended, NonDataCommand)                                \
    X(FreezeAccessibleMaxAddressExtended, NonDataCommand)                \
    X(GetNativeMaxAddressExtended, NonDataCommand)                       \
    X(Idle, NonDataCommand)                                              \
    X(IdleImmediate, NonDataCommand)                                     \
    X(NOP, NonDataCommand)                                               \
    X(ReadNativeMaxAddress, NonDataCommand)                              \
    X(ReadNativeMaxAddressExtended, NonDataCommand)                      \
    X(ReadVerifySectors, NonDataCommand)                                 \
    X(ReadVerifySectorsExtended, NonDataCommand)                         \
    X(Recalibrate, NonDataCommand)                                       \
    X(RequestSenseDataExtended, NonDataCommand)                          \
    X(SanitizeAntiFreezeLockExtended, NonDataCommand)                    \
    X(SanitizeBlockEraseExtended, NonDataCommand)                        \
    X(SanitizeCryptoScrambleExtended, NonDataCommand)                    \
    X(SanitizeFreezeLockExtended, NonDataCommand)                        \
    X(SanitizeOverwriteExtended, NonDataCommand)                         \
    X(SanitizeStatusExtended, NonDataCommand)                            \
    X(SecurityErasePrepare, NonDataCommand)                              \
    X(SecurityFreezeLock, NonDataCommand)                                \
    X(Seek, NonDataCommand)                                              \
    X(SetAccessibleMaxAddressExtended, NonDataCommand)                   \
    X(SetDateAndTimeExtended, NonDataCommand)                            \
    X(SetFeatures, NonDataCommand)                                       \
    X(SetMaxAddress, NonDataCommand)                                     \
    X(SetMaxAddressExtended, NonDataCommand)                             \
    X(SetMultipleMode, NonDataCommand)                                   \
    X(Sleep, NonDataCommand)                                             \
    X(SMARTAttributeAutosave, NonDataCommand)                            \
    X(SMARTDisableOperations, NonDataCommand)                            \
    X(SMARTEnableOperations, NonDataCommand)                             \
    X(SMARTExecuteOfflineImmediate, NonDataCommand)                      \
    X(SMARTReturnStatus, NonDataCommand)                                 \
    X(Standby, NonDataCommand)                                           \
    X(StandbyImmediate, NonDataCommand)                                  \
    X(TrustedNonData, NonDataCommand)                                    \
    X(WriteUncorrectableExtended, NonDataCommand)                        \
    X(DCOIdentify, PIOReadCommand)                                       \
    X(IdentifyDevice, PIOReadCommand)                                    \
    X(ReadBuffer, PIOReadCommand)                                        \
    X(ReadLogExtended, PIOReadCommand)                                   \
    X(ReadMultiple, PIOReadCommand)                                      \
    X(ReadMultipleExtended, PIOReadCommand)                              \
    X(ReadPIO, PIOReadCommand)                                           \
    X(ReadPIOExtended, PIOReadCommand)                                   \
    X(SMARTReadData, PIOReadCommand)                                     \
    X(SMARTReadLog, PIOReadCommand)                                      \
    X(SMARTReadThresholds, PIOReadCommand)                               \
    X(TrustedReceive, PIOReadCommand)                                    \
    X(DCOSet, PIOWriteCommand)                                           \
    X(DownloadMicrocode, PIOWriteCommand)                                \
    X(InitializeDeviceParameters, PIOWriteCommand)                       \
    X(SecurityDisablePassword, PIOWriteCommand)                          \
    X(SecurityEraseUnit, PIOWriteCommand)                                \
    X(SecuritySetPassword, PIOWriteCommand)                              \
    X(SecurityUnlock, PIOWriteCommand)                                   \
    X(SMARTWriteLog, PIOWriteCommand)                                    \
    X(TrustedSend, PIOWriteCommand)                                      \
    X(WriteBuffer, PIOWriteCommand)                                      \
    X(WriteLogExtended, PIOWriteCommand)                                 \
    X(WriteMultiple, PIOWriteCommand)                                    \
    X(WriteMultipleExtended, PIOWriteCommand)                            \
    X(WriteMultipleFUAExtended, PIOWriteCommand)                         \
    X(WritePIO, PIOWriteCommand)                                         \
    X(WritePIOExtended, PIOWriteCommand)                                 \
    X(DCOIdentifyDMA, DMAReadCommand)                                    \
    X(ReadDMA, DMAReadCommand)                                           \
    X(ReadDMAExtended, DMAReadCommand)                                   \
    X(ReadFPDMAQueued, DMAReadCommand)                                   \
    X(ReadLogDMAExtended, DMAReadCommand)                                \
    X(ReceiveFPDMAQueued, DMAReadCommand)                                \
    X(TrustedReceiveDMA, DMAReadCommand)                                 \
    X(VendorReadDMA, DMAReadCommand)                                     \
    X(VendorReadDMAExtended, DMAReadCommand)                             \
    X(DataSetManagement, DMAWriteCommand)                                \
    X(DCOSetDMA, DMAWriteCommand)                                        \
    X(DownloadMicrocodeDMA, DMAWriteCommand)                             \
    X(SendFPDMAQueued, DMAWriteCommand)                                  \
    X(TrustedSendDMA, DMAWriteCommand)                                   \
    X(VendorDataSetManagement, DMAWriteCommand)                          \
    X(WriteDMA, DMAWriteCommand)                                         \
    X(WriteDMAExtended, DMAWriteCommand)                                 \
    X(WriteDMAFUAExtended, DMAWriteCommand)                              \
    X(WriteFPDMAQueued, DMAWriteCommand)                                 \
    X(WriteLogDMAExtended, DMAWriteCommand)                              \
    X(VUCommandF0Series, VendorUniqueExternalCommand)                    \
    X(VUCommandFBSeries, VendorUniqueExternalCommand)                    \
    X(Generic28, Command)                                                \
    X(Generic48, Command)

namespace signatures {

// The data-phase protocol a kind base gives its classes.
enum class Kind : uint8_t { NonData, PIORead, PIOWrite, DMARead, DMAWrite, VendorUnique, Generic };

enum class Id : uint16_t {
#define SXV_ATA_ID(Class, Base) Class,
    SXV_ATA_COMMAND_CLASSES(SXV_ATA_ID)
#undef SXV_ATA_ID
};

// A register of the pair of task files: 0-7 the current task file in byte order, 8-15 the
// previous one.
struct RegisterValue {
    uint8_t index;
    uint8_t value;
};

// One row of the class table.
struct Signature {
    Id id;
    const char* commandName;
    Kind kind;
    uint8_t command;
    uint8_t feature;
    bool extended;
    bool oneBlock;                  // the command always moves one block
    uint8_t registerCount;
    RegisterValue registers[4];     // signature values beyond COMMAND and FEATURE
    bool deviceDiagnostic;
    bool clearPriorStickyAbort;
};

const Signature& signature(Id id);
// Every row, in table order.
const Signature* all(std::size_t& count);
// Writes a row's registers and flags over a command built by its kind base.
void apply(Command& command, Id id);

}  // namespace signatures

// Kind bases: an empty command of the kind under any name.
class NonDataCommand : public Command {
public:
    explicit NonDataCommand(const std::string& commandName);
};

class PIOReadCommand : public Command {
public:
    explicit PIOReadCommand(const std::string& commandName);
};

class PIOWriteCommand : public Command {
public:
    explicit PIOWriteCommand(const std::string& commandName);
};

class DMAReadCommand : public Command {
public:
    explicit DMAReadCommand(const std::string& commandName);
};

class DMAWriteCommand : public Command {
public:
    explicit DMAWriteCommand(const std::string& commandName);
};

// Vendor-unique commands choose their direction at run time.
class VendorUniqueExternalCommand : public Command {
public:
    explicit VendorUniqueExternalCommand(const std::string& commandName);
    void setDataIn();
    void setDataOut();
    void setDataNone();
    void setLBA(uint32_t value) { writeLba28(value); }
    void setSubCommand(uint8_t value) { writeFeatures8(value); }
    void setSectorCount(uint8_t value) { writeCountCounted(value); }
};

#define SXV_ATA_CLASS(Class, Base) \
    class Class : public Base {    \
    public:                        \
        Class();

#define SXV_ATA_END };

// Setter groups shared by several classes.
#define SXV_ATA_LBA28 void setLBA(uint32_t value) { writeLba28(value); }
#define SXV_ATA_LBA48 void setLBA(uint64_t value) { writeLba48(value); }
#define SXV_ATA_TRANSFER28 SXV_ATA_LBA28 void setSectorCount(uint8_t value) { writeCount8Transfer(value); }
#define SXV_ATA_TRANSFER48 SXV_ATA_LBA48 void setSectorCount(uint16_t value) { writeCount16Transfer(value); }
#define SXV_ATA_LOG_PAGES                                                        \
    void setSectorCount(uint16_t value) { writeCount16Counted(value); }          \
    void setPageNumber(uint16_t value) { writePageNumber(value); }               \
    void setLogAddress(uint8_t value) { writeLogAddress(value); }
#define SXV_ATA_TRUSTED                                                          \
    void setSecurityProtocol(uint8_t value) { writeFeatures8(value); }           \
    void setSPSpecific(uint16_t value) { writeLbaMidHigh(value); }
#define SXV_ATA_TRUSTED_DATA \
    SXV_ATA_TRUSTED void setTransferLength(uint16_t value) { writeCountAndLbaLow(value); }
#define SXV_ATA_MICROCODE                                                        \
    void setSubCommand(uint8_t value) { writeFeatures8(value); }                 \
    void setBlockCount(uint16_t value) { writeCountAndLbaLow(value); }           \
    void setBufferOffset(uint16_t value) { writeLbaMidHigh(value); }
#define SXV_ATA_QUEUED                                                           \
    void setSectorCount(uint16_t value) { writeCountQueued(value); }             \
    void setPriority(uint8_t value) { writePriority(value); }                    \
    void setTag(uint8_t value) { writeTag(value); }
#define SXV_ATA_FUA void setFUA(bool value) { writeBit(getCurrentTaskFile().device, 7, value); }
#define SXV_ATA_COUNT_BIT(name, bit) \
    void name(bool value) { writeBit(getCurrentTaskFile().sectorCount, bit, value); }

// Non-data commands.
SXV_ATA_CLASS(CFAEraseSectors, NonDataCommand)
    SXV_ATA_LBA28
    void setSectorCount(uint8_t value) { writeCountCounted(value); }
SXV_ATA_END
SXV_ATA_CLASS(CFARequestExtendedErrorCode, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(CheckPowerMode, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(ConfigureStream, NonDataCommand)
    void setFeatures(uint16_t value) { writeFeatures16(value); }
    void setSectorCount(uint8_t value) { writeCountPlain(value); }
SXV_ATA_END
SXV_ATA_CLASS(DCOFreezeLock, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(DCORestore, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(DeviceReset, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(ExecuteDeviceDiagnostic, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(FlushCache, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(FlushCacheExtended, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(FreezeAccessibleMaxAddressExtended, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(GetNativeMaxAddressExtended, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(Idle, NonDataCommand)
    void setSectorCount(uint8_t value) { writeCountPlain(value); }
SXV_ATA_END
SXV_ATA_CLASS(IdleImmediate, NonDataCommand)
    void setFeatures(uint8_t value) { writeFeatures8(value); }
    void setSectorCount(uint8_t value) { writeCountPlain(value); }
    SXV_ATA_LBA28
SXV_ATA_END
SXV_ATA_CLASS(NOP, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(ReadNativeMaxAddress, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(ReadNativeMaxAddressExtended, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(ReadVerifySectors, NonDataCommand)
    SXV_ATA_LBA28
    void setSectorCount(uint8_t value) { writeCountPlain(value); }
SXV_ATA_END
SXV_ATA_CLASS(ReadVerifySectorsExtended, NonDataCommand)
    SXV_ATA_LBA48
    void setSectorCount(uint16_t value) { writeCount16Plain(value); }
SXV_ATA_END
SXV_ATA_CLASS(Recalibrate, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(RequestSenseDataExtended, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(SanitizeAntiFreezeLockExtended, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(SanitizeBlockEraseExtended, NonDataCommand)
    SXV_ATA_COUNT_BIT(setFailureMode, 4)
SXV_ATA_END
SXV_ATA_CLASS(SanitizeCryptoScrambleExtended, NonDataCommand)
    SXV_ATA_COUNT_BIT(setFailureMode, 4)
SXV_ATA_END
SXV_ATA_CLASS(SanitizeFreezeLockExtended, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(SanitizeOverwriteExtended, NonDataCommand)
    SXV_ATA_COUNT_BIT(setFailureMode, 4)
    SXV_ATA_COUNT_BIT(setInvertPattern, 7)
    // LBA bits 31:0; the address copy is left alone.
    void setOverwritePattern(uint32_t pattern);
    // COUNT bits 3:0.
    void setOverwritePassCount(uint8_t count);
SXV_ATA_END
SXV_ATA_CLASS(SanitizeStatusExtended, NonDataCommand)
    SXV_ATA_COUNT_BIT(setClearSanitizeOperationFailed, 0)
SXV_ATA_END
SXV_ATA_CLASS(SecurityErasePrepare, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(SecurityFreezeLock, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(Seek, NonDataCommand)
    SXV_ATA_LBA28
SXV_ATA_END
SXV_ATA_CLASS(SetAccessibleMaxAddressExtended, NonDataCommand)
    SXV_ATA_LBA48
SXV_ATA_END
SXV_ATA_CLASS(SetDateAndTimeExtended, NonDataCommand)
    // Bits 47:0 into the six LBA registers; the address copy is left alone.
    void setTimeStamp(uint64_t milliseconds);
SXV_ATA_END
SXV_ATA_CLASS(SetFeatures, NonDataCommand)
    void setFeatures(uint8_t value) { writeFeatures8(value); }
    void setSectorCount(uint8_t value) { writeCountCounted(value); }
    SXV_ATA_LBA28
SXV_ATA_END
SXV_ATA_CLASS(SetMaxAddress, NonDataCommand)
    SXV_ATA_COUNT_BIT(setValueVolatile, 0)
    SXV_ATA_LBA28
SXV_ATA_END
SXV_ATA_CLASS(SetMaxAddressExtended, NonDataCommand)
    SXV_ATA_COUNT_BIT(setValueVolatile, 0)
    SXV_ATA_LBA48
SXV_ATA_END
SXV_ATA_CLASS(SetMultipleMode, NonDataCommand)
    void setSectorCount(uint8_t value) { writeCountCounted(value); }
SXV_ATA_END
SXV_ATA_CLASS(Sleep, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(SMARTAttributeAutosave, NonDataCommand)
    void enable() { writeCountPlain(0xF1); }
    void disable() { writeCountPlain(0x00); }
SXV_ATA_END
SXV_ATA_CLASS(SMARTDisableOperations, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(SMARTEnableOperations, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(SMARTExecuteOfflineImmediate, NonDataCommand)
    void setSubCommand(uint8_t value) { writeLogAddress(value); }
SXV_ATA_END
SXV_ATA_CLASS(SMARTReturnStatus, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(Standby, NonDataCommand)
    void setSectorCount(uint8_t value) { writeCountPlain(value); }
SXV_ATA_END
SXV_ATA_CLASS(StandbyImmediate, NonDataCommand) SXV_ATA_END
SXV_ATA_CLASS(TrustedNonData, NonDataCommand)
    // DEVICE bit 0 (LBA bit 24).
    void setTrustedReceive(bool value) { writeBit(getCurrentTaskFile().device, 0, value); }
    SXV_ATA_TRUSTED
SXV_ATA_END
SXV_ATA_CLASS(WriteUncorrectableExtended, NonDataCommand)
    void setFeatures(uint16_t value) { writeFeatures16(value); }
    SXV_ATA_LBA48
    void setSectorCount(uint16_t value) { writeCount16Counted(value); }
SXV_ATA_END

// PIO data-in commands.
SXV_ATA_CLASS(DCOIdentify, PIOReadCommand) SXV_ATA_END
SXV_ATA_CLASS(IdentifyDevice, PIOReadCommand) SXV_ATA_END
SXV_ATA_CLASS(ReadBuffer, PIOReadCommand) SXV_ATA_END
SXV_ATA_CLASS(ReadLogExtended, PIOReadCommand)
    void setFeatures(uint16_t value) { writeFeatures16(value); }
    SXV_ATA_LOG_PAGES
SXV_ATA_END
SXV_ATA_CLASS(ReadMultiple, PIOReadCommand) SXV_ATA_TRANSFER28 SXV_ATA_END
SXV_ATA_CLASS(ReadMultipleExtended, PIOReadCommand) SXV_ATA_TRANSFER48 SXV_ATA_END
SXV_ATA_CLASS(ReadPIO, PIOReadCommand) SXV_ATA_TRANSFER28 SXV_ATA_END
SXV_ATA_CLASS(ReadPIOExtended, PIOReadCommand) SXV_ATA_TRANSFER48 SXV_ATA_END
SXV_ATA_CLASS(SMARTReadData, PIOReadCommand) SXV_ATA_END
SXV_ATA_CLASS(SMARTReadLog, PIOReadCommand)
    void setSectorCount(uint8_t value) { writeCountCounted(value); }
    void setLogAddress(uint8_t value) { writeLogAddress(value); }
SXV_ATA_END
SXV_ATA_CLASS(SMARTReadThresholds, PIOReadCommand) SXV_ATA_END
SXV_ATA_CLASS(TrustedReceive, PIOReadCommand) SXV_ATA_TRUSTED_DATA SXV_ATA_END

// PIO data-out commands.
SXV_ATA_CLASS(DCOSet, PIOWriteCommand) SXV_ATA_END
SXV_ATA_CLASS(DownloadMicrocode, PIOWriteCommand) SXV_ATA_MICROCODE SXV_ATA_END
SXV_ATA_CLASS(InitializeDeviceParameters, PIOWriteCommand)
    SXV_ATA_LBA28
    void setSectorCount(uint8_t value) { writeCountCounted(value); }
SXV_ATA_END
SXV_ATA_CLASS(SecurityDisablePassword, PIOWriteCommand) SXV_ATA_END
SXV_ATA_CLASS(SecurityEraseUnit, PIOWriteCommand) SXV_ATA_END
SXV_ATA_CLASS(SecuritySetPassword, PIOWriteCommand) SXV_ATA_END
SXV_ATA_CLASS(SecurityUnlock, PIOWriteCommand) SXV_ATA_END
SXV_ATA_CLASS(SMARTWriteLog, PIOWriteCommand)
    void setSectorCount(uint8_t value) { writeCountCounted(value); }
    void setLogAddress(uint8_t value) { writeLogAddress(value); }
SXV_ATA_END
SXV_ATA_CLASS(TrustedSend, PIOWriteCommand) SXV_ATA_TRUSTED_DATA SXV_ATA_END
SXV_ATA_CLASS(WriteBuffer, PIOWriteCommand) SXV_ATA_END
SXV_ATA_CLASS(WriteLogExtended, PIOWriteCommand) SXV_ATA_LOG_PAGES SXV_ATA_END
SXV_ATA_CLASS(WriteMultiple, PIOWriteCommand) SXV_ATA_TRANSFER28 SXV_ATA_END
SXV_ATA_CLASS(WriteMultipleExtended, PIOWriteCommand) SXV_ATA_TRANSFER48 SXV_ATA_END
SXV_ATA_CLASS(WriteMultipleFUAExtended, PIOWriteCommand) SXV_ATA_TRANSFER48 SXV_ATA_END
SXV_ATA_CLASS(WritePIO, PIOWriteCommand) SXV_ATA_TRANSFER28 SXV_ATA_END
SXV_ATA_CLASS(WritePIOExtended, PIOWriteCommand) SXV_ATA_TRANSFER48 SXV_ATA_END

// DMA data-in commands.
SXV_ATA_CLASS(DCOIdentifyDMA, DMAReadCommand) SXV_ATA_END
SXV_ATA_CLASS(ReadDMA, DMAReadCommand) SXV_ATA_TRANSFER28 SXV_ATA_END
SXV_ATA_CLASS(ReadDMAExtended, DMAReadCommand) SXV_ATA_TRANSFER48 SXV_ATA_END
SXV_ATA_CLASS(ReadFPDMAQueued, DMAReadCommand)
    SXV_ATA_LBA48
    SXV_ATA_QUEUED
    SXV_ATA_FUA
SXV_ATA_END
SXV_ATA_CLASS(ReadLogDMAExtended, DMAReadCommand)
    void setFeatures(uint16_t value) { writeFeatures16(value); }
    SXV_ATA_LOG_PAGES
SXV_ATA_END
SXV_ATA_CLASS(ReceiveFPDMAQueued, DMAReadCommand)
    void setSubCommand(uint8_t value) { writeQueuedSubCommand(value); }
    SXV_ATA_QUEUED
SXV_ATA_END
SXV_ATA_CLASS(TrustedReceiveDMA, DMAReadCommand) SXV_ATA_TRUSTED_DATA SXV_ATA_END
SXV_ATA_CLASS(VendorReadDMA, DMAReadCommand) SXV_ATA_TRANSFER28 SXV_ATA_END
SXV_ATA_CLASS(VendorReadDMAExtended, DMAReadCommand) SXV_ATA_TRANSFER48 SXV_ATA_END

// DMA data-out commands.
SXV_ATA_CLASS(DataSetManagement, DMAWriteCommand)
    void setTrim(bool value) { writeBit(getCurrentTaskFile().features, 0, value); }
    void setSectorCount(uint16_t value) { writeCount16Counted(value); }
SXV_ATA_END
SXV_ATA_CLASS(DCOSetDMA, DMAWriteCommand) SXV_ATA_END
SXV_ATA_CLASS(DownloadMicrocodeDMA, DMAWriteCommand) SXV_ATA_MICROCODE SXV_ATA_END
SXV_ATA_CLASS(SendFPDMAQueued, DMAWriteCommand)
    void setSubCommand(uint8_t value) { writeQueuedSubCommand(value); }
    SXV_ATA_QUEUED
    // Bit 0 of the current extra byte.
    void setTrim(bool value) { writeBit(getCurrentTaskFile().extra, 0, value); }
SXV_ATA_END
SXV_ATA_CLASS(TrustedSendDMA, DMAWriteCommand) SXV_ATA_TRUSTED_DATA SXV_ATA_END
SXV_ATA_CLASS(VendorDataSetManagement, DMAWriteCommand)
    void setTrim(bool value) { writeBit(getCurrentTaskFile().features, 0, value); }
    void setSectorCount(uint8_t value) { writeCountCounted(value); }
SXV_ATA_END
SXV_ATA_CLASS(WriteDMA, DMAWriteCommand) SXV_ATA_TRANSFER28 SXV_ATA_END
SXV_ATA_CLASS(WriteDMAExtended, DMAWriteCommand) SXV_ATA_TRANSFER48 SXV_ATA_END
SXV_ATA_CLASS(WriteDMAFUAExtended, DMAWriteCommand) SXV_ATA_TRANSFER48 SXV_ATA_END
SXV_ATA_CLASS(WriteFPDMAQueued, DMAWriteCommand)
    SXV_ATA_FUA
    SXV_ATA_LBA48
    SXV_ATA_QUEUED
SXV_ATA_END
SXV_ATA_CLASS(WriteLogDMAExtended, DMAWriteCommand) SXV_ATA_LOG_PAGES SXV_ATA_END

// Vendor-unique commands.
SXV_ATA_CLASS(VUCommandF0Series, VendorUniqueExternalCommand) SXV_ATA_END
SXV_ATA_CLASS(VUCommandFBSeries, VendorUniqueExternalCommand) SXV_ATA_END

// Commands built register by register; the caller also sets the flags through getFlags.
#define SXV_ATA_GENERIC_SETTERS                                                           \
    void setFeatures(uint8_t value) { getCurrentTaskFile().features = value; }            \
    void setSectorCount(uint8_t value) { writeCountCounted(value); }                      \
    void setLBALow(uint8_t value) { getCurrentTaskFile().lbaLow = value; }                \
    void setLBAMid(uint8_t value) { getCurrentTaskFile().lbaMid = value; }                \
    void setLBAHigh(uint8_t value) { getCurrentTaskFile().lbaHigh = value; }              \
    void setDevice(uint8_t value) { getCurrentTaskFile().device = value; }                \
    void setCommand(uint8_t value) { getCurrentTaskFile().command = value; }              \
    void setExtra(uint8_t value) { getCurrentTaskFile().extra = value; }

SXV_ATA_CLASS(Generic28, Command) SXV_ATA_GENERIC_SETTERS SXV_ATA_END
SXV_ATA_CLASS(Generic48, Command)
    SXV_ATA_GENERIC_SETTERS
    void setPreviousFeatures(uint8_t value) { getPreviousTaskFile().features = value; }
    // Also bits 15:8 of the block count, so current-then-previous gives the 16-bit count.
    void setPreviousSectorCount(uint8_t value);
    void setPreviousLBALow(uint8_t value) { getPreviousTaskFile().lbaLow = value; }
    void setPreviousLBAMid(uint8_t value) { getPreviousTaskFile().lbaMid = value; }
    void setPreviousLBAHigh(uint8_t value) { getPreviousTaskFile().lbaHigh = value; }
SXV_ATA_END

#undef SXV_ATA_CLASS
#undef SXV_ATA_END
#undef SXV_ATA_LBA28
#undef SXV_ATA_LBA48
#undef SXV_ATA_TRANSFER28
#undef SXV_ATA_TRANSFER48
#undef SXV_ATA_LOG_PAGES
#undef SXV_ATA_TRUSTED
#undef SXV_ATA_TRUSTED_DATA
#undef SXV_ATA_MICROCODE
#undef SXV_ATA_QUEUED
#undef SXV_ATA_FUA
#undef SXV_ATA_COUNT_BIT
#undef SXV_ATA_GENERIC_SETTERS

}  // namespace ata
}  // namespace commands
}  // namespace sxv
