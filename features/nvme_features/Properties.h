/*
 * Lists the properties that the NVMe feature classes read and write, with each property's value
 * type, as one macro table. The same list is handed to the declarations macro in this header and
 * to the definitions macro in Properties.cpp, so the two can never disagree. A property is added
 * by adding one row here. Booleans hold on/off settings. The 32-bit unsigned entries hold counts,
 * weights, addresses and similar fields. NativeMaxLBA and Raw are the two 64-bit values.
 */
#pragma once

// Values of the standard and vendor NVMe features that the NVMe feature
// classes get and set; `Raw` is a feature's raw 64-bit value.

#include "core/PropertiesTable.h"

// Rows are either P(name, type) or N(name, type, text); only the N row carries an extra string.
// TempThreshold is the one signed type, so a threshold below zero keeps its sign.
#define SXV_NVME_FEATURES_PROPERTY_LIST(P, N, F)                                                                       \
    P(DynamicMMIOEnabled, boolean)                                                                                     \
    P(FirmwareActivationNoticesConfiguration, boolean)                                                                 \
    P(NamespaceAttributeNoticesConfiguration, boolean)                                                                 \
    P(ResetCRCError, boolean)                                                                                          \
    P(TelemetryLogNoticesConfiguration, boolean)                                                                       \
    P(VolatileWriteCacheEnabled, boolean)                                                                              \
    P(AggregationThreshold, uint32)                                                                                    \
    P(AggregationTime, uint32)                                                                                         \
    P(ArbitrationBurst, uint32)                                                                                        \
    P(CoalescingDisable, uint32)                                                                                       \
    P(HighPriorityWeightArbitration, uint32)                                                                           \
    P(InterruptVector, uint32)                                                                                         \
    P(IOCompletionQueuesRequested, uint32)                                                                             \
    P(IOSubmissionQueuesRequested, uint32)                                                                             \
    P(LowPriorityWeightArbitration, uint32)                                                                            \
    P(MediumPriorityWeightArbitration, uint32)                                                                         \
    P(NVMePowerState, uint32)                                                                                          \
    P(SMARTHealthCriticalWarningsConfiguration, uint32)                                                                \
    P(SMBusAddress, uint32)                                                                                            \
    P(TimeLimitedErrorRecovery, uint32)                                                                                \
    P(WriteAtomicityDisableNormal, uint32)                                                                             \
    P(NativeMaxLBA, uint64)                                                                                            \
    P(Raw, uint64)                                                                                                     \
    N(TempThreshold, sint32, "Temperature Threshold")

namespace sxv::features::nvme_features {

// Expands the list into the declaration of one accessor per row; the matching definitions come
// from Properties.cpp.
SXV_PROPERTY_AREA_DECLARATIONS(SXV_NVME_FEATURES_PROPERTY_LIST)

} // namespace sxv::features::nvme_features
