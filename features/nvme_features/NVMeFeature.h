#pragma once

// NVMe Get Features and Set Features for one feature identifier of one drive.
//
// The command fields are options in the feature's property list ("FeatureId",
// "NamespaceId", "DWORD11", "DWORD12", "NumDWORDs", "TransferBytes"). A
// successful Get keeps the completion queue entry and the data it returned;
// a failed Get drops both, so nothing decodes a value the drive did not just
// give. What an identifier means (its fields, their widths and ranges, the
// drives it runs on, the one property it may be set from) is a row of the
// description table in NVMeFeatureDescriptions.h, walked by the operations
// below; a plain NVMeFeature has no row and decodes nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/PropertiesTable.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace nvme_features {

namespace feature_ids {
constexpr uint8_t ARBITRATION = 0x01;
constexpr uint8_t POWER_MANAGEMENT = 0x02;
constexpr uint8_t TEMP_THRESHOLD = 0x04;
constexpr uint8_t ERROR_RECOVERY = 0x05;
constexpr uint8_t VOLATILE_WRITE_CACHE = 0x06;
constexpr uint8_t NUMBER_OF_QUEUES = 0x07;
constexpr uint8_t INTERRUPT_COALESCING = 0x08;
constexpr uint8_t INTERRUPT_VECTOR_CONFIG = 0x09;
constexpr uint8_t WRITE_ATOMICITY = 0x0A;
constexpr uint8_t EVENTCONFIG = 0x0B;
constexpr uint8_t MAX_LBA = 0xC1;
constexpr uint8_t NATIVE_MAX_LBA = 0xC2;
constexpr uint8_t POWER_GOVERNOR = 0xC6;
constexpr uint8_t SMBUS_ADDRESS = 0xC8;
constexpr uint8_t DYNAMIC_MMIO = 0xCB;
constexpr uint8_t RESET_CRC = 0xD5;
constexpr uint8_t LATENCY_TRACKING = 0xE2;
constexpr uint8_t QUICK_FORMAT = 0xE3;
} // namespace feature_ids

// The command options of the feature (no part of the shared catalogue).
namespace properties {
core::Attribute FeatureId();
core::Attribute NamespaceId();
core::Attribute DWORD11();
core::Attribute DWORD12();
core::Attribute NumDWORDs();
core::Attribute TransferBytes();
core::Attribute file();
} // namespace properties

// The definitions of those options, as a table.
core::property_table::Rows optionRows();

// The text shown for an identifier; "Unknown" for one outside the table.
std::string featureDisplayName(uint8_t featureId);

struct FeatureDescription;

class NVMeFeature : public Feature {
public:
    // "NamespaceId" from the device's property (0 when absent).
    NVMeFeature(const std::shared_ptr<core::Device>& device, uint8_t featureId, uint32_t dword11);
    NVMeFeature(const std::shared_ptr<core::Device>& device, uint8_t featureId, uint32_t namespaceId, uint32_t dword11);
    ~NVMeFeature() override;

    virtual std::string getFeatureDisplayName();
    // Maker drive, no error string, an NVMe path, then the identifier's own
    // drive conditions; reported through setStatus.
    virtual core::Status canRun();
    // An "attributeList" object of the decoded properties, named by the
    // display name; the caller's element is replaced only on success.
    virtual core::Status getXml(std::unique_ptr<core::xml::XmlObject>& element);
    // Checks the property's key, type and whole value before anything is
    // sent; 10/34 for an identifier that cannot be set.
    virtual core::Status setProperty(const core::Attribute& property);
    // Decodes what the last successful Get kept; 10/33 when it kept nothing.
    virtual core::Status readProperties(core::AttributeList& out);

    core::Status sendGetFeature();
    // A Set with "NumDWORDs" above 0 carries a zero-filled buffer of that
    // many dwords.
    core::Status sendSetFeature();
    void setDwords(uint32_t dword11, uint32_t dword12);

    core::Payload& getCompletionEntry() { return completionEntry; }
    const core::Payload& getFeatureData() const { return featureData; }
    // Dword 0 of the kept completion entry; false when none is kept.
    bool getDword0(uint32_t& out) const;

protected:
    NVMeFeature(const std::shared_ptr<core::Device>& device, const FeatureDescription& description);

    // Sets "DWORD11" from the value and sends; the range is the row's.
    core::Status setEncoded(int64_t value);

    std::shared_ptr<core::Device> device;
    core::Payload completionEntry;
    core::Payload featureData;
    const FeatureDescription* description;
};

// The class of each identifier; each is the base with its row of the table.
#define SXV_NVME_FEATURE_CLASS(Name)                                                                                   \
    class Name : public NVMeFeature {                                                                                  \
    public:                                                                                                            \
        explicit Name(const std::shared_ptr<core::Device>& device);                                                    \
        ~Name() override;                                                                                              \
        SXV_NVME_FEATURE_EXTRA_##Name                                                                                  \
    };

#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_Arbitration
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_AsyncEventConfig
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_DynamicMMIO core::Status enableMMIO(bool enable);
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_ErrorRecovery
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_InterruptCoalescing
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_InterruptVectorConfig
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_MaxLBA core::Status setMaxLBA(uint64_t maxLba);
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_NativeMaxLBA
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_NumberOfQueues
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_PowerManagement
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_TempThreshold core::Status setTempThreshold(uint16_t celsius);
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_VolatileWriteCache
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_WriteAtomicity
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_SMBus core::Status setSMBusAddress(uint16_t address);
#define SXV_NVME_FEATURE_EXTRA_NVMeFeature_ResetCRCError

// X(Class, identifier): every identifier with a class of its own.
#define SXV_NVME_FEATURE_CLASSES(X)                                                                                    \
    X(NVMeFeature_Arbitration, feature_ids::ARBITRATION)                                                               \
    X(NVMeFeature_AsyncEventConfig, feature_ids::EVENTCONFIG)                                                          \
    X(NVMeFeature_DynamicMMIO, feature_ids::DYNAMIC_MMIO)                                                              \
    X(NVMeFeature_ErrorRecovery, feature_ids::ERROR_RECOVERY)                                                          \
    X(NVMeFeature_InterruptCoalescing, feature_ids::INTERRUPT_COALESCING)                                              \
    X(NVMeFeature_InterruptVectorConfig, feature_ids::INTERRUPT_VECTOR_CONFIG)                                         \
    X(NVMeFeature_MaxLBA, feature_ids::MAX_LBA)                                                                        \
    X(NVMeFeature_NativeMaxLBA, feature_ids::NATIVE_MAX_LBA)                                                           \
    X(NVMeFeature_NumberOfQueues, feature_ids::NUMBER_OF_QUEUES)                                                       \
    X(NVMeFeature_PowerManagement, feature_ids::POWER_MANAGEMENT)                                                      \
    X(NVMeFeature_TempThreshold, feature_ids::TEMP_THRESHOLD)                                                          \
    X(NVMeFeature_VolatileWriteCache, feature_ids::VOLATILE_WRITE_CACHE)                                               \
    X(NVMeFeature_WriteAtomicity, feature_ids::WRITE_ATOMICITY)                                                        \
    X(NVMeFeature_SMBus, feature_ids::SMBUS_ADDRESS)                                                                   \
    X(NVMeFeature_ResetCRCError, feature_ids::RESET_CRC)

#define SXV_NVME_FEATURE_DECLARE(Class, id) SXV_NVME_FEATURE_CLASS(Class)
SXV_NVME_FEATURE_CLASSES(SXV_NVME_FEATURE_DECLARE)
#undef SXV_NVME_FEATURE_DECLARE

// The class of the identifier, or a plain NVMeFeature with namespace 0 and
// dword 11 0 for an identifier without one. Never null.
std::unique_ptr<NVMeFeature> createFeature(uint8_t featureId, const std::shared_ptr<core::Device>& device);

} // namespace nvme_features
} // namespace features
} // namespace sxv
