#pragma once

// The common base of the three scans a health-scan job runs on a drive: the
// health scan, the read scan and the log store. Each is a feature bound to
// one device, answers canRun, and fills one XML object when it runs.

#include <memory>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace health_scan {

class HealthScanInterface : public Feature {
public:
    explicit HealthScanInterface(const std::shared_ptr<core::Device>& device);
    // The scan's properties become a copy of `options` (the request's parameters).
    HealthScanInterface(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~HealthScanInterface() override;

    virtual core::Status canRun() = 0;
    virtual core::Status run(std::unique_ptr<core::xml::XmlObject>& output) = 0;

    // True when one of the drive's partitions carries the "OS" mark that
    // discovery sets on the partitions holding the running system's root or
    // boot file system.
    bool isOSDrive() const;

protected:
    std::shared_ptr<core::Device> device;
};

// A boolean property counts as set only when present with a first byte of 1.
bool isSet(const core::AttributeList& list, const core::Attribute& property);

// The drive check the health scan and the log store share: a RAID volume
// that is not the maker's own is refused (10/11), so is another maker's
// drive (10/1).
core::Status checkMakerDrive(const core::Device& device);

} // namespace health_scan
} // namespace features
} // namespace sxv
