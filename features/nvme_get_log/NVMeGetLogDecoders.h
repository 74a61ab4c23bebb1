#pragma once

// Decoders of two log pages read through NVMeGetLog: the standard SMART /
// Health Information page (02h) and the maker's temperature statistics page
// (C5h).

#include <memory>

#include "commands/nvme/NvmeRecords.h"
#include "core/AttributeList.h"
#include "features/nvme_get_log/NVMeGetLog.h"

namespace sxv {
namespace features {
namespace nvme_get_log {

// Size of one SMART / Health Information page (the record NvmeSmartLog).
constexpr uint32_t SMART_HEALTH_PAGE_SIZE = sizeof(commands::nvme::NvmeSmartLog);
// Bytes of the temperature statistics page that are decoded (the record
// TavloNvmeTempStatistics).
constexpr uint32_t TEMP_STATISTICS_DECODED_SIZE = sizeof(commands::nvme::TavloNvmeTempStatistics);

class NVMeGetLog_SMARTHealthLog : public NVMeGetLog {
public:
    explicit NVMeGetLog_SMARTHealthLog(const std::shared_ptr<core::Device>& device);
    ~NVMeGetLog_SMARTHealthLog() override;

    // The twenty health values of the page; empty before a successful read
    // or when the data is shorter than one page.
    core::AttributeList toAttributeList();

    std::unique_ptr<core::xml::XmlObject> getXml() override;

    // The decoding itself, for any buffer holding a page.
    static core::AttributeList decode(const core::Payload& page);
};

class NVMeGetLog_TempStatistics : public NVMeGetLog {
public:
    explicit NVMeGetLog_TempStatistics(const std::shared_ptr<core::Device>& device);
    ~NVMeGetLog_TempStatistics() override;

    std::unique_ptr<core::xml::XmlObject> getXml() override;
};

} // namespace nvme_get_log
} // namespace features
} // namespace sxv
