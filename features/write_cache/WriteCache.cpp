/*
 * Switches an ATA drive's volatile write cache with SET FEATURES and reads or sets two SCT
 * feature-control values. enableWriteCache and disableWriteCache both go through setWriteCache,
 * which runs canRun first and records the outcome with setStatus. The SCT methods each build a
 * short-lived FeatureControl for WRITE_CACHE_STATE or WRITE_CACHE_REORDERING and skip canRun
 * entirely.
 */
#include "features/write_cache/WriteCache.h"

#include "commands/ata/AtaCommand.h"
#include "commands/ata/AtaCommands.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/sct/FeatureControl.h"

namespace sxv {
namespace features {
namespace write_cache {

namespace {
// SET FEATURES subcommands.
constexpr uint8_t ENABLE_VOLATILE_WRITE_CACHE = 0x02;
constexpr uint8_t DISABLE_VOLATILE_WRITE_CACHE = 0x82;
} // namespace

WriteCache::WriteCache(const std::shared_ptr<core::Device>& device) : Feature(), device(device) {}

WriteCache::~WriteCache() = default;

core::Status WriteCache::enableWriteCache()
{
    return setWriteCache(true);
}

core::Status WriteCache::disableWriteCache()
{
    return setWriteCache(false);
}

// Inside the Tavlo branch the checks run in order and the first failure wins: error string, then
// RAID, then ATA command set, then write-cache support. A drive not flagged Tavlo gets
// driveNotFromMaker. The LSI/OEM test below runs regardless and overrides any earlier result,
// success included.
core::Status WriteCache::canRun()
{
    const core::AttributeList& attributes = device->getAttributes();
    core::Status result = core::statuses::completedSuccessfully();
    if (attributes.getBool(core::properties::Tavlo())) {
        if (!attributes.getString(core::properties::ErrorString()).empty()) {
            result = statuses::disableLogicalState();
        } else if (attributes.getBool(core::properties::RAID())) {
            result = statuses::raidVolume();
        } else if (device->supportsCommandSet(commands::ata::commandSetName)) {
            if (!attributes.getBool(core::properties::WriteCacheSupported())) {
                result = statuses::writeCacheNotSupported();
            }
        } else {
            result = core::statuses::commandSetNotSupported();
        }
    } else {
        result = statuses::driveNotFromMaker();
    }
    // Behind the RAID library only one OEM's drives take the command.
    if (attributes.getBool(core::properties::LSI()) &&
        attributes.getString(core::properties::OEM()) != product_identifiers::tavlo_ssd::oems::Rerdon) {
        result = statuses::driveNotSupported();
    }
    SXV_LOG_INFO << "Status = " << result.toString();
    return result;
}

core::Status WriteCache::setWriteCache(bool enable)
{
    SXV_LOG_SCOPE();
    // setWriteCache calls canRun itself, so callers need not. When canRun fails, no command is
    // sent, but the failure is still stored by setStatus below.
    core::Status result = canRun();
    if (result.succeeded()) {
        commands::ata::SetFeatures command;
        command.setSectorCount(0);
        command.setFeatures(enable ? ENABLE_VOLATILE_WRITE_CACHE : DISABLE_VOLATILE_WRITE_CACHE);
        result = device->sendCommand(command).getStatus();
        SXV_LOG_INFO << "Status " << result.toString();
    }
    setStatus(result);
    return result;
}

bool WriteCache::isWriteCacheEnabled()
{
    // Identity is re-run before the attribute is read, so the returned flag is taken from freshly
    // read attributes.
    device->runIdentifiers();
    return device->getAttributes().getBool(core::properties::WriteCacheEnabled());
}

core::Status WriteCache::getWriteCacheState(uint16_t& state)
{
    SXV_LOG_SCOPE();
    sct::feature_control::FeatureControl control(device, sct::WRITE_CACHE_STATE);
    return control.readValue(state);
}

core::Status WriteCache::setWriteCacheState(uint16_t state, bool isVolatile)
{
    SXV_LOG_SCOPE();
    // Values outside 1 to 3, such as 0 or 4, are rejected before any FeatureControl is built, so
    // nothing reaches the drive.
    if (state < STATE_FOLLOWS_SET_FEATURES || state > STATE_DISABLED) {
        return statuses::invalidWriteCacheState();
    }
    sct::feature_control::FeatureControl control(device, sct::WRITE_CACHE_STATE);
    control.setVolatileFlag(isVolatile);
    return control.setValue(state);
}

core::Status WriteCache::isWriteCacheReorderingStateEnabled(bool& enabled)
{
    SXV_LOG_SCOPE();
    // enabled is cleared first, so a failed read or a state other than 1 or 2 leaves false. An
    // unknown value is only logged; the read's success status is still returned.
    enabled = false;
    sct::feature_control::FeatureControl control(device, sct::WRITE_CACHE_REORDERING);
    uint16_t state = 0;
    const core::Status result = control.readValue(state);
    if (result.succeeded()) {
        if (state == REORDERING_ENABLED) {
            enabled = true;
        } else if (state != REORDERING_DISABLED) {
            SXV_LOG_ERROR << "Unknown write cache reordering state value: " << state;
        }
    }
    return result;
}

core::Status WriteCache::setWriteCacheReorderingState(bool enable, bool isVolatile)
{
    SXV_LOG_SCOPE();
    sct::feature_control::FeatureControl control(device, sct::WRITE_CACHE_REORDERING);
    control.setVolatileFlag(isVolatile);
    // true writes 1 and false writes 2; no other value can be sent from here.
    return control.setValue(enable ? REORDERING_ENABLED : REORDERING_DISABLED);
}

} // namespace write_cache
} // namespace features
} // namespace sxv
