/*
 * Exercises the XML element tree: property leaves, plus list, object and message containers that
 * own their children through unique pointers. The tests cover how a tree serializes to one line of
 * text with sorted, escaped attributes, and how attributes are set, read back and loaded from a
 * Boost property tree node. They also cover emptiness, deep cloning, depth-limited search that
 * returns clones, and removal of properties by name. The fixed tree from sampleTree serves the
 * search and cloning checks.
 */
#include "core/xml/XmlElement.h"

#include <gtest/gtest.h>

#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

using namespace sxv::core::xml;

namespace {

// serializeTo appends to its argument, so starting from a fresh string yields the element's text
// alone.
std::string text(const XmlElement& e)
{
    std::string out;
    e.serializeTo(out);
    return out;
}

// An empty value sets no value attribute at all, which is why such properties write their name
// only.
std::unique_ptr<XmlProperty> property(const std::string& name, const std::string& value = "")
{
    auto p = std::make_unique<XmlProperty>();
    (*p)["name"] = name;
    if (!value.empty())
        (*p)["value"] = value;
    return p;
}

std::unique_ptr<XmlObject> object(const std::string& name)
{
    auto o = std::make_unique<XmlObject>();
    (*o)["name"] = name;
    return o;
}

std::unique_ptr<XmlList> list(const std::string& name)
{
    auto l = std::make_unique<XmlList>();
    (*l)["name"] = name;
    return l;
}

// Root object "root" holding: property "p1"; list "l1" with object "lo" (which holds property
// "lp"); object "o1" with property "p2" and object "o2" (which holds property "p3").
std::unique_ptr<XmlObject> sampleTree()
{
    auto root = object("root");
    root->properties.push_back(property("p1", "1"));
    auto l1 = list("l1");
    auto lo = object("lo");
    lo->properties.push_back(property("lp"));
    l1->children.push_back(std::move(lo));
    root->lists.push_back(std::move(l1));
    auto o1 = object("o1");
    o1->properties.push_back(property("p2"));
    auto o2 = object("o2");
    o2->properties.push_back(property("p3"));
    o1->objects.push_back(std::move(o2));
    root->objects.push_back(std::move(o1));
    return root;
}

// Renders each hit as type:name. An element with no name attribute reads as empty, giving for
// example "Message:".
std::vector<std::string> names(const XmlElements& found)
{
    std::vector<std::string> out;
    for (const auto& e : found)
        out.push_back(e->getType() + ":" + e->getAttribute("name"));
    return out;
}

} // namespace

// ---- writing ---------------------------------------------------------------------------------

TEST(XmlElementWrite, EmptyElementsOfEveryKind)
{
    // A property with nothing in it closes itself, while each container kind always writes an
    // opening and a closing tag.
    EXPECT_EQ(text(XmlProperty()), "<Property/>");
    EXPECT_EQ(text(XmlList()), "<List></List>");
    EXPECT_EQ(text(XmlObject()), "<Object></Object>");
    EXPECT_EQ(text(XmlMessage()), "<Message></Message>");
    EXPECT_EQ(XmlProperty().getType(), "Property");
    EXPECT_EQ(XmlList::_type, "List");
    EXPECT_EQ(XmlObject::_type, "Object");
    EXPECT_EQ(XmlMessage::_type, "Message");
}

TEST(XmlElementWrite, AttributesSortByteWiseAndReplaceInPlace)
{
    XmlProperty p;
    // Attributes are written in byte order, not insertion order. Name starts with 0x4E, which is
    // below lowercase c at 0x63, so it comes first.
    p["value"] = "v";
    p["category"] = "c";
    p["Name"] = "n";
    EXPECT_EQ(text(p), "<Property Name=\"n\" category=\"c\" value=\"v\"/>");
    p["category"] = "d"; // replaces, keeps its place
    EXPECT_EQ(text(p), "<Property Name=\"n\" category=\"d\" value=\"v\"/>");
    // A byte above 127 sorts after every ASCII letter, a prefix before its extensions.
    XmlProperty q;
    q["\xC3\xA9"] = "1";
    q["ab"] = "2";
    q["a"] = "3";
    EXPECT_EQ(text(q), "<Property a=\"3\" ab=\"2\" \xC3\xA9=\"1\"/>");
}

TEST(XmlElementWrite, ObjectWritesPropertiesThenListsThenObjects)
{
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<XmlElement> holder;
        std::string tag;
        // fill adds children in the reverse of their written order. This shows that objects and
        // messages write properties, then lists, then objects, whatever order the children were
        // added in.
        auto fill = [](auto& c) {
            c.objects.push_back(object("o"));
            c.lists.push_back(list("l"));
            c.properties.push_back(property("p"));
        };
        if (kind == 0) {
            auto o = std::make_unique<XmlObject>();
            fill(*o);
            holder = std::move(o);
            tag = "Object";
        } else {
            auto m = std::make_unique<XmlMessage>();
            fill(*m);
            holder = std::move(m);
            tag = "Message";
        }
        EXPECT_EQ(text(*holder), "<" + tag +
                                     "><Property name=\"p\"/><List name=\"l\"></List>"
                                     "<Object name=\"o\"></Object></" +
                                     tag + ">");
    }
}

TEST(XmlElementWrite, AppendsWithoutClearingAndWholeTreeIsOneLine)
{
    std::string out = "prefix";
    sampleTree()->serializeTo(out);
    // rfind with start position 0 can only match at the front, so this checks that the earlier
    // content survived untouched.
    EXPECT_EQ(out.rfind("prefix<Object name=\"root\">", 0), 0u);
    EXPECT_EQ(out.find('\n'), std::string::npos);
    EXPECT_EQ(out, "prefix<Object name=\"root\"><Property name=\"p1\" value=\"1\"/>"
                   "<List name=\"l1\"><Object name=\"lo\"><Property name=\"lp\"/></Object></List>"
                   "<Object name=\"o1\"><Property name=\"p2\"/><Object name=\"o2\">"
                   "<Property name=\"p3\"/></Object></Object></Object>");
}

TEST(XmlElementWrite, DocumentIsHeaderThenElement)
{
    EXPECT_EQ(XmlObject().getXmlDocument(), "<?xml version=\"1.0\" encoding=\"utf-8\"?><Object></Object>");
    // The header is the 38 bytes of the XML declaration shown above, with no newline before the
    // element.
    EXPECT_EQ(XmlElement::documentHeader().size(), 38u);
}

struct EscapeCase {
    std::string value;
    std::string written;
};

TEST(XmlElementWrite, EscapesMarkupAndControlCharacters)
{
    // The five markup characters become named entities, and text that already looks like an entity
    // is escaped again. Control bytes such as NUL, TAB, CR, LF, 0x1F and 0x7F become &#xNN; with
    // two uppercase hex digits, while bytes above 127 pass through. The entries with an embedded
    // NUL are built with an explicit length so the NUL is kept.
    const std::vector<EscapeCase> cases = {
        {"a<b & 'c'", "a&lt;b &amp; &apos;c&apos;"},
        {"&lt;", "&amp;lt;"},
        {"say \"hi\" >", "say &quot;hi&quot; &gt;"},
        {"a\tb", "a&#x09;b"},
        {"line1\r\nline2", "line1&#x0D;&#x0A;line2"},
        {std::string("\x01\x1F\x7F", 3), "&#x01;&#x1F;&#x7F;"},
        {std::string("a\0b", 3), "a&#x00;b"},
        {"caf\xC3\xA9", "caf\xC3\xA9"}, // bytes above 127 unchanged
        {"", ""},
    };
    for (const auto& c : cases) {
        XmlProperty p;
        p["value"] = c.value;
        EXPECT_EQ(text(p), "<Property value=\"" + c.written + "\"/>") << c.written;
    }
}

// Boost's XML reader (the kit's reader) gives back exactly the bytes that were written, control
// characters included; before they were escaped, TAB/CR/LF and the other control bytes either
// broke the document or came back changed.
TEST(XmlElementWrite, EscapedValuesReadBackUnchanged)
{
    std::string tricky = "a<b>&\"q\" 'x' &amp; \t\r\n end";
    // The explicit length 5 keeps the leading NUL, where a plain literal would end.
    tricky += std::string("\x00\x01\x02\x1B\x7F", 5);
    tricky += "\xC3\xA9";
    XmlObject o;
    o["name"] = tricky;
    o.properties.push_back(property("inner", tricky));

    std::istringstream in(o.getXmlDocument());
    boost::property_tree::ptree tree;
    // The document is read with whitespace trimming on, and the values must still come back byte
    // for byte.
    boost::property_tree::read_xml(in, tree, boost::property_tree::xml_parser::trim_whitespace);
    const auto& node = tree.get_child("Object");
    XmlObject back;
    // readXmlAttributes takes the attributes of the node it is given, here the Object, not those
    // of its children, so the Property is read separately from its own child node.
    back.readXmlAttributes(node);
    EXPECT_EQ(back.getAttribute("name"), tricky);
    XmlProperty backProperty;
    backProperty.readXmlAttributes(node.get_child("Property"));
    EXPECT_EQ(backProperty.getAttribute("value"), tricky);
}

// ---- attributes ------------------------------------------------------------------------------

TEST(XmlElementAttributes, GetDoesNotAddButIndexDoes)
{
    XmlProperty p;
    EXPECT_EQ(p.getAttribute("missing"), "");
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(text(p), "<Property/>");
    // Indexing a missing name inserts it with an empty value. That makes the element non-empty and
    // writes missing="".
    p["missing"];
    EXPECT_FALSE(p.isEmpty());
    EXPECT_EQ(text(p), "<Property missing=\"\"/>");
    EXPECT_EQ(p.getAttribute("MISSING"), ""); // names are exact, case-sensitive
    p.clearAttributes();
    EXPECT_EQ(text(p), "<Property/>");
}

TEST(XmlElementAttributes, ReadsXmlAttributesOfANode)
{
    boost::property_tree::ptree node;
    // Boost keeps XML attributes as children of the <xmlattr> node. Here b is added twice, with a
    // added between the two.
    node.add("<xmlattr>.b", "2");
    node.add("<xmlattr>.a", "1");
    node.add("<xmlattr>.b", "3"); // later duplicate wins
    XmlProperty p;
    p["keep"] = "k";
    // Reading merges into what is already set: keep stays, and the output is again sorted by name.
    p.readXmlAttributes(node);
    EXPECT_EQ(text(p), "<Property a=\"1\" b=\"3\" keep=\"k\"/>");

    XmlProperty untouched;
    untouched["x"] = "y";
    // A node with data but no <xmlattr> child leaves the existing attributes untouched.
    untouched.readXmlAttributes(boost::property_tree::ptree("data only"));
    EXPECT_EQ(text(untouched), "<Property x=\"y\"/>");
}

TEST(XmlElementAttributes, ObjectConstructorAndAppendProperty)
{
    // The output shows that the three constructor strings go to name, description and value;
    // appendProperty takes the same three for a new property.
    XmlObject o("Word 0", "General configuration", "0x0040");
    o.appendProperty("Bit 6", "Not removable", "1");
    EXPECT_EQ(text(o), "<Object description=\"General configuration\" name=\"Word 0\" value=\"0x0040\">"
                       "<Property description=\"Not removable\" name=\"Bit 6\" value=\"1\"/></Object>");
}

// ---- emptiness -------------------------------------------------------------------------------

TEST(XmlElementEmpty, EveryMemberCounts)
{
    // A fresh container of any kind is empty. One attribute, even one with an empty value, or one
    // child of any kind makes it non-empty.
    EXPECT_TRUE(XmlObject().isEmpty());
    EXPECT_TRUE(XmlMessage().isEmpty());
    EXPECT_TRUE(XmlList().isEmpty());

    XmlObject withList;
    withList.lists.push_back(std::make_unique<XmlList>());
    XmlObject withProperty;
    withProperty.properties.push_back(std::make_unique<XmlProperty>());
    XmlMessage withObject;
    withObject.objects.push_back(std::make_unique<XmlObject>());
    XmlList listWithChild;
    listWithChild.children.push_back(std::make_unique<XmlObject>());
    XmlList listWithAttribute;
    listWithAttribute["name"] = "";
    for (const XmlElement* e :
         std::vector<const XmlElement*>{&withList, &withProperty, &withObject, &listWithChild, &listWithAttribute}) {
        EXPECT_FALSE(e->isEmpty()) << text(*e);
    }
}

// ---- cloning ---------------------------------------------------------------------------------

TEST(XmlElementClone, DeepCopyOfSameKindWritesSameText)
{
    // clone copies every descendant, not just the top element, so edits two levels down in the
    // copy stay in the copy.
    auto tree = sampleTree();
    auto copy = tree->clone();
    EXPECT_EQ(text(*copy), text(*tree));
    // The copy owns its own children: changing it leaves the source alone.
    (*copy->objects[0]->objects[0]->properties[0])["name"] = "changed";
    copy->lists[0]->children.clear();
    EXPECT_NE(text(*copy), text(*tree));
    // Distinct child pointers confirm that the children were copied, not shared.
    EXPECT_NE(tree->objects[0].get(), copy->objects[0].get());
    // Comparing with a freshly built sample shows the source is unchanged after the copy was
    // edited.
    EXPECT_EQ(text(*tree), text(*sampleTree()));

    // Through the base the kind survives.
    const XmlElement& base = *tree;
    // clone called through an XmlElement reference still returns an XmlObject, so the kind follows
    // the runtime type.
    XmlElementPtr viaBase = base.clone();
    EXPECT_NE(dynamic_cast<XmlObject*>(viaBase.get()), nullptr);

    XmlMessage message;
    message["type"] = "m";
    message.objects.push_back(sampleTree());
    auto messageCopy = message.clone();
    EXPECT_EQ(text(*messageCopy), text(message));
    EXPECT_EQ(messageCopy->getType(), "Message");

    XmlList l;
    l.children.push_back(sampleTree());
    EXPECT_EQ(text(*l.clone()), text(l));
}

// ---- searching -------------------------------------------------------------------------------

struct FindCase {
    std::string type, key, value;
    uint8_t depth;
    std::vector<std::string> expected;
};

// Depth counts container levels. A container is listed and searched only while its depth is at
// least 1, and it passes depth minus 1 to its children; a property is tested at whatever depth it
// receives. At depth 2, root and o1 qualify. o1's child o2 gets 0, so it and its p3 are skipped,
// but p2 is kept. l1 qualifies while lo does not, and p1 ends the list.
TEST(XmlElementFind, SearchesByTypeKeyAndDepth)
{
    auto tree = sampleTree();
    const std::vector<FindCase> cases = {
        // Everything down to the depth, receiver first, objects before lists before properties.
        {"", "", "", 1, {"Object:root", "Property:p1"}},
        {"", "", "", 2, {"Object:root", "Object:o1", "Property:p2", "List:l1", "Property:p1"}},
        {"",
         "",
         "",
         3,
         {"Object:root", "Object:o1", "Object:o2", "Property:p3", "Property:p2", "List:l1", "Object:lo", "Property:lp",
          "Property:p1"}},
        {"", "", "", 0, {}},
        {"Property", "", "", 3, {"Property:p3", "Property:p2", "Property:lp", "Property:p1"}},
        {"Object", "name", "o2", 3, {"Object:o2"}},
        {"Object", "name", "o2", 2, {}},
        {"List", "name", "l1", 2, {"List:l1"}},
        {"Property", "value", "1", 9, {"Property:p1"}},
        {"object", "", "", 3, {}}, // type is case-sensitive
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(tree->findElements(c.type, c.key, c.value, c.depth)), c.expected)
            << c.type << "/" << c.key << "/" << c.value << "/" << int(c.depth);
    }
}

TEST(XmlElementFind, EdgeCasesOfTheSelfTest)
{
    // A missing attribute reads as the empty value.
    XmlObject unnamed;
    // The name attribute is absent, and an absent attribute compares as the empty string, so the
    // value "" matches and "x" does not.
    EXPECT_EQ(unnamed.findElements("Object", "name", "", 1).size(), 1u);
    EXPECT_TRUE(unnamed.findElements("Object", "name", "x", 1).empty());
    // A property is tested even at depth 0; a container is not.
    auto p = property("p");
    EXPECT_EQ(p->findElements("", "", "", 0).size(), 1u);
    EXPECT_TRUE(XmlList().findElements("", "", "", 0).empty());
    EXPECT_TRUE(XmlMessage().findElements("", "", "", 0).empty());
    // Results are clones with whole subtrees, the source stays as it was.
    auto tree = sampleTree();
    const std::string before = text(*tree);
    // The hit carries o1's child o2 and its property along, since its text equals the text of o1
    // itself.
    auto found = tree->findElements("Object", "name", "o1", 2);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(text(*found[0]), text(*tree->objects[0]));
    EXPECT_NE(found[0].get(), tree->objects[0].get());
    EXPECT_EQ(text(*tree), before);
    // A message searches like an object.
    XmlMessage m;
    m.objects.push_back(object("x"));
    // The message itself is listed first, then the object under it at the next level.
    EXPECT_EQ(names(m.findElements("", "", "", 2)), (std::vector<std::string>{"Message:", "Object:x"}));
    // The largest depth does not wrap around.
    EXPECT_EQ(tree->findElements("Property", "name", "p3", 255).size(), 1u);
}

// ---- removing properties ---------------------------------------------------------------------

TEST(XmlObjectRemove, RemovePropertyTakesFirstMatchOnly)
{
    // removeProperty removes only the first property whose name matches exactly, and reports
    // whether it found one. The nameless fourth property is matched by the empty name.
    XmlObject o;
    o.properties.push_back(property("a", "1"));
    o.properties.push_back(property("b"));
    o.properties.push_back(property("a", "2"));
    o.properties.push_back(std::make_unique<XmlProperty>()); // counts as named ""
    EXPECT_TRUE(o.removeProperty("a"));
    EXPECT_EQ(text(o), "<Object><Property name=\"b\"/><Property name=\"a\" value=\"2\"/><Property/></Object>");
    EXPECT_FALSE(o.removeProperty("missing"));
    // Names match case-sensitively, so A does not remove a.
    EXPECT_FALSE(o.removeProperty("A"));
    EXPECT_TRUE(o.removeProperty(""));
    EXPECT_EQ(o.properties.size(), 2u);
}

TEST(XmlObjectRemove, RemovePropertiesRecursesIntoObjectsButNotLists)
{
    XmlObject root;
    root.properties.push_back(property("x"));
    root.properties.push_back(property("keep"));
    auto child = object("child");
    child->properties.push_back(property("x"));
    auto grandChild = object("grand");
    grandChild->properties.push_back(property("x"));
    grandChild->properties.push_back(property("x", "second"));
    child->objects.push_back(std::move(grandChild));
    root.objects.push_back(std::move(child));
    auto l = list("l");
    auto inList = object("inList");
    inList->properties.push_back(property("x"));
    l->children.push_back(std::move(inList));
    root.lists.push_back(std::move(l));

    // Each name removes at most the first match in each object. Root loses its x, child loses its
    // x, and grand loses its first x but keeps the second. Objects inside a list are not visited,
    // and an unknown name changes nothing.
    root.removeProperties({"x", "nothing"});
    EXPECT_EQ(text(root), "<Object><Property name=\"keep\"/>"
                          "<List name=\"l\"><Object name=\"inList\"><Property name=\"x\"/></Object></List>"
                          "<Object name=\"child\"><Object name=\"grand\"><Property name=\"x\" value=\"second\"/>"
                          "</Object></Object></Object>");
}
