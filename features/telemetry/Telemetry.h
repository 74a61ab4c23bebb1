#pragma once

// A drive's telemetry logs as raw bytes: the host-initiated telemetry log and
// the vendor's RDT telemetry on NVMe drives, two sectors of vendor telemetry
// on ATA drives with an SMI controller. A front picks the protocol reader.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace telemetry {

// Names of the raw data buffers.
inline const std::string RDT_TELEMETRY_NAME = "RDT_Telemetry";
inline const std::string TELEMETRY_NAME = "Telemetry";

constexpr uint8_t SMI_ATA_TELEMETRY_SUBCOMMAND = 0x2B;
constexpr uint8_t SMI_ATA_TELEMETRY_SECTORS = 2;
constexpr uint32_t VENDOR_UNIQUE_BLOCK_BYTES = 512;

// Zero-based dword counts of the Get Log Page reads: 1028 and 4096 bytes.
constexpr uint16_t RDT_TELEMETRY_DWORDS = 256;
constexpr uint16_t TELEMETRY_PIECE_DWORDS = 1023;
constexpr uint32_t TELEMETRY_PIECE_BYTES = 4096;
constexpr uint32_t TELEMETRY_BLOCK_BYTES = 512;

using RawData = std::map<std::string, core::Payload>;

class TelemetryInterface : public Feature {
public:
    explicit TelemetryInterface(const std::shared_ptr<core::Device>& device);
    ~TelemetryInterface() override;

    virtual core::Status canRun() = 0;
    virtual core::Status readTelemetryData() = 0;
    virtual core::Status getProperties(core::AttributeList& properties) = 0;
    // "RDT_Telemetry" and "Telemetry", each only when its buffer holds data;
    // the entries share the buffers.
    virtual RawData getRawData();

protected:
    std::shared_ptr<core::Device> device;
    core::Payload rdtTelemetry;
    core::Payload telemetry;
};

class Telemetry : public TelemetryInterface {
public:
    explicit Telemetry(const std::shared_ptr<core::Device>& device);
    ~Telemetry() override;

    void setTelemetryInterface();
    core::Status canRun() override;
    core::Status readTelemetryData() override;
    core::Status getProperties(core::AttributeList& properties) override;
    RawData getRawData() override;

private:
    std::unique_ptr<TelemetryInterface> telemetryInterface;
};

class ATATelemetry : public TelemetryInterface {
public:
    explicit ATATelemetry(const std::shared_ptr<core::Device>& device);
    ~ATATelemetry() override;

    core::Status canRun() override;
    core::Status readTelemetryData() override;
    // Reads the drive again and adds "BackgroundProcessing".
    core::Status getProperties(core::AttributeList& properties) override;
};

class NVMeTelemetry : public TelemetryInterface {
public:
    explicit NVMeTelemetry(const std::shared_ptr<core::Device>& device);
    ~NVMeTelemetry() override;

    core::Status canRun() override;
    core::Status readTelemetryData() override;
    core::Status getProperties(core::AttributeList& properties) override;

    void retrieveRDTTelemetry();
    // A telemetry log that cannot be read whole is not kept: the buffer then
    // stays empty and the raw data has no "Telemetry" entry.
    void retrieveTelemetry();
};

} // namespace telemetry
} // namespace features
} // namespace sxv
