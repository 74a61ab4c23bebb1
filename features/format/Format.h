#pragma once

// The erase features: one abstract base bound to one drive, and the erase
// methods that derive from it (ATA secure erase, ATA sanitize, NVMe format,
// the generic erase, and the front that picks one of them by drive).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"
#include "features/format/DriveHold.h"

namespace sxv {
namespace features {
namespace format {

class Format : public Feature {
public:
    explicit Format(const std::shared_ptr<core::Device>& device);
    // The options are copied: later changes to the caller's list do not reach
    // the feature.
    Format(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~Format() override;

    // Checks first with the feature's own canRun and sends nothing when that
    // refuses; reports and returns the final status.
    virtual core::Status format() = 0;
    virtual core::Status canRun() = 0;

    // "true" skips the partition check only; a drive in use by the system is
    // never erased.
    void setForce(bool value);

    // Where the in-use check reads /sys and /proc ("" on a real host).
    void setSystemRoot(const std::string& root);
    const std::string& getSystemRoot() const { return systemRoot; }

    // How the erase waits between its steps and polls (whole seconds);
    // core::Timer::sleep unless replaced.
    using Sleeper = std::function<void(uint32_t seconds)>;
    void setSleeper(const Sleeper& sleeper);
    const Sleeper& getSleeper() const { return sleeper; }

    // How the erase opens the block devices it holds while it runs; open(2)
    // below the system root unless replaced.
    void setNodeOpener(const NodeOpener& opener);
    const NodeOpener& getNodeOpener() const { return nodeOpener; }

protected:
    bool option(const core::Attribute& key) const;
    void setOption(const core::Attribute& key, bool value);

    // The checks every erase makes before it touches the drive's data: the
    // drive must not be in use by the running system (whatever "Force" says),
    // and unless "Force" is set it must provably hold no partition. Success,
    // or the refusal to report.
    // Namespaces that the erase reaches beside the drive (their device paths)
    // pass the same checks, except the system mark that only discovery knows;
    // the mount, swap and holder checks cover what it marks.
    core::Status checkDriveFree(const std::vector<std::string>& alsoErased = {});
    core::Status checkNotInUse();
    // Opens the drive's disk and those of `alsoErased` exclusively (which
    // covers their partitions) and holds them until releaseDrive() or the
    // erase's end. Call it after
    // the checks and before the first destructive command: success, or the
    // refusal to report (nothing is held then).
    core::Status holdDrive(const std::vector<std::string>& alsoErased = {});
    void releaseDrive();
    // The first checks of every erase, in this order: no RAID volume, a drive
    // of our maker, no RAID member. Success, or the refusal to report.
    core::Status checkEraseTarget();
    // The erase target's checks, then those of an ATA erase: a system that
    // lets it through (`refusedByOs` otherwise), the ATA command set and no
    // storage-space member.
    core::Status checkATAEraseTarget(const core::Status& refusedByOs);
    void pause(uint32_t seconds);

    std::shared_ptr<core::Device> device;

private:
    std::string systemRoot;
    Sleeper sleeper;
    NodeOpener nodeOpener;
    DriveHold hold;
};

} // namespace format
} // namespace features
} // namespace sxv
