/*
 * Pins the exact text of the XML vocabulary constants: the device selector identifiers, the tags
 * used as element attributes, and the category values. Each constant is compared with its literal,
 * so renaming or recasing any of them fails here.
 */
#include "core/xml/Vocabulary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <utility>
#include <vector>

using namespace sxv::core::xml;

// The texts are part of the kit's XML form, read by peers: a changed letter breaks them.
TEST(XmlVocabulary, SelectorNamesAreTheirOwnNamesExceptThePluralCsmi)
{
    const std::vector<std::pair<std::string, std::string>> selectors = {
        {"Device", identifiers::Device},
        {"Devices", identifiers::Devices},
        {"DriveId", identifiers::DriveId},
        {"DriveLetter", identifiers::DriveLetter},
        {"Index", identifiers::Index},
        {"Path", identifiers::Path},
        {"SerialNumber", identifiers::SerialNumber},
    };
    // Every selector equals the text of its own C++ name. CSMIIdentifier alone differs, since its
    // text is plural.
    for (const auto& s : selectors)
        EXPECT_EQ(s.first, s.second);
    EXPECT_EQ(identifiers::CSMIIdentifier, "CSMIIdentifiers");
}

TEST(XmlVocabulary, TagsAndCategories)
{
    EXPECT_EQ(tags::Category, "category");
    EXPECT_EQ(tags::Description, "description");
    EXPECT_EQ(tags::DisplayName, "displayName");
    EXPECT_EQ(tags::Identifier, "identifier");
    EXPECT_EQ(tags::Key, "key");
    EXPECT_EQ(tags::Name, "name");
    EXPECT_EQ(tags::Size, "size");
    EXPECT_EQ(tags::Type, "type");
    EXPECT_EQ(tags::Value, "value");

    // Listed in the same order as the expected texts, because the two vectors are compared as a
    // whole.
    const std::vector<std::string> all = {
        categories::Attribute,       categories::AttributeList, categories::Command,        categories::CommandPath,
        categories::CommandPathList, categories::CommandSet,    categories::CommandSetList, categories::Connection,
        categories::ConnectionList,  categories::Device,        categories::DeviceList,     categories::Output,
        categories::Partition,       categories::PartitionList, categories::Payload,        categories::ProtocolResult,
        categories::Status};
    const std::vector<std::string> expected = {
        "attribute",      "attributeList", "command",        "commandPath",    "commandPathList", "commandSet",
        "commandSetList", "connection",    "connectionList", "device",         "deviceList",      "Output",
        "partition",      "partitionList", "payload",        "protocolResult", "status"};
    EXPECT_EQ(all, expected);
    // "Output" is the only category that starts with a capital letter.
    for (const auto& c : all) {
        // c[0] is cast to unsigned char because std::isupper is undefined for negative char values
        // other than EOF, and bytes above 127 are negative where char is signed.
        EXPECT_EQ(std::isupper(static_cast<unsigned char>(c[0])) != 0, c == "Output") << c;
    }
}
