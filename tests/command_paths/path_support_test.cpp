#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "command_paths/common/ata/command_path_ata_lsi/CommandPath_ATA_LSI.h"
#include "command_paths/common/scsi/command_path_scsi_lsi/CommandPath_SCSI_LSI.h"
#include "command_paths/common/support/PathSupport.h"
#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"
#include "command_paths/linux/block/command_path_block/CommandPath_Block.h"
#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"
#include "command_paths/linux/oc_ssd/command_path_oc_ssd/CommandPath_OC_SSD.h"
#include "command_paths/linux/scsi/command_path_scsi_sg/CommandPath_SCSI_SG.h"
#include "core/CommandResult.h"
#include "core/Memory.h"
#include "core/Status.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/command_paths/FakeIoctl.h"

using namespace sxv;
namespace support = command_paths::support;

namespace {

struct SizeCase {
    uint32_t blocks;
    uint64_t bytes;
    uint32_t reserve;
    bool fits;
    uint32_t length;
};

class SizeTransfer : public ::testing::TestWithParam<SizeCase> {};

} // namespace

// The frame a RAID path wraps around the data must still fit one 32-bit request length: the
// last length that leaves room for it passes, one byte more is refused, never cut short.
TEST_P(SizeTransfer, KeepsRoomForTheFrameOrRefuses)
{
    const SizeCase& c = GetParam();
    uint32_t length = 7;
    const core::Status status = support::sizeTransfer(c.blocks, c.bytes, 512, length, c.reserve);
    if (c.fits) {
        EXPECT_EQ(core::Status(), status);
        EXPECT_EQ(c.length, length);
    } else {
        EXPECT_EQ(core::statuses::invalidArguments(), status);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, SizeTransfer,
                         ::testing::Values(SizeCase{0, 4096, 0, true, 4096},             // bytes when no blocks
                                           SizeCase{8, 4096 * 2, 0, true, 4096},         // blocks win over bytes
                                           SizeCase{0, UINT32_MAX, 0, true, UINT32_MAX}, // no frame: the full range
                                           SizeCase{0, UINT32_MAX - 64, 64, true, UINT32_MAX - 64},
                                           SizeCase{0, UINT32_MAX - 63, 64, false, 0},
                                           SizeCase{0, uint64_t(UINT32_MAX) + 1, 0, false, 0},
                                           SizeCase{8388608, 0, 0, false, 0})); // 4 GiB of sectors

TEST(RecordNvmeCompletion, StatusFieldDecidesAndEntryIsKept)
{
    core::CommandResult passed;
    EXPECT_EQ(core::Status(), support::recordNvmeCompletion(passed, 0x11223344, 0x0005, 0));
    const protocol_results::nvme::ProtocolResult* entry =
        dynamic_cast<const protocol_results::nvme::ProtocolResult*>(passed.getProtocolResult());
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(0x11223344u, core::byte_order::readUInt32(entry->getCompletionQueueEntry().data(), 0));

    // Only the low 11 bits are the status field; a bit above them is not a failure.
    core::CommandResult failed;
    EXPECT_EQ(core::statuses::nvmeCommandProblem(), support::recordNvmeCompletion(failed, 0, 0, 0x0002));
    core::CommandResult high;
    EXPECT_EQ(core::Status(), support::recordNvmeCompletion(high, 0, 0, 0x0800));
}

namespace {

template <class Path>
std::unique_ptr<core::CommandPath> makePath(const std::shared_ptr<core::Connection>& connection)
{
    return std::unique_ptr<core::CommandPath>(new Path(connection));
}

} // namespace

// Every path's clone is a path of its own kind on the same connection with the same settings:
// a clone of a derived path that came back as its base would send the wrong protocol.
TEST(ClonePath, KeepsKindConnectionAndTimeout)
{
    using Make = std::unique_ptr<core::CommandPath> (*)(const std::shared_ptr<core::Connection>&);
    const std::vector<Make> makers = {
        &makePath<command_paths::ata::lsi::CommandPath>,       &makePath<command_paths::scsi::lsi::CommandPath>,
        &makePath<command_paths::ata::scsi_sg::CommandPath>,   &makePath<command_paths::scsi::sg::CommandPath>,
        &makePath<command_paths::block::CommandPath>,          &makePath<command_paths::nvme::CommandPath>,
        &makePath<command_paths::nvme_namespace::CommandPath>, &makePath<command_paths::oc_ssd::CommandPath>,
    };
    const std::shared_ptr<core::Connection> node = fake_ioctl::connection();
    for (const Make& make : makers) {
        std::unique_ptr<core::CommandPath> path = make(node);
        path->setTimeout(42);
        const std::unique_ptr<core::CommandPath> copy = path->clone();
        SCOPED_TRACE(path->getName());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(path->getName(), copy->getName());
        EXPECT_EQ(typeid(*path), typeid(*copy));
        EXPECT_EQ(node, copy->getConnection());
        EXPECT_EQ(42, copy->getTimeout());
    }
}
