/*
 * Implements the XML element model: writing a tree as one line of XML text, escaping attribute
 * values, searching a subtree by tag, attribute key and value within a depth limit, deep copying,
 * and testing for emptiness. Objects and messages share their three child sequences, so the
 * templates in the anonymous namespace hold their writing, searching, copying and emptiness rules
 * once. Writing is a recursive append to one output string, each element adding its opening tag,
 * its children's text and its closing tag. Every search result and clone is a new tree owned by
 * the caller, and the searched tree is left unchanged.
 */
#include "core/xml/XmlElement.h"

#include <boost/property_tree/ptree.hpp>

namespace sxv {
namespace core {
namespace xml {

namespace {

// Indexed by a nibble (0 to 15), giving upper-case hex digits for character references.
const char* const HEX_DIGITS = "0123456789ABCDEF";

// Objects and messages have the same three members and the same behaviour; these templates
// hold that behaviour once for both.
template <class Container>
void serializeContainer(const Container& c, std::string& out)
{
    // Each child appends its own text with no separator, so the whole tree stays on one line.
    for (const auto& p : c.properties)
        p->serializeTo(out);
    for (const auto& l : c.lists)
        l->serializeTo(out);
    for (const auto& o : c.objects)
        o->serializeTo(out);
}

// The container itself when selfMatches, then whatever its children hold one level down;
// nothing once the depth is used up.
template <class Container>
XmlElements findInContainer(const Container& c, bool selfMatches, const std::string& type, const std::string& key,
                            const std::string& value, uint8_t depth)
{
    XmlElements found;
    // The depth test comes before the self test, so a container reached at depth 0 is not reported
    // even when it matches.
    if (depth == 0)
        return found;
    if (selfMatches)
        found.push_back(c.cloneElement());
    // Search order (objects, lists, properties) differs from the writing order on purpose:
    // callers rely on finding nested objects before the properties.
    const uint8_t next = static_cast<uint8_t>(depth - 1);
    for (const auto& o : c.objects) {
        for (auto& e : o->findElements(type, key, value, next))
            found.push_back(std::move(e));
    }
    for (const auto& l : c.lists) {
        for (auto& e : l->findElements(type, key, value, next))
            found.push_back(std::move(e));
    }
    // Properties use the base findElements, which ignores depth, so a matching property is still
    // returned when next is 0; for example, depth 1 on an object yields the object itself plus its
    // matching direct properties, but nothing from its lists or objects.
    for (const auto& p : c.properties) {
        for (auto& e : p->findElements(type, key, value, next))
            found.push_back(std::move(e));
    }
    return found;
}

// Each child is copied through its typed clone, so the copy keeps the order within each of the
// three sequences.
template <class Container>
void cloneChildren(const Container& from, Container& to)
{
    for (const auto& p : from.properties)
        to.properties.push_back(p->clone());
    for (const auto& l : from.lists)
        to.lists.push_back(l->clone());
    for (const auto& o : from.objects)
        to.objects.push_back(o->clone());
}

template <class Container>
bool containerIsEmpty(const Container& c, bool hasAttributes)
{
    return c.lists.empty() && c.properties.empty() && c.objects.empty() && !hasAttributes;
}

} // namespace

// ---- XmlElement -------------------------------------------------------------------------------

XmlElement::XmlElement(const std::string& tagName) : type(tagName) {}

XmlElement::~XmlElement() = default;

const std::string& XmlElement::documentHeader()
{
    // A function-local static is built once, on first use, and C++11 makes that first
    // initialisation thread-safe.
    static const std::string header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    return header;
}

std::string XmlElement::getAttribute(const std::string& key) const
{
    auto it = attributes.find(key);
    // Uses find rather than operator[] so that reading a missing key adds nothing to the map.
    return it == attributes.end() ? std::string() : it->second;
}

std::string& XmlElement::operator[](const std::string& key)
{
    return attributes[key];
}

std::string XmlElement::getXmlDocument() const
{
    // The element's text follows the declaration directly, with no line break between them.
    std::string out = documentHeader();
    serializeTo(out);
    return out;
}

std::string XmlElement::escape(const std::string& value)
{
    std::string out;
    // Only a lower bound: each escaped character grows the output beyond this reservation.
    out.reserve(value.size());
    for (char ch : value) {
        // char may be signed, so a byte such as 0xC3 would compare as negative and wrongly pass
        // the < 0x20 test; the unsigned copy keeps bytes above 127 out of that branch.
        const unsigned char byte = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // A literal TAB, CR or LF in an attribute value is turned into a blank by an
            // XML reader, and other control bytes are not allowed literally at all; a
            // character reference keeps every one of them. Bytes above 127 pass unchanged.
            if (byte < 0x20 || byte == 0x7F) {
                // Example: TAB (0x09) becomes "&#x09;" and 0x1F becomes "&#x1F;", always two
                // digits.
                out += "&#x";
                out += HEX_DIGITS[byte >> 4];
                out += HEX_DIGITS[byte & 0x0F];
                out += ';';
            } else {
                out += ch;
            }
            break;
        }
    }
    return out;
}

void XmlElement::writeAttributes(std::string& out) const
{
    // The map iterates in key order, so attributes are written sorted by name, not in the order
    // they were set; for example, description, name, value.
    for (const auto& attribute : attributes) {
        out += ' ';
        out += attribute.first;
        out += "=\"";
        out += escape(attribute.second);
        out += '"';
    }
}

void XmlElement::clearAttributes()
{
    attributes.clear();
}

void XmlElement::readXmlAttributes(const boost::property_tree::ptree& node)
{
    // Returns an empty optional when the node has no attributes, so an element without attributes
    // is left unchanged.
    auto attrs = node.get_child_optional("<xmlattr>");
    if (!attrs)
        return;
    for (const auto& child : *attrs)
        (*this)[child.first] = child.second.data();
}

bool XmlElement::matches(const std::string& wantedType, const std::string& key, const std::string& value) const
{
    // An empty wanted type accepts every tag.
    if (!wantedType.empty() && wantedType != type)
        return false;
    // A missing attribute reads as the empty text, so a key with an empty value also matches
    // elements that lack that key.
    if (!key.empty() && getAttribute(key) != value)
        return false;
    return true;
}

XmlElements XmlElement::findElements(const std::string& wantedType, const std::string& key, const std::string& value,
                                     uint8_t /*depth*/) const
{
    XmlElements found;
    // Depth is not consulted here, so a leaf is tested whenever a container's search reaches it.
    if (matches(wantedType, key, value))
        found.push_back(cloneElement());
    return found;
}

void XmlElement::writeOpeningTag(std::string& out, bool selfClosing) const
{
    out += '<';
    out += type;
    writeAttributes(out);
    out += selfClosing ? "/>" : ">";
}

void XmlElement::writeClosingTag(std::string& out) const
{
    out += "</";
    out += type;
    out += '>';
}

// ---- XmlProperty ------------------------------------------------------------------------------

XmlProperty::XmlProperty() : XmlElement(_type) {}
XmlProperty::~XmlProperty() = default;

void XmlProperty::serializeTo(std::string& out) const
{
    // A property has no children, so it is always written as one self-closing tag.
    writeOpeningTag(out, true);
}

XmlElementPtr XmlProperty::cloneElement() const
{
    return clone();
}

std::unique_ptr<XmlProperty> XmlProperty::clone() const
{
    auto copy = std::make_unique<XmlProperty>();
    // Only attributes are copied, because a property holds nothing else.
    copy->copyAttributesFrom(*this);
    return copy;
}

bool XmlProperty::isEmpty() const
{
    return attributes.empty();
}

// ---- XmlObject --------------------------------------------------------------------------------

XmlObject::XmlObject() : XmlElement(_type) {}

XmlObject::XmlObject(const std::string& name, const std::string& description, const std::string& value)
    : XmlElement(_type)
{
    (*this)["name"] = name;
    (*this)["description"] = description;
    (*this)["value"] = value;
}

XmlObject::~XmlObject() = default;

void XmlObject::serializeTo(std::string& out) const
{
    writeOpeningTag(out, false);
    serializeContainer(*this, out);
    writeClosingTag(out);
}

XmlElements XmlObject::findElements(const std::string& wantedType, const std::string& key, const std::string& value,
                                    uint8_t depth) const
{
    // matches is evaluated before findInContainer looks at depth, but its result is used only when
    // depth is above 0.
    return findInContainer(*this, matches(wantedType, key, value), wantedType, key, value, depth);
}

XmlElementPtr XmlObject::cloneElement() const
{
    return clone();
}

std::unique_ptr<XmlObject> XmlObject::clone() const
{
    auto copy = std::make_unique<XmlObject>();
    copy->copyAttributesFrom(*this);
    cloneChildren(*this, *copy);
    return copy;
}

bool XmlObject::isEmpty() const
{
    return containerIsEmpty(*this, !attributes.empty());
}

void XmlObject::appendProperty(const std::string& name, const std::string& description, const std::string& value)
{
    auto property = std::make_unique<XmlProperty>();
    (*property)["name"] = name;
    (*property)["description"] = description;
    (*property)["value"] = value;
    // Appended after existing properties, so the new property is written after them and found
    // after them by removeProperty.
    properties.push_back(std::move(property));
}

bool XmlObject::removeProperty(const std::string& name)
{
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if ((*it)->getAttribute("name") == name) {
            // Returning right after erase keeps the invalidated iterator from being used; only the
            // first property with that name is removed.
            properties.erase(it);
            return true;
        }
    }
    return false;
}

void XmlObject::removeProperties(const std::vector<std::string>& names)
{
    for (const auto& name : names)
        removeProperty(name);
    // The names are removed here first and then in each child object, one property per name at
    // each level.
    for (const auto& object : objects)
        object->removeProperties(names);
}

// ---- XmlList ----------------------------------------------------------------------------------

XmlList::XmlList() : XmlElement(_type) {}
XmlList::~XmlList() = default;

void XmlList::serializeTo(std::string& out) const
{
    writeOpeningTag(out, false);
    for (const auto& child : children)
        child->serializeTo(out);
    writeClosingTag(out);
}

XmlElements XmlList::findElements(const std::string& wantedType, const std::string& key, const std::string& value,
                                  uint8_t depth) const
{
    XmlElements found;
    if (depth == 0)
        return found;
    // Lists follow the containers' rule: nothing at depth 0, and otherwise the list itself when it
    // matches, then its objects searched one level down.
    if (matches(wantedType, key, value))
        found.push_back(cloneElement());
    const uint8_t next = static_cast<uint8_t>(depth - 1);
    for (const auto& child : children) {
        for (auto& e : child->findElements(wantedType, key, value, next)) {
            found.push_back(std::move(e));
        }
    }
    return found;
}

XmlElementPtr XmlList::cloneElement() const
{
    return clone();
}

std::unique_ptr<XmlList> XmlList::clone() const
{
    auto copy = std::make_unique<XmlList>();
    copy->copyAttributesFrom(*this);
    // Children are copied through XmlObject::clone, so the copy holds new objects in the same
    // order.
    for (const auto& child : children)
        copy->children.push_back(child->clone());
    return copy;
}

bool XmlList::isEmpty() const
{
    // A list counts as empty only when it has no children and no attributes.
    return children.empty() && attributes.empty();
}

// ---- XmlMessage -------------------------------------------------------------------------------

XmlMessage::XmlMessage() : XmlElement(_type) {}
XmlMessage::~XmlMessage() = default;

void XmlMessage::serializeTo(std::string& out) const
{
    writeOpeningTag(out, false);
    serializeContainer(*this, out);
    writeClosingTag(out);
}

XmlElements XmlMessage::findElements(const std::string& wantedType, const std::string& key, const std::string& value,
                                     uint8_t depth) const
{
    return findInContainer(*this, matches(wantedType, key, value), wantedType, key, value, depth);
}

XmlElementPtr XmlMessage::cloneElement() const
{
    return clone();
}

std::unique_ptr<XmlMessage> XmlMessage::clone() const
{
    auto copy = std::make_unique<XmlMessage>();
    copy->copyAttributesFrom(*this);
    cloneChildren(*this, *copy);
    return copy;
}

bool XmlMessage::isEmpty() const
{
    return containerIsEmpty(*this, !attributes.empty());
}

} // namespace xml
} // namespace core
} // namespace sxv
