#include "features/command_versions/ATACommandVersions.h"

#include "commands/ata/AtaCommands.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "features/CommandSetCheck.h"
#include "features/DriveSectorSize.h"

namespace sxv {
namespace features {
namespace command_versions {

namespace {

// One vendor command of either series, asking for one sector of the table.
template <class SeriesCommand>
core::Status readSeries(core::Device& device, core::Payload& data)
{
    // One sector, as the command path sizes it.
    uint32_t sectorSize = 0;
    if (!driveSectorSize(device, sectorSize)) {
        SXV_LOG_ERROR << "Sector size " << sectorSize << " is larger than any drive's.";
        return core::statuses::outOfBounds();
    }
    SeriesCommand command;
    command.setSubCommand(VU_COMMAND_VERSIONS_SUBCMD);
    command.setSectorCount(1);
    command.setDataIn();
    core::Payload answer;
    const core::Status status =
        checkedAnswer(device.sendCommand(command, core::Payload(sectorSize)), sectorSize, answer);
    if (status.succeeded()) {
        data.append(answer);
    }
    return status;
}

} // namespace

ATACommandVersions::ATACommandVersions(const std::shared_ptr<core::Device>& device) : CommandVersionsInterface(device)
{
}

ATACommandVersions::~ATACommandVersions() = default;

core::Status ATACommandVersions::canRun()
{
    SXV_LOG_SCOPE();
    return checkCommandSet(*this, *device, commands::ata::commandSetName);
}

core::Status ATACommandVersions::readCommandVersions()
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (!status.succeeded()) {
        return status;
    }
    // Both series are read and each sector kept when its own command gave it, but a failed
    // 0xF0 read is never covered by a good 0xFB one: the data would hold the second table alone
    // where a reader expects the first.
    status = readSeries<commands::ata::VUCommandF0Series>(*device, data);
    const core::Status second = readSeries<commands::ata::VUCommandFBSeries>(*device, data);
    return status.succeeded() ? second : status;
}

} // namespace command_versions
} // namespace features
} // namespace sxv
