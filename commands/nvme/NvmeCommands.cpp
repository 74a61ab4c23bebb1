/*
 * Builds the signature table from the NvmeCommands.def rows and gives each class with a fixed name
 * a default constructor. That constructor builds the row's kind base under the row's name, then
 * lets signatures::apply write the row's queue, opcode, extra flag and fixed values over it. The
 * table and the Id enum are expanded from the same rows in the same order.
 */
#include "commands/nvme/NvmeCommands.h"

namespace sxv {
namespace commands {
namespace nvme {
namespace signatures {

namespace {

// Values for the queue column of the .def rows; they end up in Signature::admin.
constexpr bool ADMIN = true;
constexpr bool IO = false;

// The kind of each kind base.
template <class Base>
constexpr Kind kindOf();
template <>
constexpr Kind kindOf<NonDataCommand>()
{
    return Kind::NonData;
}
template <>
constexpr Kind kindOf<WriteCommand>()
{
    return Kind::Write;
}
template <>
constexpr Kind kindOf<ReadCommand>()
{
    return Kind::Read;
}
template <>
constexpr Kind kindOf<VendorSpecific>()
{
    return Kind::VendorSpecific;
}

// In Id order, since both come from the same rows.
constexpr Signature table[] = {
#define SXV_NVME_COMMAND_NAMED(Class, name, Base, opcode, queue, extraFlag, transferBytes, cdw10, ...)                 \
    {Id::Class, name, kindOf<Base>(), opcode, queue, ExtraFlag::extraFlag, transferBytes, cdw10},
#include "commands/nvme/NvmeCommands.def"
#undef SXV_NVME_COMMAND_NAMED
};

const std::size_t tableSize = sizeof(table) / sizeof(table[0]);

} // namespace

// No search is done: the Id's underlying value is the row index, which holds because the Id
// enumerators and the table rows come from the same rows in the same order.
const Signature& signature(Id id)
{
    return table[static_cast<std::size_t>(id)];
}

const Signature* all(std::size_t& count)
{
    count = tableSize;
    return table;
}

// Admin is assigned, so it can clear the Admin a kind base set (VendorSpecific). The extra flag is
// only raised, so the kind base's data flag stays. A transferBytes or cdw10 of 0 in the row leaves
// the command's current value.
void apply(Command& command, Id id)
{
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

} // namespace signatures

ReadCommand::ReadCommand(const std::string& commandName) : Command(commandName)
{
    getFlags()->DataIn = true;
}

WriteCommand::WriteCommand(const std::string& commandName) : Command(commandName)
{
    getFlags()->DataOut = true;
}

NonDataCommand::NonDataCommand(const std::string& commandName) : Command(commandName)
{
    getFlags()->DataNone = true;
}

VendorSpecific::VendorSpecific() : VendorSpecific("VendorSpecific") {}

VendorSpecific::VendorSpecific(const std::string& commandName) : Command(commandName)
{
    getFlags()->Admin = true;
}

AdminCommand::AdminCommand() : Command("AdminCommand")
{
    getFlags()->Admin = true;
    getFlags()->DataNone = true;
}

BiDirectionalCommand::BiDirectionalCommand(const std::string& commandName) : Command(commandName)
{
    getFlags()->DataBi = true;
}

// Every constructor of a class with a fixed name: the kind base under the row's name, then the row.
#define SXV_NVME_COMMAND_NAMED(Class, name, Base, ...)                                                                 \
    Class::Class() : Base(name)                                                                                        \
    {                                                                                                                  \
        signatures::apply(*this, signatures::Id::Class);                                                               \
    }
#include "commands/nvme/NvmeCommands.def"
#undef SXV_NVME_COMMAND_NAMED

core::Status FirmwareImageDownload::setNumberOfDwords(uint32_t count)
{
    // The count is written zero-based, so 0 would wrap count - 1 to 0xFFFFFFFF.
    if (count == 0) {
        return core::statuses::invalidArguments();
    }
    // Example: count 256 gives CDW10 = 255 and a 1024-byte data phase.
    setDword10(count - 1);
    setTransferBytes64(4 * static_cast<uint64_t>(count));
    return core::statuses::completedSuccessfully();
}

void GetLogPage::setNumberOfDwords(uint32_t value)
{
    // Log page identifier, LSP and RAE in CDW10 15:0 stay as they were.
    insertField(getSubmissionQueueEntry()->cdw10, 16, 16, value & 0xFFFF);
    // The zero-based count is split: low 16 bits into CDW10 31:16, high 16 bits into CDW11 15:0.
    // Example: 0x00010003 gives 3 in CDW10's upper half, 1 in CDW11 and 4 x 65540 = 262160 bytes.
    insertField(getSubmissionQueueEntry()->cdw11, 0, 16, value >> 16);
    setTransferBytes64(4 * (static_cast<uint64_t>(value) + 1));
}

} // namespace nvme
} // namespace commands
} // namespace sxv
