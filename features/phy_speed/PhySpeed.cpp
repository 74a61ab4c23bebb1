#include "features/phy_speed/PhySpeed.h"

#include <iomanip>
#include <sstream>

#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/sct/DataTable.h"

namespace sxv {
namespace features {
namespace phy_speed {

namespace {

struct SpeedCode {
    double speed;
    uint8_t tableCode;     // byte 0 of the data table
    uint16_t functionCode; // of the set action
};

// The table and the set action number the same speeds differently.
constexpr SpeedCode SPEEDS[] = {
    {1.5, 1, 0},
    {3.0, 2, 1},
    {6.0, 0, 2},
};

} // namespace

PhySpeed::PhySpeed(const std::shared_ptr<core::Device>& device)
    : Feature(), device(device), sct(std::make_unique<sct::SCT>(device))
{
    sct->setActionCode(sct::PHY_SPEED);
    sct->setSectors(0);
}

PhySpeed::~PhySpeed() = default;

core::Status PhySpeed::canRun()
{
    SXV_LOG_SCOPE();
    const core::AttributeList& attributes = device->getAttributes();
    core::Status result;
    if (attributes.getBool(core::properties::RAIDMember())) {
        result = statuses::raidMember();
    } else if (attributes.getBool(core::properties::TavloGen3SATA())) {
        result = sct->canRun();
    } else {
        result = statuses::driveNotSupported();
    }
    setStatus(result);
    return result;
}

core::Status PhySpeed::getPhySpeed(double& speed)
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    speed = 0;
    if (result.succeeded()) {
        core::Payload table;
        result = sct::data_table::readTable(device, sct::PHY_SPEED_TABLE, 1, table);
        if (result.succeeded() && table.size() != 0) {
            for (const SpeedCode& code : SPEEDS) {
                if (code.tableCode == table[0]) {
                    speed = code.speed;
                }
            }
        }
    }
    return result;
}

core::Status PhySpeed::setPhySpeed(double speed)
{
    SXV_LOG_SCOPE();
    std::ostringstream given;
    given << std::fixed << std::setw(1) << std::setprecision(2) << speed;
    SXV_LOG_INFO << "Given speed = " << given.str();
    core::Status result = statuses::invalidPhySpeed();
    for (const SpeedCode& code : SPEEDS) {
        if (code.speed == speed) {
            sct->setFunctionCode(code.functionCode);
            result = core::statuses::completedSuccessfully();
        }
    }
    if (result.succeeded()) {
        result = canRun();
    }
    if (result.succeeded()) {
        // The communication initialisation of an earlier set left its own
        // action in the transport.
        sct->setActionCode(sct::PHY_SPEED);
        sct->setSectors(0);
        result = sct->sendSCT();
        // The link restarts at the new speed; whether this answers changes nothing.
        sct->sendCommInit();
    }
    setStatus(result);
    return result;
}

} // namespace phy_speed
} // namespace features
} // namespace sxv
