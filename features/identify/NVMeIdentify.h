#pragma once

// The NVMe reader of the identify feature: one NVMe Identify admin command,
// selected by the reader's "ControllerNamespaceStructure" (CNS) and
// "NamespaceId" properties.

#include <cstdint>
#include <memory>

#include "features/identify/Identify.h"

namespace sxv {
namespace features {
namespace identify {
namespace nvme {

// The named CNS values. CNS 00h (Identify Namespace of the given NSID) is the
// default and has no name.
namespace structures {
extern const uint8_t CONTROLLER_DATA;                 // 01h
extern const uint8_t ATTACHED_NAMESPACE_LIST;         // 02h
extern const uint8_t NAMESPACE_ID_DESCRIPTOR_LIST;    // 03h
extern const uint8_t ALLOCATED_NAMESPACE_LIST;        // 10h
extern const uint8_t NAMESPACE_DATA_WITH_NSID;        // 11h
extern const uint8_t CONTROLLERS_ATTACHED_TO_NSID;    // 12h
extern const uint8_t ALL_CONTROLLERS;                 // 13h
extern const uint8_t PRIMARY_CONTROLLER_CAPABILITIES; // 14h
extern const uint8_t SECONDARY_CONTROLLER_LIST;       // 15h
} // namespace structures

// The namespace identifier that stands for "all namespaces"; the reader sends
// it when the device's own identifier is not known.
constexpr uint32_t NAMESPACE_ID_ALL = 0xFFFFFFFF;

class Identify : public IdentifyInterface {
public:
    explicit Identify(const std::shared_ptr<core::Device>& device);
    // Copies the list and stores CNS 00h and the device's namespace identifier
    // (all namespaces when it is unknown) unless the list has them already.
    Identify(const std::shared_ptr<core::Device>& device, const core::AttributeList& properties);
    ~Identify() override;

    // Refuses without an "NVME" command set and for a structure the drive's
    // NVMe revision or its namespace management does not offer. Reports nothing.
    core::Status canRun() override;
    core::Status identify() override;
    // The description of the stored data as the current CNS's structure.
    std::unique_ptr<core::xml::XmlElement> getXml() override;

    void setControllerNamespaceStructure(uint8_t cns);
    void setNamespaceId(uint32_t nsid);

    uint8_t getControllerNamespaceStructure() const;
    // The NSID the next command carries (0 when the list has none).
    uint32_t getNamespaceId() const;
};

} // namespace nvme
} // namespace identify
} // namespace features
} // namespace sxv
