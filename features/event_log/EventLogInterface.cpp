#include "features/event_log/EventLogInterface.h"

#include "core/Logging.h"
#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"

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

core::Status EventLogInterface::readForFamily(std::initializer_list<FamilyReader> readers)
{
    core::Status result = canRun();
    if (result.succeeded()) {
        // Whoever shares the old bytes sees them wiped; the new read starts
        // from nothing, so no zeroed bytes of an earlier read lead the log.
        eventLogData.zero();
        eventLogData = core::Payload();
        const core::AttributeList& attributes = device->getAttributes();
        result = statuses::driveNotSupported();
        for (const FamilyReader& reader : readers) {
            if (attributes.getBool(reader.family)) {
                result = reader.read();
                break;
            }
        }
    }
    SXV_LOG_INFO << "Status: " << result.toString();
    setStatus(result);
    return result;
}

} // namespace event_log
} // namespace features
} // namespace sxv
