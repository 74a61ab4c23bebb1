// Property lists and object lists: the worked examples, the text table and the shared
// value results.
#include <gtest/gtest.h>

#include "interfaces/cli/cliframework/ObjectListResult.h"
#include "interfaces/cli/cliframework/PropertyListResult.h"
#include "tests/support/DocumentCheck.h"

using namespace cli::framework;

namespace {

// Three properties in a fixed order; every expected output below prints them in this insertion
// order.
PropertyListResult drive(const std::string& model, const std::string& count, const std::string& healthy)
{
    PropertyListResult list;
    list.insert("Model", model);
    list.insert("Count", count);
    list.insert("Healthy", healthy);
    return list;
}

// insert takes a name and a list; the name becomes the object's heading in each form, and the list
// is stored as a copy, as the insert test shows.
ObjectListResult twoDrives()
{
    ObjectListResult objects;
    PropertyListResult first = drive("M1", "2", "True");
    PropertyListResult second = drive("M22", "10", "False");
    objects.insert("Drive 1", first);
    objects.insert("Drive 2", second);
    return objects;
}

} // namespace

TEST(CliPropertyListExample, EveryForm)
{
    PropertyListResult list = drive("M1", "2", "True");
    list.setName("Drive 1");
    // Text is one "name: value" line per property; for a single list the table form adds no
    // columns and matches the text.
    EXPECT_EQ(list.outputText(), "Model: M1\nCount: 2\nHealthy: True\n");
    EXPECT_EQ(list.outputTextTable(), list.outputText());
    // The XML element is the list's name with its blank turned into "_". CSV is name,value pairs
    // each followed by a comma, with no line end. JSON writes "2" as a number and "True" as the
    // literal true, quoting only "M1".
    EXPECT_EQ(list.outputXml(),
              "<Drive_1>\n\t<Model>M1</Model>\n\t<Count>2</Count>\n\t<Healthy>True</Healthy>\n</Drive_1>\n");
    EXPECT_EQ(list.outputCSV(), "Model,M1,Count,2,Healthy,True,");
    EXPECT_EQ(list.outputJson(), "\t{\n\t\t\"Model\":\"M1\",\n\t\t\"Count\":2,\n\t\t\"Healthy\":true\n\t}");
    // The ESX form leaves out the list's name and writes each property as a KeyValue structure
    // whose value is a string, the count included.
    EXPECT_EQ(list.outputEsxXml(),
              ESX_HEADER +
                  "<list type=\"structure\">"
                  "<structure typeName=\"KeyValue\"><field name=\"Attribute Name\"><string>Model</string></field>"
                  "<field name=\"Value\"><string>M1</string></field></structure>"
                  "<structure typeName=\"KeyValue\"><field name=\"Attribute Name\"><string>Count</string></field>"
                  "<field name=\"Value\"><string>2</string></field></structure>"
                  "<structure typeName=\"KeyValue\"><field name=\"Attribute Name\"><string>Healthy</string></field>"
                  "<field name=\"Value\"><string>True</string></field></structure>"
                  "</list></output>");
}

TEST(CliPropertyListEmpty, EveryForm)
{
    PropertyListResult list;
    // With no name set the XML root is "Root"; text reports the empty list as "No results" rather
    // than printing nothing, while CSV gives an empty string.
    EXPECT_EQ(list.outputText(), "No results\n");
    EXPECT_EQ(list.outputXml(), "<Root></Root>\n");
    EXPECT_EQ(list.outputJson(), "\t{\n\t}");
    EXPECT_EQ(list.outputCSV(), "");
    EXPECT_EQ(list.outputEsxXml(), ESX_HEADER + "<list type=\"structure\"></list></output>");
}

TEST(CliPropertyListLookup, DuplicatesCaseAndSharing)
{
    PropertyListResult list;
    list.insert("Model", "first");
    list.insert("Model", "second");
    // Inserting a name again adds a second entry instead of replacing the first.
    EXPECT_EQ(list.getCount(), 2);
    // Lookup by [] ignores case and returns the first match; a missing name returns an empty
    // string, and contains ignores case too.
    EXPECT_EQ(list["MODEL"], "first");
    EXPECT_TRUE(list.contains("model"));
    EXPECT_EQ(list["absent"], "");
    EXPECT_EQ(list.outputText(), "Model: first\nModel: second\n");

    // Looked up by [], a ResultBase value comes back rendered in its own output type, here its
    // JSON document.
    auto* value = new SimpleResult("v");
    value->setOutputType(OUTPUT_JSON);
    list.insert("Json", static_cast<ResultBase*>(value));
    // Copying the list copies the pointer to that value, not the value: both lists hold the same
    // object, as the get() comparison at index 2 shows.
    PropertyListResult copy(list);
    EXPECT_EQ(copy["json"], "{\n\t\"Result\":\"v\"\n}");
    EXPECT_EQ(copy.propertiesBegin()[2].second.get(), list.propertiesBegin()[2].second.get());
}

TEST(CliPropertyListValues, JsonAndXmlStayValid)
{
    PropertyListResult list;
    list.setName("My List");
    list.insert("Count", "2");
    list.insert("Neg", "-7");
    list.insert("Half", "3.5");
    list.insert("Hex", "0x1F");
    list.insert("Padded", "01");
    list.insert("Flag", "TRUE");
    list.insert("Empty", "");
    list.insert("Quote", "a\"b");
    list.insert("Point", "1.");
    list.insert("Path", "C:\\tmp\x01");
    list.insert("Notes & <more>", "x < y & z");
    // raw adds bytes that are not valid UTF-8 and a control byte to a copy; for it only the
    // parsing of the three documents is checked.
    PropertyListResult raw(list);
    raw.insert("Model", "TV\xFF\x01\xC3\xA9");
    EXPECT_TRUE(testsupport::parseJson(raw.outputJson()).ok) << raw.outputJson();
    EXPECT_TRUE(testsupport::parseXml(raw.outputXml()).ok) << raw.outputXml();
    EXPECT_TRUE(testsupport::parseXml(raw.outputEsxXml()).ok);
    EXPECT_EQ(
        list.outputJson(),
        "\t{\n\t\t\"Count\":2,\n\t\t\"Neg\":-7,\n\t\t\"Half\":3.5,\n\t\t\"Hex\":\"0x1F\",\n\t\t\"Padded\":\"01\",\n"
        "\t\t\"Flag\":true,\n\t\t\"Empty\":\"\",\n\t\t\"Quote\":\"a'b\",\n\t\t\"Point\":\"1.\",\n"
        "\t\t\"Path\":\"C:\\\\tmp\\u0001\",\n\t\t\"Notes & <more>\":\"x < y & z\"\n\t}");
    auto json = testsupport::parseJson(list.outputJson());
    EXPECT_TRUE(json.ok) << json.error;
    auto xml = testsupport::parseXml(list.outputXml());
    ASSERT_TRUE(xml.ok) << list.outputXml() << xml.error;
    // The element name turns the blank, &, blank, < and > each into "_", giving "Notes____more_",
    // and the text reads back as "x < y & z", so the XML escaped it.
    EXPECT_NE(xml.canonical.find("/My_List/Notes____more_[]='x < y & z'"), std::string::npos) << xml.canonical;
    EXPECT_TRUE(testsupport::parseXml(list.outputEsxXml()).ok);
}

TEST(CliObjectListExample, EveryForm)
{
    ObjectListResult objects = twoDrives();
    // Each object's text is a "- name -" heading, its property lines and a blank line.
    EXPECT_EQ(
        objects.outputText(),
        "- Drive 1 -\nModel: M1\nCount: 2\nHealthy: True\n\n- Drive 2 -\nModel: M22\nCount: 10\nHealthy: False\n\n");
    // The header is the property names; each cell is padded to its column's width plus one space,
    // a width being the longest of the header and the column's values: Model is 5, longer than
    // "M22", Count 5 and Healthy 7.
    EXPECT_EQ(objects.outputTextTable(), "Model Count Healthy \nM1    2     True    \nM22   10    False   \n");
    EXPECT_EQ(
        objects.outputXml(),
        "<RootList>\n<Drive_1>\n\t<Model>M1</Model>\n\t<Count>2</Count>\n\t<Healthy>True</Healthy>\n</Drive_1>\n"
        "<Drive_2>\n\t<Model>M22</Model>\n\t<Count>10</Count>\n\t<Healthy>False</Healthy>\n</Drive_2>\n</RootList>\n");
    // CSV gives each object its name and a comma on a line of their own, then its pairs closed by
    // one extra comma.
    EXPECT_EQ(objects.outputCSV(),
              "Drive 1,\nModel,M1,Count,2,Healthy,True,,\nDrive 2,\nModel,M22,Count,10,Healthy,False,,\n");
    EXPECT_EQ(objects.outputJson(),
              "{\n\t\"Drive 1\":\n\t{\n\t\t\"Model\":\"M1\",\n\t\t\"Count\":2,\n\t\t\"Healthy\":true\n\t},\n"
              "\t\"Drive 2\":\n\t{\n\t\t\"Model\":\"M22\",\n\t\t\"Count\":10,\n\t\t\"Healthy\":false\n\t}\n}\n");
    // In ESX each object is a structure typed with the root name, "Root" by default; the object
    // names do not appear.
    const std::string structure1 = "<structure typeName=\"Root\"><field "
                                   "name=\"Model\"><string>M1</string></field><field name=\"Count\"><string>2</string>"
                                   "</field><field name=\"Healthy\"><string>True</string></field></structure>";
    const std::string structure2 =
        "<structure typeName=\"Root\"><field name=\"Model\"><string>M22</string></field><field "
        "name=\"Count\"><string>10</string>"
        "</field><field name=\"Healthy\"><string>False</string></field></structure>";
    EXPECT_EQ(objects.outputEsxXml(),
              ESX_HEADER + "<list type=\"structure\">" + structure1 + structure2 + "</list></output>");
    // The header's 7 characters beat "False" at 5.
    EXPECT_EQ(objects.columnWidth("Healthy"), 7u);
    EXPECT_EQ(objects.columnWidth("Model"), 5u);

    for (const auto& doc : {objects.outputXml(), objects.outputEsxXml()}) {
        auto xml = testsupport::parseXml(doc);
        EXPECT_TRUE(xml.ok) << xml.error;
    }
    auto json = testsupport::parseJson(objects.outputJson());
    ASSERT_TRUE(json.ok) << json.error;
    EXPECT_EQ(json.canonical, "{\"Drive 1\": {\"Model\": \"M1\", \"Count\": 2, \"Healthy\": true}, "
                              "\"Drive 2\": {\"Model\": \"M22\", \"Count\": 10, \"Healthy\": false}}");
}

TEST(CliObjectListEmpty, EveryForm)
{
    ObjectListResult objects;
    // Unlike the empty property list, the object list's empty text has no line end, and the table
    // form says the same.
    EXPECT_EQ(objects.outputText(), "No results");
    EXPECT_EQ(objects.outputTextTable(), "No results");
    EXPECT_EQ(objects.outputXml(), "<RootList></RootList>\n");
    EXPECT_EQ(objects.outputJson(), "{\n}\n");
    EXPECT_EQ(objects.outputCSV(), "");
    EXPECT_EQ(objects.outputEsxXml(), ESX_HEADER + "<list type=\"structure\"></list></output>");
}

TEST(CliObjectListInsert, RenamesTheCallersListAndCopiesIt)
{
    ObjectListResult objects;
    PropertyListResult list = drive("M1", "2", "True");
    objects.insert("Drive 1", list);
    // insert sets the caller's list name to the key, so the caller's own XML now opens with that
    // element.
    EXPECT_EQ(list.outputXml().substr(0, 9), "<Drive_1>");
    // The list was stored as a copy: adding to the caller's list afterwards leaves the stored one
    // at three properties.
    list.insert("Later", "x");
    EXPECT_EQ(objects.objectsBegin()->second.getCount(), 3);
    EXPECT_EQ(objects.outputEsxXml(), objects.objectsBegin()->second.outputEsxXml()) << "one object: its KeyValue list";

    // The same name inserted again adds a second object rather than replacing the first.
    objects.insert("Drive 1", list);
    EXPECT_EQ(objects.getCount(), 2);
}

TEST(CliObjectListRoot, NameWithBlanksStillMakesAValidDocument)
{
    ObjectListResult objects = twoDrives();
    objects.setRoot("My Root");
    // The XML root is the root name with "List" appended and its blank turned into "_", while the
    // ESX typeName attribute keeps the blank.
    EXPECT_EQ(objects.outputXml().substr(0, 12), "<My_RootList");
    EXPECT_TRUE(testsupport::parseXml(objects.outputXml()).ok);
    EXPECT_NE(objects.outputEsxXml().find("typeName=\"My Root\""), std::string::npos);
}

TEST(CliObjectListTable, UnevenObjects)
{
    // Columns come from the first object inserted: "A" is as wide as "long-value" (10), and "B"
    // stays at 1 because its values "2" and "4" are no wider than the header.
    ObjectListResult objects;
    PropertyListResult first;
    first.insert("A", "1");
    first.insert("B", "2");
    PropertyListResult shorter;
    shorter.insert("A", "long-value");
    PropertyListResult longer;
    longer.insert("A", "3");
    longer.insert("B", "4");
    longer.insert("C", "beyond the columns");
    objects.insert("x", first);
    objects.insert("y", shorter);
    objects.insert("z", longer);
    // A lacks nothing; B is missing in "y" (width from the others); "C" has no column
    // and is left out rather than read past the column list.
    EXPECT_EQ(objects.outputTextTable(), "A          B \n1          2 \nlong-value \n3          4 \n");

    // With an empty first object there are no columns, so the header and each of the two rows
    // print as an empty line: three line ends.
    ObjectListResult noColumns;
    PropertyListResult empty;
    noColumns.insert("e", empty);
    noColumns.insert("f", longer);
    EXPECT_EQ(noColumns.outputTextTable(), "\n\n\n");
}
