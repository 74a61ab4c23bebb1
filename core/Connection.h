#pragma once

#include <memory>

#include "core/Status.h"

namespace sxv {
namespace core {

// The open channel under a command path: a device file, a shared library, the
// RAID library or a socket channel. Paths and their clones share one
// connection; a connection closes itself when destroyed.
class Connection {
public:
    Connection();
    virtual ~Connection();

    // Success (code 0) when the channel was opened, a failing status otherwise.
    virtual Status open() = 0;
    virtual Status close() = 0;
    virtual bool isOpen() = 0;
    virtual std::unique_ptr<Connection> clone() const = 0;
    // The system's refusal of this channel (see core::accessRefused): kept by a channel
    // whose open, or a request through it, the system refused, so that a finder can tell a
    // drive it may not reach from one that does not answer. Success when there is none,
    // as for every channel that cannot be refused.
    virtual Status getAccessRefusal() const;
    // The base has no fields; every subclass copyFrom ends by calling it.
    virtual void copyFrom(const Connection& other);

protected:
    Connection(const Connection&) = default;
    Connection& operator=(const Connection&) = default;
};

} // namespace core
} // namespace sxv
