/*
 * Supplies the base connection's defaults: no access refusal, and no fields to copy.
 */
#include "core/Connection.h"

namespace sxv {
namespace core {

Connection::Connection() = default;

Connection::~Connection() = default;

Status Connection::getAccessRefusal() const
{
    return Status();
}

void Connection::copyFrom(const Connection&) {}

} // namespace core
} // namespace sxv
