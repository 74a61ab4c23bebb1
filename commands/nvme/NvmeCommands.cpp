#include "commands/nvme/NvmeCommands.h"

#include <cassert>

namespace sxv {
namespace commands {
namespace nvme {
namespace signatures {

namespace {

const bool ADMIN = true;
const bool IO = false;

const Signature table[] = {
    // id, name, kind, opcode, queue, extra flag, transfer bytes, CDW10
    {Id::Abort, "Abort", Kind::NonData, 0x08, ADMIN, ExtraFlag::None, 0, 0},
    {Id::AsynchronousEventRequest, "AsynchronousEventRequest", Kind::NonData, 0x0C, ADMIN, ExtraFlag::Asynchronous, 0, 0},
    {Id::CreateIOCompletionQueue, "CreateIOCompletionQueue", Kind::Write, 0x05, ADMIN, ExtraFlag::None, 0, 0},
    {Id::CreateIOSubmissionQueue, "CreateIOSubmissionQueue", Kind::Write, 0x01, ADMIN, ExtraFlag::None, 0, 0},
    {Id::DeleteIOCompletionQueue, "DeleteIOCompletionQueue", Kind::NonData, 0x04, ADMIN, ExtraFlag::None, 0, 0},
    {Id::DeleteIOSubmissionQueue, "DeleteIOSubmissionQueue", Kind::NonData, 0x00, ADMIN, ExtraFlag::None, 0, 0},
    {Id::DeviceSelfTest, "DeviceSelfTest", Kind::NonData, 0x14, ADMIN, ExtraFlag::None, 0, 0},
    {Id::DirectiveReceive, "DirectiveReceive", Kind::Read, 0x1A, ADMIN, ExtraFlag::None, 0, 0},
    {Id::DirectiveSend, "DirectiveSend", Kind::Write, 0x19, ADMIN, ExtraFlag::None, 0, 0},
    {Id::FirmwareCommit, "FirmwareActivate", Kind::NonData, 0x10, ADMIN, ExtraFlag::None, 0, 0},
    {Id::FirmwareImageDownload, "FirmwareImageDownload", Kind::Write, 0x11, ADMIN, ExtraFlag::None, 0, 0},
    {Id::FormatNVM, "FormatNVM", Kind::NonData, 0x80, ADMIN, ExtraFlag::None, 0, 0},
    {Id::GetFeatures, "GetFeatures", Kind::Read, 0x0A, ADMIN, ExtraFlag::None, 0, 0},
    {Id::GetLogPage, "GetLogPage", Kind::Read, 0x02, ADMIN, ExtraFlag::None, 0, 0},
    {Id::Identify, "Identify", Kind::Read, 0x06, ADMIN, ExtraFlag::None, 4096, 0},
    {Id::KeepAlive, "KeepAlive", Kind::NonData, 0x18, ADMIN, ExtraFlag::None, 0, 0},
    {Id::NVMeMIReceive, "NVMeMIReceive", Kind::Read, 0x1E, ADMIN, ExtraFlag::None, 0, 0},
    {Id::NVMeMISend, "NVMeMISend", Kind::Write, 0x1D, ADMIN, ExtraFlag::None, 0, 0},
    {Id::NamespaceAttachment, "NamespaceAttachment", Kind::Write, 0x15, ADMIN, ExtraFlag::None, 4096, 0},
    {Id::NamespaceManagement, "NamespaceManagement", Kind::Write, 0x0D, ADMIN, ExtraFlag::None, 4096, 0},
    {Id::Sanitize, "Sanitize", Kind::NonData, 0x84, ADMIN, ExtraFlag::None, 0, 0},
    {Id::SecurityReceive, "SecurityReceive", Kind::Read, 0x82, ADMIN, ExtraFlag::None, 0, 0},
    {Id::SecuritySend, "SecuritySend", Kind::Write, 0x81, ADMIN, ExtraFlag::None, 0, 0},
    {Id::SetFeatures, "SetFeatures", Kind::Write, 0x09, ADMIN, ExtraFlag::None, 0, 0},
    {Id::VirtualizationManagement, "VirtualizationManagement", Kind::NonData, 0x1C, ADMIN, ExtraFlag::None, 0, 0},

    {Id::Compare, "Compare", Kind::Write, 0x05, IO, ExtraFlag::None, 0, 0},
    {Id::DatasetManagement, "DatasetManagement", Kind::Write, 0x09, IO, ExtraFlag::None, 0, 0},
    {Id::Flush, "Flush", Kind::NonData, 0x00, IO, ExtraFlag::None, 0, 0},
    {Id::Read, "Read", Kind::Read, 0x02, IO, ExtraFlag::None, 0, 0},
    {Id::ReservationAcquire, "ReservationAcquire", Kind::Write, 0x11, IO, ExtraFlag::None, 16, 0},
    {Id::ReservationRegister, "ReservationRegister", Kind::Write, 0x0D, IO, ExtraFlag::None, 16, 0},
    {Id::ReservationRelease, "ReservationRelease", Kind::Write, 0x15, IO, ExtraFlag::None, 8, 0},
    {Id::ReservationReport, "ReservationReport", Kind::Read, 0x0E, IO, ExtraFlag::None, 0, 0},
    {Id::Write, "Write", Kind::Write, 0x01, IO, ExtraFlag::None, 0, 0},
    {Id::WriteUncorrectable, "WriteUncorrectable", Kind::NonData, 0x04, IO, ExtraFlag::None, 0, 0},
    {Id::WriteZeroes, "WriteZeroes", Kind::NonData, 0x08, IO, ExtraFlag::None, 0, 0},

    {Id::TestCmdRead, "TestCmdRead", Kind::Read, 0xE2, ADMIN, ExtraFlag::None, 0, 0},
    {Id::TestCmdWrite, "TestCmdWrite", Kind::Write, 0xE1, ADMIN, ExtraFlag::None, 0, 0},
    {Id::VUChangeDefinition, "VUChangeDefinition", Kind::Write, 0xCD, ADMIN, ExtraFlag::None, 512, 1},
    {Id::VUNonDataCommand, "VUNonDataCommand", Kind::VendorSpecific, 0xC0, ADMIN, ExtraFlag::DataNone, 0, 0},
    {Id::VUReadCommand, "VUReadCommand", Kind::VendorSpecific, 0xC2, ADMIN, ExtraFlag::DataIn, 0, 0},
    {Id::VUStartForceFlush, "VUStartForceFlush", Kind::VendorSpecific, 0xF3, ADMIN, ExtraFlag::DataNone, 0, 0},
    {Id::VUStopForceFlush, "VUStopForceFlush", Kind::VendorSpecific, 0xF4, ADMIN, ExtraFlag::DataNone, 0, 0},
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

void apply(Command& command, Id id) {
    const Signature& row = signature(id);
    CommandFlags& flags = *command.getFlags();
    flags.Admin = row.admin;
    switch (row.extraFlag) {
    case ExtraFlag::DataNone: flags.DataNone = true; break;
    case ExtraFlag::DataIn: flags.DataIn = true; break;
    case ExtraFlag::Asynchronous: flags.Asynchronous = true; break;
    case ExtraFlag::None: break;
    }
    command.setOpcode(row.opcode);
    if (row.transferBytes != 0) {
        command.setTransferBytes(row.transferBytes);
    }
    if (row.cdw10 != 0) {
        command.setDword10(row.cdw10);
    }
}

}  // namespace signatures

ReadCommand::ReadCommand(const std::string& commandName) : Command(commandName) {
    getFlags()->DataIn = true;
}

WriteCommand::WriteCommand(const std::string& commandName) : Command(commandName) {
    getFlags()->DataOut = true;
}

NonDataCommand::NonDataCommand(const std::string& commandName) : Command(commandName) {
    getFlags()->DataNone = true;
}

VendorSpecific::VendorSpecific() : VendorSpecific("VendorSpecific") {}

VendorSpecific::VendorSpecific(const std::string& commandName) : Command(commandName) {
    getFlags()->Admin = true;
}

AdminCommand::AdminCommand() : Command("AdminCommand") {
    getFlags()->Admin = true;
    getFlags()->DataNone = true;
}

BiDirectionalCommand::BiDirectionalCommand(const std::string& commandName) : Command(commandName) {
    getFlags()->DataBi = true;
}

#define SXV_NVME_CONSTRUCTOR(Class, Base)                                              \
    Class::Class() : Base(signatures::signature(signatures::Id::Class).commandName) {  \
        signatures::apply(*this, signatures::Id::Class);                               \
    }
SXV_NVME_COMMAND_CLASSES(SXV_NVME_CONSTRUCTOR)
#undef SXV_NVME_CONSTRUCTOR

core::Status FirmwareImageDownload::setNumberOfDwords(uint32_t count) {
    if (count == 0) {
        return core::statuses::invalidArguments();
    }
    setDword10(count - 1);
    setTransferBytes64(4 * static_cast<uint64_t>(count));
    return core::statuses::completedSuccessfully();
}

void GetLogPage::setNumberOfDwords(uint32_t value) {
    // Log page identifier, LSP and RAE in CDW10 15:0 stay as they were.
    insertField(getSubmissionQueueEntry()->cdw10, 16, 16, value & 0xFFFF);
    insertField(getSubmissionQueueEntry()->cdw11, 0, 16, value >> 16);
    setTransferBytes64(4 * (static_cast<uint64_t>(value) + 1));
}

}  // namespace nvme
}  // namespace commands
}  // namespace sxv
