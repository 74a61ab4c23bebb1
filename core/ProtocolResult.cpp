/*
 * Keeps the protocol name common to every command answer; the base copyFrom copies that name and
 * nothing else, and getProtocolName returns it by value.
 */
#include "core/ProtocolResult.h"

namespace sxv {
namespace core {

ProtocolResult::ProtocolResult(const std::string& protocolName) : protocolName(protocolName) {}

ProtocolResult::~ProtocolResult() = default;

void ProtocolResult::copyFrom(const ProtocolResult& other)
{
    protocolName = other.getProtocolName();
}

std::string ProtocolResult::getProtocolName() const
{
    return protocolName;
}

} // namespace core
} // namespace sxv
