#pragma once

#include <string>

// The names every producer and reader of kit XML shares: attribute names, the values of the
// "category" attribute and the names of a device selection. They are inline variables so that
// any static initialiser that includes this header sees them already built.
namespace sxv {
namespace core {
namespace xml {

namespace tags {
inline const std::string Category = "category";
inline const std::string Description = "description";
inline const std::string DisplayName = "displayName";
inline const std::string Identifier = "identifier";
inline const std::string Key = "key";
inline const std::string Name = "name";
inline const std::string Size = "size";
inline const std::string Type = "type";
inline const std::string Value = "value";
} // namespace tags

namespace categories {
inline const std::string Attribute = "attribute";
inline const std::string AttributeList = "attributeList";
inline const std::string Command = "command";
inline const std::string CommandPath = "commandPath";
inline const std::string CommandPathList = "commandPathList";
inline const std::string CommandSet = "commandSet";
inline const std::string CommandSetList = "commandSetList";
inline const std::string Connection = "connection";
inline const std::string ConnectionList = "connectionList";
inline const std::string Device = "device";
inline const std::string DeviceList = "deviceList";
// The job interface marks a finished job's output object with this; the tool looks for it.
inline const std::string Output = "Output";
inline const std::string Partition = "partition";
inline const std::string PartitionList = "partitionList";
inline const std::string Payload = "payload";
inline const std::string ProtocolResult = "protocolResult";
inline const std::string Status = "status";
} // namespace categories

namespace identifiers {
// Plural in the text: the device manager's look-up and the requests use this spelling.
inline const std::string CSMIIdentifier = "CSMIIdentifiers";
inline const std::string Device = "Device";
inline const std::string Devices = "Devices";
inline const std::string DriveId = "DriveId";
inline const std::string DriveLetter = "DriveLetter";
inline const std::string Index = "Index";
inline const std::string Path = "Path";
inline const std::string SerialNumber = "SerialNumber";
} // namespace identifiers

} // namespace xml
} // namespace core
} // namespace sxv
