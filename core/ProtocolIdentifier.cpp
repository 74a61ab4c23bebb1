/*
 * Defaulted members of the abstract identifier base, and a copyFrom with nothing to copy.
 */
#include "core/ProtocolIdentifier.h"

namespace sxv {
namespace core {

ProtocolIdentifier::ProtocolIdentifier() = default;

ProtocolIdentifier::~ProtocolIdentifier() = default;

void ProtocolIdentifier::copyFrom(const ProtocolIdentifier&) {}

} // namespace core
} // namespace sxv
