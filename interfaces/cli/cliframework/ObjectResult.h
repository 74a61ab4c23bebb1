// A tree of named objects, each with named properties: the form the drive commands'
// replies print in.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/cli/cliframework/ResultBase.h"

namespace cli {
namespace framework {

class ObjectResult : public ResultBase {
public:
    typedef std::pair<std::string, ResultBase*> Property;

    ObjectResult();
    explicit ObjectResult(const std::string& root);
    // Deletes the child objects and the property values: the result owns what was
    // inserted into it.
    ~ObjectResult() override;
    ObjectResult(const ObjectResult&) = delete;
    ObjectResult& operator=(const ObjectResult&) = delete;

    void setRoot(const std::string& name);
    std::string getRoot() const;

    // Each insert hands ownership of the child or value to this result.
    void insert(const std::string& name, ObjectResult* child);
    void insert(const std::string& name, const std::string& value);
    void insert(const std::string& name, const char* value) { insert(name, std::string(value)); }
    void insert(const std::string& name, ResultBase* result);

    int getCount() const;
    bool contains(const std::string& name) const;
    std::vector<ObjectResult*>::const_iterator objectsBegin() const { return children.begin(); }
    std::vector<ObjectResult*>::const_iterator objectsEnd() const { return children.end(); }
    std::vector<Property>::const_iterator propertiesBegin() const { return properties.begin(); }
    std::vector<Property>::const_iterator propertiesEnd() const { return properties.end(); }

    void OutputPropertyJson(const std::vector<Property>& props, const std::string& prefix,
                            std::ostringstream& stream) const;

    std::string outputText() const override;
    std::string outputXml() const override;
    std::string outputEsxXml() const override;
    std::string outputJson() const override;
    std::string outputCSV() const override;

    // The indentation of the nvmxml and JSON forms while a tree writes itself.
    inline static std::string tab;

private:
    static std::string valueText(const Property& property);
    std::string esxStructure() const;

    std::string root;
    std::vector<ObjectResult*> children;
    std::vector<Property> properties;
};

} // namespace framework
} // namespace cli
