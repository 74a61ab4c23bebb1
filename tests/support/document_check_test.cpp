// The document checks the output tests rely on: what they refuse, and the canonical forms
// they give (those a strict outside consumer would see).
#include "tests/support/DocumentCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* document;
    const char* canonical;
};

TEST(DocumentCheck, JsonIsWrittenBackInOneForm)
{
    const Case cases[] = {
        // Keys stay where they first stood with their last value; strings are unescaped
        // and escaped again; non-ASCII text stays as it is.
        {R"({"b": 1, "a": [true, false, null], "c": "x\"y\\z\n\u00e9\u0001", "b": 2.50})",
         "{\"b\": 2.5, \"a\": [true, false, null], \"c\": \"x\\\"y\\\\z\\n\xC3\xA9\\u0001\"}"},
        // Integers as written (big ones too), floats in their shortest form.
        {"[1.0, -0, 1e3, 1E-5, 12345678901234567890, 0.1, 1e16, -2.5e-3, 123456789012345.6]",
         "[1.0, 0, 1000.0, 1e-05, 12345678901234567890, 0.1, 1e+16, -0.0025, 123456789012345.6]"},
        {"  {\"k\" : {\"n\":{}} , \"e\":[] }\r\n", "{\"k\": {\"n\": {}}, \"e\": []}"},
        {R"("\ud83d\ude00 ok")", "\"\xF0\x9F\x98\x80 ok\""},
    };
    for (const Case& c : cases) {
        const testsupport::ParsedDocument parsed = testsupport::parseJson(c.document);
        EXPECT_TRUE(parsed.ok) << c.document << ": " << parsed.error;
        EXPECT_EQ(parsed.canonical, c.canonical) << c.document;
    }
}

TEST(DocumentCheck, XmlListsEveryElementWithItsAttributesAndLeadingText)
{
    const Case cases[] = {
        // References resolved, written blanks in a value made spaces, CDATA and text around
        // a comment joined, the text after a child (its tail) left out, quotes chosen as
        // Python's repr chooses them.
        {"<?xml version=\"1.0\"?>\n<!-- c --><r b=\"2\" a=\"x&#10;y\tz\">\n\t Hi &amp; <![CDATA[<raw>]]><!--n-->"
         "there\n<c/>tail<d x='it\"s'>it's</d></r>\n",
         "/r[('a', 'x\\ny z'), ('b', '2')]=' Hi & <raw>there'\n/r/c[]=''\n/r/d[('x', 'it\"s')]=\"it's\"\n"},
        // Namespaces: local names in the path, the declarations no attributes, a prefixed
        // attribute under its URI; line ends made one, unprintable characters escaped.
        {"<o xmlns=\"urn:x\" xmlns:p=\"urn:p\"><p:s p:k=\"v\">\r\n\xC3\xA9\xC2\xA0</p:s></o>",
         "/o[]=''\n/o/s[('{urn:p}k', 'v')]='\xC3\xA9\\xa0'\n"},
    };
    for (const Case& c : cases) {
        const testsupport::ParsedDocument parsed = testsupport::parseXml(c.document);
        EXPECT_TRUE(parsed.ok) << c.document << ": " << parsed.error;
        EXPECT_EQ(parsed.canonical, c.canonical) << c.document;
    }
}

TEST(DocumentCheck, MalformedDocumentsAreRefused)
{
    const char* const json[] = {
        "",        "{\"a\":1,}", "[1 2]",    "{\"a\":01}",  "{\"a\":\"\t\"}", "{a:1}", "[1] x", "NaN",
        "\"\\x\"", "[.5]",       "{\"a\":1", "\"\\ud800\"", "\"\xC3\"",       "[1.]",  "tru",
    };
    for (const char* document : json) {
        const testsupport::ParsedDocument parsed = testsupport::parseJson(document);
        EXPECT_FALSE(parsed.ok) << document;
        EXPECT_FALSE(parsed.error.empty()) << document;
    }
    const char* const xml[] = {
        "",         "<a><b></a>",  "<a>&nbsp;</a>", "<a x=1/>",    "<a x=\"1\" x=\"2\"/>",
        "<a/><b/>", "<p:a/>",      "<a>x<</a>",     "<a>&#0;</a>", "<a",
        "text",     "<a>\xC3</a>", "<a>]]></a>",    "<a x='<'/>",  "<a><!-- -- --></a>",
    };
    for (const char* document : xml) {
        const testsupport::ParsedDocument parsed = testsupport::parseXml(document);
        EXPECT_FALSE(parsed.ok) << document;
        EXPECT_FALSE(parsed.error.empty()) << document;
    }
}

} // namespace
