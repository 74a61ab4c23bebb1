/*
 * Checks the Open-Channel SSD command path against the scripted ioctl, reading each captured call
 * back as an nvm_passthru_vio. Tests cover how Geometry and vector chunk commands map onto request
 * numbers, opcode, data length and timeout. They also cover how the physical address list is
 * passed and how oversized input is refused. The last covers how NVMe status, ioctl failures and
 * commands of another set are reported.
 */
#include <gtest/gtest.h>

#include <vector>

#include "command_paths/linux/oc_ssd/command_path_oc_ssd/CommandPath_OC_SSD.h"
#include "commands/nvme/NvmeCommands.h"
#include "commands/oc_ssd/OcSsdCommands.h"
#include "core/AttributeList.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/command_paths/FakeIoctl.h"

using namespace sxv;
using command_paths::oc_ssd::nvm_passthru_vio;

namespace {

const nvm_passthru_vio& record(std::size_t call = 0)
{
    // Reinterprets the bytes captured for the given call as an nvm_passthru_vio. at() throws if
    // that call never happened.
    return *reinterpret_cast<const nvm_passthru_vio*>(fake_ioctl::state().calls.at(call).record.data());
}

class OcSsdPath : public ::testing::Test {
protected:
    void SetUp() override { fake_ioctl::reset(sizeof(nvm_passthru_vio)); }
    // node is declared before path, so it is initialised first and can be handed to it.
    std::shared_ptr<connections::path::Connection> node = fake_ioctl::connection();
    command_paths::oc_ssd::CommandPath path{node};
    core::AttributeList noOptions;
};

} // namespace

TEST_F(OcSsdPath, GeometryGoesOutAsAdminVectorRequest)
{
    commands::oc_ssd::Geometry geometry;
    // A 7 s timeout reaches the record as 7000 ms. Geometry goes out with opcode 0xE2 and a
    // 4096-byte buffer, and test() passes on the same answer.
    path.setTimeout(7);
    const core::CommandResult result = path.sendCommand(geometry, core::Payload(), noOptions);
    ASSERT_EQ(1u, fake_ioctl::state().calls.size());
    EXPECT_EQ(0xC0504C41ul, fake_ioctl::state().calls[0].request);
    EXPECT_EQ(0xE2, record().opcode);
    EXPECT_EQ(4096u, record().data_len);
    EXPECT_EQ(7000u, record().timeout_ms);
    EXPECT_EQ(core::Status(), result.getStatus());
    EXPECT_EQ(4096u, result.getOutputPayload().size());
    EXPECT_TRUE(path.test(noOptions));
}

TEST_F(OcSsdPath, AddressListTravelsInlineOrAsAListThatStaysValid)
{
    commands::oc_ssd::VectorChunkRead single;
    ASSERT_EQ(core::Status(), single.setLBAList({0x1234}));
    path.sendCommand(single, core::Payload(), noOptions);
    EXPECT_EQ(0xC0504C43ul, fake_ioctl::state().calls.at(0).request);
    // With one address, nppas is 0 and ppa_list carries the address value itself.
    EXPECT_EQ(0u, record(0).nppas);
    EXPECT_EQ(0x1234u, record(0).ppa_list);

    std::vector<uint64_t> seen;
    // The scripted answer copies nppas + 1 entries from the list ppa_list points at. This works
    // only if the list stays alive during the ioctl.
    fake_ioctl::state().respond = [&seen](unsigned long, void* argument) {
        const auto* vio = static_cast<const nvm_passthru_vio*>(argument);
        const uint64_t* list = reinterpret_cast<const uint64_t*>(static_cast<uintptr_t>(vio->ppa_list));
        seen.assign(list, list + vio->nppas + 1);
        return 0;
    };
    commands::oc_ssd::VectorChunkRead several;
    ASSERT_EQ(core::Status(), several.setLBAList({10, 20, 30}));
    path.sendCommand(several, core::Payload(), noOptions);
    // Three addresses give nppas 2, one less than the count.
    EXPECT_EQ(2u, record(1).nppas);
    EXPECT_EQ((std::vector<uint64_t>{10, 20, 30}), seen);
}

TEST_F(OcSsdPath, InputThatDoesNotFitIsRefusedNotReplacedByZeros)
{
    commands::oc_ssd::VectorChunkWrite write;
    ASSERT_EQ(core::Status(), write.setLBAList({1}));
    // 100000 input bytes do not fit the transfer this write sets up. It is refused with
    // bufferTooSmall, and no ioctl is made.
    write.setNumberOfLogicalBlocks(0);
    std::vector<uint8_t> tooMuch(100000, 0x77);
    const core::CommandResult result =
        path.sendCommand(write, core::Payload(tooMuch.data(), static_cast<uint32_t>(tooMuch.size())), noOptions);
    EXPECT_EQ(core::statuses::bufferTooSmall(), result.getStatus());
    EXPECT_TRUE(fake_ioctl::state().calls.empty());
}

TEST_F(OcSsdPath, NvmeStatusAndFailures)
{
    commands::oc_ssd::Geometry geometry;
    // A positive return is the NVMe status: the result fails with nvmeCommandProblem and keeps its
    // 4096-byte output. Dword 3 holds 0x0281 << 17 = 0x05020000, with command id 0.
    fake_ioctl::state().respond = [](unsigned long, void*) { return 0x0281; };
    core::CommandResult result = path.sendCommand(geometry, core::Payload(), noOptions);
    EXPECT_EQ(core::statuses::nvmeCommandProblem(), result.getStatus());
    EXPECT_EQ(4096u, result.getOutputPayload().size());
    const auto* completion = dynamic_cast<const protocol_results::nvme::ProtocolResult*>(result.getProtocolResult());
    ASSERT_NE(nullptr, completion);
    const uint8_t* entry = completion->getCompletionQueueEntry().data();
    EXPECT_EQ(0x05020000u, entry[12] | (entry[13] << 8) | (entry[14] << 16) | (static_cast<uint32_t>(entry[15]) << 24));

    // ENOTTY becomes a system status with no protocol result, and test() fails.
    fake_ioctl::state().respond = [](unsigned long, void*) {
        errno = ENOTTY;
        return -1;
    };
    result = path.sendCommand(geometry, core::Payload(), noOptions);
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, ENOTTY, ""), result.getStatus());
    EXPECT_EQ(nullptr, result.getProtocolResult());
    EXPECT_FALSE(path.test(noOptions));

    // An NVMe Identify is refused with onlyOpenChannelCommands. Here the refused result still
    // holds the command.
    commands::nvme::Identify identify;
    result = path.sendCommand(identify, core::Payload(), noOptions);
    EXPECT_EQ(core::statuses::onlyOpenChannelCommands(), result.getStatus());
    EXPECT_NE(nullptr, result.getCommand());
}
