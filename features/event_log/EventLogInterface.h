#pragma once

// The abstract reader of one drive's internal event log, kept as raw bytes.

#include <functional>
#include <initializer_list>
#include <memory>

#include "core/Attribute.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace event_log {

class EventLogInterface : public Feature {
public:
    explicit EventLogInterface(const std::shared_ptr<core::Device>& device);
    ~EventLogInterface() override;

    virtual core::Status canRun() = 0;
    virtual core::Status readEventLog() = 0;

    // The bytes read; empty before a successful read.
    core::Payload& getEventLogData() { return eventLogData; }
    // "Event Log" with the data as one property; an empty object without data.
    std::unique_ptr<core::xml::XmlObject> getXml();

protected:
    // A family of drives, by the drive property that marks it, and the routine
    // that reads its log.
    struct FamilyReader {
        core::Attribute family;
        std::function<core::Status()> read;
    };
    // After canRun, drops the bytes of any earlier read and runs the reader of
    // the first family the drive belongs to ("drive not supported" for none);
    // the result is logged and kept as the status.
    core::Status readForFamily(std::initializer_list<FamilyReader> readers);

    std::shared_ptr<core::Device> device;
    core::Payload eventLogData;
};

} // namespace event_log
} // namespace features
} // namespace sxv
