// The command-version reader on simulated NVMe drives, through the device finder's command
// path and the user-ioctl channel: the table a drive image lists, a drive that fails the
// vendor read, and a drive that does not know it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "features/command_versions/CommandVersions.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/sim/SimDrive.h"

namespace {

using simtest::SimService;
using sxv::features::command_versions::CommandVersions;

// One entry of the simulated drive's table (the layout its image tables use).
#pragma pack(push, 1)
struct TableEntry {
    uint8_t opcode;
    uint8_t subCommand;
    uint16_t version;
};
#pragma pack(pop)
// The asserts pin the layout, so entry k starts at byte 4*k of the returned table, which is why
// the test reads entries at offsets 0, 4 and 8.
static_assert(sizeof(TableEntry) == 4, "four bytes per entry");
static_assert(offsetof(TableEntry, opcode) == 0, "opcode at byte 0");
static_assert(offsetof(TableEntry, subCommand) == 1, "sub-command at byte 1");
static_assert(offsetof(TableEntry, version) == 2, "version at bytes 2-3");

// The completion queue entry the command path records for the drive's answer.
#pragma pack(push, 1)
struct CompletionQueueEntry {
    uint32_t commandSpecific;
    uint32_t reserved;
    uint16_t sqHeadPointer;
    uint16_t sqIdentifier;
    uint16_t commandIdentifier;
    uint16_t statusField; // bit 0 phase tag, bits 8:1 status code, bits 11:9 status code type
};
#pragma pack(pop)
static_assert(sizeof(CompletionQueueEntry) == 16, "sixteen bytes");
static_assert(offsetof(CompletionQueueEntry, reserved) == 4, "dword 1");
static_assert(offsetof(CompletionQueueEntry, sqHeadPointer) == 8, "dword 2");
static_assert(offsetof(CompletionQueueEntry, commandIdentifier) == 12, "dword 3");
// With the status field at bytes 14-15, readRecord fills the whole 16-byte entry from offset 0 of
// the recorded completion.
static_assert(offsetof(CompletionQueueEntry, statusField) == 14, "status field in the upper half of dword 3");

// Status code (generic type) of the newest command sent to the device; -1 without a completion.
int lastStatusCode(const sxv::core::Device& device)
{
    // Takes the newest entry of the device's history, so this must be called after the reader has
    // sent its commands.
    const sxv::core::CommandResult last = device.getCommandHistory().back();
    // The cast yields null when the newest result is not an NVMe one; that case, like a failed
    // record read, returns -1.
    const auto* completion = dynamic_cast<const sxv::protocol_results::nvme::ProtocolResult*>(last.getProtocolResult());
    CompletionQueueEntry entry;
    if (completion == nullptr || !sxv::core::readRecord(completion->getCompletionQueueEntry(), 0, entry)) {
        return -1;
    }
    // Shifting by one drops the phase tag and 0x7FF keeps bits 11:1, code and type together; a
    // generic-type status equals its code, e.g. statusField 0x0005 gives (5 >> 1) & 0x7FF = 2.
    return (entry.statusField >> 1) & 0x7FF;
}

// Two entries fill bytes 0-7 (opcode 194 is 0xC2, version 513 is 0x0201), and "bytes" places four
// bytes at 1020, the last dword of the 1024-byte table.
const char* const WITH_TABLE = R"({"model": "TAVLO K7M1A512GNM20", "serial": "SIMCVER0001", "firmware": "SIM10100",
    "command_versions": {"entries": [{"opcode": 6, "sub_command": 0, "version": 2},
                                     {"opcode": 194, "sub_command": 0, "version": 513}],
                         "bytes": {"1020": "A1B2C3D4"}}})";
// The same table, but the drive fails the vendor read with Invalid Field.
const char* const FAILING = R"({"model": "TAVLO K7M1A512GNM20", "serial": "SIMCVER0002", "firmware": "SIM10100",
    "command_versions": {"entries": [{"opcode": 6, "sub_command": 0, "version": 2}]},
    "admin_statuses": {"0xC2": 16386}})";
// Without a command_versions member this drive is expected to answer the vendor read with Invalid
// Command Opcode.
const char* const WITHOUT_TABLE = R"({"model": "TAVLO K7M1A512GNM20", "serial": "SIMCVER0003",
    "firmware": "SIM10100"})";

class CommandVersionsSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // The images' order fixes their namespaces, so namespacePath(i) names image i and the
        // fixture can index devices by it.
        ASSERT_TRUE(service.start({}, error, {WITH_TABLE, FAILING, WITHOUT_TABLE})) << error;
        sxv::device_finders::nvme::DeviceFinder finder;
        std::vector<std::unique_ptr<sxv::core::Device>> found;
        // The scan returns every NVMe device it sees; matching by path below keeps only the three
        // simulated drives.
        finder.scan(found);
        for (auto& device : found) {
            const std::string path = device->getAttributes().getString(sxv::core::properties::DevicePath());
            for (std::size_t drive = 0; drive < 3; ++drive) {
                if (path == service.namespacePath(drive)) {
                    // The unique_ptr is moved into a shared_ptr because the readers are built from
                    // a shared pointer.
                    devices[drive] = std::shared_ptr<sxv::core::Device>(std::move(device));
                    devices[drive]->setAttribute(sxv::core::Attribute(sxv::core::properties::SMI(), true));
                    break;
                }
            }
        }
        // An unmatched slot stays null, and this assert stops the test before its body
        // dereferences it.
        for (const auto& device : devices) {
            ASSERT_TRUE(device) << "every simulated drive is found";
        }
    }

    SimService service;
    std::shared_ptr<sxv::core::Device> devices[3];
};

TEST_F(CommandVersionsSim, TheTableComesBackWhole)
{
    CommandVersions versions(devices[0]);
    const sxv::core::Status result = versions.readCommandVersions();
    ASSERT_TRUE(result.succeeded()) << result.toString();
    const sxv::core::Payload data = versions.getData();
    // The table comes back at its full 1024 bytes however many entries the image lists.
    ASSERT_EQ(1024u, data.size());

    struct Expected {
        uint64_t offset;
        uint8_t opcode;
        uint16_t version;
    };
    // The entry at offset 8 is all zero because the image lists only two entries.
    const Expected expected[] = {{0, 6, 2}, {4, 0xC2, 0x0201}, {8, 0, 0}};
    for (const Expected& e : expected) {
        TableEntry entry;
        ASSERT_TRUE(sxv::core::readRecord(data, e.offset, entry));
        EXPECT_EQ(e.opcode, entry.opcode) << e.offset;
        EXPECT_EQ(0, entry.subCommand) << e.offset;
        EXPECT_EQ(e.version, entry.version) << e.offset;
    }
    uint32_t last = 0;
    ASSERT_TRUE(sxv::core::byte_order::readLe32(data, 1020, last));
    // The bytes A1 B2 C3 D4 at 1020 read little-endian as 0xD4C3B2A1, showing the tail of the
    // table comes back too.
    EXPECT_EQ(0xD4C3B2A1u, last);
}

TEST_F(CommandVersionsSim, AFailedOrUnknownVendorReadLeavesNoData)
{
    struct Case {
        std::size_t drive;
        const char* what;
        int statusCode;
    };
    const Case cases[] = {
        {1, "failing drive: Invalid Field", 0x02},
        {2, "drive without the table: Invalid Command Opcode", 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandVersions versions(devices[c.drive]);
        const sxv::core::Status result = versions.readCommandVersions();
        // Both failures give the same reader status, so the drive's own status code from the
        // completion is what tells them apart.
        EXPECT_EQ(sxv::core::statuses::nvmeCommandProblem(), result) << result.toString();
        // A failed read keeps no partial table.
        EXPECT_EQ(0u, versions.getData().size());
        EXPECT_EQ(c.statusCode, lastStatusCode(*devices[c.drive]));
    }
}

} // namespace
