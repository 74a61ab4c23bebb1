#pragma once

// The identify feature: reads a drive's identify data (the 512 bytes of ATA
// IDENTIFY DEVICE, or one 4096-byte NVMe Identify structure chosen by its CNS
// value and namespace identifier), keeps the raw bytes for the caller and can
// describe them field by field as an XML tree.
//
// A caller builds the front `Identify` for one device; it picks the ATA or the
// NVMe reader once, from the command sets the device maps ("ATA" first), and
// forwards every operation to it.

#include <cstdint>
#include <memory>

#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace identify {

// What every identify reader offers: the device, the data of its last
// successful identify, and the three operations.
class IdentifyInterface : public Feature {
public:
    explicit IdentifyInterface(const std::shared_ptr<core::Device>& device);
    IdentifyInterface(const std::shared_ptr<core::Device>& device, const core::AttributeList& properties);
    ~IdentifyInterface() override;

    // Reads the identify data. The stored data is replaced only when the
    // command succeeds; a refused or failed identify keeps the earlier data.
    virtual core::Status identify() = 0;
    // Whether identify can run on this device with the current properties.
    virtual core::Status canRun() = 0;
    // A new description of the stored data, owned by the caller; never null.
    virtual std::unique_ptr<core::xml::XmlElement> getXml() = 0;

    // The stored data, sharing its buffer (no bytes are copied); empty until
    // an identify has succeeded.
    virtual core::Payload getIdentifyData() const;

protected:
    // Sends the reader's identify command; its data replaces the stored data
    // only when it succeeds, as whatever a failed command left in its buffer
    // is not identify data. The command's status is the result.
    core::Status sendIdentifyCommand(const core::Command& command);

    std::shared_ptr<core::Device> device;
    core::Payload identifyData;
};

class Identify : public IdentifyInterface {
public:
    explicit Identify(const std::shared_ptr<core::Device>& device);
    Identify(const std::shared_ptr<core::Device>& device, const core::AttributeList& properties);
    ~Identify() override;

    // Chooses the reader for the device (replacing any earlier one) and keeps
    // the outcome as the feature's status: status 35 when the device maps
    // neither "ATA" nor "NVME".
    void setIdentifyObject();

    core::Status canRun() override;
    core::Status identify() override;
    // Without a reader: an empty object.
    std::unique_ptr<core::xml::XmlElement> getXml() override;
    // The reader's data; without a reader an empty payload.
    core::Payload getIdentifyData() const override;

    // NVMe selectors, stored in the reader's property list. The ATA reader
    // refuses to run once either is set. Nothing without a reader.
    void setControllerNamespaceStructure(uint8_t cns);
    void setNamespaceId(uint32_t nsid);

    // The chosen reader, or null.
    IdentifyInterface* getIdentifyObject() const { return identifyObject.get(); }

private:
    std::unique_ptr<IdentifyInterface> identifyObject;
};

} // namespace identify
} // namespace features
} // namespace sxv
