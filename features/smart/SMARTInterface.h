#pragma once

// The SMART feature as every implementation offers it: read the drive's SMART
// data, hand it out as SMARTAttribute records (all, filtered or one by id) or
// as raw buffers, and reset the timed-workload attributes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "features/Feature.h"
#include "features/smart/SMARTAttribute.h"

namespace sxv {
namespace features {
namespace smart {

using SMARTAttributeList = std::vector<std::unique_ptr<SMARTAttribute>>;
// Raw SMART buffers by name: "SMART_Attributes", "SMART_Thresholds",
// "SMART_Health". The log store writes them to files under these names.
using RawDataMap = std::map<std::string, core::Payload>;

inline const std::string RAW_SMART_ATTRIBUTES = "SMART_Attributes";
inline const std::string RAW_SMART_THRESHOLDS = "SMART_Thresholds";
inline const std::string RAW_SMART_HEALTH = "SMART_Health";

class SMARTInterface : public Feature {
public:
    explicit SMARTInterface(const std::shared_ptr<core::Device>& device);
    ~SMARTInterface() override;

    // Whether the NVMe SMART / Health Information log is read as well.
    virtual void setIncludeNVMeSmartHealthLog(bool include);
    virtual core::Status readSmart() = 0;
    virtual SMARTAttributeList getSmartAttributes() = 0;
    // Keeps only the columns the filter names; a named column a record lacks
    // shows as "Property not found". An empty filter keeps everything.
    virtual SMARTAttributeList getFilteredSmartAttributes(const core::AttributeList& filter);
    // A copy of the first record whose "ID" equals id exactly; empty when none.
    virtual std::unique_ptr<SMARTAttribute> getSmartAttribute(const std::string& id);
    virtual core::Status canRun() = 0;
    virtual core::Status resetTimedWorkloadAttributes() = 0;
    virtual RawDataMap getRawData() = 0;

protected:
    // An unsigned little-endian number of `count` bytes (at most 8).
    static uint64_t readLe(const uint8_t* bytes, uint32_t count);

    // A record of attribute `id` with the columns every implementation fills
    // first, in this order: ID, Description, Raw, Normalized.
    std::unique_ptr<SMARTAttribute> newAttributeRecord(const std::string& id, uint64_t raw, uint32_t normalized) const;

    // The raw buffers of the latest read: the attribute data under
    // RAW_SMART_ATTRIBUTES and `extra` under `extraName`, each only when
    // it holds data.
    RawDataMap rawBuffers(const std::string& extraName, const core::Payload& extra) const;

    std::shared_ptr<core::Device> device;
    core::Payload smartData;
};

} // namespace smart
} // namespace features
} // namespace sxv
