#include "commands/smart/SmartCommands.h"

namespace sxv {
namespace commands {
namespace smart {

SMARTEnableOperations::SMARTEnableOperations() { setCommandSetName(smart::commandSetName); }
SMARTDisableOperations::SMARTDisableOperations() { setCommandSetName(smart::commandSetName); }
SMARTReadData::SMARTReadData() { setCommandSetName(smart::commandSetName); }
SMARTReadThresholds::SMARTReadThresholds() { setCommandSetName(smart::commandSetName); }
IdentifyDevice::IdentifyDevice() { setCommandSetName(smart::commandSetName); }

}  // namespace smart
}  // namespace commands
}  // namespace sxv
