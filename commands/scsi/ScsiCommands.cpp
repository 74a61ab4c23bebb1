#include "commands/scsi/ScsiCommands.h"

#include <cassert>

namespace sxv {
namespace commands {
namespace scsi {
namespace signatures {

namespace {

const Signature table[] = {
    // id, name, kind, CDB length, fixed bytes, transfer bytes, transfer blocks
    {Id::TestUnit, "TestUnit", Kind::NonData, 6, 1, {{0, 0x00}}, 0, 0},
    {Id::StartStopUnit, "StartStopUnit", Kind::NonData, 6, 1, {{0, 0x1B}}, 0, 0},
    {Id::SendDiagnostic, "SendDiagnostic", Kind::NonData, 6, 1, {{0, 0x1D}}, 0, 0},
    {Id::Rezero, "Rezero", Kind::NonData, 6, 1, {{0, 0x01}}, 0, 0},
    // Variable-length CDBs: additional CDB length 18h and the service action in bytes 8-9.
    {Id::WriteAtomic32, "WriteAtomic32", Kind::Write, 32, 3, {{0, 0x7F}, {7, 0x18}, {9, 0x0F}}, 0, 0},
    {Id::WriteAtomic16, "WriteAtomic16", Kind::Write, 16, 1, {{0, 0x9C}}, 0, 0},
    {Id::WriteLong16, "WriteLong16", Kind::Write, 16, 2, {{0, 0x9F}, {1, 0x11}}, 0, 0},
    {Id::WriteLong10, "WriteLong10", Kind::Write, 10, 1, {{0, 0x3F}}, 0, 0},
    {Id::WriteBuffer, "WriteBuffer", Kind::Write, 10, 1, {{0, 0x3B}}, 0, 0},
    {Id::Write32, "Write32", Kind::Write, 32, 3, {{0, 0x7F}, {7, 0x18}, {9, 0x0B}}, 0, 0},
    {Id::Write16, "Write16", Kind::Write, 16, 1, {{0, 0x8A}}, 0, 0},
    {Id::Write12, "Write12", Kind::Write, 12, 1, {{0, 0xAA}}, 0, 0},
    {Id::Write10, "Write10", Kind::Write, 10, 1, {{0, 0x2A}}, 0, 0},
    {Id::Write6, "Write6", Kind::Write, 6, 1, {{0, 0x0A}}, 0, 0},
    {Id::Unmap, "Unmap", Kind::Write, 10, 1, {{0, 0x42}}, 0, 0},
    {Id::SecurityProtocolOut, "SecurityProtocolOut", Kind::Write, 12, 1, {{0, 0xB5}}, 0, 0},
    {Id::Sanitize, "Sanitize", Kind::Write, 10, 1, {{0, 0x48}}, 0, 0},
    {Id::ModeSelect10, "ModeSelect10", Kind::Write, 10, 1, {{0, 0x55}}, 0, 0},
    {Id::FormatUnit, "FormatUnit", Kind::Write, 6, 1, {{0, 0x04}}, 0, 0},
    {Id::CompareAndWrite, "CompareAndWrite", Kind::Write, 16, 1, {{0, 0x89}}, 0, 0},
    // READ CAPACITY (10) always returns 8 bytes.
    {Id::ReadCapacity10, "ReadCapacity10", Kind::Read, 10, 1, {{0, 0x25}}, 8, 0},
    {Id::ReadBuffer, "ReadBuffer", Kind::Read, 10, 1, {{0, 0x3C}}, 0, 0},
    {Id::Read32, "Read32", Kind::Read, 32, 3, {{0, 0x7F}, {7, 0x18}, {9, 0x09}}, 0, 0},
    {Id::Read16, "Read16", Kind::Read, 16, 1, {{0, 0x88}}, 0, 0},
    {Id::Read12, "Read12", Kind::Read, 12, 1, {{0, 0xA8}}, 0, 0},
    {Id::Read10, "Read10", Kind::Read, 10, 1, {{0, 0x28}}, 0, 0},
    {Id::Read6, "Read6", Kind::Read, 6, 1, {{0, 0x08}}, 0, 0},
    {Id::ModeSense10, "ModeSense10", Kind::Read, 10, 1, {{0, 0x5A}}, 0, 0},
    {Id::LogSense, "LogSense", Kind::Read, 10, 1, {{0, 0x4D}}, 0, 0},
    {Id::Inquiry, "Inquiry", Kind::Read, 6, 1, {{0, 0x12}}, 0, 0},
    {Id::Verify10, "Verify10", Kind::Read, 10, 1, {{0, 0x2F}}, 0, 0},
    {Id::SynchronizeCache16, "SynchronizeCache16", Kind::Read, 16, 1, {{0, 0x91}}, 0, 0},
    {Id::SynchronizeCache10, "SynchronizeCache10", Kind::Read, 10, 1, {{0, 0x35}}, 0, 0},
    {Id::SecurityProtocolIn, "SecurityProtocolIn", Kind::Read, 12, 1, {{0, 0xA2}}, 0, 0},
    // The allocation length in byte 4 (255) is what the buffer is sized for.
    {Id::RequestSense, "RequestSense", Kind::Read, 6, 2, {{0, 0x03}, {4, 0xFF}}, 255, 0},
    {Id::ReadLong16, "ReadLong16", Kind::Read, 16, 2, {{0, 0x9E}, {1, 0x11}}, 0, 0},
    {Id::ReadLong10, "ReadLong10", Kind::Read, 10, 1, {{0, 0x3E}}, 0, 0},
    {Id::ReadDefectData12, "ReadDefectData12", Kind::Read, 12, 1, {{0, 0xB7}}, 0, 0},
    {Id::ReadDefectData10, "ReadDefectData10", Kind::Read, 10, 1, {{0, 0x37}}, 0, 0},
    // SERVICE ACTION IN (16) / READ CAPACITY (16); the ALLOCATION LENGTH field (bytes 10-13)
    // asks for the 32 bytes the buffer is sized for.
    {Id::ReadCapacity16, "ReadCapacity16", Kind::Read, 16, 3, {{0, 0x9E}, {1, 0x10}, {13, 0x20}}, 32, 0},
};

const std::size_t tableSize = sizeof(table) / sizeof(table[0]);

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

}  // namespace signatures

// Builds the table row's CDB over a command just made by its kind base.
#define SXV_SCSI_FROM_TABLE(id)                                                 \
    const signatures::Signature& row = signatures::signature(id);              \
    makeCdb(row.cdbLength);                                                     \
    for (uint8_t i = 0; i < row.fixedCount; ++i) {                              \
        writeByte(row.fixed[i].offset, row.fixed[i].value);                     \
    }                                                                           \
    mirrorBytes(row.transferBytes);                                             \
    mirrorBlocks(row.transferBlocks);

NonDataCommand::NonDataCommand(const std::string& commandName) : Command(commandName) {
    getFlags().DataNone = true;
    setTransferBlocks(0);
    mirrorBytes(0);
}

NonDataCommand::NonDataCommand(signatures::Id id)
    : NonDataCommand(signatures::signature(id).commandName) {
    SXV_SCSI_FROM_TABLE(id)
}

WriteCommand::WriteCommand(const std::string& commandName) : Command(commandName) {
    getFlags().DataOut = true;
}

WriteCommand::WriteCommand(signatures::Id id) : WriteCommand(signatures::signature(id).commandName) {
    SXV_SCSI_FROM_TABLE(id)
}

ReadCommand::ReadCommand(const std::string& commandName) : Command(commandName) {
    getFlags().DataIn = true;
}

ReadCommand::ReadCommand(signatures::Id id) : ReadCommand(signatures::signature(id).commandName) {
    SXV_SCSI_FROM_TABLE(id)
}

#undef SXV_SCSI_FROM_TABLE

GenericCommand::GenericCommand() : Command("GenericCommand") {}

#define SXV_SCSI_CONSTRUCTOR(Class, Base) \
    Class::Class() : Base(signatures::Id::Class) {}
SXV_SCSI_COMMAND_CLASSES(SXV_SCSI_CONSTRUCTOR)
#undef SXV_SCSI_CONSTRUCTOR

}  // namespace scsi
}  // namespace commands
}  // namespace sxv
