/*
 * Defines the constructor of each SMART command class by expanding the class list through a macro,
 * so every class gets the same body.
 */
#include "commands/smart/SmartCommands.h"

namespace sxv {
namespace commands {
namespace smart {

// Each constructor only switches the command-set name to "SMART"; the ATA base class's constructor
// runs first and supplies everything else.
#define SXV_SMART_CONSTRUCTOR(Class)                                                                                   \
    Class::Class()                                                                                                     \
    {                                                                                                                  \
        setCommandSetName(smart::commandSetName);                                                                      \
    }
SXV_SMART_COMMANDS(SXV_SMART_CONSTRUCTOR)
#undef SXV_SMART_CONSTRUCTOR

} // namespace smart
} // namespace commands
} // namespace sxv
