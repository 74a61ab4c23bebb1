/*
 * Builds a tree of named objects with named properties and prints it as text, XML, ESX XML, JSON
 * or CSV by recursing into the children. Each node owns its child nodes and property value results
 * through raw pointers and deletes them when destroyed. Properties keep insertion order and may
 * repeat a name. The XML and JSON forms indent by the static `tab`, shared by all trees. A nested
 * write deepens it only inside a TabIndent, which restores the old value on exit. In JSON,
 * properties or children sharing a name merge into one array.
 */
#include "interfaces/cli/cliframework/ObjectResult.h"

#include <map>

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/OutputEscaping.h"

namespace cli {
namespace framework {

namespace {

// Indents by one more tab for its lifetime and restores the indentation on every way
// out, so a nested write can never leave `tab` changed.
class TabIndent {
public:
    TabIndent() : saved_(ObjectResult::tab) { ObjectResult::tab += "\t"; }
    ~TabIndent() { ObjectResult::tab = saved_; }
    TabIndent(const TabIndent&) = delete;
    TabIndent& operator=(const TabIndent&) = delete;

private:
    std::string saved_;
};

// The positions 0 .. count-1 grouped by the name each one has, the groups in the order
// their names first appear.
template <class NameOf>
std::vector<std::vector<size_t>> groupByName(size_t count, NameOf nameOf)
{
    std::vector<std::vector<size_t>> groups;
    std::map<std::string, size_t> groupOf;
    for (size_t i = 0; i < count; ++i) {
        // emplace adds a name only on its first sight, with the next group index; later repeats
        // join that group. Example: names a, b, a give groups {0, 2} and {1}.
        const auto found = groupOf.emplace(nameOf(i), groups.size());
        if (found.second)
            groups.emplace_back();
        groups[found.first->second].push_back(i);
    }
    return groups;
}

std::string elementName(std::string text)
{
    for (auto& c : text) {
        if (c == ' ')
            c = '_';
    }
    return xmlName(text);
}

// Parentheses are dropped and spaces become underscores: "Capacity (GiB)" gives "Capacity_GiB".
std::string propertyTagName(const std::string& name)
{
    std::string text;
    for (const char c : name) {
        if (c == '(' || c == ')')
            continue;
        text += (c == ' ') ? '_' : c;
    }
    return xmlName(text);
}

} // namespace

ObjectResult::ObjectResult()
{
    CLI_TRACE("ObjectResult");
}

ObjectResult::ObjectResult(const std::string& root_) : root(root_)
{
    CLI_TRACE("ObjectResult");
}

// Every pointer inserted through insert is deleted here exactly once per stored entry.
ObjectResult::~ObjectResult()
{
    for (auto* child : children)
        delete child;
    for (auto& property : properties)
        delete property.second;
}

void ObjectResult::setRoot(const std::string& name)
{
    CLI_TRACE("setRoot");
    root = name;
}

std::string ObjectResult::getRoot() const
{
    return root;
}

void ObjectResult::insert(const std::string& name, ObjectResult* child)
{
    CLI_TRACE("insert");
    // A null child is ignored and nothing is stored.
    if (child == nullptr)
        return;
    // The name given here overrides the child's own root, so it is the name the child prints
    // under.
    child->setRoot(name);
    children.push_back(child);
}

void ObjectResult::insert(const std::string& name, const std::string& value)
{
    CLI_TRACE("insert");
    properties.emplace_back(name, new SimpleResult(value));
}

void ObjectResult::insert(const std::string& name, ResultBase* result)
{
    CLI_TRACE("insert");
    // A null result may be stored; it prints as an empty value through valueText.
    properties.emplace_back(name, result);
}

int ObjectResult::getCount() const
{
    CLI_TRACE("getCount");
    return static_cast<int>(children.size());
}

bool ObjectResult::contains(const std::string& name) const
{
    CLI_TRACE("contains");
    for (const auto& property : properties) {
        // Only property names are searched, ignoring case; child names are not.
        if (stringsIEqual(property.first, name))
            return true;
    }
    return false;
}

std::string ObjectResult::valueText(const Property& property)
{
    return property.second ? property.second->output() : std::string();
}

std::string ObjectResult::outputText() const
{
    CLI_TRACE("outputText");
    std::string out;
    // An empty root prints no "- root -" header.
    if (!root.empty())
        out += "\n- " + root + " -\n";
    if (!properties.empty()) {
        out += "\n";
        for (const auto& property : properties)
            out += property.first + " : " + valueText(property) + "\n";
    }
    for (const auto* child : children)
        out += child->outputText();
    // A node with neither properties nor children prints NO_RESULTS_TEXT.
    if (properties.empty() && children.empty())
        out += "\n" + NO_RESULTS_TEXT + "\n";
    return out;
}

std::string ObjectResult::outputXml() const
{
    CLI_TRACE("outputXml");
    const std::string element = elementName(root);
    std::string out = tab + "<" + element + ">";
    for (const auto& property : properties) {
        const std::string tag = propertyTagName(property.first);
        // Each property becomes a child element one tab deeper than the object's own element, with
        // its value XML-escaped.
        out += "\n" + tab + "\t<" + tag + ">" + xmlEscape(valueText(property)) + "</" + tag + ">";
    }
    if (!properties.empty())
        out += "\n";
    if (!children.empty()) {
        // Children are written one tab deeper; the old indentation returns when this block ends.
        TabIndent indent;
        out += "\n";
        for (const auto* child : children)
            out += child->outputXml();
    } else if (properties.empty()) {
        out += "\n";
    }
    out += tab + "</" + element + ">\n";
    return out;
}

void ObjectResult::OutputPropertyJson(const std::vector<Property>& props, const std::string& prefix,
                                      std::ostringstream& stream) const
{
    CLI_TRACE("OutputPropertyJson");
    // A JSON object names each key once: properties of one name become one list.
    const auto groups = groupByName(props.size(), [&props](size_t i) { return props[i].first; });
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::vector<size_t>& group = groups[g];
        stream << "\t" << tab << prefix << "\"" << jsonEscape(props[group.front()].first) << "\":";
        if (group.size() == 1) {
            // jsonValue decides whether the value prints as a number, a boolean or a quoted
            // string.
            stream << jsonValue(valueText(props[group.front()]));
        } else {
            stream << "[";
            // Example: "Tag"=a, "Tag"=b print as "Tag":["a","b"].
            for (size_t i = 0; i < group.size(); ++i)
                stream << (i == 0 ? "" : ",") << jsonValue(valueText(props[group[i]]));
            stream << "]";
        }
        // Children follow inside the same JSON object, so the last property group still needs a
        // comma when any child exists.
        if (g + 1 < groups.size() || !children.empty())
            stream << ",";
        stream << "\n";
    }
}

std::string ObjectResult::outputJson() const
{
    CLI_TRACE("outputJson");
    std::ostringstream stream;
    stream << tab << "{\n";
    OutputPropertyJson(properties, "", stream);
    if (!children.empty()) {
        TabIndent indent;
        // Children sharing a root name become one array under that name.
        const auto groups = groupByName(children.size(), [this](size_t i) { return children[i]->getRoot(); });
        for (size_t g = 0; g < groups.size(); ++g) {
            const std::vector<size_t>& group = groups[g];
            stream << tab << "\"" << jsonEscape(children[group.front()]->getRoot()) << "\":\n";
            if (group.size() == 1) {
                stream << children[group.front()]->outputJson();
            } else {
                stream << tab << "[\n";
                {
                    // Array elements are indented one tab deeper than the array brackets.
                    TabIndent inner;
                    for (size_t i = 0; i < group.size(); ++i)
                        stream << (i == 0 ? "" : ",\n") << children[group[i]]->outputJson();
                }
                stream << "\n" << tab << "]";
            }
            // No comma follows the last child group, so the object closes cleanly.
            if (g + 1 < groups.size())
                stream << ",";
            stream << "\n";
        }
    }
    // No newline follows the "}"; the enclosing writer adds the separator or line break.
    stream << tab << "}";
    return stream.str();
}

std::string ObjectResult::outputCSV() const
{
    CLI_TRACE("outputCSV");
    std::string out;
    for (const auto& property : properties)
        out += property.first + "," + valueText(property) + ",";
    for (const auto* child : children)
        out += child->getRoot() + ",\n" + child->outputCSV() + ",\n";
    return out;
}

// The ESX form: one structure typed by the root name, a string field per property and
// a field holding the nested structure per child.
std::string ObjectResult::esxStructure() const
{
    std::string out = esxStructureStart(root);
    for (const auto& property : properties)
        out += esxField(property.first, esxString(valueText(property)));
    for (const auto* child : children)
        out += esxField(child->getRoot(), child->esxStructure());
    out += ESX_STRUCTURE_END;
    return out;
}

std::string ObjectResult::outputEsxXml() const
{
    CLI_TRACE("outputEsxXml");
    // Header and footer wrap only the outermost structure; nested ones come from esxStructure
    // alone.
    return ESX_HEADER + esxStructure() + ESX_FOOTER;
}

} // namespace framework
} // namespace cli
