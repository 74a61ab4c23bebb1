/*
 * Builds and sends one Get Log Page command from the feature's properties and keeps the returned
 * bytes. The constructor stores the log id and dword count, with namespace 0xFFFFFFFF and offset
 * 0. The setters overwrite these properties, and sendGetLogPage reads them back when it sends, so
 * any setter called before the send takes effect. canRun decides whether anything is sent. Its
 * status, and the send's, are also recorded with setStatus.
 */
#include "features/nvme_get_log/NVMeGetLog.h"

#include "commands/nvme/NvmeCommand.h"
#include "commands/nvme/NvmeCommands.h"
#include "core/CommandResult.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/nvme_get_log/Properties.h"

namespace sxv {
namespace features {
namespace nvme_get_log {

namespace {

// The first min(stored length, width) bytes of the property, little-endian;
// 0 when missing or empty.
uint64_t readProperty(const core::AttributeList& list, const core::Attribute& property, uint32_t width)
{
    // A missing property reads as 0, so an unset parameter is sent as zero.
    auto entry = list.find(property.getKey());
    if (entry == list.end()) {
        return 0;
    }
    const core::Payload& value = entry->second.getValue();
    // The width caps the bytes used: a longer stored value is cut to its low width bytes.
    uint32_t count = value.size() < width ? value.size() : width;
    uint64_t result = 0;
    // Bytes are folded from the last one down. For example, stored {0x34, 0x12} with width 2 gives
    // 0x12 after i = 2, then 0x1234 after i = 1.
    for (uint32_t i = count; i > 0; --i) {
        result = (result << 8) | value.data()[i - 1];
    }
    return result;
}

} // namespace

NVMeGetLog::NVMeGetLog(const std::shared_ptr<core::Device>& device, uint8_t logId, uint16_t numDWORDs)
    : Feature(), device(device), logData()
{
    setNamespaceId(0xFFFFFFFFu);
    properties.set(core::Attribute(properties::LogId(), logId));
    properties.set(core::Attribute(properties::NumDWORDs(), numDWORDs));
    properties.set(core::Attribute(properties::LogPageOffset(), static_cast<uint64_t>(0)));
}

NVMeGetLog::~NVMeGetLog() = default;

void NVMeGetLog::setNamespaceId(uint32_t namespaceId)
{
    properties.set(core::Attribute(properties::NamespaceId(), namespaceId));
}

void NVMeGetLog::setNumDWORDs(uint16_t count)
{
    properties.set(core::Attribute(properties::NumDWORDs(), count));
}

void NVMeGetLog::setLogPageOffset(uint64_t offset)
{
    properties.set(core::Attribute(properties::LogPageOffset(), offset));
}

core::Status NVMeGetLog::canRun()
{
    core::Status result = core::statuses::completedSuccessfully();
    // A drive not from the maker fails with driveNotFromMaker before the command set is checked.
    if (device->getAttributes().getBool(core::properties::Tavlo())) {
        if (!device->supportsCommandSet(commands::nvme::commandSetName)) {
            result = core::statuses::commandSetNotSupported();
        }
    } else {
        result = statuses::driveNotFromMaker();
    }
    setStatus(result);
    return result;
}

core::Status NVMeGetLog::sendGetLogPage()
{
    core::Status result = canRun();
    if (result.succeeded()) {
        commands::nvme::GetLogPage command;
        // Each value is read at the width of the field it feeds: 1, 4, 2 and 8 bytes.
        const uint8_t logId = static_cast<uint8_t>(readProperty(properties, properties::LogId(), 1));
        const uint32_t namespaceId = static_cast<uint32_t>(readProperty(properties, properties::NamespaceId(), 4));
        const uint16_t numDWORDs = static_cast<uint16_t>(readProperty(properties, properties::NumDWORDs(), 2));
        const uint64_t offset = readProperty(properties, properties::LogPageOffset(), 8);

        command.setLogPageId(logId);
        command.setNamespaceId(namespaceId);
        command.setNumberOfDwords(numDWORDs);
        command.setLogPageOffset(offset);

        // The command carries an empty input payload; the page comes back as the output payload.
        core::CommandResult commandResult = device->sendCommand(command, core::Payload());
        result = commandResult.getStatus();
        if (result.succeeded()) {
            // logData is replaced only on success, so a failed send leaves the previous page in
            // place.
            logData = commandResult.getOutputPayload();
        }
    }
    setStatus(result);
    return result;
}

std::unique_ptr<core::xml::XmlObject> NVMeGetLog::getXml()
{
    auto object = std::make_unique<core::xml::XmlObject>();
    // With no data the object has no name, key or properties.
    if (logData.size() == 0) {
        return object;
    }
    (*object)["name"] = "NVMeGetLog";
    (*object)["key"] = (*object)["name"];
    // The whole page goes out as one payload property, undecoded.
    object->properties.push_back(core::XmlConverter::payloadToXml(logData));
    return object;
}

} // namespace nvme_get_log
} // namespace features
} // namespace sxv
