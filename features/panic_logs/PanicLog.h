#pragma once

// The panic headers and panic log of an ATA drive behind an LSI controller,
// read through the vendor SCT action 0xC601.

#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace sct {
class SCT;
} // namespace sct

namespace panic_log {

constexpr uint16_t PANIC_LOG_ACTION_CODE = 0xC601;
constexpr uint16_t PANIC_HEADERS_FUNCTION = 0;
constexpr uint16_t PANIC_LOG_FUNCTION = 1;
constexpr uint32_t PANIC_HEADER_SECTORS = 2;
constexpr uint32_t PANIC_LOG_SECTORS_PER_PASS = 5792;
constexpr uint8_t PANIC_LOG_TRANSFER_SIZE = 32;
constexpr uint16_t PANIC_LOG_PASSES = 16;
constexpr uint32_t PANIC_HEADER_RECORDS = 16;
// The pass number goes into parameter-block bytes 2-3 (key-sector bytes 6-7).
constexpr uint32_t PANIC_LOG_PASS_OFFSET = 2;

// Appends one "Panic Header n" object per whole 36-byte record of `headers`
// (at most 16) to `parent`. Failed to retrieve data (33) when the buffer
// holds no whole record.
core::Status parsePanicHeaders(const core::Payload& headers, core::xml::XmlObject& parent);

class PanicLog : public Feature {
public:
    explicit PanicLog(const std::shared_ptr<core::Device>& device);
    ~PanicLog() override;

    virtual core::Status canRun();
    core::Status readPanicLogHeaders();
    core::Status readPanicLog();
    core::Status getParsedLogHeaders(std::unique_ptr<core::xml::XmlObject>& parent);

    core::Payload getPanicLogHeaders() { return panicLogHeaders; }
    core::Payload getPanicLog() { return panicLog; }

private:
    std::shared_ptr<core::Device> device;
    std::unique_ptr<sct::SCT> sct;
    core::Payload panicLog;
    core::Payload panicLogHeaders;
};

} // namespace panic_log
} // namespace features
} // namespace sxv
