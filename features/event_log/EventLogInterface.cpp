#include "features/event_log/EventLogInterface.h"

#include "core/XmlConverter.h"

namespace sxv {
namespace features {
namespace event_log {

EventLogInterface::EventLogInterface(const std::shared_ptr<core::Device>& device) : Feature(), device(device) {}

EventLogInterface::~EventLogInterface() = default;

std::unique_ptr<core::xml::XmlObject> EventLogInterface::getXml()
{
    auto object = std::make_unique<core::xml::XmlObject>();
    if (eventLogData.size() != 0) {
        (*object)["name"] = "Event Log";
        (*object)["key"] = "Event Log";
        object->properties.push_back(core::XmlConverter::payloadToXml(eventLogData));
    }
    return object;
}

} // namespace event_log
} // namespace features
} // namespace sxv
