#pragma once

// Options of the erase and format features: the erase method, force, the ATA
// sanitize and secure-erase options, and the fields of NVMe Format NVM.
// `Type` holds one of the texts of sxv::features::format::types
// (features/FeatureConstants.h).

#include "core/Properties.h"
#include "core/PropertiesTable.h"

#define SXV_FORMAT_PROPERTY_LIST(P, N, F)                                                                              \
    P(CryptoErase, boolean)                                                                                            \
    P(EnhancedErase, boolean)                                                                                          \
    P(Force, boolean)                                                                                                  \
    P(ReturnImmediately, boolean)                                                                                      \
    P(LBAFormat, uint8)                                                                                                \
    P(MetadataSettings, uint8)                                                                                         \
    P(ProtectionInformation, uint8)                                                                                    \
    P(ProtectionInformationLocation, uint8)                                                                            \
    P(SecureEraseSetting, uint8)                                                                                       \
    P(Type, string)

namespace sxv::features::format {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_FORMAT_PROPERTY_LIST)

// Taken over unchanged from the area that owns the definition.
namespace properties {
using ::sxv::core::properties::NamespaceId;
} // namespace properties

} // namespace sxv::features::format
