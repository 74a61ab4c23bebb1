#pragma once

#include <memory>
#include <string>

namespace sxv {
namespace core {

namespace xml {
class XmlObject;
}

// The protocol's answer to one command: ATA registers, SCSI sense data, NVMe
// completion, block byte count or driver result, given by the subclass.
class ProtocolResult {
public:
    explicit ProtocolResult(const std::string& protocolName);
    virtual ~ProtocolResult();

    virtual std::unique_ptr<ProtocolResult> clone() const = 0;
    // Multi-line human-readable text of the answer.
    virtual std::string describe() const = 0;
    // An owned object the caller appends to a command record's object.
    virtual std::unique_ptr<xml::XmlObject> describeXml() const = 0;
    virtual void copyFrom(const ProtocolResult& other);

    std::string getProtocolName() const;

protected:
    ProtocolResult(const ProtocolResult&) = default;
    ProtocolResult& operator=(const ProtocolResult&) = default;

private:
    std::string protocolName;
};

} // namespace core
} // namespace sxv
