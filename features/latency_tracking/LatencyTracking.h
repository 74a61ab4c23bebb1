#pragma once

// Latency tracking of the maker's drives: the drive keeps, while tracking is
// on, histograms of command completion times for read and for write
// commands, in groups of 32-bit buckets. The kit switches tracking on and
// off, asks whether it is on, and reads either histogram as an XML element.
// Gen3 SATA drives do it through SCT feature control 0xD804 and the SCT data
// tables 0xC005 / 0xC006; the maker's NVMe drives through the vendor feature
// 0xE2 and the log pages 0xC1 / 0xC2. The front `LatencyTracking` picks the
// protocol object for a drive and runs its checks before every operation.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace latency_tracking {

constexpr uint8_t ENABLE_LATENCY_TRACKING = 1;

// Both histograms begin with the table's version; the buckets follow
// without gaps, group after group.
#pragma pack(push, 1)
// Log pages 0xC1 (reads) and 0xC2 (writes) of the maker's NVMe drives.
struct NvmeLatencyLog {
    uint16_t majorVersion;
    uint16_t minorVersion;
    uint32_t group1[32]; // 0-1 ms in steps of 32 us
    uint32_t group2[31]; // 1-32 ms in steps of 1 ms
    uint32_t group3[31]; // 32 ms-1 s in steps of 32 ms
    uint32_t group4;     // 1-2 s; from major version 4 on
    uint32_t group5;     // 2-4 s; from major version 4 on
    uint32_t group6;     // 4 s and more; from major version 4 on
};
// SCT data tables 0xC005 (reads) and 0xC006 (writes) of Gen3 SATA drives.
struct AtaLatencyTable {
    uint16_t majorVersion;
    uint16_t minorVersion;
    uint32_t group1[32]; // 0-1 ms in steps of 32 us
    uint32_t group2[31]; // 1-32 ms in steps of 1 ms
    uint32_t group3[28]; // 32-260 ms in steps of 8 ms
    uint32_t group4[28]; // 260 ms-2 s in steps of 65 ms
};
#pragma pack(pop)
static_assert(sizeof(NvmeLatencyLog) == 392, "392-byte page head");
static_assert(offsetof(NvmeLatencyLog, minorVersion) == 2, "minor version at byte 2");
static_assert(offsetof(NvmeLatencyLog, group1) == 4, "group 1 at byte 4");
static_assert(offsetof(NvmeLatencyLog, group2) == 132, "group 2 at byte 132");
static_assert(offsetof(NvmeLatencyLog, group3) == 256, "group 3 at byte 256");
static_assert(offsetof(NvmeLatencyLog, group4) == 380, "group 4 at byte 380");
static_assert(offsetof(NvmeLatencyLog, group5) == 384, "group 5 at byte 384");
static_assert(offsetof(NvmeLatencyLog, group6) == 388, "group 6 at byte 388");
static_assert(sizeof(AtaLatencyTable) == 480, "480 bytes of the 512-byte sector");
static_assert(offsetof(AtaLatencyTable, minorVersion) == 2, "minor version at byte 2");
static_assert(offsetof(AtaLatencyTable, group1) == 4, "group 1 at byte 4");
static_assert(offsetof(AtaLatencyTable, group2) == 132, "group 2 at byte 132");
static_assert(offsetof(AtaLatencyTable, group3) == 256, "group 3 at byte 256");
static_assert(offsetof(AtaLatencyTable, group4) == 368, "group 4 at byte 368");

class LatencyTrackingInterface : public Feature {
public:
    explicit LatencyTrackingInterface(const std::shared_ptr<core::Device>& device);
    ~LatencyTrackingInterface() override;

    virtual core::Status canRun() = 0;
    // `enabled` is written only on success.
    virtual core::Status isEnabled(bool& enabled) = 0;
    virtual core::Status enable();
    virtual core::Status disable();
    virtual core::Status getReadLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot) = 0;
    virtual core::Status getWriteLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot) = 0;
    virtual core::Status setLatencyTracking(bool on) = 0;

protected:
    std::shared_ptr<core::Device> device;
};

class NVMeLatencyTracking : public LatencyTrackingInterface {
public:
    explicit NVMeLatencyTracking(const std::shared_ptr<core::Device>& device);
    // Only the products that keep the histograms (10/3 otherwise).
    core::Status canRun() override;
    core::Status isEnabled(bool& enabled) override;
    core::Status getReadLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot) override;
    core::Status getWriteLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot) override;
    core::Status setLatencyTracking(bool on) override;
    // The slot always gets an element; empty when the page could not be read
    // or came back shorter than its head (0/49).
    core::Status parse(bool reads, std::unique_ptr<core::xml::XmlElement>& slot);
};

class ATALatencyTracking : public LatencyTrackingInterface {
public:
    explicit ATALatencyTracking(const std::shared_ptr<core::Device>& device);
    // Gen3 SATA drives of four products (10/3 otherwise).
    core::Status canRun() override;
    core::Status isEnabled(bool& enabled) override;
    core::Status getReadLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot) override;
    core::Status getWriteLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot) override;
    core::Status setLatencyTracking(bool on) override;
    // As the NVMe parse, for the SCT data table.
    core::Status parse(bool reads, std::unique_ptr<core::xml::XmlElement>& slot);
};

class LatencyTracking : public LatencyTrackingInterface {
public:
    explicit LatencyTracking(const std::shared_ptr<core::Device>& device);
    ~LatencyTracking() override;

    // 0/35 without a protocol object, else the object's checks.
    core::Status canRun() override;
    core::Status isEnabled(bool& enabled) override;
    core::Status enable() override;
    core::Status disable() override;
    // The slot is left alone when the checks fail.
    core::Status getReadLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot) override;
    core::Status getWriteLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot) override;
    // Forwards after the checks, like enable and disable.
    core::Status setLatencyTracking(bool on) override;

    void setObject();

private:
    std::unique_ptr<LatencyTrackingInterface> latencyTrackingObject;
};

} // namespace latency_tracking
} // namespace features
} // namespace sxv
