#pragma once

// The firmware assert log of a drive that stopped in an assert state, read as
// raw bytes: a front over one reader per protocol.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace assert_log {

// "TRSA": the first bytes of a valid ATA assert log header.
constexpr uint32_t ATA_ASSERT_LOG_SIGNATURE = 0x41535254;
// Sectors read when the ATA header carries no signature.
constexpr uint32_t ATA_ASSERT_LOG_DEFAULT_SECTORS = 500;
constexpr uint8_t ATA_ASSERT_LOG_SECTORS_PER_TRANSFER = 128;

constexpr uint32_t NVME_ASSERT_LOG_PAGE = 2;
constexpr uint32_t NVME_ASSERT_LOG_HEADER_BYTES = 4096;
constexpr uint32_t NVME_ASSERT_LOG_HEADER_SIZE = 1024;
// Core entries start at byte 16, 12 bytes each: 340 fit the 4096-byte header.
constexpr uint32_t NVME_ASSERT_LOG_FIRST_ENTRY = 16;
constexpr uint32_t NVME_ASSERT_LOG_MAX_CORES = 340;

class AssertLogInterface : public Feature {
public:
    explicit AssertLogInterface(const std::shared_ptr<core::Device>& device);
    ~AssertLogInterface() override;

    virtual core::Status canRun() = 0;
    virtual core::Status readAssertLog() = 0;

    core::Payload& getAssertLogData() { return assertLogData; }
    // The cores whose log could not be read in the last read, in core order: the data
    // holds the header and every core's log at its place, a missing core's as zeros of the
    // length the header gives it. Empty after a whole read.
    const std::vector<uint32_t>& getMissingCores() const { return missingCores; }
    // "Assert Log" with the data as one property; an empty object without data.
    std::unique_ptr<core::xml::XmlObject> getXml();

protected:
    std::shared_ptr<core::Device> device;
    core::Payload assertLogData;
    std::vector<uint32_t> missingCores;
};

class AssertLog : public AssertLogInterface {
public:
    explicit AssertLog(const std::shared_ptr<core::Device>& device);
    ~AssertLog() override;

    void setAssertLogInterface();
    core::Status canRun() override;
    core::Status readAssertLog() override;

private:
    std::unique_ptr<AssertLogInterface> assertLogInterface;
};

class ATAAssertLog : public AssertLogInterface {
public:
    explicit ATAAssertLog(const std::shared_ptr<core::Device>& device);
    ~ATAAssertLog() override;

    core::Status canRun() override;
    core::Status readAssertLog() override;
};

class NVMeAssertLog : public AssertLogInterface {
public:
    explicit NVMeAssertLog(const std::shared_ptr<core::Device>& device);
    ~NVMeAssertLog() override;

    core::Status canRun() override;
    // Every core is read in turn; a core that fails keeps its place as zeros and
    // the status of the first failure is returned, with the cores read kept.
    core::Status readAssertLog() override;
};

} // namespace assert_log
} // namespace features
} // namespace sxv
