// Open-Channel SSD commands: signatures, the LBA list and its NLB field, metadata, descriptions
// and cloning.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "commands/oc_ssd/OcSsdCommands.h"
#include "core/xml/XmlElement.h"

using namespace sxv::commands;
using sxv::core::Payload;

// Checks the five Open-Channel SSD command classes: each one's submission queue entry,
// data-direction flags and transfer lengths, how setLBAList writes a zero-based block count into
// cdw12 and refuses oversized lists, how describe and describeXml append the metadata, and how
// clone behaves. Every command here starts with nsid and cdw12 at zero, empty LBA lists and no
// metadata. Each test therefore builds fresh commands rather than sharing one.
TEST(OcSsdCommandClasses, EveryClassHasItsOpcodeAndFlags)
{
    // One expected signature per class. make builds a new command so no row sees another's state.
    // Exactly one of in, out and none is set, except for Geometry, an admin read with a preset
    // 4096-byte transfer.
    struct Row {
        const char* name;
        std::function<std::unique_ptr<oc_ssd::Command>()> make;
        uint8_t opcode;
        bool admin, in, out, none;
        uint64_t transferBytes;
    };
    const std::vector<Row> rows = {
        {"VectorChunkReset", [] { return std::unique_ptr<oc_ssd::Command>(new oc_ssd::VectorChunkReset()); }, 0x90,
         false, false, false, true, 0},
        {"VectorChunkWrite", [] { return std::unique_ptr<oc_ssd::Command>(new oc_ssd::VectorChunkWrite()); }, 0x91,
         false, false, true, false, 0},
        {"VectorChunkRead", [] { return std::unique_ptr<oc_ssd::Command>(new oc_ssd::VectorChunkRead()); }, 0x92, false,
         true, false, false, 0},
        {"VectorChunkCopy", [] { return std::unique_ptr<oc_ssd::Command>(new oc_ssd::VectorChunkCopy()); }, 0x93, false,
         false, false, true, 0},
        {"Geometry", [] { return std::unique_ptr<oc_ssd::Command>(new oc_ssd::Geometry()); }, 0xE2, true, true, false,
         false, 4096},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<oc_ssd::Command> command = row.make();
        EXPECT_EQ("OC_SSD", command->getCommandSetName());
        EXPECT_EQ(row.name, command->getCommandName());
        const sxv::commands::nvme::SubmissionQueueEntry& entry = *command->getSubmissionQueueEntry();
        EXPECT_EQ(row.opcode, entry.opcode);
        EXPECT_EQ(0u, entry.nsid);
        EXPECT_EQ(0u, entry.cdw12);
        EXPECT_EQ(row.admin, command->getFlags()->Admin);
        EXPECT_EQ(row.in, command->getFlags()->DataIn);
        EXPECT_EQ(row.out, command->getFlags()->DataOut);
        EXPECT_EQ(row.none, command->getFlags()->DataNone);
        EXPECT_FALSE(command->getFlags()->DataBi);
        EXPECT_EQ(row.transferBytes, command->getTransferBytes());
        // Transfer blocks stay zero even for the read and write classes until a block count is
        // set.
        EXPECT_EQ(0u, command->getTransferBlocks());
        EXPECT_EQ(0u, command->getMetadata().size());
        EXPECT_TRUE(command->getLBAList().empty());
        EXPECT_TRUE(command->getDestinationLBAList().empty());
    }
}

TEST(OcSsdCommands, LbaListSetsTheBlockCountField)
{
    struct Case {
        std::size_t entries;
        uint32_t nlb;
    };
    // NLB is zero-based: 1 entry gives 0, 2 give 1 and 64 give 63. setLimitedRetry(true) shows up
    // as the top bit 0x80000000 of cdw12, which setLBAList keeps while it replaces the low count.
    for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{64, 63}}) {
        oc_ssd::VectorChunkRead read;
        read.setLimitedRetry(true);
        EXPECT_EQ(0, read.setLBAList(std::vector<uint64_t>(c.entries, 7)).getCode());
        EXPECT_EQ(0x80000000u | c.nlb, read.getSubmissionQueueEntry()->cdw12) << c.entries;
        EXPECT_EQ(c.entries, read.getLBAList().size());
        // Setting the list leaves getTransferBlocks at zero, unlike setNumberOfLogicalBlocks
        // below.
        EXPECT_EQ(0u, read.getTransferBlocks());
    }

    oc_ssd::VectorChunkRead read;
    // Writes 3 straight into cdw12, and getTransferBlocks reports it as the one-based count 4.
    read.setNumberOfLogicalBlocks(3);
    EXPECT_EQ(3u, read.getSubmissionQueueEntry()->cdw12);
    EXPECT_EQ(4u, read.getTransferBlocks());
    // An empty list succeeds but leaves the earlier count of 3 in cdw12.
    EXPECT_EQ(0, read.setLBAList({}).getCode());
    EXPECT_EQ(3u, read.getSubmissionQueueEntry()->cdw12);
}

TEST(OcSsdCommands, ListLongerThanOneCommandAddressesIsRefused)
{
    oc_ssd::VectorChunkWrite write;
    ASSERT_EQ(0, write.setLBAList({1, 2, 3}).getCode());
    // The earlier test accepts 64 entries. 65 returns status code 36, and the command keeps its
    // previous three-entry list and that list's NLB of 2.
    const sxv::core::Status refused = write.setLBAList(std::vector<uint64_t>(65, 9));
    EXPECT_EQ(36, refused.getCode());
    EXPECT_EQ(std::vector<uint64_t>({1, 2, 3}), write.getLBAList());
    EXPECT_EQ(2u, write.getSubmissionQueueEntry()->cdw12);
}

TEST(OcSsdCommands, DescriptionsAddTheMetadata)
{
    oc_ssd::VectorChunkWrite write;
    // Even with no metadata set, the description ends with a metadata line reporting a size of
    // zero.
    const std::string empty = write.describe();
    const std::string emptyLine = "\nMetadata Size:       0x00000000 (0)\n";
    EXPECT_EQ(emptyLine, empty.substr(empty.size() - emptyLine.size()));

    write.setMetadata(Payload(16));
    const std::string text = write.describe();
    const std::string last = "\nMetadata Size:       0x00000010 (16)\n";
    EXPECT_EQ(last, text.substr(text.size() - last.size()));
    EXPECT_NE(std::string::npos, text.find("NVMe Admin Command:\n"));

    // The XML form has five properties, with the NVMe command first and the metadata last. The
    // metadata's size attribute is the decimal byte count.
    std::unique_ptr<sxv::core::xml::XmlObject> xml = write.describeXml();
    EXPECT_EQ("OC_SSD", xml->getAttribute("type"));
    ASSERT_EQ(5u, xml->properties.size());
    EXPECT_EQ("nvmeCmd", xml->properties[0]->getAttribute("name"));
    EXPECT_EQ("metadata", xml->properties[4]->getAttribute("name"));
    EXPECT_EQ("16", xml->properties[4]->getAttribute("size"));
}

TEST(OcSsdCommands, CloneHasItsOwnMetadataBytes)
{
    oc_ssd::VectorChunkWrite write;
    Payload metadata(4);
    metadata[0] = 0xAA;
    write.setMetadata(metadata);
    // The command uses the caller's buffer.
    EXPECT_EQ(metadata.data(), write.getMetadata().data());
    write.setLBAList({5, 6});

    // clone returns the oc_ssd::Command base rather than VectorChunkWrite. It still keeps the
    // name, set name, opcode and flags, so both describe the same way.
    std::unique_ptr<sxv::core::Command> copy = write.clone();
    ASSERT_EQ(typeid(oc_ssd::Command), typeid(*copy));
    oc_ssd::Command& clone = static_cast<oc_ssd::Command&>(*copy);
    EXPECT_EQ("VectorChunkWrite", clone.getCommandName());
    EXPECT_EQ("OC_SSD", clone.getCommandSetName());
    EXPECT_EQ(0x91, clone.getSubmissionQueueEntry()->opcode);
    EXPECT_TRUE(clone.getFlags()->DataOut);
    EXPECT_EQ(write.describe(), clone.describe());

    // Refilling the caller's buffer for the next command leaves the recorded copy alone.
    metadata[0] = 0xBB;
    // The clone took its own copy of the bytes, so 0xAA survives even though the original still
    // points into the caller's buffer.
    EXPECT_EQ(0xAA, clone.getMetadata()[0]);
    EXPECT_EQ(std::vector<uint64_t>({5, 6}), clone.getLBAList());
}
