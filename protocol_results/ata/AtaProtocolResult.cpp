/*
 * Keeps the two eight-byte register sets an ATA command returned and renders them as text or as a
 * record object. The setters copy bytes into fixed member arrays, so callers keep their own
 * buffers. copyFrom and clone go through those same setters before the base copy, and describe and
 * describeXml read the same arrays.
 */
#include "protocol_results/ata/AtaProtocolResult.h"

#include <cstring>

#include "commands/ata/AtaCommand.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"
#include "protocol_results/common/ResultSupport.h"

namespace sxv {
namespace protocol_results {
namespace ata {

ProtocolResult::ProtocolResult() : core::ProtocolResult(ata::protocolName) {}

ProtocolResult::~ProtocolResult() = default;

void ProtocolResult::setCurrentTaskFile(const uint8_t* taskFile)
{
    // The source must hold at least TASK_FILE_SIZE bytes, because exactly that many are read from
    // it.
    std::memcpy(currentTaskFile, taskFile, TASK_FILE_SIZE);
}

void ProtocolResult::setPreviousTaskFile(const uint8_t* taskFile)
{
    std::memcpy(previousTaskFile, taskFile, TASK_FILE_SIZE);
}

std::unique_ptr<core::ProtocolResult> ProtocolResult::clone() const
{
    return cloneResult(*this);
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
    // Byte 7 carries no register and goes to extra, so all eight bytes still appear in the text.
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
    std::unique_ptr<core::xml::XmlObject> object = resultXml(*this);
    // Each array becomes a property of exactly eight bytes, named so a reader can tell the current
    // set from the previous one.
    addProperty(*object, core::XmlConverter::bytesToXml(currentTaskFile, TASK_FILE_SIZE), "currentTaskFile");
    addProperty(*object, core::XmlConverter::bytesToXml(previousTaskFile, TASK_FILE_SIZE), "previousTaskFile");
    return object;
}

} // namespace ata
} // namespace protocol_results
} // namespace sxv
