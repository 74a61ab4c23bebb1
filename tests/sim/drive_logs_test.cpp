// The drive-log readers on a simulated drive, through the kit's device finder, the NVMe
// command path and the user-ioctl channel: the maker's vendor event and assert logs, the
// event log of a drive with an SMI controller and the telemetry logs, each read whole and
// each with one failure the drive forces part-way.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Properties.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "features/assert_log/AssertLog.h"
#include "features/event_log/EventLog.h"
#include "features/event_log/NVMeEventLog.h"
#include "features/telemetry/Telemetry.h"
#include "tests/sim/SimDrive.h"
#include "tests/support/NvmeScan.h"

namespace {

using simtest::DriveImage;
using simtest::SimService;
using sxv::core::Payload;
namespace props = sxv::core::properties;

// Status that each injected failure answers with; the tests check only that a read fails and what
// data it keeps.
const uint32_t INVALID_FIELD = 0x4002;

// The device of the image's namespace 1, from one scan.
std::shared_ptr<sxv::core::Device> deviceOf(const SimService& service)
{
    // These tests start a single image, so namespacePath(0) is its namespace 1.
    return testsupport::nvmeDeviceAt(service.namespacePath(0));
}

void setFlag(sxv::core::Device& device, const sxv::core::Attribute& property, bool value)
{
    device.setAttribute(sxv::core::Attribute(property, value));
}

uint32_t le32(const Payload& data, uint32_t offset)
{
    // The top byte is widened to uint32_t before its 24-bit shift, since a byte above 0x7F
    // promoted to int and shifted by 24 would overflow int.
    return data.at(offset) | (data.at(offset + 1) << 8) | (data.at(offset + 2) << 16) |
           (uint32_t(data.at(offset + 3)) << 24);
}

// A failure of every admin command with this opcode and these dwords.
std::string failure(int opcode, const std::string& dwords)
{
    // For example failure(0xD2, "\"cdw12\": 1, \"cdw13\": 2048") gives {"opcode": 210, "cdw12": 1,
    // "cdw13": 2048, "status": 16386}.
    return R"({"opcode": )" + std::to_string(opcode) + ", " + dwords + R"(, "status": )" +
           std::to_string(INVALID_FIELD) + "}";
}

// Image members past those DriveImage writes.
std::string rawImage(const std::string& extra)
{
    DriveImage image;
    image.serial = "SIMLOGS0001";
    image.blocks = 4096;
    std::string json = image.json();
    // Drops the closing brace of DriveImage's JSON and appends the extra members before a new one,
    // so json() must end with that brace.
    return json.substr(0, json.size() - 1) + ", " + extra + "}";
}

// The maker's logs: an event log of 4096 + 10000 bytes, an assert log of three cores and
// a host-initiated telemetry log whose data area 3 ends at block 20 (10752 bytes).
const std::string MAKER_LOGS = R"(
    "vendor_logs": {
      "0x01": {"size": 14096, "fields": {"header_size_dwords": 1024, "log_size_dwords": 3524},
               "bytes": {"16": "E1E2E3E4", "4096": "A1A2A3A4", "14092": "B1B2B3B4"}},
      "0x02": {"size": 20000, "fields": {"header_size": 1024, "core_count": 3},
               "cores": [{"offset_dwords": 1024, "length_dwords": 100},
                         {"offset_dwords": 2000, "length_dwords": 1500},
                         {"offset_dwords": 1200, "length_dwords": 1}],
               "bytes": {"4096": "C0C1", "8000": "D0D1", "4800": "F0F1F2F3"}}
    },
    "logs": {
      "0x07": {"size": 12288, "fields": {"data_area_1_last_block": 30, "data_area_3_last_block": 20},
               "bytes": {"4096": "7A7B", "12284": "7C7D7E7F"}},
      "0xC6": {"size": 2048, "bytes": {"0": "C6C6", "1024": "01020304"}}
    })";

class MakerLogsTest : public ::testing::Test {
protected:
    // Each test calls this first; failures become the image's admin_failures array.
    void start(const std::vector<std::string>& failures = {})
    {
        std::string extra = MAKER_LOGS;
        if (!failures.empty()) {
            extra += R"(, "admin_failures": [)";
            // A ", " goes before every item but the first, keeping the array valid JSON.
            for (std::size_t i = 0; i < failures.size(); ++i)
                extra += (i ? ", " : "") + failures[i];
            extra += "]";
        }
        std::string error;
        ASSERT_TRUE(service.start({}, error, {rawImage(extra)})) << error;
        device = deviceOf(service);
        ASSERT_TRUE(device);
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::TavloNVMe(), true);
    }

    SimService service;
    std::shared_ptr<sxv::core::Device> device;
};

TEST_F(MakerLogsTest, EventLogIsTheHeaderAndTheRestBehindIt)
{
    start();
    sxv::features::event_log::EventLog front(device);
    ASSERT_TRUE(front.readEventLog().succeeded()) << front.getStatus().toString();
    const Payload& data = front.getEventLogData();
    // 3524 dwords are 14096 bytes, the 4096-byte header (1024 dwords) plus the 10000-byte rest.
    ASSERT_EQ(3524u * 4u, data.size());
    // Bytes 4-7 hold header_size_dwords as the image sets it; offset 4096 is the first byte past
    // the header and 14092 the last dword.
    EXPECT_EQ(1024u, le32(data, 4));
    EXPECT_EQ(0xE4E3E2E1u, le32(data, 16));
    EXPECT_EQ(0xA4A3A2A1u, le32(data, 4096));
    EXPECT_EQ(0xB4B3B2B1u, le32(data, 14092));
}

TEST_F(MakerLogsTest, EventLogWhoseRestFailsIsNotHandedOut)
{
    // The second piece of the rest (dword offset 2048) fails.
    start({failure(0xD2, R"("cdw12": 1, "cdw13": 2048)")});
    sxv::features::event_log::EventLog front(device);
    EXPECT_FALSE(front.readEventLog().succeeded());
    EXPECT_EQ(0u, front.getEventLogData().size());
}

TEST_F(MakerLogsTest, AssertLogIsTheHeaderAndEveryCore)
{
    start();
    device->setAttribute(sxv::core::Attribute(props::ErrorString(), std::string("ASSERT")));
    sxv::features::assert_log::AssertLog front(device);
    ASSERT_TRUE(front.readAssertLog().succeeded()) << front.getStatus().toString();
    const Payload& data = front.getAssertLogData();
    // Header of 1024 dwords (4096 bytes), then cores of 100, 1500 and 1 dwords: 400, 6000 and 4
    // bytes.
    ASSERT_EQ(4096u + 400u + 6000u + 4u, data.size());
    // Byte 12 holds core_count, 3 in the image.
    EXPECT_EQ(3u, le32(data, 12));
    EXPECT_EQ(0xC1C0u, le32(data, 4096) & 0xFFFF);         // core 0 at dword 1024
    EXPECT_EQ(0xD1D0u, le32(data, 4096 + 400) & 0xFFFF);   // core 1 at dword 2000
    // Core 2 sits after core 1 though its dword offset 1200 is lower, so the cores follow the
    // list's order, not their offsets.
    EXPECT_EQ(0xF3F2F1F0u, le32(data, 4096 + 400 + 6000)); // core 2 at dword 1200
}

TEST_F(MakerLogsTest, AssertLogKeepsTheCoresAroundAFailedOne)
{
    // cdw13 2000 is core 1's dword offset and cdw12 2 matches the log keyed 0x02, so only core 1's
    // read fails.
    start({failure(0xD2, R"("cdw12": 2, "cdw13": 2000)")});
    // This test sets the error string in lower case, the previous one in upper case.
    device->setAttribute(sxv::core::Attribute(props::ErrorString(), std::string("assert")));
    sxv::features::assert_log::AssertLog front(device);
    EXPECT_FALSE(front.readAssertLog().succeeded());
    const Payload& data = front.getAssertLogData();
    // Core 1 keeps its 6000 bytes as zeros, so core 2 stays where the header puts it.
    ASSERT_EQ(4096u + 400u + 6000u + 4u, data.size());
    EXPECT_EQ(0xC1C0u, le32(data, 4096) & 0xFFFF);
    EXPECT_TRUE(Payload(data.data() + 4096 + 400, 6000).equals(Payload(6000)));
    EXPECT_EQ(0xF3F2F1F0u, le32(data, 4096 + 400 + 6000));
}

TEST_F(MakerLogsTest, TelemetryHoldsBothLogs)
{
    start();
    setFlag(*device, props::SMI(), true);
    setFlag(*device, props::TelemetryLogSupported(), true);
    sxv::features::telemetry::Telemetry front(device);
    ASSERT_TRUE(front.canRun().succeeded());
    ASSERT_TRUE(front.readTelemetryData().succeeded());
    auto raw = front.getRawData();
    ASSERT_EQ(2u, raw.size());
    // The RDT log is 1028 bytes; its dword at 1024 is the one the image puts at byte 1024 of log
    // 0xC6.
    EXPECT_EQ(1028u, raw["RDT_Telemetry"].size());
    EXPECT_EQ(0x04030201u, le32(raw["RDT_Telemetry"], 1024));
    // The host-initiated log keeps the image's full 12288 bytes; byte 12 holds
    // data_area_3_last_block, 20.
    ASSERT_EQ(12288u, raw["Telemetry"].size());
    EXPECT_EQ(20u, raw["Telemetry"].at(12));
    EXPECT_EQ(0x7B7Au, le32(raw["Telemetry"], 4096) & 0xFFFF);
    EXPECT_EQ(0x7F7E7D7Cu, le32(raw["Telemetry"], 12284));
}

TEST_F(MakerLogsTest, TelemetryWithAFailedPieceOffersOnlyTheRdtLog)
{
    // Get Log Page of log 7 at byte offset 8192 fails.
    start({failure(0x02, R"("cdw12": 8192)")});
    setFlag(*device, props::SMI(), true);
    setFlag(*device, props::TelemetryLogSupported(), true);
    sxv::features::telemetry::Telemetry front(device);
    // A failed piece does not fail the whole read; the telemetry log is just left out of the raw
    // data.
    ASSERT_TRUE(front.readTelemetryData().succeeded());
    auto raw = front.getRawData();
    EXPECT_EQ(1u, raw.size());
    EXPECT_EQ(1u, raw.count("RDT_Telemetry"));
}

class SmiEventLogTest : public ::testing::Test {
protected:
    void start(const std::string& failures)
    {
        // Two transfer units make the 8192-byte header; four events follow, 1028 bytes each.
        std::string extra = R"("smi_event_log": {"transfer_units": 2, "events": 4, "bytes": {"0": "5A"}})";
        if (!failures.empty())
            extra += R"(, "admin_failures": [)" + failures + "]";
        std::string error;
        ASSERT_TRUE(service.start({}, error, {rawImage(extra)})) << error;
        device = deviceOf(service);
        ASSERT_TRUE(device);
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::SMI(), true);
    }

    SimService service;
    std::shared_ptr<sxv::core::Device> device;
};

TEST_F(SmiEventLogTest, HeaderThenEveryEvent)
{
    start("");
    sxv::features::event_log::EventLog front(device);
    ASSERT_TRUE(front.readEventLog().succeeded()) << front.getStatus().toString();
    const Payload& data = front.getEventLogData();
    ASSERT_EQ(8192u + 4u * 1028u, data.size());
    EXPECT_EQ(0x5A, data.at(0));
    // Byte 671 of the header holds the event count, 4.
    EXPECT_EQ(4, data.at(671));
    for (uint32_t event = 0; event < 4; ++event) {
        // Event n's first and last byte both hold n+1, showing each event fills its own 1028-byte
        // slot in order.
        EXPECT_EQ(event + 1, data.at(8192 + event * 1028)) << event;
        EXPECT_EQ(event + 1, data.at(8192 + event * 1028 + 1027)) << event;
    }
}

TEST_F(SmiEventLogTest, FailedEventEndsTheRead)
{
    // The data keeps the header and two events, so the read that fails, cdw13 2, is the third
    // event, and nothing after it is read.
    start(failure(0xC2, R"("cdw12": 87, "cdw13": 2)"));
    sxv::features::event_log::NVMeEventLog reader(device);
    EXPECT_FALSE(reader.readEventLog().succeeded());
    EXPECT_EQ(8192u + 2u * 1028u, reader.getEventLogData().size());
}

class BareDriveTest : public ::testing::Test {
protected:
    SimService service;
};

// A drive without any of these logs answers each reader with a status, not with data.
TEST_F(BareDriveTest, DriveWithoutTheLogsGivesStatusesAndNoData)
{
    std::string error;
    // An empty vendor_logs member gives the drive none of the maker's logs.
    ASSERT_TRUE(service.start({}, error, {rawImage(R"("vendor_logs": {})")})) << error;
    auto device = deviceOf(service);
    ASSERT_TRUE(device);
    setFlag(*device, props::Tavlo(), true);
    setFlag(*device, props::TavloNVMe(), true);
    setFlag(*device, props::SMI(), true);
    setFlag(*device, props::TelemetryLogSupported(), true);
    device->setAttribute(sxv::core::Attribute(props::ErrorString(), std::string("ASSERT")));

    sxv::features::assert_log::AssertLog assertLog(device);
    EXPECT_FALSE(assertLog.readAssertLog().succeeded());
    EXPECT_EQ(0u, assertLog.getAssertLogData().size());

    // Cleared before the event-log reader is built, so it runs with an empty error string rather
    // than the one the assert-log reader was given.
    device->setAttribute(sxv::core::Attribute(props::ErrorString(), std::string()));
    sxv::features::event_log::EventLog eventLog(device);
    EXPECT_FALSE(eventLog.readEventLog().succeeded());
    EXPECT_EQ(0u, eventLog.getEventLogData().size());

    sxv::features::telemetry::Telemetry telemetry(device);
    // Telemetry reports this drive through its status code rather than succeeded(), and hands out
    // no raw logs.
    EXPECT_EQ(200, telemetry.readTelemetryData().getCode());
    EXPECT_TRUE(telemetry.getRawData().empty());
}

} // namespace
