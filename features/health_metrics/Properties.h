/*
 * Lists, as one X-macro, the health properties the health-metrics features fill in, and declares
 * each in this area's properties namespace. The same list is expanded here through the
 * declarations macro and in Properties.cpp through the definitions macro, so both name the same
 * properties. Two properties owned elsewhere, the device status and the endurance analyzer, are
 * reachable under this namespace's properties through using-declarations instead of being defined
 * again.
 */
#pragma once

// Health properties that the ATA and NVMe health-metrics features compute:
// temperatures, wear, error and failure counts, power-on facts, throttling,
// the NVMe critical-warning conditions and the ATA failure log.

#include "core/Properties.h"
#include "core/PropertiesTable.h"
#include "features/endurance_analyzer/Properties.h"

// Each entry goes to one of the three macros the expander passes: P takes a name and a value type,
// N adds a display string, and F adds a label, a nullptr argument and a unit, which gives
// Temperature its Celsius unit. Entries are grouped by value type and sorted by name within each
// group, so a new entry belongs in its type's group. Temperature is signed so a reading below zero
// stays negative. The counters kept as strings can carry text such as counterText's hexadecimal
// form of a 128-bit value.
#define SXV_HEALTH_METRICS_PROPERTY_LIST(P, N, F)                                                                      \
    P(AvailableSpareBelowThreshold, boolean)                                                                           \
    N(MemoryBackupDeviceFailed, boolean, "MemoryBackupDeviceFailed")                                                   \
    P(ReadOnlyMode, boolean)                                                                                           \
    P(ReliabilityDegraded, boolean)                                                                                    \
    P(TemperatureThresholdExceeded, boolean)                                                                           \
    P(AvailableSpare, uint8)                                                                                           \
    P(PercentageUsed, uint8)                                                                                           \
    P(ThermalThrottleStatus, uint8)                                                                                    \
    N(AverageNandEraseCycles, uint16, "Average NAND Erase Cycles")                                                     \
    N(MaxNandEraseCycles, uint16, "Maximum NAND Erase Cycles")                                                         \
    N(MinNandEraseCycles, uint16, "Minimum NAND Erase Cycles")                                                         \
    P(ThermalThrottleCount, uint32)                                                                                    \
    N(CrcErrorCount, uint64, "CRC Error Count")                                                                        \
    N(EndToEndErrorDetectionCount, uint64, "End-to-End Error Detection Count")                                         \
    P(EraseFailCount, uint64)                                                                                          \
    P(HighestLifetimeTemperature, uint64)                                                                              \
    P(LowestLifetimeTemperature, uint64)                                                                               \
    P(ProgramFailCount, uint64)                                                                                        \
    N(SpecifiedPCBMaxOperatingTemp, uint64, "Specified PCB Maximum Operating Temperature")                             \
    N(SpecifiedPCBMinOperatingTemp, uint64, "Specified PCB Minimum Operating Temperature")                             \
    F(Temperature, "Temperature", sint32, nullptr, "Celsius")                                                          \
    N(ErrorInfoLogEntries, string, "Number of Error Info Log Entries")                                                 \
    P(FailureLog, string)                                                                                              \
    P(MediaErrors, string)                                                                                             \
    P(PowerCycles, string)                                                                                             \
    P(PowerOnHours, string)                                                                                            \
    N(SMARTPrefail, string, "SMARTPrefail")                                                                            \
    P(UnsafeShutdowns, string)

namespace sxv::features::health_metrics {

// Declares every list entry here; Properties.cpp must expand the same list for the definitions, or
// these declarations have nothing to link to.
SXV_PROPERTY_AREA_DECLARATIONS(SXV_HEALTH_METRICS_PROPERTY_LIST)

// Taken over unchanged from the area that owns the definition.
namespace properties {
using ::sxv::core::properties::DeviceStatus;
using ::sxv::features::endurance_analyzer::properties::EnduranceAnalyzer;
} // namespace properties

} // namespace sxv::features::health_metrics
