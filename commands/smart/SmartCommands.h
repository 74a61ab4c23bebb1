#pragma once

#include <string>

#include "commands/ata/AtaCommands.h"

// ATA SMART commands under their own command set, so that a device can route its SMART traffic
// to a different command path from its other ATA commands. Registers, flags and names are those
// of the ATA classes; only the command-set name differs, and clones keep it.
namespace sxv {
namespace commands {
namespace smart {

inline const std::string commandSetName = "SMART";

// Every class of the set: the ATA class of the same name.
#define SXV_SMART_COMMANDS(X)                                                                                          \
    X(SMARTEnableOperations)                                                                                           \
    X(SMARTDisableOperations)                                                                                          \
    X(SMARTReadData)                                                                                                   \
    X(SMARTReadThresholds)                                                                                             \
    X(IdentifyDevice)

#define SXV_SMART_CLASS(Class)                                                                                         \
    class Class : public ata::Class {                                                                                  \
    public:                                                                                                            \
        Class();                                                                                                       \
    };
SXV_SMART_COMMANDS(SXV_SMART_CLASS)
#undef SXV_SMART_CLASS

} // namespace smart
} // namespace commands
} // namespace sxv
