/*
 * Implements the Open-Channel SSD command classes on top of nvme::Command. The SXV_OC_SSD_COMMANDS
 * table gives each concrete class its constructor. That constructor names the command after its
 * class, takes the data direction from its kind base, and sets the opcode, the administration flag
 * and any fixed transfer size. Callers then fill CDW12 through setLBAList or the NLB setter, and
 * only the NLB setter also sizes the data transfer. clone and copyFrom carry the metadata and both
 * LBA lists along with the NVMe state.
 */
#include "commands/oc_ssd/OcSsdCommands.h"

#include "commands/CommandText.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace commands {
namespace oc_ssd {

Command::Command(const std::string& commandName) : nvme::Command(oc_ssd::commandSetName, commandName) {}

Command::~Command() = default;

core::Status Command::setLBAList(const std::vector<uint64_t>& list)
{
    // A 65-entry list is refused before lbaList is touched, so the command keeps its previous list
    // and CDW12.
    if (list.size() > MAX_LBA_LIST_ENTRIES) {
        return core::statuses::invalidArguments();
    }
    lbaList = list;
    if (!list.empty()) {
        // Three entries write 2 into CDW12 bits 5:0. The transfer size is left as it was.
        insertField(getSubmissionQueueEntry()->cdw12, 0, 6, static_cast<uint32_t>(list.size() - 1));
    }
    return core::statuses::completedSuccessfully();
}

std::unique_ptr<core::Command> Command::clone() const
{
    std::unique_ptr<Command> copy(new Command(getCommandName()));
    copy->copyFrom(*this);
    return copy;
}

void Command::copyFrom(const Command& other)
{
    metadata = core::Command::copyBuffer(other.metadata);
    lbaList = other.lbaList;
    destinationLbaList = other.destinationLbaList;
    // The base NVMe state is copied after this class's own fields.
    nvme::Command::copyFrom(other);
}

std::string Command::describe() const
{
    return nvme::Command::describe() + text::valueLine("Metadata Size:       0x", metadata.size(), 8);
}

std::unique_ptr<core::xml::XmlObject> Command::describeXml() const
{
    std::unique_ptr<core::xml::XmlObject> object = nvme::Command::describeXml();
    text::appendBytes(*object, "metadata", metadata.data(), metadata.size());
    return object;
}

void Command::writeLimitedRetry(bool value)
{
    writeFlag(getSubmissionQueueEntry()->cdw12, 31, value);
}

void Command::writeNumberOfLogicalBlocks(uint8_t count)
{
    insertField(getSubmissionQueueEntry()->cdw12, 0, 6, count);
    // A count of 7 writes NLB 7 and sets a transfer of 8 blocks, matching the zero-based field.
    setTransferBlocks(static_cast<uint32_t>(count) + 1);
}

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

// Geometry's 4096 sets a fixed transfer. Entries with 0 leave the transfer size to a later call
// such as setNumberOfLogicalBlocks.
#define SXV_OC_SSD_CONSTRUCTOR(Class, Base, opcode, admin, transferBytes)                                              \
    Class::Class() : Base(#Class)                                                                                      \
    {                                                                                                                  \
        if (admin) {                                                                                                   \
            getFlags()->Admin = true;                                                                                  \
        }                                                                                                              \
        setOpcode(opcode);                                                                                             \
        if (transferBytes != 0) {                                                                                      \
            setTransferBytes(transferBytes);                                                                           \
        }                                                                                                              \
    }
SXV_OC_SSD_COMMANDS(SXV_OC_SSD_CONSTRUCTOR)
#undef SXV_OC_SSD_CONSTRUCTOR

} // namespace oc_ssd
} // namespace commands
} // namespace sxv
