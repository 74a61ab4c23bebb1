/*
 * A single X-macro list, SXV_SMART_PROPERTY_LIST, is expanded twice: here to declare each property
 * and in Properties.cpp to define it. An entry added to the list is therefore declared and defined
 * at once. NVMeSMART uses these properties mainly for their display names, which become the
 * Description column of its health records. IncludeNVMeSmartHealthLog is the flag that makes
 * NVMeSMART usable and makes it read the standard log.
 */
#pragma once

// Fields of the NVMe SMART / Health Information log page as the NVMe SMART
// feature and the get-log reader report them, the SMART feature's option to
// include that page, and the attribute identifier by which one SMART attribute
// is asked for. The counters are 128-bit and travel as "hexValue".

#include "core/PropertiesTable.h"

// P entries give a name and type, N entries add a display text, and F gives the most fields. The
// order of entries does not decide the order of any records; NVMeSMART's own tables do that.
#define SXV_SMART_PROPERTY_LIST(P, N, F)                                                                               \
    N(AvailableSpareWarning, boolean, "Available Spare Space has fallen below the threshold")                          \
    P(IncludeNVMeSmartHealthLog, boolean)                                                                              \
    N(ReadOnlyWarning, boolean, "Media is in a read-only mode")                                                        \
    N(ReliabilityWarning, boolean, "Device reliability has degraded")                                                  \
    N(TemperatureWarning, boolean, "Temperature has exceeded a critical threshold")                                    \
    N(VolatileMemoryWarning, boolean, "Volatile memory backup device has failed")                                      \
    N(AvailableSpare, uint8, "Available Spare Normalized percentage of the remaining spare capacity available")        \
    N(AvailableSpareThreshold, uint8, "Available Spare Threshold Percentage")                                          \
    P(CriticalWarnings, uint8)                                                                                         \
    P(PercentageUsed, uint8)                                                                                           \
    F(Temperature, "Temperature", uint16, nullptr, "Celsius")                                                          \
    P(CriticalCompositeTemperatureTime, uint32)                                                                        \
    P(WarningCompositeTemperatureTime, uint32)                                                                         \
    P(ID, string)                                                                                                      \
    P(ControllerBusyTime, hexValue)                                                                                    \
    P(DataUnitsRead, hexValue)                                                                                         \
    P(DataUnitsWritten, hexValue)                                                                                      \
    P(HostReadCommands, hexValue)                                                                                      \
    P(HostWriteCommands, hexValue)                                                                                     \
    P(MediaErrors, hexValue)                                                                                           \
    N(NumErrorInfoLogEntries, hexValue, "Number of Error Info Log Entries")                                            \
    P(PowerCycles, hexValue)                                                                                           \
    P(PowerOnHours, hexValue)                                                                                          \
    P(UnsafeShutdowns, hexValue)

namespace sxv::features::smart {

// Must expand in the same namespace as the definitions in Properties.cpp so that the two
// expansions name the same entities.
SXV_PROPERTY_AREA_DECLARATIONS(SXV_SMART_PROPERTY_LIST)

} // namespace sxv::features::smart
