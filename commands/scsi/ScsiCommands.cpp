/*
 * Builds the class table and the constructors of the SCSI command classes from the rows of
 * ScsiCommands.def. Each row becomes one Signature in table, and one constructor that passes its
 * Id to the kind base. After setting its direction flag, that base makes the row's CDB, writes its
 * fixed bytes and mirrors its default transfer lengths. signature and all read the table by Id
 * index.
 */
#include "commands/scsi/ScsiCommands.h"

#include <initializer_list>

namespace sxv {
namespace commands {
namespace scsi {
namespace signatures {

namespace {

// The kind of each kind base.
template <class Base>
constexpr Kind kindOf();
// Maps each kind base to its Kind at compile time. A row naming any other base fails to compile,
// since the primary template has no definition.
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

// A row's fixed bytes as the count and the values.
#define SXV_SCSI_FIXED_BYTES(...)                                                                                      \
    static_cast<uint8_t>(std::initializer_list<FixedByte>{__VA_ARGS__}.size()),                                        \
    {                                                                                                                  \
        __VA_ARGS__                                                                                                    \
    }

// In Id order, since both come from the same rows.
constexpr Signature table[] = {
#define SXV_SCSI_COMMAND_NAMED(Class, name, Base, cdbLength, fixed, transferBytes, transferBlocks, ...)                \
    {Id::Class, name, kindOf<Base>(), cdbLength, SXV_SCSI_FIXED_BYTES fixed, transferBytes, transferBlocks},
#include "commands/scsi/ScsiCommands.def"
#undef SXV_SCSI_COMMAND_NAMED
};

#undef SXV_SCSI_FIXED_BYTES

const std::size_t tableSize = sizeof(table) / sizeof(table[0]);

} // namespace

const Signature& signature(Id id)
{
    // Indexes by the enum's value, which is the row position, so a row added to the .def gets both
    // an Id and a matching entry.
    return table[static_cast<std::size_t>(id)];
}

const Signature* all(std::size_t& count)
{
    // The count comes back through the reference, and the pointer is to the static table.
    count = tableSize;
    return table;
}

} // namespace signatures

// Builds the table row's CDB over a command just made by its kind base.
#define SXV_SCSI_FROM_TABLE(id)                                                                                        \
    const signatures::Signature& row = signatures::signature(id);                                                      \
    makeCdb(row.cdbLength);                                                                                            \
    for (uint8_t i = 0; i < row.fixedCount; ++i) {                                                                     \
        writeByte(row.fixed[i].offset, row.fixed[i].value);                                                            \
    }                                                                                                                  \
    mirrorBytes(row.transferBytes);                                                                                    \
    mirrorBlocks(row.transferBlocks);

NonDataCommand::NonDataCommand(const std::string& commandName) : Command(commandName)
{
    // A non-data command starts with no transfer length; a table row may then set other values.
    getFlags().DataNone = true;
    setTransferBlocks(0);
    mirrorBytes(0);
}

// Delegation runs the name constructor first (direction flag, zero lengths) and the body
// afterwards, so the row's lengths override those zeros.
NonDataCommand::NonDataCommand(signatures::Id id)
    : NonDataCommand(signatures::signature(id).commandName){SXV_SCSI_FROM_TABLE(id)}

      WriteCommand::WriteCommand(const std::string& commandName)
    : Command(commandName)
{
    // Only the direction flag is set; the transfer lengths keep their member defaults until a
    // setter or a table row sets them.
    getFlags().DataOut = true;
}

WriteCommand::WriteCommand(signatures::Id id)
    : WriteCommand(signatures::signature(id).commandName){SXV_SCSI_FROM_TABLE(id)}

      ReadCommand::ReadCommand(const std::string& commandName)
    : Command(commandName)
{
    getFlags().DataIn = true;
}

ReadCommand::ReadCommand(signatures::Id id)
    : ReadCommand(signatures::signature(id).commandName){SXV_SCSI_FROM_TABLE(id)}

#undef SXV_SCSI_FROM_TABLE

      // No CDB is made and no direction flag is set; the user supplies both.
      GenericCommand::GenericCommand()
    : Command("GenericCommand")
{
}

// Every concrete constructor: the kind base builds the row.
#define SXV_SCSI_COMMAND_NAMED(Class, name, Base, ...)                                                                 \
    Class::Class() : Base(signatures::Id::Class) {}
#include "commands/scsi/ScsiCommands.def"
#undef SXV_SCSI_COMMAND_NAMED

} // namespace scsi
} // namespace commands
} // namespace sxv
