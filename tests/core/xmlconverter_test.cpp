/*
 * Tests the conversion between kit objects and XML element trees in both directions. The writing
 * half turns statuses, attributes, payloads, devices, command results and command histories into
 * trees, and compares their serialized text. The reading half turns attribute properties back into
 * typed attributes, judges numbers against their types, and parses XML text into element trees.
 * Small fakes supply a command, protocol result and command path the converter can describe, and a
 * fixture captures the log so that parse failures can be checked by their records.
 */
#include "core/XmlConverter.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <functional>
#include <map>

#include "core/Command.h"
#include "core/CommandPath.h"
#include "core/CommandResult.h"
#include "core/Device.h"
#include "core/DeviceManager.h"
#include "core/Logging.h"
#include "core/ProtocolResult.h"
#include "core/xml/Vocabulary.h"
#include "tests/support/NumberWidths.h"

using namespace sxv::core;
using namespace sxv::core::xml;
namespace pt = boost::posix_time;

namespace {

std::string text(const XmlElement& e)
{
    std::string out;
    e.serializeTo(out);
    return out;
}

// Writes each byte as two uppercase hex digits in payload order, so {0x01, 0xAB} gives 01AB. The
// tables below therefore show integer values least significant byte first, for example -2 as
// sint16 is FEFF.
std::string hex(const Payload& p)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (uint32_t i = 0; i < p.size(); ++i) {
        out += digits[p.data()[i] >> 4];
        out += digits[p.data()[i] & 0xF];
    }
    return out;
}

// A Command with only a name. Its XML description holds just the command category and that name,
// which is all the record tests look for.
class FakeCommand : public Command {
public:
    explicit FakeCommand(const std::string& name) : Command("FAKE", name) {}
    std::unique_ptr<Command> clone() const override { return std::make_unique<FakeCommand>(*this); }
    std::string describe() const override { return getCommandName(); }
    std::unique_ptr<XmlObject> describeXml() const override
    {
        auto o = std::make_unique<XmlObject>();
        (*o)[tags::Category] = categories::Command;
        (*o)[tags::Name] = getCommandName();
        return o;
    }
};

// Reports the ATA protocol and describes itself by category alone, giving an empty protocolResult
// object in the record output.
class FakeProtocolResult : public ProtocolResult {
public:
    FakeProtocolResult() : ProtocolResult("ATA") {}
    std::unique_ptr<ProtocolResult> clone() const override { return std::make_unique<FakeProtocolResult>(*this); }
    std::string describe() const override { return "ATA"; }
    std::unique_ptr<XmlObject> describeXml() const override
    {
        auto o = std::make_unique<XmlObject>();
        (*o)[tags::Category] = categories::ProtocolResult;
        return o;
    }
};

// A command path built with a null first argument, whose calls return default results and whose
// test passes. clone makes a new FakePath of the same name and then calls copyFrom on it.
class FakePath : public CommandPath {
public:
    explicit FakePath(const std::string& name) : CommandPath(nullptr, name) {}
    Status checkPartitions() override { return Status(); }
    std::unique_ptr<CommandPath> clone() const override
    {
        auto p = std::make_unique<FakePath>(getName());
        p->copyFrom(*this);
        return p;
    }
    CommandResult sendCommand(const Command&, const Payload&, AttributeList&) override { return CommandResult(); }
    bool test(AttributeList&) override { return true; }
};

// An attribute definition whose display name is the key followed by " name", so PowerOnHours gives
// "PowerOnHours name".
Attribute attr(const std::string& key, const std::string& type)
{
    return Attribute(key, key + " name", type);
}

// Builds the property shape that toAttribute accepts: attribute category, a name, display name
// Display, and the given type and value as raw text.
std::unique_ptr<XmlProperty> attributeProperty(const std::string& type, const std::string& value,
                                               const std::string& name = "Key")
{
    auto p = std::make_unique<XmlProperty>();
    (*p)[tags::Category] = categories::Attribute;
    (*p)[tags::Name] = name;
    (*p)[tags::DisplayName] = "Display";
    (*p)[tags::Type] = type;
    (*p)[tags::Value] = value;
    return p;
}

} // namespace

// ---- kit objects to trees --------------------------------------------------------------------

TEST(XmlConverterWrite, Status)
{
    // The default Status is category 0 and code 0 with the success message. A custom message is
    // escaped when the tree is written.
    EXPECT_EQ(text(*XmlConverter::statusToXml(Status())),
              "<Object category=\"status\"><Property name=\"Category\" value=\"0\"/>"
              "<Property name=\"Code\" value=\"0\"/>"
              "<Property name=\"Message\" value=\"Completed successfully.\"/></Object>");
    EXPECT_EQ(text(*XmlConverter::statusToXml(Status(1, -1, "Open failed <x>"))),
              "<Object category=\"status\"><Property name=\"Category\" value=\"1\"/>"
              "<Property name=\"Code\" value=\"-1\"/>"
              "<Property name=\"Message\" value=\"Open failed &lt;x&gt;\"/></Object>");
}

TEST(XmlConverterWrite, AttributeWithAndWithoutDescription)
{
    // size is the byte width of the declared type, 4 for uint32 and 2 for uint16. description
    // appears only once one has been set.
    Attribute plain(attr("PowerOnHours", "uint32"), uint32_t(1234));
    EXPECT_EQ(text(*XmlConverter::attributeToXml(plain)),
              "<Property category=\"attribute\" displayName=\"PowerOnHours name\" "
              "name=\"PowerOnHours\" size=\"4\" type=\"uint32\" value=\"1234\"/>");
    Attribute described(attr("Timeout", "uint16"), uint16_t(30));
    described.setDescription("Milliseconds");
    EXPECT_EQ(text(*XmlConverter::attributeToXml(described)),
              "<Property category=\"attribute\" description=\"Milliseconds\" "
              "displayName=\"Timeout name\" name=\"Timeout\" size=\"2\" type=\"uint16\" value=\"30\"/>");
}

TEST(XmlConverterWrite, AttributeListInIterationOrder)
{
    AttributeList list;
    // The expected text is built from the list's own iteration order, so the test does not depend
    // on how the list orders B and A.
    list.set(Attribute(attr("B", "string"), std::string("b")));
    list.set(Attribute(attr("A", "boolean"), true));
    std::string expected = "<Object category=\"attributeList\">";
    for (const auto& entry : list)
        expected += text(*XmlConverter::attributeToXml(entry.second));
    expected += "</Object>";
    EXPECT_EQ(text(*XmlConverter::attributeListToXml(list)), expected);
    EXPECT_EQ(text(*XmlConverter::attributeListToXml(AttributeList())), "<Object category=\"attributeList\"></Object>");
}

TEST(XmlConverterWrite, BytesAndPayload)
{
    const uint8_t bytes[] = {0x01, 0xAB};
    const std::string expected = "<Property category=\"payload\" displayName=\"payload\" name=\"payload\" size=\"2\" "
                                 "type=\"bytepointer\" value=\"01AB\"/>";
    // Raw bytes and a Payload write the same property. With no bytes, even from a null pointer,
    // the value is empty and the size is 0.
    EXPECT_EQ(text(*XmlConverter::bytesToXml(bytes, 2)), expected);
    EXPECT_EQ(text(*XmlConverter::payloadToXml(Payload(bytes, 2))), expected);
    const std::string empty = "<Property category=\"payload\" displayName=\"payload\" name=\"payload\" size=\"0\" "
                              "type=\"bytepointer\" value=\"\"/>";
    EXPECT_EQ(text(*XmlConverter::bytesToXml(nullptr, 0)), empty);
    EXPECT_EQ(text(*XmlConverter::payloadToXml(Payload())), empty);
}

TEST(XmlConverterWrite, DeviceIsThreeListsThenItsAttributes)
{
    Device device;
    // NVMePath gets timeout 30, while BlockPath keeps the default, which is written as 5.
    auto path = std::make_shared<FakePath>("NVMePath");
    path->setTimeout(30);
    device.addCommandPath(path);
    device.addCommandPath(std::make_shared<FakePath>("BlockPath"));
    device.addCommandSet("NVMe", "NVMePath");
    device.addCommandSet("Block", "BlockPath");
    Partition partition;
    partition.getAttributes().set(Attribute(attr("Path", "string"), std::string("/dev/p1")));
    device.addPartition(partition);
    // The device's own attributes are cleared so that the written list holds only the serial
    // number set next.
    device.getAttributes().clear();
    device.setAttribute(Attribute(attr("SerialNumber", "string"), std::string("S1")));

    const std::string attributes =
        "<Object category=\"attributeList\">" +
        text(*XmlConverter::attributeToXml(Attribute(attr("SerialNumber", "string"), std::string("S1")))) + "</Object>";
    const std::string partitionText =
        "<Object category=\"partition\">" +
        text(*XmlConverter::attributeToXml(Attribute(attr("Path", "string"), std::string("/dev/p1")))) + "</Object>";
    // The command sets and paths come out Block before NVMe, although they were added the other
    // way round. All three lists come before the attribute list.
    EXPECT_EQ(text(*XmlConverter::deviceToXml(device)),
              "<Object category=\"device\">"
              "<List category=\"commandSetList\">"
              "<Object category=\"commandSet\"><Property name=\"name\" value=\"Block\"/>"
              "<Property name=\"commandPathName\" value=\"BlockPath\"/></Object>"
              "<Object category=\"commandSet\"><Property name=\"name\" value=\"NVMe\"/>"
              "<Property name=\"commandPathName\" value=\"NVMePath\"/></Object></List>"
              "<List category=\"commandPathList\">"
              "<Object category=\"commandPath\"><Property name=\"name\" value=\"BlockPath\"/>"
              "<Property name=\"timeout\" value=\"5\"/></Object>"
              "<Object category=\"commandPath\"><Property name=\"name\" value=\"NVMePath\"/>"
              "<Property name=\"timeout\" value=\"30\"/></Object></List>"
              "<List category=\"partitionList\">" +
                  partitionText + "</List>" + attributes + "</Object>");

    DeviceManager manager;
    EXPECT_EQ(text(*XmlConverter::devicesToXml(manager)), "<List category=\"deviceList\"></List>");
    manager.addDevice(device);
    // A default Device is added as well. devicesToXml makes one child per device, in the manager's
    // order.
    manager.addDevice(Device());
    auto list = XmlConverter::devicesToXml(manager);
    ASSERT_EQ(list->children.size(), 2u);
    // Each child matches what deviceToXml writes for the same device.
    EXPECT_EQ(text(*list->children[0]), text(*XmlConverter::deviceToXml(*manager.getDevices()[0])));
    EXPECT_EQ((*list)[tags::Category], "deviceList");
}

TEST(XmlConverterWrite, CommandRecordFullQuietAndDefault)
{
    CommandResult record;
    record.setCommand(FakeCommand("Identify"));
    record.setProtocolResult(FakeProtocolResult());
    record.setCommandPath(FakePath("AtaPath"));
    record.setStatus(Status(0, 10, "ATA problem"));
    const uint8_t in[] = {0xEC};
    const uint8_t out[] = {0x00, 0x40};
    record.setInputPayload(Payload(in, 1));
    record.setOutputPayload(Payload(out, 2));
    // The start time has 250000 microseconds and is written with .250000. The end time has none
    // and is written with no fraction.
    record.setStartTime(pt::ptime(boost::gregorian::date(2016, 3, 4),
                                  pt::hours(9) + pt::minutes(5) + pt::seconds(7) + pt::microseconds(250000)));
    record.setEndTime(pt::ptime(boost::gregorian::date(2016, 3, 4), pt::hours(9) + pt::minutes(5) + pt::seconds(8)));
    record.setDuration(pt::microseconds(750000));

    // Properties come first (both payloads, the quiet flag, start, end and duration), then the
    // command, protocol result, status and command path objects.
    EXPECT_EQ(text(*XmlConverter::commandRecordToXml(record)),
              "<Object category=\"commandResult\">"
              "<Property category=\"inputPayload\" displayName=\"payload\" name=\"payload\" size=\"1\" "
              "type=\"bytepointer\" value=\"EC\"/>"
              "<Property category=\"outputPayload\" displayName=\"payload\" name=\"payload\" size=\"2\" "
              "type=\"bytepointer\" value=\"0040\"/>"
              "<Property category=\"quietToXml\" value=\"False\"/>"
              "<Property category=\"startTime\" value=\"2016-03-04T09:05:07.250000\"/>"
              "<Property category=\"endTime\" value=\"2016-03-04T09:05:08\"/>"
              "<Property category=\"duration\" value=\"00:00:00.750000\"/>"
              "<Object category=\"command\" name=\"Identify\"></Object>"
              "<Object category=\"protocolResult\"></Object>"
              "<Object category=\"status\"><Property name=\"Category\" value=\"0\"/>"
              "<Property name=\"Code\" value=\"10\"/><Property name=\"Message\" value=\"ATA problem\"/></Object>"
              "<Object category=\"commandPath\"><Property name=\"name\" value=\"AtaPath\"/>"
              "<Property name=\"timeout\" value=\"5\"/></Object></Object>");

    // Quiet output drops the two payload properties, leaving four of the six, and the quiet flag
    // then comes first.
    record.setQuietToXml(true);
    auto quiet = XmlConverter::commandRecordToXml(record);
    ASSERT_EQ(quiet->properties.size(), 4u);
    EXPECT_EQ(text(*quiet->properties[0]), "<Property category=\"quietToXml\" value=\"True\"/>");

    // A default record has empty payloads, unset times written as not-a-date-time, and a zero
    // duration. Of the objects, it has only a status.
    EXPECT_EQ(text(*XmlConverter::commandRecordToXml(CommandResult())),
              "<Object category=\"commandResult\">"
              "<Property category=\"inputPayload\" displayName=\"payload\" name=\"payload\" size=\"0\" "
              "type=\"bytepointer\" value=\"\"/>"
              "<Property category=\"outputPayload\" displayName=\"payload\" name=\"payload\" size=\"0\" "
              "type=\"bytepointer\" value=\"\"/>"
              "<Property category=\"quietToXml\" value=\"False\"/>"
              "<Property category=\"startTime\" value=\"not-a-date-time\"/>"
              "<Property category=\"endTime\" value=\"not-a-date-time\"/>"
              "<Property category=\"duration\" value=\"00:00:00\"/>"
              "<Object category=\"status\"><Property name=\"Category\" value=\"0\"/>"
              "<Property name=\"Code\" value=\"0\"/>"
              "<Property name=\"Message\" value=\"Completed successfully.\"/></Object></Object>");
}

TEST(XmlConverterWrite, CommandHistoryOldestFirstAndUnchanged)
{
    CommandHistory empty;
    // An empty history still records its capacity, with a size of 0.
    empty.setMaxSize(4);
    EXPECT_EQ(text(*XmlConverter::commandHistoryToXml(empty)),
              "<List category=\"commandHistory\" maxSize=\"4\" size=\"0\"></List>");

    CommandHistory one;
    one.setMaxSize(1);
    one.push(CommandResult());
    auto oneList = XmlConverter::commandHistoryToXml(one);
    // Both counts are written as decimal text attributes on the list.
    EXPECT_EQ(oneList->getAttribute("maxSize"), "1");
    EXPECT_EQ(oneList->getAttribute("size"), "1");
    ASSERT_EQ(oneList->children.size(), 1u);
    EXPECT_EQ(oneList->children[0]->getAttribute("category"), "commandResult");

    // With room for three, the fourth push drops First, and the list holds the remaining three,
    // oldest first.
    CommandHistory history;
    history.setMaxSize(3);
    for (const char* name : {"First", "Second", "Third", "Fourth"}) {
        CommandResult r;
        r.setCommand(FakeCommand(name));
        r.setQuietToXml(true);
        history.push(r);
    }
    auto list = XmlConverter::commandHistoryToXml(history);
    EXPECT_EQ(list->getAttribute("size"), "3");
    ASSERT_EQ(list->children.size(), 3u);
    const char* expected[] = {"Second", "Third", "Fourth"};
    for (int i = 0; i < 3; ++i) {
        // Each of these records holds two objects, command then status, because it has no protocol
        // result or command path.
        ASSERT_EQ(list->children[i]->objects.size(), 2u);
        EXPECT_EQ(list->children[i]->objects[0]->getAttribute("name"), expected[i]);
    }
    EXPECT_EQ(history.size(), 3u); // the device's history is left as it was
}

// ---- trees to kit objects --------------------------------------------------------------------

struct ReadCase {
    std::string type;
    std::string value;
    bool read;         // an attribute comes out
    std::string bytes; // its value bytes, in hex
};

TEST(XmlConverterRead, ValueTable)
{
    // Text with hex letters or a 0x prefix reads as hexadecimal, and digits alone read as decimal.
    // A string gains a trailing NUL, so "a b" gives 61206200. Of the boolean texts, only true and
    // TRUE give 01. hexValue keeps its digits in written order: 0x0000 and 0x0 both give one zero
    // byte, and an odd digit count gives no bytes.
    const std::vector<ReadCase> cases = {
        {"boolean", "TRUE", true, "01"},
        {"boolean", "true", true, "01"},
        {"boolean", "1", true, "00"},
        {"boolean", "yes", true, "00"},
        {"boolean", "", true, "00"},
        {"sint16", "-2", true, "FEFF"},
        {"sint16", "-32768", true, "0080"},
        {"sint16", "0xFFFE", true, "FEFF"}, // hex text is a bit pattern
        {"sint32", "-2", true, "FEFFFFFF"},
        {"sint64", "-9223372036854775808", true, "0000000000000080"},
        {"uint8", "255", true, "FF"},
        {"uint8", "FF", true, "FF"},
        {"uint8", "12", true, "0C"}, // digits alone are decimal
        {"uint8", " 12 ", true, "0C"},
        {"uint16", "0x100", true, "0001"},
        {"uint32", "4294967295", true, "FFFFFFFF"},
        {"uint64", "18446744073709551615", true, "FFFFFFFFFFFFFFFF"},
        {"uint64", "0x8000000000000000", true, "0000000000000080"},
        {"string", "a b", true, "61206200"},
        {"string", "", true, "00"},
        {"vectorOfStrings", "a~b", true, "617E6200"},
        {"bytepointer", "01ab", true, "01AB"},
        {"bytepointer", "", true, ""},
        {"list_uint64", "0100000000000000", true, "0100000000000000"},
        {"hexValue", "0x0000", true, "00"},
        {"hexValue", "0x0", true, "00"},
        {"hexValue", "0x1234", true, "1234"},
        {"hexValue", "0x1F00", true, "1F00"},
        // Types the XML form does not read.
        {"sint8", "1", false, ""},
        {"ulong", "1", false, ""},
        {"vectorOfPayloads", "", false, ""},
        {"Boolean", "true", false, ""},
        {"", "1", false, ""},
        // Numbers are never refused: a value too wide for the type is cut to its width and a
        // text without a number reads as 0, so the property still reaches the reader.
        {"uint8", "300", true, "2C"},
        {"uint8", "-1", true, "FF"},
        {"uint8", "0x100", true, "00"},
        {"sint16", "70000", true, "7011"},
        {"sint16", "32768", true, "0080"},
        {"uint32", "4294967296", true, "00000000"},
        {"uint64", "18446744073709551616", true, "FFFFFFFFFFFFFFFF"},
        {"sint64", "9223372036854775808", true, "FFFFFFFFFFFFFF7F"},
        {"uint32", "", true, "00000000"},
        {"uint16", "0x", true, "0000"},
        {"sint32", "abc-", true, "00000000"},
        {"uint16", "12 34", true, "0C00"},
        {"hexValue", "", true, "00"},
        {"hexValue", "0x", true, "00"},
        {"hexValue", "0x123", true, ""}, // not whole bytes: no bytes
        {"hexValue", "0xZZ", true, "00"},
    };
    // Widths up to 32 bits keep the low bits of a number: 300 as uint8 is 300 minus 256, which is
    // 44 or 0x2C, and 70000 as sint16 is 4464, 0x1170, stored as 7011. At 64 bits, a number past
    // the range instead stops at the type's largest value, as the uint64 and sint64 rows show.
    for (const auto& c : cases) {
        auto attribute = XmlConverter::toAttribute(*attributeProperty(c.type, c.value));
        ASSERT_EQ(attribute != nullptr, c.read) << c.type << " '" << c.value << "'";
        if (!attribute)
            continue;
        EXPECT_EQ(hex(attribute->getValue()), c.bytes) << c.type << " '" << c.value << "'";
        // Every attribute read keeps the property's type text, its name as the key, and its
        // displayName.
        EXPECT_EQ(attribute->getType(), c.type);
        EXPECT_EQ(attribute->getKey(), "Key");
        EXPECT_EQ(attribute->getDisplayName(), "Display");
    }
}

// XML text and request text are read by two tables on purpose; the same text can give
// different answers, and a fix to one must not leak into the other.
TEST(XmlConverterRead, DiffersFromRequestTextReading)
{
    // Each row gives the outcome of Attribute::fromString, the request reader, and of toAttribute
    // for the same type and text.
    struct Case {
        std::string type, value;
        bool requestOk;
        std::string requestBytes;
        bool xmlOk;
        std::string xmlBytes;
    };
    // Request text is the stricter reader. It refuses -2 as sint32, the empty number, values too
    // wide for the type, and vectorOfStrings, hexValue and list_uint64 texts that the XML reader
    // accepts. Its boolean, unlike the XML one, reads 1 as 01.
    const std::vector<Case> cases = {
        {"boolean", "1", true, "01", true, "00"},
        {"boolean", "yes", false, "", true, "00"},
        {"sint16", "70000", false, "", true, "7011"}, // only XML text is cut to width
        {"sint32", "-2", false, "", true, "FEFFFFFF"},
        {"uint32", "", false, "", true, "00000000"},
        {"vectorOfStrings", "a~b", false, "", true, "617E6200"},
        {"hexValue", "0x1234", false, "", true, "1234"},
        {"list_uint64", "01", false, "", true, "01"},
        {"uint8", "256", false, "", true, "00"},
        {"uint16", "0x100", true, "0001", true, "0001"},
    };
    for (const auto& c : cases) {
        Attribute request("Key", "Display", c.type);
        // A request value counts as read only when fromString returns a Status equal to the
        // default success one.
        const bool requestOk = request.fromString(c.value) == Status();
        EXPECT_EQ(requestOk, c.requestOk) << "request " << c.type << " '" << c.value << "'";
        if (requestOk) {
            EXPECT_EQ(hex(request.getValue()), c.requestBytes) << c.type << " " << c.value;
        }

        auto fromXml = XmlConverter::toAttribute(*attributeProperty(c.type, c.value));
        EXPECT_EQ(fromXml != nullptr, c.xmlOk) << "xml " << c.type << " '" << c.value << "'";
        if (fromXml) {
            EXPECT_EQ(hex(fromXml->getValue()), c.xmlBytes) << c.type << " " << c.value;
        }
    }
}

TEST(XmlConverterRead, CategoryDescriptionAndRoundTrip)
{
    // The category must be exactly attribute. A capital A, or a property with no attributes at
    // all, gives no attribute.
    auto wrongCategory = attributeProperty("uint8", "1");
    (*wrongCategory)[tags::Category] = "Attribute";
    EXPECT_EQ(XmlConverter::toAttribute(*wrongCategory), nullptr);
    EXPECT_EQ(XmlConverter::toAttribute(XmlProperty()), nullptr);

    auto described = attributeProperty("uint8", "1");
    (*described)[tags::Description] = "Milliseconds";
    (*described)[tags::Size] = "99"; // not used
    auto a = XmlConverter::toAttribute(*described);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getDescription(), "Milliseconds");
    // The width comes from the type, so uint8 gives size 1 whatever the size attribute says.
    EXPECT_EQ(a->getSize(), 1u);

    // What the writer writes, the reader reads back to the same bytes, each integer type at
    // both of its limits.
    std::vector<Attribute> values = {
        Attribute(attr("A", "boolean"), true),
        Attribute(attr("A0", "boolean"), false),
        Attribute(attr("B", "uint8"), uint8_t(255)),
        Attribute(attr("B0", "uint8"), uint8_t(0)),
        Attribute(attr("C", "uint16"), uint16_t(65535)),
        Attribute(attr("C0", "uint16"), uint16_t(0)),
        Attribute(attr("D", "uint32"), uint32_t(4294967295u)),
        Attribute(attr("D0", "uint32"), uint32_t(0)),
        Attribute(attr("E", "uint64"), uint64_t(18446744073709551615ull)),
        Attribute(attr("E1", "uint64"), uint64_t(9223372036854775808ull)),
        Attribute(attr("E0", "uint64"), uint64_t(0)),
        Attribute(attr("F", "sint16"), int16_t(-32768)),
        Attribute(attr("F1", "sint16"), int16_t(32767)),
        Attribute(attr("G", "sint32"), int32_t(-2147483647 - 1)),
        Attribute(attr("G1", "sint32"), int32_t(2147483647)),
        Attribute(attr("H", "sint64"), int64_t(-5)),
        Attribute(attr("H0", "sint64"), int64_t(-9223372036854775807ll - 1)),
        Attribute(attr("H1", "sint64"), int64_t(9223372036854775807ll)),
        Attribute(attr("I", "string"), std::string("line\tone\r\n<two> & 'three'")),
    };
    // J and K carry the bytes 0A and 01, and K also carries a description, which the read must
    // bring back.
    const uint8_t hexBytes[] = {0x0A, 0x01};
    values.emplace_back(attr("J", "hexValue"), hexBytes, 2);
    values.emplace_back(attr("K", "bytepointer"), hexBytes, 2);
    values.back().setDescription("Bytes");
    for (const auto& original : values) {
        // Each attribute passes through full document text and then toXml, so escaping and parsing
        // are part of the round trip.
        auto document = XmlConverter::attributeToXml(original)->getXmlDocument();
        auto element = XmlConverter::toXml(document);
        // An attribute written on its own parses back to a Property root.
        auto* property = dynamic_cast<XmlProperty*>(element.get());
        ASSERT_NE(property, nullptr) << document;
        // What the writer writes passes the check a request or a module's answer must pass.
        EXPECT_EQ(XmlConverter::findNumberOutOfRange(*property), nullptr) << document;
        auto back = XmlConverter::toAttribute(*property);
        ASSERT_TRUE(back) << document;
        EXPECT_EQ(hex(back->getValue()), hex(original.getValue())) << document;
        EXPECT_EQ(back->getKey(), original.getKey());
        EXPECT_EQ(back->getDisplayName(), original.getDisplayName());
        EXPECT_EQ(back->getDescription(), original.getDescription());
    }
}

// A value held wider than its declared type is written in full and read back cut to the
// type's width; it no longer vanishes from the list the reply carries.
TEST(XmlConverterRead, ValueWiderThanItsTypeSurvivesTheRoundTrip)
{
    AttributeList written;
    // 0x12345678 is held as a uint32 under a uint8 type, and the document shows it written whole
    // as 305419896.
    written.set(Attribute(attr("Narrow", "uint8"), uint32_t(0x12345678)));
    written.set(Attribute(attr("Short", "sint16"), int32_t(-100000)));
    written.set(Attribute(attr("Kept", "uint16"), uint16_t(7)));
    const std::string document = XmlConverter::attributeListToXml(written)->getXmlDocument();
    EXPECT_NE(document.find("value=\"305419896\""), std::string::npos) << document;

    auto element = XmlConverter::toXml(document);
    ASSERT_TRUE(element) << document;
    const AttributeList read = XmlConverter::toAttributeList(*element);
    // All three attributes survive the read, and none is dropped for being too wide.
    ASSERT_EQ(read.size(), 3u) << document;
    EXPECT_EQ(read.getUInt8(attr("Narrow", "uint8")), 0x78);
    // -100000 plus 131072 is 31072, which is 0x7960, stored low byte first.
    EXPECT_EQ(hex(read.find("Short")->second.getValue()), "6079"); // -100000 cut to 16 bits
    EXPECT_EQ(read.getUInt16(attr("Kept", "uint16")), 7);
}

// The number judged is the one toAttribute reads from the text: at each width the limit
// fits and the limit plus one does not; hexadecimal text is a bit pattern of the width.
TEST(XmlConverterRead, NumbersOutOfTheirTypesRange)
{
    struct Case {
        std::string type;
        std::string value;
        bool outOfRange;
    };
    // Hex text is judged as a bit pattern of the width, so 0xFFFE fits sint16 while 0x10000 does
    // not. -0 fits uint8, and a leading plus sign is accepted.
    const std::vector<Case> cases = {
        {"uint8", "255", false},
        {"uint8", "256", true},
        {"uint8", "258", true},
        {"uint8", "FF", false},
        {"uint8", "0x100", true},
        {"uint8", "-1", true},
        {"uint8", "-0", false},
        {"uint16", "65535", false},
        {"uint16", "65536", true},
        {"uint32", "4294967295", false},
        {"uint32", "4294967296", true},
        {"uint64", "18446744073709551615", false},
        {"uint64", "18446744073709551616", true},
        {"uint64", "0xFFFFFFFFFFFFFFFF", false},
        {"uint64", "0x10000000000000000", true},
        {"uint64", "-1", true},
        {"sint16", "32767", false},
        {"sint16", "32768", true},
        {"sint16", "-32768", false},
        {"sint16", "-32769", true},
        {"sint16", "0xFFFE", false},
        {"sint16", "0x10000", true},
        {"sint32", "2147483647", false},
        {"sint32", "2147483648", true},
        {"sint32", "-2147483649", true},
        {"sint64", "9223372036854775807", false},
        {"sint64", "9223372036854775808", true},
        {"sint64", "-9223372036854775808", false},
        {"sint64", "-9223372036854775809", true},
        // The reader would take only the leading decimal number of other text: a text with
        // more after its number is refused, whatever the number.
        {"uint8", " 300 apples", true},
        {"uint8", "+255", false},
        {"uint16", "12 34", true},
        {"uint16", "1x", true},
        // No number at all would read as 0: refused, but for the empty text a requested
        // property carries.
        {"uint32", "", false},
        {"uint16", "0x", true},
        {"sint32", "abc-", true},
        {"uint8", "xyz", true},
        {"uint16", "abc", false}, // hexadecimal digits: 0xABC
        {"uint32", "x12", true},
        {"sint16", "-", true},
        {"uint16", " ", true},
        // Only integers have a range.
        {"boolean", "300", false},
        {"string", "300", false},
        {"hexValue", "0x123456", false},
        {"sint8", "300", false},
    };
    for (const auto& c : cases) {
        const auto property = attributeProperty(c.type, c.value);
        EXPECT_EQ(XmlConverter::findNumberOutOfRange(*property) != nullptr, c.outOfRange)
            << c.type << " '" << c.value << "'";
    }
    // NUMBER_WIDTHS supplies, for each width, one text that must be accepted and one that must be
    // refused.
    for (const sxv::test::NumberWidth& w : sxv::test::NUMBER_WIDTHS) {
        EXPECT_EQ(XmlConverter::findNumberOutOfRange(*attributeProperty(w.type, w.read)), nullptr)
            << w.type << " '" << w.read << "'";
        EXPECT_NE(XmlConverter::findNumberOutOfRange(*attributeProperty(w.type, w.refused)), nullptr)
            << w.type << " '" << w.refused << "'";
    }
    // Only properties of the attribute category are judged, so the same value under category
    // status passes.
    auto other = attributeProperty("uint8", "300");
    (*other)[tags::Category] = "status";
    EXPECT_EQ(XmlConverter::findNumberOutOfRange(*other), nullptr);
}

// The reader asks for a property at the type of its definition, whatever type the document
// declares: a number is judged at both, and the one that cannot hold it is named.
TEST(XmlConverterRead, NumbersAreJudgedAtTheTypeTheReaderAsksFor)
{
    // The reader's definitions: Slot must hold a uint8, Date a uint32 and Offset a sint16, while
    // Label is a string.
    const property_table::Row rows[] = {
        {"Slot", "Slot", "uint8", nullptr, nullptr},
        {"Date", "Date", "uint32", nullptr, nullptr},
        {"Offset", "Offset", "sint16", nullptr, nullptr},
        {"Label", "Label", "string", nullptr, nullptr},
    };
    // Rows pairs the row array with its element count, taken from the array's size.
    const std::vector<property_table::Rows> readAs = {{rows, sizeof rows / sizeof rows[0]}};
    struct Case {
        std::string name, type, value;
        const char* unfit; // the type named; null: read whole
    };
    // A number is judged at both its declared type and its definition's type. Date declared uint16
    // with 70000 names uint16, because that type fails although uint32 would fit. Slot declared
    // uint16 with 258 names uint8. A key with no row, such as Other, has only its declared type,
    // which 258 fits.
    const std::vector<Case> cases = {
        {"Slot", "uint16", "258", "uint8"},
        {"Slot", "uint16", "255", nullptr},
        {"slot", "uint32", "256", "uint8"}, // keys match as the lists' look-ups match them
        {"Slot", "sint16", "-1", "uint8"},
        {"Slot", "uint16", "0x100", "uint8"},
        {"Slot", "uint16", "12.9", "uint8"},
        {"Slot", "uint16", "xyz", "uint8"},
        {"Slot", "uint8", "300", "uint8"},
        {"Date", "uint64", "4294967297", "uint32"},
        {"Date", "uint64", "4294967295", nullptr},
        {"Date", "uint16", "70000", "uint16"}, // the declared type cannot hold it first
        {"Date", "uint64", "", nullptr},       // no number: nothing to judge
        {"Offset", "uint16", "40000", "sint16"},
        {"Offset", "sint32", "-32769", "sint16"},
        {"Offset", "sint32", "-32768", nullptr},
        {"Label", "uint16", "258", nullptr}, // a text has no range
        {"Other", "uint16", "258", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.type + " '" + c.value + "'");
        const auto property = attributeProperty(c.type, c.value, c.name);
        EXPECT_EQ(XmlConverter::findNumberOutOfRange(*property, readAs) != nullptr, c.unfit != nullptr);
        if (c.unfit != nullptr) {
            // The message quotes the property name, names the type that fails, and repeats the
            // value text as written.
            EXPECT_EQ(XmlConverter::describeNumberOutOfRange(*property, readAs),
                      "\"" + c.name + "\" of type " + c.unfit + " cannot hold the value " + c.value);
        }
    }

    // The definitions reach every element below the one searched.
    XmlMessage message;
    // The Slot property sits in an object, inside a list, inside an object, inside the message,
    // and the definitions still apply there.
    auto object = std::make_unique<XmlObject>();
    object->properties.push_back(attributeProperty("uint16", "258", "Slot"));
    auto list = std::make_unique<XmlList>();
    list->children.push_back(std::move(object));
    auto outer = std::make_unique<XmlObject>();
    outer->lists.push_back(std::move(list));
    message.objects.push_back(std::move(outer));
    // The result names the offending property as it sits in the tree.
    const XmlProperty* found = XmlConverter::findNumberOutOfRange(message, readAs);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getAttribute(tags::Name), "Slot");
    // Without the definitions, 258 fits its declared uint16, so nothing is found.
    EXPECT_EQ(XmlConverter::findNumberOutOfRange(message), nullptr);
}

// The whole tree is searched, and the first such property found is the one named.
TEST(XmlConverterRead, NumberOutOfRangeIsFoundAnywhereInADocument)
{
    // Builds a root with a fitting property first, lets the given function place the too-wide one,
    // and then parses the root's document text back into a tree.
    const auto withNested = [](const std::function<void(XmlObject&, std::unique_ptr<XmlProperty>)>& place) {
        XmlObject root;
        root.properties.push_back(attributeProperty("uint8", "7", "Fine"));
        place(root, attributeProperty("uint16", "70000", "Wide"));
        return XmlConverter::toXml(root.getXmlDocument());
    };
    // The three placements are: next to the fitting property, in a child object, and in an object
    // inside a list.
    const std::function<void(XmlObject&, std::unique_ptr<XmlProperty>)> places[] = {
        [](XmlObject& root, std::unique_ptr<XmlProperty> p) { root.properties.push_back(std::move(p)); },
        [](XmlObject& root, std::unique_ptr<XmlProperty> p) {
            auto object = std::make_unique<XmlObject>();
            object->properties.push_back(std::move(p));
            root.objects.push_back(std::move(object));
        },
        [](XmlObject& root, std::unique_ptr<XmlProperty> p) {
            auto object = std::make_unique<XmlObject>();
            object->properties.push_back(std::move(p));
            auto list = std::make_unique<XmlList>();
            list->children.push_back(std::move(object));
            root.lists.push_back(std::move(list));
        },
    };
    for (const auto& place : places) {
        const auto document = withNested(place);
        ASSERT_TRUE(document);
        const XmlProperty* found = XmlConverter::findNumberOutOfRange(*document);
        ASSERT_NE(found, nullptr);
        // The fitting property Fine comes before it in every layout, yet Wide is the one returned.
        EXPECT_EQ(found->getAttribute(tags::Name), "Wide");
        EXPECT_EQ(found->getAttribute(tags::Value), "70000");
    }
    XmlMessage message;
    message.properties.push_back(attributeProperty("sint16", "-40000"));
    // A message's own properties are searched too, and -40000 is below the sint16 minimum.
    EXPECT_NE(XmlConverter::findNumberOutOfRange(message), nullptr);
    XmlObject fine;
    fine.properties.push_back(attributeProperty("uint16", "65535"));
    EXPECT_EQ(XmlConverter::findNumberOutOfRange(fine), nullptr);
}

TEST(XmlConverterRead, AttributeListsReadPropertiesOnly)
{
    // The object's own name attribute and its nested object are not read as attributes.
    XmlObject object;
    object[tags::Name] = "ignored";
    object.properties.push_back(attributeProperty("uint8", "1", "Same"));
    object.properties.push_back(attributeProperty("sint8", "1", "Skipped"));
    object.properties.push_back(attributeProperty("uint8", "300", "Wide"));
    object.properties.push_back(attributeProperty("uint8", "2", "Same"));
    object.properties.push_back(attributeProperty("string", "x", "same")); // another exact key
    auto nested = std::make_unique<XmlObject>();
    nested->properties.push_back(attributeProperty("uint8", "3", "Nested"));
    object.objects.push_back(std::move(nested));

    // toAttributeList reads only the object's direct properties. The sint8 one is skipped as a
    // type the XML form does not read, and Nested, in the nested object, is absent. The string "x"
    // is stored as 7800, with its trailing NUL.
    AttributeList list = XmlConverter::toAttributeList(object);
    std::map<std::string, std::string> read;
    for (const auto& entry : list)
        read[entry.first] = hex(entry.second.getValue());
    // The later "Same" replaces the earlier; a value wider than its type is kept, cut to width.
    EXPECT_EQ(read, (std::map<std::string, std::string>{{"Same", "02"}, {"Wide", "2C"}, {"same", "7800"}}));

    XmlMessage message;
    message.properties.push_back(attributeProperty("uint8", "7"));
    // A message reads like an object, also when passed as its base type. A lone property or a list
    // passed as an element yields an empty list.
    EXPECT_EQ(XmlConverter::toAttributeList(message).size(), 1u);
    const XmlElement& asElement = message;
    EXPECT_EQ(XmlConverter::toAttributeList(asElement).size(), 1u);
    EXPECT_TRUE(
        XmlConverter::toAttributeList(static_cast<const XmlElement&>(*attributeProperty("uint8", "1"))).empty());
    EXPECT_TRUE(XmlConverter::toAttributeList(static_cast<const XmlElement&>(XmlList())).empty());

    XmlList devices;
    // The middle device gets no properties, yet it still yields its own empty list, so the indexes
    // stay aligned with the children.
    for (const char* serial : {"S1", "", "S3"}) {
        auto device = std::make_unique<XmlObject>();
        if (*serial)
            device->properties.push_back(attributeProperty("string", serial, identifiers::SerialNumber));
        devices.children.push_back(std::move(device));
    }
    auto lists = XmlConverter::toAttributeLists(devices);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].getString(Attribute(identifiers::SerialNumber, "", "string")), "S1");
    EXPECT_TRUE(lists[1].empty());
    EXPECT_EQ(lists[2].getString(Attribute(identifiers::SerialNumber, "", "string")), "S3");
}

// ---- text to tree ----------------------------------------------------------------------------

class XmlConverterText : public ::testing::Test {
protected:
    // Each test logs only to an in-memory string at trace level, starting from an empty log, so
    // logged() shows exactly what that test produced.
    void SetUp() override
    {
        global_logging::setUp();
        global_logging::disableConsoleLog();
        global_logging::enableStringLog();
        global_logging::setSeverityLevel(boost::log::trivial::trace);
        global_logging::enableLogging();
        global_logging::clearStringLog();
    }
    void TearDown() override
    {
        global_logging::disableLogging();
        global_logging::disableStringLog();
    }
    // Copies the whole string log by streaming its buffer into a string.
    std::string logged()
    {
        std::ostringstream out;
        out << global_logging::getStringLog()->rdbuf();
        return out.str();
    }
};

TEST_F(XmlConverterText, NothingWithoutALogForEmptyOrForeignRoots)
{
    // Empty text, whitespace, a bare declaration, a root of an unknown kind, and an Object
    // preceded by a comment all give null without an error record.
    for (const std::string input : {"", "   ", "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<Device name=\"x\"/>",
                                    "<!-- note --><Object></Object>"}) {
        EXPECT_EQ(XmlConverter::toXml(input), nullptr) << input;
    }
    EXPECT_EQ(logged(), "");
}

TEST_F(XmlConverterText, MalformedTextLogsTwoErrorRecords)
{
    const std::string broken = "<Object name=\"x\">";
    // An unclosed element makes the text malformed, so the result is null.
    EXPECT_EQ(XmlConverter::toXml(broken), nullptr);
    const std::string log = logged();
    // Each record carries its severity and the converter's source file name.
    const auto first = log.find("[error] XmlConverter.cpp(");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("toXml: Unable to convert the given xml string to an XmlElement"), std::string::npos) << log;
    EXPECT_NE(log.find("toXml: " + broken), std::string::npos) << log;
    // Searching from just after the second [error] must find nothing, so exactly two records were
    // logged: the failure message and the input text.
    EXPECT_EQ(log.find("[error]", log.find("[error]", first + 1) + 1), std::string::npos) << log;

    // Text with no element at all also gives null.
    EXPECT_EQ(XmlConverter::toXml("just text"), nullptr);
}

TEST_F(XmlConverterText, KindsChildrenAndDroppedNodes)
{
    // Parsing keeps the last of a duplicated attribute, drops text, comments, unknown tags and a
    // message nested in an object, keeps only objects inside lists, and drops everything after the
    // first root element.
    auto element = XmlConverter::toXml(
        "<?xml version=\"1.0\"?>\n"
        "<Message type=\"GetProperties\" type=\"dup\">\n"
        "  <List name=\"Devices\"><Property name=\"p\"/><Object name=\"d\"/>text<!-- c --></List>\n"
        "  <Object name=\"o\">body<Message name=\"inner\"/><Property name=\"q\"/><Other/></Object>\n"
        "  <Property name=\"r\"></Property>\n"
        "</Message><Object name=\"second root\"/>");
    ASSERT_NE(element, nullptr);
    // Written back, the message's children follow the writer's order, property first, whatever
    // order the document had.
    EXPECT_EQ(text(*element), "<Message type=\"dup\"><Property name=\"r\"/>"
                              "<List name=\"Devices\"><Object name=\"d\"></Object></List>"
                              "<Object name=\"o\"><Property name=\"q\"/></Object></Message>");
    EXPECT_NE(dynamic_cast<XmlMessage*>(element.get()), nullptr);

    // Named and numeric character references are decoded into the attribute value.
    auto property = XmlConverter::toXml("<Property a=\"&lt;&amp;&#65;&#x42;\"/>");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->getAttribute("a"), "<&AB");

    // The device selection of a request, found and read as the job interface does.
    auto request = XmlConverter::toXml(
        "<Object name=\"TavloSSD\" type=\"GetProperties\"><List name=\"Devices\"><Object name=\"Device\">"
        "<Property category=\"attribute\" displayName=\"Index\" name=\"Index\" type=\"uint32\" value=\"0\"/>"
        "</Object></List></Object>");
    ASSERT_NE(request, nullptr);
    // Depth 2 reaches the lists directly under the root object. The Devices list is then read as
    // one attribute list per device object.
    auto found = request->findElements("List", tags::Name, identifiers::Devices, 2);
    ASSERT_EQ(found.size(), 1u);
    auto lists = XmlConverter::toAttributeLists(dynamic_cast<XmlList&>(*found[0]));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].getUInt32(Attribute(identifiers::Index, "", "uint32")), 0u);
    EXPECT_TRUE(lists[0].has(identifiers::Index));
}

// Any tree the writer makes reads back as a tree that writes the same text, with every kind,
// attribute, child order and escaped byte (control characters included).
TEST_F(XmlConverterText, WrittenTreesReadBackUnchanged)
{
    // The awkward text mixes markup characters, an entity-like run, TAB, CR, LF, low control
    // bytes, 0x7F and bytes above 127.
    std::string awkward = "a<b>&\"c\" 'd' &lt; \t\r\n\x01\x1F\x7F caf\xC3\xA9";
    // The NUL is appended as a one-character string, because a NUL inside the literal would end
    // the text there.
    awkward += std::string(1, '\0');
    auto root = std::make_unique<XmlMessage>();
    (*root)["type"] = awkward;
    (*root)["Name"] = "";
    root->properties.push_back(XmlConverter::attributeToXml(Attribute(attr("S", "string"), awkward)));
    root->properties.push_back(std::make_unique<XmlProperty>());
    auto list = std::make_unique<XmlList>();
    list->children.push_back(XmlConverter::statusToXml(Status(11, 3, awkward)));
    list->children.push_back(std::make_unique<XmlObject>());
    root->lists.push_back(std::move(list));
    root->lists.push_back(std::make_unique<XmlList>());
    auto nested = std::make_unique<XmlObject>("n", "d", "v");
    nested->lists.push_back(std::make_unique<XmlList>());
    nested->objects.push_back(std::make_unique<XmlObject>());
    root->objects.push_back(std::move(nested));

    // The whole message, one list and one property are each written and read back as roots.
    for (const XmlElement* tree :
         std::vector<const XmlElement*>{root.get(), root->lists[0].get(), root->properties[0].get()}) {
        const std::string document = tree->getXmlDocument();
        // TAB, CR and LF appear only as character references, never as raw bytes.
        EXPECT_EQ(document.find_first_of("\t\r\n"), std::string::npos);
        auto back = XmlConverter::toXml(document);
        ASSERT_NE(back, nullptr) << document;
        // Reading and then writing again reproduces the document byte for byte.
        EXPECT_EQ(back->getXmlDocument(), document);
        EXPECT_EQ(back->getType(), tree->getType());
    }
    auto back = XmlConverter::toXml(root->getXmlDocument());
    // The escaped awkward text, trailing NUL included, reads back exactly.
    EXPECT_EQ(back->getAttribute("type"), awkward);
    // None of these reads logs an error.
    EXPECT_EQ(logged(), "");
}
