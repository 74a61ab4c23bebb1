/*
 * Declares the firmware update's property area from one macro list, so that this header's
 * declarations and the definitions in Properties.cpp come from the same entries.
 */
#pragma once

// Inputs and results of a firmware update: image sources, module audience,
// NVMe slot and commit action, status, PPID and the availability text; and the
// configuration attributes a firmware module describes itself with.

#include "core/PropertiesTable.h"

// The caller's macros expand each entry: P takes a name and a value type, and N also takes a
// display text. No entry uses F. Adding a line here adds both the declaration and the definition
// of that property. The value type limits what a request can hold: CommitAction and FirmwareSlot
// are single bytes, so the NVMe sender's range checks only ever see values from 0 to 255.
#define SXV_FIRMWARE_UPDATE_PROPERTY_LIST(P, N, F)                                                                     \
    P(CommitAction, uint8)                                                                                             \
    P(FirmwareSlot, uint8)                                                                                             \
    P(Status, uint64)                                                                                                  \
    P(Destination, string)                                                                                             \
    P(FirmwareFile, string)                                                                                            \
    P(FirmwareUpdateAvailable, string)                                                                                 \
    P(PPID, string)                                                                                                    \
    P(TargetModuleAudience, string)                                                                                    \
    N(AdditionalModuleDirs, vectorOfStrings, "Additional Module Directories")                                          \
    P(Package, vectorOfStrings)                                                                                        \
    P(FirmwareBinaryPayloads, vectorOfPayloads)                                                                        \
    N(ModuleType, uint8, "Module Type")                                                                                \
    N(Audience, string, "Audience")                                                                                    \
    N(Date, uint64, "Date")

namespace sxv::features::firmware_update {

// Expands the same list that Properties.cpp expands with the definition macro.
SXV_PROPERTY_AREA_DECLARATIONS(SXV_FIRMWARE_UPDATE_PROPERTY_LIST)

} // namespace sxv::features::firmware_update
