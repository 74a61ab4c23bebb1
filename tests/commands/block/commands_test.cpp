// Block read and write commands.
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "commands/block/BlockCommands.h"
#include "core/xml/XmlElement.h"

using namespace sxv::commands;

// A new Read reports the Block set, only the Read flag among the three checked, and zero for both
// LBA and block count in its text.
TEST(BlockCommands, NewCommandsAndTheirText)
{
    block::Read read;
    EXPECT_EQ("Block", read.getCommandSetName());
    EXPECT_EQ("Read", read.getCommandName());
    EXPECT_TRUE(read.getFlags()->Read);
    EXPECT_FALSE(read.getFlags()->Write);
    EXPECT_FALSE(read.getFlags()->Asynchronous);
    // The text is the command name followed by one line each for LBA and block count, both printed
    // in decimal.
    EXPECT_EQ("Read\nLBA: 0\nBlocks: 0\n", read.describe());

    block::Write write;
    EXPECT_EQ("Write", write.getCommandName());
    EXPECT_TRUE(write.getFlags()->Write);
    EXPECT_FALSE(write.getFlags()->Read);

    // 4294967296 is 2^32, one past the 32-bit range, so the expected text shows the LBA is kept
    // and printed as a full 64-bit value.
    read.setLBA(4294967296ULL);
    read.setTransferBlocks(8);
    EXPECT_EQ("Read\nLBA: 4294967296\nBlocks: 8\n", read.describe());
}

// The XML carries category, name and set as attributes, plus exactly two properties in a fixed
// order: lba as uint64, then transferBlocks as uint32, with values written in decimal.
TEST(BlockCommands, XmlHoldsAddressAndCount)
{
    block::Write write;
    write.setLBA(2048);
    write.setTransferBlocks(8);
    // Setting Asynchronous adds no property, since the count check below still expects only the
    // two.
    write.getFlags()->Asynchronous = true;
    std::unique_ptr<sxv::core::xml::XmlObject> xml = write.describeXml();
    EXPECT_EQ("command", xml->getAttribute("category"));
    EXPECT_EQ("Write", xml->getAttribute("name"));
    EXPECT_EQ("Block", xml->getAttribute("type"));
    ASSERT_EQ(2u, xml->properties.size());
    EXPECT_EQ("lba", xml->properties[0]->getAttribute("name"));
    EXPECT_EQ("uint64", xml->properties[0]->getAttribute("type"));
    EXPECT_EQ("2048", xml->properties[0]->getAttribute("value"));
    EXPECT_EQ("transferBlocks", xml->properties[1]->getAttribute("name"));
    EXPECT_EQ("uint32", xml->properties[1]->getAttribute("type"));
    EXPECT_EQ("8", xml->properties[1]->getAttribute("value"));
}

// clone returns the plain block::Command type rather than Write, yet it still carries the name,
// flags, LBA, count and queue context.
TEST(BlockCommands, CloneKeepsFlagsAddressCountAndQueueParameters)
{
    block::Write write;
    write.setLBA(77);
    write.setTransferBlocks(3);
    write.getFlags()->Asynchronous = true;
    int owner = 0;
    // The context is compared by address, so the clone must hold the same pointer and not a copy
    // of the int it points to.
    write.getQueueParameters().context = &owner;

    std::unique_ptr<sxv::core::Command> copy = write.clone();
    ASSERT_EQ(typeid(block::Command), typeid(*copy));
    block::Command& clone = static_cast<block::Command&>(*copy);
    EXPECT_EQ("Write", clone.getCommandName());
    EXPECT_TRUE(clone.getFlags()->Write);
    EXPECT_TRUE(clone.getFlags()->Asynchronous);
    EXPECT_EQ(77u, clone.getLBA());
    EXPECT_EQ(3u, clone.getTransferBlocks());
    EXPECT_EQ(&owner, clone.getQueueParameters().context);
}
