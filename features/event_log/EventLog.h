#pragma once

// The event log front: picks the ATA or NVMe reader for the drive when it is
// built and hands the reader's data on after a successful read.

#include <memory>

#include "features/event_log/EventLogInterface.h"

namespace sxv {
namespace features {
namespace event_log {

class EventLog : public EventLogInterface {
public:
    explicit EventLog(const std::shared_ptr<core::Device>& device);
    ~EventLog() override;

    void setEventLogInterface();
    core::Status canRun() override;
    core::Status readEventLog() override;

private:
    std::unique_ptr<EventLogInterface> eventLogInterface;
    bool isATA;
    bool isNVMe;
};

} // namespace event_log
} // namespace features
} // namespace sxv
