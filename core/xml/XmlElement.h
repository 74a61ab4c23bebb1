#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/property_tree/ptree_fwd.hpp>

// The kit's XML element model: small trees of elements with named text attributes that carry
// requests, replies and results between the layers. A tree is written as one line of XML text.
//
// Ownership: every container owns its children exclusively through std::unique_ptr. To add a
// child, move a new element into the right member of its parent; to put an element under a
// second parent, clone it. Operations that hand out elements (clone, findElements) return new,
// caller-owned elements.
namespace sxv {
namespace core {
namespace xml {

class XmlElement;
class XmlList;
class XmlObject;
class XmlMessage;
class XmlProperty;

using XmlElementPtr = std::unique_ptr<XmlElement>;
using XmlElements = std::vector<std::unique_ptr<XmlElement>>;

class XmlElement {
public:
    // Attribute names sort byte-wise (as unsigned bytes), so upper-case names come first.
    using AttributeMap = std::map<std::string, std::string>;

    virtual ~XmlElement();

    // Appends the element's XML text to out; out is never cleared.
    virtual void serializeTo(std::string& out) const = 0;

    // Clones of every element of the subtree that matches: type empty or equal to the element's
    // tag, and key empty or the attribute key equal to value (a missing attribute reads as the
    // empty text). The depth counts the container levels searched, the receiver included.
    virtual XmlElements findElements(const std::string& type, const std::string& key, const std::string& value,
                                     uint8_t depth) const;

    // Deep copy of the same kind. Each kind also has a non-virtual clone() typed to itself.
    virtual XmlElementPtr cloneElement() const = 0;
    XmlElementPtr clone() const { return cloneElement(); }

    // True when the element carries neither attributes nor children.
    virtual bool isEmpty() const = 0;

    std::string getType() const { return type; }

    // The value stored under exactly key, or the empty text. Never adds an attribute.
    std::string getAttribute(const std::string& key) const;

    // The value stored under exactly key, created empty when missing.
    std::string& operator[](const std::string& key);

    // The XML declaration directly followed by the element's text.
    std::string getXmlDocument() const;

    // The attribute part of the opening tag: for every attribute, a blank, the name, '=' and
    // the escaped value in double quotes.
    void writeAttributes(std::string& out) const;

    void clearAttributes();

    // Copies the attributes of a node read by boost's XML reader (the children of its
    // "<xmlattr>" child); a later duplicate name overwrites an earlier one.
    void readXmlAttributes(const boost::property_tree::ptree& node);

    // Escapes a text for use between double quotes in XML so that any reader gets the same
    // bytes back: the five markup characters as entities, control characters as character
    // references.
    static std::string escape(const std::string& value);

    // The declaration written in front of every document.
    static const std::string& documentHeader();

protected:
    explicit XmlElement(const std::string& tagName);

    // The self test of findElements.
    bool matches(const std::string& type, const std::string& key, const std::string& value) const;
    // Writes "<tag attrs>" (or "<tag attrs/>" when selfClosing).
    void writeOpeningTag(std::string& out, bool selfClosing) const;
    void writeClosingTag(std::string& out) const;
    void copyAttributesFrom(const XmlElement& other) { attributes = other.attributes; }

    std::string type;
    AttributeMap attributes;

private:
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;
};

// A leaf that carries attributes only; always written self-closing.
class XmlProperty : public XmlElement {
public:
    inline static const std::string _type = "Property";

    XmlProperty();
    ~XmlProperty() override;

    void serializeTo(std::string& out) const override;
    XmlElementPtr cloneElement() const override;
    std::unique_ptr<XmlProperty> clone() const;
    bool isEmpty() const override;
};

// An object: lists, properties and objects in three separate sequences. Written properties
// first, then lists, then objects.
class XmlObject : public XmlElement {
public:
    inline static const std::string _type = "Object";

    XmlObject();
    // An object whose own attributes "name", "description" and "value" hold the three texts.
    XmlObject(const std::string& name, const std::string& description, const std::string& value);
    ~XmlObject() override;

    void serializeTo(std::string& out) const override;
    XmlElements findElements(const std::string& type, const std::string& key, const std::string& value,
                             uint8_t depth) const override;
    XmlElementPtr cloneElement() const override;
    std::unique_ptr<XmlObject> clone() const;
    bool isEmpty() const override;

    // Appends a property with the attributes "name", "description" and "value".
    void appendProperty(const std::string& name, const std::string& description, const std::string& value);
    // Removes the first property whose "name" equals name; true when one was removed.
    bool removeProperty(const std::string& name);
    // For every name, removes the first matching property here and, recursively, in every
    // child object (objects inside lists are not visited).
    void removeProperties(const std::vector<std::string>& names);

    // Declared in this order so that destruction runs objects, properties, lists.
    std::vector<std::unique_ptr<XmlList>> lists;
    std::vector<std::unique_ptr<XmlProperty>> properties;
    std::vector<std::unique_ptr<XmlObject>> objects;
};

// A list holds objects only.
class XmlList : public XmlElement {
public:
    inline static const std::string _type = "List";

    XmlList();
    ~XmlList() override;

    void serializeTo(std::string& out) const override;
    XmlElements findElements(const std::string& type, const std::string& key, const std::string& value,
                             uint8_t depth) const override;
    XmlElementPtr cloneElement() const override;
    std::unique_ptr<XmlList> clone() const;
    bool isEmpty() const override;

    std::vector<std::unique_ptr<XmlObject>> children;
};

// A message has the members of an object and behaves like one in every virtual operation.
class XmlMessage : public XmlElement {
public:
    inline static const std::string _type = "Message";

    XmlMessage();
    ~XmlMessage() override;

    void serializeTo(std::string& out) const override;
    XmlElements findElements(const std::string& type, const std::string& key, const std::string& value,
                             uint8_t depth) const override;
    XmlElementPtr cloneElement() const override;
    std::unique_ptr<XmlMessage> clone() const;
    bool isEmpty() const override;

    std::vector<std::unique_ptr<XmlList>> lists;
    std::vector<std::unique_ptr<XmlProperty>> properties;
    std::vector<std::unique_ptr<XmlObject>> objects;
};

} // namespace xml
} // namespace core
} // namespace sxv
