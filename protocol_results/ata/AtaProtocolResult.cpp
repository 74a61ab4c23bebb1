#include "protocol_results/ata/AtaProtocolResult.h"

#include <cstring>

#include "commands/ata/AtaCommand.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace protocol_results {
namespace ata {

ProtocolResult::ProtocolResult() : core::ProtocolResult(ata::protocolName) {}

ProtocolResult::~ProtocolResult() = default;

void ProtocolResult::setCurrentTaskFile(const uint8_t* taskFile)
{
    std::memcpy(currentTaskFile, taskFile, TASK_FILE_SIZE);
}

void ProtocolResult::setPreviousTaskFile(const uint8_t* taskFile)
{
    std::memcpy(previousTaskFile, taskFile, TASK_FILE_SIZE);
}

std::unique_ptr<core::ProtocolResult> ProtocolResult::clone() const
{
    std::unique_ptr<ProtocolResult> copy(new ProtocolResult());
    copy->copyFrom(*this);
    return copy;
}

void ProtocolResult::copyFrom(const ProtocolResult& other)
{
    setCurrentTaskFile(other.currentTaskFile);
    setPreviousTaskFile(other.previousTaskFile);
    core::ProtocolResult::copyFrom(other);
}

std::string describeTaskFile(const uint8_t* taskFile)
{
    commands::ata::TaskFile registers;
    registers.features = taskFile[0];
    registers.sectorCount = taskFile[1];
    registers.lbaLow = taskFile[2];
    registers.lbaMid = taskFile[3];
    registers.lbaHigh = taskFile[4];
    registers.device = taskFile[5];
    registers.command = taskFile[6];
    registers.extra = taskFile[7];
    return registers.toString();
}

std::string ProtocolResult::describe() const
{
    std::string text = "Response\n";
    text += "Current Task File:\n";
    text += describeTaskFile(currentTaskFile);
    text += "\n";
    text += "Previous Task File:\n";
    text += describeTaskFile(previousTaskFile);
    text += "\n";
    return text;
}

std::unique_ptr<core::xml::XmlObject> ProtocolResult::describeXml() const
{
    std::unique_ptr<core::xml::XmlObject> object(new core::xml::XmlObject());
    (*object)["category"] = "protocolResult";
    (*object)["name"] = getProtocolName();
    std::unique_ptr<core::xml::XmlProperty> current = core::XmlConverter::bytesToXml(currentTaskFile, TASK_FILE_SIZE);
    (*current)["name"] = "currentTaskFile";
    object->properties.push_back(std::move(current));
    std::unique_ptr<core::xml::XmlProperty> previous = core::XmlConverter::bytesToXml(previousTaskFile, TASK_FILE_SIZE);
    (*previous)["name"] = "previousTaskFile";
    object->properties.push_back(std::move(previous));
    return object;
}

}  // namespace ata
}  // namespace protocol_results
}  // namespace sxv
