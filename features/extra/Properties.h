/*
 * Declares a catch-all property area whose entries come from one X-macro list expanded through the
 * shared property-table macros. Aliases then expose properties of the core, format and SMART areas
 * under this namespace. The same list is passed to the declarations macro here and to the
 * definitions macro in the source, so both expansions see identical entries. The list uses three
 * entry forms, P, N and F, each with its own argument shape. The properties-table macros receive
 * these forms as the list's three parameters.
 */
#pragma once

// Definitions that no operation of the kit reads or writes: streams
// directive values and operations, raw command fields, partition, file-system
// and host facts, self-test values, temperature sensors and further settings.
// They keep the names stable for whoever builds on the kit.

#include "core/Properties.h"
#include "core/PropertiesTable.h"
#include "features/format/Properties.h"
#include "features/smart/Properties.h"

// An entry added here appears in both the declarations and the definitions. Entries are grouped by
// type: boolean, uint8, uint16, uint32, uint64, sint8, sint16, string, bytepointer and
// vectorOfStrings. P gives a key and type. N adds a display text, such as "Time to Ready". F gives
// a key, a quoted name, the type and two further values, as DurationBase with "Milliseconds".
// NamespaceStreamsAllocatedFlag carries the quoted name "NamespaceStreamsAllocated", the same text
// as the key of the uint16 entry of that name further down.
#define SXV_EXTRA_PROPERTY_LIST(P, N, F)                                                                               \
    P(DataIn, boolean)                                                                                                 \
    P(DataOut, boolean)                                                                                                \
    P(Dynamic, boolean)                                                                                                \
    P(eDriveSupported, boolean)                                                                                        \
    P(Enable, boolean)                                                                                                 \
    P(EnableStreams, boolean)                                                                                          \
    P(EnduranceManagerEnabled, boolean)                                                                                \
    P(Force, boolean)                                                                                                  \
    P(GetStatus, boolean)                                                                                              \
    P(IdentifyReturnParameters, boolean)                                                                               \
    F(NamespaceStreamsAllocatedFlag, "NamespaceStreamsAllocated", boolean, nullptr, nullptr)                           \
    P(NTFS, boolean)                                                                                                   \
    P(Raw, boolean)                                                                                                    \
    P(ReleaseResources, boolean)                                                                                       \
    P(ReleaseStreams, boolean)                                                                                         \
    N(StreamsDirectiveEnabled, boolean, "Stream Directive Enabled")                                                    \
    P(StreamsDirectiveSupported, boolean)                                                                              \
    P(StreamsReturnParameters, boolean)                                                                                \
    P(ThermalThrottleEnabled, boolean)                                                                                 \
    P(FeatureId, uint8)                                                                                                \
    N(MultiPathIoCapabilities, uint8, "Multi Path IO Capabilities")                                                    \
    P(Opcode, uint8)                                                                                                   \
    F(StreamIdentifierByte, "StreamIdentifier", uint8, nullptr, nullptr)                                               \
    N(MaxStreamsLimit, uint16, " Max Streams Limit")                                                                   \
    P(NamespaceStreamsAllocated, uint16)                                                                               \
    P(NamespaceStreamsOpen, uint16)                                                                                    \
    N(NamespaceStreamsRequested, uint16, "NamespaceStreamsRequested")                                                  \
    N(NumDWORDs, uint16, "NumDWORDs")                                                                                  \
    P(OpenStreamCount, uint16)                                                                                         \
    P(OptionFlags, uint16)                                                                                             \
    P(StreamGranularitySize, uint16)                                                                                   \
    P(StreamIdentifier, uint16)                                                                                        \
    P(SubsystemStreamsAvailable, uint16)                                                                               \
    P(SubsystemStreamsOpen, uint16)                                                                                    \
    N(TemperatureSensor1, uint16, "Temperature Sensor 1")                                                              \
    N(TemperatureSensor2, uint16, "Temperature Sensor 2")                                                              \
    N(TemperatureSensor3, uint16, "Temperature Sensor 3")                                                              \
    N(TemperatureSensor4, uint16, "Temperature Sensor 4")                                                              \
    N(TemperatureSensor5, uint16, "Temperature Sensor 5")                                                              \
    N(TemperatureSensor6, uint16, "Temperature Sensor 6")                                                              \
    N(TemperatureSensor7, uint16, "Temperature Sensor 7")                                                              \
    N(TemperatureSensor8, uint16, "Temperature Sensor 8")                                                              \
    N(TimeToReady, uint16, "Time to Ready")                                                                            \
    P(BytesPerSector, uint32)                                                                                          \
    F(DurationBase, "DurationBase", uint32, nullptr, "Milliseconds")                                                   \
    P(DWORD10, uint32)                                                                                                 \
    P(DWORD11, uint32)                                                                                                 \
    P(DWORD12, uint32)                                                                                                 \
    P(DWORD13, uint32)                                                                                                 \
    P(DWORD14, uint32)                                                                                                 \
    P(DWORD15, uint32)                                                                                                 \
    P(FormatOffMultiplier, uint32)                                                                                     \
    P(FormatOnMultiplier, uint32)                                                                                      \
    P(FreeClusters, uint32)                                                                                            \
    P(HexPattern, uint32)                                                                                              \
    N(IoOffMultiplier, uint32, "I/O Off Multiplier")                                                                   \
    N(IoOnMultiplier, uint32, "I/O On Multiplier")                                                                     \
    P(SectorsPerCluster, uint32)                                                                                       \
    P(StreamSize, uint32)                                                                                              \
    P(Timeout, uint32)                                                                                                 \
    P(TransferBytes, uint32)                                                                                           \
    P(BytesPerCluster, uint64)                                                                                         \
    P(Count, uint64)                                                                                                   \
    P(FreeSpace, uint64)                                                                                               \
    P(LBA, uint64)                                                                                                     \
    P(MetadataPointer, uint64)                                                                                         \
    N(PRPEntry1, uint64, "PRP Entry 1")                                                                                \
    N(PRPEntry2, uint64, "PRP Entry 2")                                                                                \
    P(Size, uint64)                                                                                                    \
    N(StartLBA, uint64, "Starting LBA")                                                                                \
    P(TotalLBAsRead, uint64)                                                                                           \
    P(TotalLBAsWritten, uint64)                                                                                        \
    P(UsedSpace, uint64)                                                                                               \
    P(FreeSpacePercentage, sint8)                                                                                      \
    P(Offset, sint16)                                                                                                  \
    P(Action, string)                                                                                                  \
    P(Color, string)                                                                                                   \
    P(ComputerCPU, string)                                                                                             \
    P(ComputerManufacturer, string)                                                                                    \
    P(ComputerModel, string)                                                                                           \
    N(DirectoryPath, string, "DirectoryPath")                                                                          \
    P(file, string)                                                                                                    \
    P(FileSystemType, string)                                                                                          \
    P(IdleState, string)                                                                                               \
    P(Mode, string)                                                                                                    \
    P(OperatingSystem, string)                                                                                         \
    P(OperatingSystemVersion, string)                                                                                  \
    P(Path, string)                                                                                                    \
    P(PSID, string)                                                                                                    \
    P(SelfTestStatus, string)                                                                                          \
    P(Source, string)                                                                                                  \
    P(TestType, string)                                                                                                \
    F(WindowsServicePack, "Windows Service Pack", string, nullptr, nullptr)                                            \
    P(DataPayload, bytepointer)                                                                                        \
    P(OutputData, bytepointer)                                                                                         \
    P(IDEController, vectorOfStrings)                                                                                  \
    P(SCSIController, vectorOfStrings)

namespace sxv::features::extra {

// Expands the list into this area's declarations. The aliases below are only using-declarations,
// so each one names the core, format or SMART area's own property rather than a copy.
// eDriveSupported therefore exists twice: as this area's entry from the list and, under aliases,
// as the core property, in separate namespaces.
SXV_PROPERTY_AREA_DECLARATIONS(SXV_EXTRA_PROPERTY_LIST)

// Other areas' definitions under this area's name, unchanged.
namespace aliases {
using ::sxv::core::properties::DIPMEnabled;
using ::sxv::core::properties::eDriveSupported;
using ::sxv::core::properties::NamespaceId;
using ::sxv::core::properties::NVMeControllerID;
using ::sxv::core::properties::OpalState;
using ::sxv::core::properties::SecurityEnabled;
using ::sxv::core::properties::SecurityFrozen;
using ::sxv::core::properties::SecurityLocked;
using ::sxv::core::properties::SecuritySupported;
using ::sxv::core::properties::SSCEnabled;
using ::sxv::features::format::properties::LBAFormat;
using ::sxv::features::format::properties::ProtectionInformation;
using ::sxv::features::smart::properties::ControllerBusyTime;
using ::sxv::features::smart::properties::DataUnitsRead;
using ::sxv::features::smart::properties::DataUnitsWritten;
using ::sxv::features::smart::properties::HostReadCommands;
using ::sxv::features::smart::properties::HostWriteCommands;
} // namespace aliases

} // namespace sxv::features::extra
