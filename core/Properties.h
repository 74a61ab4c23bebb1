/*
 * Lists every core device property once, as rows of an X-macro, and expands that list into
 * declarations in namespace sxv::core. Each row gives a key and one of nine value types; P rows
 * stop there, while N rows add a quoted display text. Rows are grouped by type (boolean, uint8,
 * uint16, uint32, uint64, sint32, sint64, string, bytepointer) and sorted case-insensitively
 * within each group. rowNamed in PropertiesTable.cpp does not depend on that order, because it
 * searches linearly. Properties.cpp passes the same list to the definitions macro, so each row
 * here feeds both the declarations and the definitions.
 */
#pragma once

// Properties of a device (a drive, a RAID volume or a RAID member) and of its
// partitions ("OS" and "Path"). The device finders and the RAID finder
// extension set the location facts, the protocol identifiers and the product
// identifier set identity, capability and product facts, Device sets the
// default sector size, the physical size and the status; everyone else reads.

#include "core/PropertiesTable.h"

// Rows take the form P(key, type) or N(key, type, text); the macro also takes an F parameter, but
// no row uses it. The last row has no trailing backslash, so a row appended after it needs one
// added to the line before. rowNamed returns the first row whose key matches, so a repeated key
// would only ever be found at its first row. When a row has no display name of its own,
// displayNameOf derives one from the key: DIPMEnabled becomes "DIPM Enabled", because an
// upper-case letter followed by a lower-case one ends the acronym. NVMe1Point2OrGreater would
// become "NVMe1 Point2 Or Greater", set against the N row's "NVMe 1.2 or greater".
#define SXV_CORE_PROPERTY_LIST(P, N, F)                                                                                \
    P(AccessibleMaxAddressSupported, boolean)                                                                          \
    P(CommandResultQuietXml, boolean)                                                                                  \
    P(ControllerIDEMode, boolean)                                                                                      \
    P(CSMI, boolean)                                                                                                   \
    P(DigitalFenceSupported, boolean)                                                                                  \
    P(DIPMEnabled, boolean)                                                                                            \
    P(DIPMSupported, boolean)                                                                                          \
    P(DirectivesSupported, boolean)                                                                                    \
    P(DownloadMicrocodePossible, boolean)                                                                              \
    P(eDriveSupported, boolean)                                                                                        \
    P(HDD, boolean)                                                                                                    \
    P(IsCommandPathNVMeMSFT, boolean)                                                                                  \
    P(IsCommandPathNVMeMXQ, boolean)                                                                                   \
    P(IsCommandPathNVMeMXQe, boolean)                                                                                  \
    P(IsDualPort, boolean)                                                                                             \
    P(LSI, boolean)                                                                                                    \
    P(MXQeNVMeRAID, boolean)                                                                                           \
    P(NamespaceManagementSupported, boolean)                                                                           \
    P(NCQ, boolean)                                                                                                    \
    N(NVMe1Point2OrGreater, boolean, "NVMe 1.2 or greater")                                                            \
    N(NVMe1Point3OrGreater, boolean, "NVMe 1.3 or greater")                                                            \
    P(OS, boolean)                                                                                                     \
    P(RAID, boolean)                                                                                                   \
    P(RAIDMember, boolean)                                                                                             \
    P(RemoteSecureEraseSupported, boolean)                                                                             \
    N(RPMBSupported, boolean, "Replay Protected Memory Block Supported")                                               \
    P(SanitizeBlockEraseSupported, boolean)                                                                            \
    P(SanitizeCryptoScrambleSupported, boolean)                                                                        \
    P(SanitizeSupported, boolean)                                                                                      \
    N(SataGen1, boolean, "Sata Gen 1 Support")                                                                         \
    N(SataGen2, boolean, "Sata Gen 2 Support")                                                                         \
    N(SataGen3, boolean, "Sata Gen 3 Support")                                                                         \
    P(SecurityEnabled, boolean)                                                                                        \
    P(SecurityFrozen, boolean)                                                                                         \
    P(SecurityLocked, boolean)                                                                                         \
    P(SecuritySupported, boolean)                                                                                      \
    P(SMARTEnabled, boolean)                                                                                           \
    N(SMARTSelfTestSupported, boolean, "SMART Self-Test Supported")                                                    \
    P(SMI, boolean)                                                                                                    \
    P(SSCEnabled, boolean)                                                                                             \
    P(StorageSpaceMember, boolean)                                                                                     \
    P(SystemTrimEnabled, boolean)                                                                                      \
    P(Tavlo, boolean)                                                                                                  \
    N(TavloGen3SATA, boolean, "TavloGen3SATA")                                                                         \
    N(TavloNVMe, boolean, "TavloNVMe")                                                                                 \
    P(TavloRAID, boolean)                                                                                              \
    P(TCGSupported, boolean)                                                                                           \
    P(TelemetryLogSupported, boolean)                                                                                  \
    P(TrimSupported, boolean)                                                                                          \
    P(WriteCacheEnabled, boolean)                                                                                      \
    P(WriteCacheSupported, boolean)                                                                                    \
    P(FormatNVMAttributes, uint8)                                                                                      \
    N(RPMBAccessSize, uint8, "Replay Protected Memory Block Access Size")                                              \
    N(EndToEndDataProtCapabilities, uint16, "End To End Data Protection Capabilities")                                 \
    P(LBAFormat, uint16)                                                                                               \
    P(LSIDeviceId, uint16)                                                                                             \
    P(MetadataSetting, uint16)                                                                                         \
    P(MetadataSize, uint16)                                                                                            \
    N(NumErrorLogPageEntries, uint16, "Number Error Log Page Entries")                                                 \
    N(NumLBAFormats, uint16, "Number LBA Formats")                                                                     \
    P(NVMeControllerID, uint16)                                                                                        \
    P(NVMeMajorVersion, uint16)                                                                                        \
    P(NVMeMinorVersion, uint16)                                                                                        \
    P(NVMeTertiaryVersion, uint16)                                                                                     \
    P(PCILinkGenSpeed, uint16)                                                                                         \
    P(PCILinkWidth, uint16)                                                                                            \
    P(PhyConfig, uint16)                                                                                               \
    P(PortIdentifier, uint16)                                                                                          \
    P(ProtectionInformation, uint16)                                                                                   \
    P(ProtectionInformationLocation, uint16)                                                                           \
    P(RAIDDriveCount, uint16)                                                                                          \
    P(RAIDStatus, uint16)                                                                                              \
    P(RAIDType, uint16)                                                                                                \
    P(ReadErrorRecoveryTimer, uint16)                                                                                  \
    N(TempLoggingInterval, uint16, "Temperature Logging Interval")                                                     \
    P(TrimSize, uint16)                                                                                                \
    P(WriteErrorRecoveryTimer, uint16)                                                                                 \
    P(DriverCommunicationError, uint32)                                                                                \
    P(FunctionId, uint32)                                                                                              \
    P(LSIControllerId, uint32)                                                                                         \
    P(MXQeDiskId, uint32)                                                                                              \
    N(NamespaceId, uint32, "NamespaceId")                                                                              \
    P(NumberOfNamespacesSupported, uint32)                                                                             \
    P(RAIDCapacity, uint32)                                                                                            \
    P(RAIDSetIndex, uint32)                                                                                            \
    P(RAIDStripeSize, uint32)                                                                                          \
    N(SectorDataSize, uint32, "Sector Size Of Just Data (no Metadata)")                                                \
    P(SectorSize, uint32)                                                                                              \
    P(MaximumLBA, uint64)                                                                                              \
    N(NativeMaxLBA, uint64, "Native Maximum LBA")                                                                      \
    P(WWID, uint64)                                                                                                    \
    P(BusType, sint32)                                                                                                 \
    P(DriverMajorVersion, sint32)                                                                                      \
    P(DriverMinorVersion, sint32)                                                                                      \
    P(Index, sint32)                                                                                                   \
    P(LSILogicalNumber, sint32)                                                                                        \
    N(Lun, sint32, "Logical Unit Number")                                                                              \
    P(PathID, sint32)                                                                                                  \
    P(PortNumber, sint32)                                                                                              \
    P(SCSIPortNumber, sint32)                                                                                          \
    P(TargetID, sint32)                                                                                                \
    P(PhysicalSize, sint64)                                                                                            \
    P(Bootloader, string)                                                                                              \
    P(ConfigID, string)                                                                                                \
    P(ControllerCompatibleIDs, string)                                                                                 \
    P(ControllerDescription, string)                                                                                   \
    P(ControllerID, string)                                                                                            \
    P(ControllerManufacturer, string)                                                                                  \
    P(ControllerService, string)                                                                                       \
    P(DevicePath, string)                                                                                              \
    P(DeviceStatus, string)                                                                                            \
    P(DriverDescription, string)                                                                                       \
    P(DriverManufacturer, string)                                                                                      \
    P(DriverVersion, string)                                                                                           \
    P(EnduranceAnalyzer, string)                                                                                       \
    P(ErrorString, string)                                                                                             \
    P(Firmware, string)                                                                                                \
    N(LSIOSDiskName, string, "LSI OS Disk Name")                                                                       \
    P(ModelNumber, string)                                                                                             \
    P(OEM, string)                                                                                                     \
    P(OpalState, string)                                                                                               \
    P(Path, string)                                                                                                    \
    P(PNPString, string)                                                                                               \
    P(Product, string)                                                                                                 \
    N(ProductFamily, string, "Marketing String")                                                                       \
    P(ProductProtocol, string)                                                                                         \
    P(RAIDVolumeName, string)                                                                                          \
    P(SataNegotiatedSpeed, string)                                                                                     \
    P(SerialNumber, string)                                                                                            \
    P(Vendor, string)                                                                                                  \
    P(CommandMetadata, bytepointer)                                                                                    \
    N(RPMBLastPacketHeader, bytepointer, "Replay Protected Memory Block Last Packet Header")                           \
    P(SASAddress, bytepointer)                                                                                         \
    N(ScatterGatherList, bytepointer, "Scatter Gather List Data")                                                      \
    P(VendorUniqueIdentifyPayload, bytepointer)

namespace sxv::core {

// The list macro's name is passed here without arguments, so it is not expanded at this point; the
// area macro can then invoke it with its own P, N and F. Properties.cpp passes the same name to
// SXV_PROPERTY_AREA_DEFINITIONS, so the declarations and the definitions are built from one set of
// rows and stay in step when a row is added or removed.
SXV_PROPERTY_AREA_DECLARATIONS(SXV_CORE_PROPERTY_LIST)

} // namespace sxv::core
