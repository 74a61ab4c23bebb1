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

class SMARTEnableOperations : public ata::SMARTEnableOperations {
public:
    SMARTEnableOperations();
};

class SMARTDisableOperations : public ata::SMARTDisableOperations {
public:
    SMARTDisableOperations();
};

class SMARTReadData : public ata::SMARTReadData {
public:
    SMARTReadData();
};

class SMARTReadThresholds : public ata::SMARTReadThresholds {
public:
    SMARTReadThresholds();
};

class IdentifyDevice : public ata::IdentifyDevice {
public:
    IdentifyDevice();
};

}  // namespace smart
}  // namespace commands
}  // namespace sxv
