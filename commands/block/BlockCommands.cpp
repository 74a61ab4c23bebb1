/*
 * Implements the block command family, which carries no protocol bytes: the shared Command holds
 * direction flags, a block count and a starting LBA, and Read and Write differ only in which flag
 * their constructors set. A clone is built as a plain block::Command under the same name and then
 * filled by copyFrom, so it keeps the name, flags, count and LBA but not the Read or Write class.
 * describe and describeXml render the LBA and the block count.
 */
#include "commands/block/BlockCommands.h"

#include "commands/CommandText.h"
#include "core/Strings.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace commands {
namespace block {

Command::Command(const std::string& commandName) : core::QueueableCommand(block::commandSetName, commandName) {}

Command::~Command() = default;

std::unique_ptr<core::Command> Command::clone() const
{
    std::unique_ptr<Command> copy(new Command(getCommandName()));
    copy->copyFrom(*this);
    return copy;
}

// Copies this class's three fields, then hands the rest of the state to
// QueueableCommand::copyFrom.
void Command::copyFrom(const Command& other)
{
    flags = other.flags;
    transferBlocks = other.transferBlocks;
    lba = other.lba;
    core::QueueableCommand::copyFrom(other);
}

std::string Command::describe() const
{
    return getCommandName() + "\n" + "LBA: " + core::strings::toString(lba) + "\n" +
           "Blocks: " + core::strings::toString(transferBlocks) + "\n";
}

std::unique_ptr<core::xml::XmlObject> Command::describeXml() const
{
    std::unique_ptr<core::xml::XmlObject> object = text::commandObject(*this);
    text::appendNumber(*object, "lba", lba, 8);
    text::appendNumber(*object, "transferBlocks", transferBlocks, 4);
    return object;
}

// Stringizes the class name into the command name, so Read is named "Read", and sets the flag
// member of the same name; this is why the CommandFlags members are spelled exactly like the
// classes.
#define SXV_BLOCK_CONSTRUCTOR(Class)                                                                                   \
    Class::Class() : Command(#Class)                                                                                   \
    {                                                                                                                  \
        getFlags()->Class = true;                                                                                      \
    }
// Expands once per entry of SXV_BLOCK_COMMANDS; a new entry there needs a matching CommandFlags
// member, or this will not compile.
SXV_BLOCK_COMMANDS(SXV_BLOCK_CONSTRUCTOR)
#undef SXV_BLOCK_CONSTRUCTOR

} // namespace block
} // namespace commands
} // namespace sxv
