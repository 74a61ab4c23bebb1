// The object result: the worked example in every form, the shared indentation and the
// ownership of what is inserted.
#include <gtest/gtest.h>

#include <memory>

#include "interfaces/cli/cliframework/ObjectResult.h"
#include "tests/support/DocumentCheck.h"

using namespace cli::framework;

namespace {

// Counts its own destruction, to show that the tree deletes what it was given.
class CountedResult : public SimpleResult {
public:
    // deleted must outlive the object, since the destructor writes through it.
    CountedResult(const std::string& text, int* deleted) : SimpleResult(text), deleted_(deleted) {}
    ~CountedResult() override { ++*deleted_; }

private:
    int* deleted_;
};

// Drives: Count = 2, Status = Passed; children Drive 0 and Drive 1, each with
// "Program fail count (total)" and Healthy.
std::unique_ptr<ObjectResult> drives()
{
    // Properties are inserted as strings; children are given as raw pointers that the root takes
    // over and deletes along with itself.
    auto root = std::make_unique<ObjectResult>("Drives");
    root->insert("Count", "2");
    root->insert("Status", "Passed");
    const char* counts[] = {"0", "12"};
    const char* healthy[] = {"True", "False"};
    for (int i = 0; i < 2; ++i) {
        // The name given here does not last: inserting a child renames it to its key, "Drive 0" or
        // "Drive 1".
        auto* drive = new ObjectResult("ignored");
        drive->insert("Program fail count (total)", counts[i]);
        drive->insert("Healthy", healthy[i]);
        root->insert("Drive " + std::to_string(i), drive);
    }
    return root;
}

} // namespace

TEST(CliObjectResultExample, Text)
{
    // Every object, the root included, opens with "\n- name -\n\n" followed by "key : value"
    // lines; children follow at the same level, with no indentation in text.
    EXPECT_EQ(drives()->outputText(), "\n- Drives -\n\nCount : 2\nStatus : Passed\n"
                                      "\n- Drive 0 -\n\nProgram fail count (total) : 0\nHealthy : True\n"
                                      "\n- Drive 1 -\n\nProgram fail count (total) : 12\nHealthy : False\n");
    // drives() builds a fresh tree on each call, so the two sides are separate trees; the table
    // form matches text.
    EXPECT_EQ(drives()->outputTextTable(), drives()->outputText());
}

TEST(CliObjectResultExample, Nvmxml)
{
    // XML indents one tab per depth and leaves a blank line between the properties and the first
    // child; the key loses its parentheses and its blanks become "_".
    EXPECT_EQ(drives()->outputXml(), "<Drives>\n\t<Count>2</Count>\n\t<Status>Passed</Status>\n\n"
                                     "\t<Drive_0>\n\t\t<Program_fail_count_total>0</"
                                     "Program_fail_count_total>\n\t\t<Healthy>True</Healthy>\n\t</Drive_0>\n"
                                     "\t<Drive_1>\n\t\t<Program_fail_count_total>12</"
                                     "Program_fail_count_total>\n\t\t<Healthy>False</Healthy>\n\t</Drive_1>\n"
                                     "</Drives>\n");
    // ObjectResult::tab is the indentation string shared while writing, and it must be empty again
    // once a document is done.
    EXPECT_EQ(ObjectResult::tab, "");
}

TEST(CliObjectResultExample, Json)
{
    // JSON writes a child as its key, then its braces on lines of their own one level deeper; "0"
    // and "12" become numbers, True and False become booleans, and the root's closing brace has no
    // line end.
    EXPECT_EQ(drives()->outputJson(),
              "{\n\t\"Count\":2,\n\t\"Status\":\"Passed\",\n"
              "\t\"Drive 0\":\n\t{\n\t\t\"Program fail count (total)\":0,\n\t\t\"Healthy\":true\n\t},\n"
              "\t\"Drive 1\":\n\t{\n\t\t\"Program fail count (total)\":12,\n\t\t\"Healthy\":false\n\t}\n}");
    EXPECT_EQ(ObjectResult::tab, "");
}

TEST(CliObjectResultExample, Csv)
{
    // The root's pairs open the first line; each child's name and a comma end a line, and its
    // pairs follow, closed by an extra comma and a line end.
    EXPECT_EQ(drives()->outputCSV(), "Count,2,Status,Passed,Drive 0,\nProgram fail count (total),0,Healthy,True,,\n"
                                     "Drive 1,\nProgram fail count (total),12,Healthy,False,,\n");
}

TEST(CliObjectResultExample, EveryDocumentParses)
{
    auto json = testsupport::parseJson(drives()->outputJson());
    ASSERT_TRUE(json.ok) << json.error;
    EXPECT_EQ(
        json.canonical,
        "{\"Count\": 2, \"Status\": \"Passed\", \"Drive 0\": {\"Program fail count (total)\": 0, \"Healthy\": true}, "
        "\"Drive 1\": {\"Program fail count (total)\": 12, \"Healthy\": false}}");
    EXPECT_TRUE(testsupport::parseXml(drives()->outputXml()).ok);
    auto esx = testsupport::parseXml(drives()->outputEsxXml());
    ASSERT_TRUE(esx.ok) << esx.error;
    // In ESX the root is a structure typed with its name under output, and a child's values sit in
    // a structure inside a field of that structure.
    EXPECT_NE(esx.canonical.find("/output/structure[('typeName', 'Drives')]"), std::string::npos) << esx.canonical;
    EXPECT_NE(esx.canonical.find("/output/structure/field/structure/field/string[]='12'"), std::string::npos);
}

// A drive whose log store listed several files as not saved used to print the key
// "NotSaved" once per file, which a JSON reader keeps only the last of.
TEST(CliObjectResultExample, JsonNamesEveryKeyOnceWithRepeatsAsOneList)
{
    ObjectResult logs("StoreLogs");
    logs.insert("NotSaved", "A_LOG.txt");
    logs.insert("Result", "Failed to write to file.");
    logs.insert("NotSaved", "A_ASSERT.bin core 1");
    logs.insert("Drive", new ObjectResult());
    logs.insert("Drive", new ObjectResult());
    // getCount counts children, not properties: it is 2 after the two Drives and 3 after the first
    // Twin, hence N = 2 and then N = 3.
    for (ObjectResult* drive : {new ObjectResult(), new ObjectResult()}) {
        drive->insert("N", std::to_string(logs.getCount()));
        logs.insert("Twin", drive);
    }
    // In JSON each key appears once, at the place of its first entry, holding all its values in
    // insertion order as one array, whether they are strings or objects.
    EXPECT_EQ(logs.outputJson(), "{\n\t\"NotSaved\":[\"A_LOG.txt\",\"A_ASSERT.bin core 1\"],\n"
                                 "\t\"Result\":\"Failed to write to file.\",\n"
                                 "\t\"Drive\":\n\t[\n\t\t{\n\t\t},\n\t\t{\n\t\t}\n\t],\n"
                                 "\t\"Twin\":\n\t[\n\t\t{\n\t\t\t\"N\":2\n\t\t},\n\t\t{\n\t\t\t\"N\":3\n\t\t}\n\t]\n}");
    EXPECT_EQ(ObjectResult::tab, "");
    // Text and nvmxml may repeat a name: every entry keeps its own line or element.
    EXPECT_EQ(logs.outputText().find("NotSaved : A_LOG.txt\nResult : Failed to write to file.\n"
                                     "NotSaved : A_ASSERT.bin core 1\n"),
              std::string("\n- StoreLogs -\n\n").size());
    EXPECT_NE(logs.outputXml().find("<NotSaved>A_LOG.txt</NotSaved>\n\t<Result>Failed to write to file.</Result>\n"
                                    "\t<NotSaved>A_ASSERT.bin core 1</NotSaved>"),
              std::string::npos);
}

TEST(CliObjectResultEmpty, EveryForm)
{
    ObjectResult named("Drives");
    // A named empty object keeps its heading and prints "No results"; an unnamed one prints no
    // heading at all.
    EXPECT_EQ(named.outputText(), "\n- Drives -\n\nNo results\n");
    EXPECT_EQ(named.outputXml(), "<Drives>\n</Drives>\n");
    EXPECT_EQ(named.outputJson(), "{\n}");
    EXPECT_EQ(named.outputCSV(), "");
    ObjectResult unnamed;
    EXPECT_EQ(unnamed.outputText(), "\nNo results\n");
    // An empty name cannot stand as an element name.
    EXPECT_EQ(unnamed.outputXml(), "<_>\n</_>\n");
    EXPECT_TRUE(testsupport::parseXml(unnamed.outputXml()).ok);
    // ESX must still give a parseable, non-empty document for an unnamed object.
    EXPECT_TRUE(testsupport::parseXml(unnamed.outputEsxXml()).ok);
    EXPECT_NE(unnamed.outputEsxXml(), "") << "no command prints an empty document";
}

TEST(CliObjectResultNames, ElementAndTagNames)
{
    // The object's own element turns each blank and parenthesis into "_", giving "Drive__0_",
    // while property tags drop the parentheses, giving "Drive_0"; a name starting with a digit
    // gets "_" put in front, giving "_12V_rail".
    ObjectResult r("Drive (0)");
    r.insert("Drive (0)", "a");
    r.insert("Temp/Max °C", "b");
    r.insert("12V rail", "c");
    // Blanks become "_" and tags lose their parentheses; whatever would still make an
    // invalid name becomes "_" too.
    EXPECT_EQ(r.outputXml(), "<Drive__0_>\n\t<Drive_0>a</Drive_0>\n\t<Temp_Max__C>b</Temp_Max__C>\n\t<_12V_rail>c</"
                             "_12V_rail>\n</Drive__0_>\n");
    auto xml = testsupport::parseXml(r.outputXml());
    EXPECT_TRUE(xml.ok) << xml.error;
}

TEST(CliObjectResultValues, JsonValueForms)
{
    ObjectResult r;
    // Booleans match in any case, so "FALSE" gives false; "007" and "-01" with leading zeros, "1."
    // and the empty string stay strings; backslash and line feed are escaped, and the inner double
    // quotes become single quotes.
    const char* values[] = {"True", "FALSE", "12", "-3.5", "007", "", "say \"x\"", "1.", "-01", "C:\\dir\nnext"};
    // One key per value: a repeated key is printed as one list.
    int key = 0;
    for (const char* v : values)
        r.insert("k" + std::to_string(key++), v);
    EXPECT_EQ(r.outputJson(),
              "{\n\t\"k0\":true,\n\t\"k1\":false,\n\t\"k2\":12,\n\t\"k3\":-3.5,\n\t\"k4\":\"007\",\n\t\"k5\":\"\",\n"
              "\t\"k6\":\"say 'x'\",\n\t\"k7\":\"1.\",\n\t\"k8\":\"-01\",\n\t\"k9\":\"C:\\\\dir\\nnext\"\n}");
    EXPECT_TRUE(testsupport::parseJson(r.outputJson()).ok);
    // Only JSON replaces the double quote.
    ObjectResult q;
    q.insert("k", "say \"x\"");
    // Text and CSV keep the value exactly as given.
    EXPECT_EQ(q.outputText(), "\nk : say \"x\"\n");
    EXPECT_EQ(q.outputCSV(), "k,say \"x\",");
}

TEST(CliObjectResultValues, ResultValuePrintsInItsOwnType)
{
    ObjectResult r("R");
    auto* value = new SimpleResult("v");
    value->setOutputType(OUTPUT_CSV);
    r.insert("k", static_cast<ResultBase*>(value));
    // The value is a CSV result, so its CSV form "Result,v," stands as the text value of k.
    EXPECT_EQ(r.outputText(), "\n- R -\n\nk : Result,v,\n\n");
}

TEST(CliObjectResultTree, CountContainsAndRenaming)
{
    ObjectResult r;
    r.insert("Model", "a");
    r.insert("model", "b");
    r.insert("Other", "c");
    auto* child = new ObjectResult("Old");
    r.insert("Drive 0", child);
    // getCount counts children only: three properties and one child give 1.
    EXPECT_EQ(r.getCount(), 1);
    // contains ignores case and looks only at properties.
    EXPECT_TRUE(r.contains("MODEL"));
    EXPECT_FALSE(r.contains("Drive 0")) << "children are not properties";
    // Inserting the child renamed it from "Old" to its key.
    EXPECT_EQ(child->getRoot(), "Drive 0");
    // JSON keys keep their case, so "Model" and "model" are two keys, not one list.
    EXPECT_EQ(r.outputJson(),
              "{\n\t\"Model\":\"a\",\n\t\"model\":\"b\",\n\t\"Other\":\"c\",\n\t\"Drive 0\":\n\t{\n\t}\n}");
}

TEST(CliObjectResultTree, DeletesItsChildrenAndValues)
{
    // Two counted values, one held by the root and one by a child a level down, show that
    // destroying the root reaches both.
    int deleted = 0;
    {
        ObjectResult root("R");
        root.insert("a", static_cast<ResultBase*>(new CountedResult("1", &deleted)));
        auto* child = new ObjectResult();
        child->insert("b", static_cast<ResultBase*>(new CountedResult("2", &deleted)));
        root.insert("c", child);
    }
    EXPECT_EQ(deleted, 2);
}

// A value whose output throws must not leave the shared indentation changed.
TEST(CliObjectResultTree, IndentationRestoredWhenWritingFails)
{
    class Throwing : public SimpleResult {
    public:
        Throwing() : SimpleResult("") {}
        // Both XML and JSON writing call this outputText for the value, so both calls below throw.
        std::string outputText() const override { throw std::runtime_error("fail"); }
    };
    ObjectResult root("R");
    auto* child = new ObjectResult();
    auto* grandchild = new ObjectResult();
    grandchild->insert("bad", static_cast<ResultBase*>(new Throwing()));
    child->insert("g", grandchild);
    root.insert("c", child);
    // The throw comes two levels down, after the shared indentation has grown, so the objects must
    // put tab back on the way out.
    EXPECT_THROW(root.outputXml(), std::runtime_error);
    EXPECT_EQ(ObjectResult::tab, "");
    EXPECT_THROW(root.outputJson(), std::runtime_error);
    EXPECT_EQ(ObjectResult::tab, "");
}
