// Reads and writes of user data under faults: the read scan's reads through ATA pass-through,
// NVMe I/O commands through the NVMe path, and the block path's reads, whose faults come from
// the backing storage ending inside the N-th read.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "command_paths/linux/block/command_path_block/CommandPath_Block.h"
#include "commands/block/BlockCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/CommandResult.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "features/health_scan/Properties.h"
#include "features/health_scan/ReadScan.h"
#include "tests/fault_injection/FaultInjection.h"

using namespace sxv;
using namespace faultinjection;

namespace {

namespace hs = features::health_scan;
using Drive = std::shared_ptr<core::Device>;

// The last LBA of a small drive: a full scan takes a handful of reads.
constexpr uint64_t LAST_LBA = 1000;

core::AttributeList scanOptions(const core::Attribute& mode)
{
    core::AttributeList options;
    options.set(core::Attribute(mode, true));
    if (mode.getKey() == hs::properties::SpecificScan().getKey()) {
        options.set(core::Attribute(hs::properties::LBA(), std::string("0~7~500~1000")));
    }
    return options;
}

core::Status readScan(const Drive& device, const core::Attribute& mode)
{
    device->setAttribute(core::Attribute(core::properties::MaximumLBA(), LAST_LBA));
    hs::ReadScan scan(device, scanOptions(mode));
    scan.setSeed(31); // the fast scan reads the same LBAs in every run of a sweep
    std::unique_ptr<core::xml::XmlObject> output;
    const core::Status status = scan.run(output);
    keep(output.get());
    return status;
}

// NVMe I/O through the NVMe path: each command's own outcome, the first failure kept.
core::Status nvmeIo(const Drive& device)
{
    commands::nvme::Read read;
    read.setNamespaceId(1);
    read.setStartingLBA(8);
    read.setNumberOfLogicalBlocks(7); // 8 blocks
    commands::nvme::Write write;
    write.setNamespaceId(1);
    write.setStartingLBA(8);
    write.setNumberOfLogicalBlocks(0);
    commands::nvme::Flush flush;
    flush.setNamespaceId(1);
    const core::Payload data(512);
    core::Status kept;
    for (const core::CommandResult& result :
         {device->sendCommand(read), device->sendCommand(write, data), device->sendCommand(flush)}) {
        // The data a read hands back never exceeds what it asked for.
        EXPECT_LE(result.getOutputPayload().size(), 8u * 512u);
        keep(result.getOutputPayload());
        if (kept.succeeded()) {
            kept = result.getStatus();
        }
    }
    return kept;
}

// A read that fails with an operating-system error is retried shorter by design, so the scan's
// outcome answers for the retry, not the first try: the scans are judged per command here and as
// a whole where every read of a region fails (the block path below, and faults at n and n+1 in
// the multiple-fault runs).
const FeatureRun FEATURES[] = {
    {"read scan, full", {Kind::Ata}, [](const Drive& device) { return readScan(device, hs::properties::FullScan()); }},
    {"read scan, specific",
     {Kind::Ata},
     [](const Drive& device) { return readScan(device, hs::properties::SpecificScan()); }},
    {"read scan, fast on a small drive",
     {Kind::Ata},
     [](const Drive& device) { return readScan(device, core::Attribute("Fast", "", "")); }},
    {"NVMe I/O", {Kind::Nvme}, nvmeIo, true},
};

using IoFaults = FaultTest;

// The block path reads a regular file standing in for a block device. Before the chosen read
// the file is cut inside (short transfer) or at the start of (nothing transferred) that read's
// range, and restored after it.
class BlockFaultPath : public core::CommandPath {
public:
    BlockFaultPath(const std::shared_ptr<core::CommandPath>& inner, const std::string& file, uint64_t size)
        : core::CommandPath(inner->getConnection(), inner->getName()), inner(inner), file(file), size(size)
    {
    }
    core::Status checkPartitions() override { return core::statuses::deviceHasNoPartitions(); }
    std::unique_ptr<core::CommandPath> clone() const override
    {
        return std::make_unique<BlockFaultPath>(std::shared_ptr<core::CommandPath>(inner->clone()), file, size);
    }
    core::CommandResult sendCommand(const core::Command& command, const core::Payload& data,
                                    core::AttributeList& options) override
    {
        ++requests;
        const auto* read = dynamic_cast<const commands::block::Command*>(&command);
        const bool faulty = read != nullptr && requests == faultAt;
        if (faulty) {
            const uint64_t start = read->getLBA() * 512;
            const uint64_t length = uint64_t(read->getTransferBlocks()) * 512;
            EXPECT_EQ(0, ::truncate(file.c_str(), static_cast<off_t>(start + (halfway ? length / 2 : 0))));
        }
        core::CommandResult result = inner->sendCommand(command, data, options);
        if (faulty) {
            EXPECT_EQ(0, ::truncate(file.c_str(), static_cast<off_t>(size)));
            met = true;
            failedCommandSucceeded = result.getStatus().succeeded();
        }
        return result;
    }
    bool test(core::AttributeList& options) override { return inner->test(options); }

    std::size_t faultAt = 0;
    bool halfway = false;
    std::size_t requests = 0;
    bool met = false;
    bool failedCommandSucceeded = false;

private:
    std::shared_ptr<core::CommandPath> inner;
    std::string file;
    uint64_t size;
};

// A file of the given size standing in for the drive, removed however the test ends.
class ScratchFile {
public:
    explicit ScratchFile(uint64_t size)
    {
        char pattern[] = "/tmp/pelmora-block-faults-XXXXXX";
        const int made = ::mkstemp(pattern);
        if (made < 0) {
            return;
        }
        ::close(made);
        name = pattern;
        if (::truncate(pattern, static_cast<off_t>(size)) != 0) {
            ::unlink(pattern);
            name.clear();
        }
    }
    ~ScratchFile()
    {
        if (!name.empty()) {
            ::unlink(name.c_str());
        }
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Empty when the file could not be made.
    std::string name;
};

using BlockPathFaults = FaultTest;

} // namespace

TEST_P(IoFaults, NoReadOrWriteTakesAFailedCommandForSuccess)
{
    sweep(FEATURES[GetParam()], single, "one fault");
}

INSTANTIATE_TEST_SUITE_P(EveryIoFeature, IoFaults, ::testing::Range<std::size_t>(0, std::size(FEATURES)),
                         rowName(FEATURES));

TEST_F(BlockPathFaults, AReadThatEndsShortFailsTheReadAndTheScan)
{
    const uint64_t size = (LAST_LBA + 1) * 512;
    const ScratchFile scratch(size);
    ASSERT_FALSE(scratch.name.empty());
    const std::string& name = scratch.name;
    for (const core::Attribute& mode : {hs::properties::FullScan(), hs::properties::SpecificScan()}) {
        for (bool halfway : {true, false}) {
            for (std::size_t n = 1;; ++n) {
                SCOPED_TRACE(mode.getKey() + (halfway ? ", short transfer" : ", nothing transferred") + " at read " +
                             std::to_string(n));
                auto node = std::make_shared<connections::path::Connection>(name);
                ASSERT_TRUE(node->open().succeeded());
                auto path = std::make_shared<BlockFaultPath>(std::make_shared<command_paths::block::CommandPath>(node),
                                                             name, size);
                path->faultAt = n;
                path->halfway = halfway;
                auto device = std::make_shared<core::Device>();
                device->addCommandPath(path);
                device->addCommandSet(commands::block::commandSetName, path->getName());
                const uint8_t tavlo[] = {1};
                device->setAttribute(core::Attribute(core::properties::Tavlo(), tavlo, 1));
                device->setAttribute(core::Attribute(core::properties::SectorSize(), uint32_t(512)));
                const core::Status status = readScan(device, mode);
                node->close();
                if (!path->met) {
                    EXPECT_GT(n, 1u) << "the scan read nothing";
                    EXPECT_TRUE(status.succeeded()) << status.toString();
                    break;
                }
                EXPECT_FALSE(path->failedCommandSucceeded);
                EXPECT_FALSE(status.succeeded()) << "the scan passed over a read that came back short";
                ASSERT_LT(n, 100u) << "runaway scan";
            }
        }
    }
}
