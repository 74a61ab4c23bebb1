#include "commands/ata/AtaCommands.h"

#include <cassert>

namespace sxv {
namespace commands {
namespace ata {
namespace signatures {

namespace {

// Register indexes of RegisterValue.
const uint8_t COUNT = 1, LBA_LOW = 2, LBA_MID = 3, LBA_HIGH = 4;
const uint8_t PREVIOUS = 8;

// SMART commands carry the signature 4Fh / C2h in LBA mid / high.
#define SMART_SIGNATURE 2, {{LBA_MID, 0x4F}, {LBA_HIGH, 0xC2}}
#define NONE 0, {}
#define PLAIN false, true

const Signature table[] = {
    // id, name, kind, COMMAND, FEATURE, 48-bit, one block, registers, diagnostic, sticky abort
    {Id::CFAEraseSectors, "CFAEraseSectors", Kind::NonData, 0xC0, 0x00, false, false, NONE, PLAIN},
    {Id::CFARequestExtendedErrorCode, "CFARequestExtendedErrorCode", Kind::NonData, 0x03, 0x00, false, false, NONE, PLAIN},
    {Id::CheckPowerMode, "CheckPowerMode", Kind::NonData, 0xE5, 0x00, false, false, NONE, PLAIN},
    {Id::ConfigureStream, "ConfigureStream", Kind::NonData, 0x51, 0x00, true, false, NONE, PLAIN},
    {Id::DCOFreezeLock, "DCOFreezeLock", Kind::NonData, 0xB1, 0xC1, false, false, NONE, PLAIN},
    {Id::DCORestore, "DCORestore", Kind::NonData, 0xB1, 0xC0, false, false, NONE, PLAIN},
    {Id::DeviceReset, "DeviceReset", Kind::NonData, 0x08, 0x00, false, false, NONE, PLAIN},
    {Id::ExecuteDeviceDiagnostic, "ExecuteDeviceDiagnostic", Kind::NonData, 0x90, 0x00, false, false, NONE, PLAIN},
    {Id::FlushCache, "FlushCache", Kind::NonData, 0xE7, 0x00, false, false, NONE, PLAIN},
    {Id::FlushCacheExtended, "FlushCacheExtended", Kind::NonData, 0xEA, 0x00, true, false, NONE, PLAIN},
    {Id::FreezeAccessibleMaxAddressExtended, "FreezeAccessibleMaxAddressExtended", Kind::NonData, 0x78, 0x02, true, false, NONE, PLAIN},
    {Id::GetNativeMaxAddressExtended, "GetNativeMaxAddressExtended", Kind::NonData, 0x78, 0x00, true, false, NONE, PLAIN},
    {Id::Idle, "Idle", Kind::NonData, 0xE3, 0x00, false, false, NONE, PLAIN},
    {Id::IdleImmediate, "IdleImmediate", Kind::NonData, 0xE1, 0x00, false, false, NONE, PLAIN},
    {Id::NOP, "NOP", Kind::NonData, 0x00, 0x00, false, false, NONE, PLAIN},
    {Id::ReadNativeMaxAddress, "ReadNativeMaxAddress", Kind::NonData, 0xF8, 0x00, false, false, NONE, PLAIN},
    {Id::ReadNativeMaxAddressExtended, "ReadNativeMaxAddressExtended", Kind::NonData, 0x27, 0x00, true, false, NONE, PLAIN},
    {Id::ReadVerifySectors, "ReadVerifySectors", Kind::NonData, 0x40, 0x00, false, false, NONE, PLAIN},
    {Id::ReadVerifySectorsExtended, "ReadVerifySectorsExtended", Kind::NonData, 0x42, 0x00, true, false, NONE, PLAIN},
    {Id::Recalibrate, "Recalibrate", Kind::NonData, 0x10, 0x00, false, false, NONE, PLAIN},
    {Id::RequestSenseDataExtended, "RequestSenseDataExtended", Kind::NonData, 0x0B, 0x00, true, false, NONE, true, false},
    // Sanitize signatures in LBA bits 31:0 (overwrite: bits 47:32).
    {Id::SanitizeAntiFreezeLockExtended, "SanitizeAntiFreezeLockExtended", Kind::NonData, 0xB4, 0x40, true, false,
     4, {{LBA_LOW, 0x69}, {LBA_MID, 0x74}, {LBA_HIGH, 0x6E}, {PREVIOUS + LBA_LOW, 0x41}}, PLAIN},
    {Id::SanitizeBlockEraseExtended, "SanitizeBlockEraseExtended", Kind::NonData, 0xB4, 0x12, true, false,
     4, {{LBA_LOW, 0x72}, {LBA_MID, 0x45}, {LBA_HIGH, 0x6B}, {PREVIOUS + LBA_LOW, 0x42}}, PLAIN},
    {Id::SanitizeCryptoScrambleExtended, "SanitizeCryptoScrambleExtended", Kind::NonData, 0xB4, 0x11, true, false,
     4, {{LBA_LOW, 0x70}, {LBA_MID, 0x79}, {LBA_HIGH, 0x72}, {PREVIOUS + LBA_LOW, 0x43}}, PLAIN},
    {Id::SanitizeFreezeLockExtended, "SanitizeFreezeLockExtended", Kind::NonData, 0xB4, 0x20, true, false,
     4, {{LBA_LOW, 0x6B}, {LBA_MID, 0x4C}, {LBA_HIGH, 0x72}, {PREVIOUS + LBA_LOW, 0x46}}, PLAIN},
    {Id::SanitizeOverwriteExtended, "SanitizeOverwriteExtended", Kind::NonData, 0xB4, 0x14, true, false,
     2, {{PREVIOUS + LBA_MID, 0x57}, {PREVIOUS + LBA_HIGH, 0x4F}}, PLAIN},
    {Id::SanitizeStatusExtended, "SanitizeStatusExtended", Kind::NonData, 0xB4, 0x00, true, false, NONE, PLAIN},
    {Id::SecurityErasePrepare, "SecurityErasePrepare", Kind::NonData, 0xF3, 0x00, false, false, NONE, PLAIN},
    {Id::SecurityFreezeLock, "SecurityFreezeLock", Kind::NonData, 0xF5, 0x00, false, false, NONE, PLAIN},
    {Id::Seek, "Seek", Kind::NonData, 0x70, 0x00, false, false, NONE, PLAIN},
    {Id::SetAccessibleMaxAddressExtended, "SetAccessibleMaxAddressExtended", Kind::NonData, 0x78, 0x01, true, false, NONE, PLAIN},
    {Id::SetDateAndTimeExtended, "SetDateAndTimeExtended", Kind::NonData, 0x77, 0x00, true, false, NONE, PLAIN},
    {Id::SetFeatures, "SetFeatures", Kind::NonData, 0xEF, 0x00, false, false, NONE, PLAIN},
    {Id::SetMaxAddress, "SetMaxAddress", Kind::NonData, 0xF9, 0x00, false, false, NONE, PLAIN},
    {Id::SetMaxAddressExtended, "SetMaxAddressExtended", Kind::NonData, 0x37, 0x00, true, false, NONE, PLAIN},
    {Id::SetMultipleMode, "SetMultipleMode", Kind::NonData, 0xC6, 0x00, false, false, NONE, PLAIN},
    {Id::Sleep, "Sleep", Kind::NonData, 0xE6, 0x00, false, false, NONE, PLAIN},
    {Id::SMARTAttributeAutosave, "SMARTAttributeAutosave", Kind::NonData, 0xB0, 0xD2, false, false, SMART_SIGNATURE, PLAIN},
    {Id::SMARTDisableOperations, "SMARTDisableOperations", Kind::NonData, 0xB0, 0xD9, false, false, SMART_SIGNATURE, PLAIN},
    {Id::SMARTEnableOperations, "SMARTEnableOperations", Kind::NonData, 0xB0, 0xD8, false, false, SMART_SIGNATURE, PLAIN},
    {Id::SMARTExecuteOfflineImmediate, "SMARTExecuteOfflineImmediate", Kind::NonData, 0xB0, 0xD4, false, false, SMART_SIGNATURE, PLAIN},
    {Id::SMARTReturnStatus, "SMARTReturnStatus", Kind::NonData, 0xB0, 0xDA, false, false, SMART_SIGNATURE, PLAIN},
    {Id::Standby, "Standby", Kind::NonData, 0xE2, 0x00, false, false, NONE, PLAIN},
    {Id::StandbyImmediate, "StandbyImmediate", Kind::NonData, 0xE0, 0x00, false, false, NONE, PLAIN},
    {Id::TrustedNonData, "TrustedNonData", Kind::NonData, 0x5B, 0x00, false, false, NONE, PLAIN},
    {Id::WriteUncorrectableExtended, "WriteUncorrectableExtended", Kind::NonData, 0x45, 0x00, true, false, NONE, PLAIN},

    {Id::DCOIdentify, "DCOIdentify", Kind::PIORead, 0xB1, 0xC2, false, true, NONE, PLAIN},
    {Id::IdentifyDevice, "IdentifyDevice", Kind::PIORead, 0xEC, 0x00, false, true, 1, {{COUNT, 0x01}}, PLAIN},
    {Id::ReadBuffer, "ReadBuffer", Kind::PIORead, 0xE4, 0x00, false, true, NONE, PLAIN},
    {Id::ReadLogExtended, "ReadLogExtended", Kind::PIORead, 0x2F, 0x00, true, false, NONE, PLAIN},
    {Id::ReadMultiple, "ReadMultiple", Kind::PIORead, 0xC4, 0x00, false, false, NONE, PLAIN},
    {Id::ReadMultipleExtended, "ReadMultipleExtended", Kind::PIORead, 0x29, 0x00, true, false, NONE, PLAIN},
    {Id::ReadPIO, "ReadPIO", Kind::PIORead, 0x20, 0x00, false, false, NONE, PLAIN},
    {Id::ReadPIOExtended, "ReadPIOExtended", Kind::PIORead, 0x24, 0x00, true, false, NONE, PLAIN},
    {Id::SMARTReadData, "SMARTReadData", Kind::PIORead, 0xB0, 0xD0, false, true, SMART_SIGNATURE, PLAIN},
    {Id::SMARTReadLog, "SMARTReadLog", Kind::PIORead, 0xB0, 0xD5, false, false, SMART_SIGNATURE, PLAIN},
    {Id::SMARTReadThresholds, "SMARTReadThresholds", Kind::PIORead, 0xB0, 0xD1, false, true, SMART_SIGNATURE, PLAIN},
    {Id::TrustedReceive, "TrustedReceive", Kind::PIORead, 0x5C, 0x00, false, false, NONE, PLAIN},

    {Id::DCOSet, "DCOSet", Kind::PIOWrite, 0xB1, 0xC3, false, true, NONE, PLAIN},
    {Id::DownloadMicrocode, "DownloadMicrocode", Kind::PIOWrite, 0x92, 0x00, false, false, NONE, PLAIN},
    {Id::InitializeDeviceParameters, "InitializeDeviceParameters", Kind::PIOWrite, 0x91, 0x00, false, false, NONE, PLAIN},
    {Id::SecurityDisablePassword, "SecurityDisablePassword", Kind::PIOWrite, 0xF6, 0x00, false, true, NONE, PLAIN},
    {Id::SecurityEraseUnit, "SecurityEraseUnit", Kind::PIOWrite, 0xF4, 0x00, false, true, NONE, PLAIN},
    {Id::SecuritySetPassword, "SecuritySetPassword", Kind::PIOWrite, 0xF1, 0x00, false, true, NONE, PLAIN},
    {Id::SecurityUnlock, "SecurityUnlock", Kind::PIOWrite, 0xF2, 0x00, false, true, NONE, PLAIN},
    {Id::SMARTWriteLog, "SMARTWriteLog", Kind::PIOWrite, 0xB0, 0xD6, false, false, SMART_SIGNATURE, PLAIN},
    {Id::TrustedSend, "TrustedSend", Kind::PIOWrite, 0x5E, 0x00, false, false, NONE, PLAIN},
    {Id::WriteBuffer, "WriteBuffer", Kind::PIOWrite, 0xE8, 0x00, false, true, NONE, PLAIN},
    {Id::WriteLogExtended, "WriteLogExtended", Kind::PIOWrite, 0x3F, 0x00, true, false, NONE, PLAIN},
    {Id::WriteMultiple, "WriteMultiple", Kind::PIOWrite, 0xC5, 0x00, false, false, NONE, PLAIN},
    {Id::WriteMultipleExtended, "WriteMultipleExtended", Kind::PIOWrite, 0x39, 0x00, true, false, NONE, PLAIN},
    {Id::WriteMultipleFUAExtended, "WriteMultipleFUAExtended", Kind::PIOWrite, 0xCE, 0x00, true, false, NONE, PLAIN},
    {Id::WritePIO, "WritePIO", Kind::PIOWrite, 0x30, 0x00, false, false, NONE, PLAIN},
    {Id::WritePIOExtended, "WritePIOExtended", Kind::PIOWrite, 0x34, 0x00, true, false, NONE, PLAIN},

    {Id::DCOIdentifyDMA, "DCOIdentifyDMA", Kind::DMARead, 0xB1, 0xC4, false, true, NONE, PLAIN},
    {Id::ReadDMA, "ReadDMA", Kind::DMARead, 0xC8, 0x00, false, false, NONE, PLAIN},
    {Id::ReadDMAExtended, "ReadDMAExtended", Kind::DMARead, 0x25, 0x00, true, false, NONE, PLAIN},
    {Id::ReadFPDMAQueued, "ReadFPDMAQueued", Kind::DMARead, 0x60, 0x00, true, false, NONE, PLAIN},
    {Id::ReadLogDMAExtended, "ReadLogDMAExtended", Kind::DMARead, 0x47, 0x00, true, false, NONE, PLAIN},
    {Id::ReceiveFPDMAQueued, "ReceiveFPDMAQueued", Kind::DMARead, 0x65, 0x00, true, false, 1, {{5, 0x40}}, PLAIN},
    {Id::TrustedReceiveDMA, "TrustedReceiveDMA", Kind::DMARead, 0x5D, 0x00, false, false, NONE, PLAIN},
    {Id::VendorReadDMA, "VendorReadDMA", Kind::DMARead, 0x83, 0x00, false, false, NONE, PLAIN},
    {Id::VendorReadDMAExtended, "VendorReadDMAExtended", Kind::DMARead, 0x82, 0x00, true, false, NONE, PLAIN},

    {Id::DataSetManagement, "DataSetManagement", Kind::DMAWrite, 0x06, 0x00, true, false, NONE, PLAIN},
    {Id::DCOSetDMA, "DCOSetDMA", Kind::DMAWrite, 0xB1, 0xC5, false, true, NONE, PLAIN},
    {Id::DownloadMicrocodeDMA, "DownloadMicrocodeDMA", Kind::DMAWrite, 0x93, 0x00, false, false, NONE, PLAIN},
    {Id::SendFPDMAQueued, "SendFPDMAQueued", Kind::DMAWrite, 0x64, 0x00, true, false, 1, {{5, 0x40}}, PLAIN},
    {Id::TrustedSendDMA, "TrustedSendDMA", Kind::DMAWrite, 0x5F, 0x00, false, false, NONE, PLAIN},
    {Id::VendorDataSetManagement, "VendorDataSetManagement", Kind::DMAWrite, 0x84, 0x00, false, false, NONE, PLAIN},
    {Id::WriteDMA, "WriteDMA", Kind::DMAWrite, 0xCA, 0x00, false, false, NONE, PLAIN},
    {Id::WriteDMAExtended, "WriteDMAExtended", Kind::DMAWrite, 0x35, 0x00, true, false, NONE, PLAIN},
    {Id::WriteDMAFUAExtended, "WriteDMAFUAExtended", Kind::DMAWrite, 0x3D, 0x00, true, false, NONE, PLAIN},
    {Id::WriteFPDMAQueued, "WriteFPDMAQueued", Kind::DMAWrite, 0x61, 0x00, true, false, NONE, PLAIN},
    {Id::WriteLogDMAExtended, "WriteLogDMAExtended", Kind::DMAWrite, 0x57, 0x00, true, false, NONE, PLAIN},

    {Id::VUCommandF0Series, "VendorUniqueF0SeriesCommand", Kind::VendorUnique, 0xF0, 0x00, false, false, NONE, PLAIN},
    {Id::VUCommandFBSeries, "VendorUniqueFBSeriesCommand", Kind::VendorUnique, 0xFB, 0x00, false, false, NONE, PLAIN},
    // The generic commands get their command code from setCommand.
    {Id::Generic28, "Generic28", Kind::Generic, 0x00, 0x00, false, false, NONE, PLAIN},
    {Id::Generic48, "Generic48", Kind::Generic, 0x00, 0x00, true, false, NONE, PLAIN},
};

#undef SMART_SIGNATURE
#undef NONE
#undef PLAIN

const std::size_t tableSize = sizeof(table) / sizeof(table[0]);

uint8_t& registerAt(Command& command, uint8_t index) {
    TaskFile& file = index < PREVIOUS ? command.getCurrentTaskFile() : command.getPreviousTaskFile();
    switch (index % PREVIOUS) {
    case 0: return file.features;
    case 1: return file.sectorCount;
    case 2: return file.lbaLow;
    case 3: return file.lbaMid;
    case 4: return file.lbaHigh;
    case 5: return file.device;
    case 6: return file.command;
    default: return file.extra;
    }
}

}  // namespace

const Signature& signature(Id id) {
    const Signature& row = table[static_cast<std::size_t>(id)];
    assert(row.id == id);
    return row;
}

const Signature* all(std::size_t& count) {
    count = tableSize;
    return table;
}

void apply(Command& command, Id id) {
    const Signature& row = signature(id);
    command.getCurrentTaskFile().command = row.command;
    command.getCurrentTaskFile().features = row.feature;
    for (uint8_t i = 0; i < row.registerCount; ++i) {
        registerAt(command, row.registers[i].index) = row.registers[i].value;
    }
    CommandFlags& flags = command.getFlags();
    flags.extended = row.extended ? 1 : 0;
    flags.deviceDiagnostic = row.deviceDiagnostic ? 1 : 0;
    flags.clearPriorStickyAbort = row.clearPriorStickyAbort ? 1 : 0;
    if (row.oneBlock) {
        command.setTransferBlocks(1);
    }
}

}  // namespace signatures

namespace {

void setDirection(CommandFlags& flags, bool in, bool out, bool none, bool dma) {
    flags.dataIn = in ? 1 : 0;
    flags.dataOut = out ? 1 : 0;
    flags.dataNone = none ? 1 : 0;
    flags.dma = dma ? 1 : 0;
}

}  // namespace

NonDataCommand::NonDataCommand(const std::string& commandName) : Command(commandName) {
    setDirection(getFlags(), false, false, true, false);
    setTransferBlocks(0);
}

PIOReadCommand::PIOReadCommand(const std::string& commandName) : Command(commandName) {
    setDirection(getFlags(), true, false, false, false);
}

PIOWriteCommand::PIOWriteCommand(const std::string& commandName) : Command(commandName) {
    setDirection(getFlags(), false, true, false, false);
}

DMAReadCommand::DMAReadCommand(const std::string& commandName) : Command(commandName) {
    setDirection(getFlags(), true, false, false, true);
}

DMAWriteCommand::DMAWriteCommand(const std::string& commandName) : Command(commandName) {
    setDirection(getFlags(), false, true, false, true);
}

VendorUniqueExternalCommand::VendorUniqueExternalCommand(const std::string& commandName)
    : Command(commandName) {
    setDirection(getFlags(), false, false, false, false);
    // Vendor-unique commands do not use LBA addressing.
    getCurrentTaskFile().device = 0x00;
    getFlags().clearPriorStickyAbort = 1;
}

void VendorUniqueExternalCommand::setDataIn() {
    getFlags().dataIn = 1;
    getFlags().dataOut = 0;
    getFlags().dataNone = 0;
}

void VendorUniqueExternalCommand::setDataOut() {
    getFlags().dataIn = 0;
    getFlags().dataOut = 1;
    getFlags().dataNone = 0;
}

void VendorUniqueExternalCommand::setDataNone() {
    getFlags().dataIn = 0;
    getFlags().dataOut = 0;
    getFlags().dataNone = 1;
}

// Every concrete constructor: the kind base under the row's name, then the row.
#define SXV_ATA_CONSTRUCTOR(Class, Base)                                                  \
    Class::Class() : Base(signatures::signature(signatures::Id::Class).commandName) {     \
        signatures::apply(*this, signatures::Id::Class);                                  \
    }
SXV_ATA_COMMAND_CLASSES(SXV_ATA_CONSTRUCTOR)
#undef SXV_ATA_CONSTRUCTOR

void SanitizeOverwriteExtended::setOverwritePattern(uint32_t pattern) {
    getCurrentTaskFile().lbaLow = static_cast<uint8_t>(pattern);
    getCurrentTaskFile().lbaMid = static_cast<uint8_t>(pattern >> 8);
    getCurrentTaskFile().lbaHigh = static_cast<uint8_t>(pattern >> 16);
    getPreviousTaskFile().lbaLow = static_cast<uint8_t>(pattern >> 24);
}

void SanitizeOverwriteExtended::setOverwritePassCount(uint8_t count) {
    uint8_t& reg = getCurrentTaskFile().sectorCount;
    reg = static_cast<uint8_t>((reg & 0xF0) | (count & 0x0F));
}

void SetDateAndTimeExtended::setTimeStamp(uint64_t milliseconds) {
    getCurrentTaskFile().lbaLow = static_cast<uint8_t>(milliseconds);
    getCurrentTaskFile().lbaMid = static_cast<uint8_t>(milliseconds >> 8);
    getCurrentTaskFile().lbaHigh = static_cast<uint8_t>(milliseconds >> 16);
    getPreviousTaskFile().lbaLow = static_cast<uint8_t>(milliseconds >> 24);
    getPreviousTaskFile().lbaMid = static_cast<uint8_t>(milliseconds >> 32);
    getPreviousTaskFile().lbaHigh = static_cast<uint8_t>(milliseconds >> 40);
}

void Generic48::setPreviousSectorCount(uint8_t value) {
    getPreviousTaskFile().sectorCount = value;
    setTransferBlocks((getTransferBlocks() & ~0xFF00u) | (static_cast<uint32_t>(value) << 8));
}

}  // namespace ata
}  // namespace commands
}  // namespace sxv
