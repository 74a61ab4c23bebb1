// One named record: an ordered list of property names with their value results.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/cli/cliframework/ResultBase.h"

namespace cli {
namespace framework {

class PropertyListResult : public ResultBase {
public:
    typedef std::pair<std::string, std::shared_ptr<ResultBase>> Property;
    typedef std::vector<Property>::const_iterator const_iterator;

    PropertyListResult();
    PropertyListResult(const PropertyListResult& other);
    PropertyListResult& operator=(const PropertyListResult& other);
    ~PropertyListResult() override {}

    void setName(const std::string& newName);
    std::string getName() const { return name; }

    void insert(const std::string& propertyName, const std::string& value);
    // The list takes ownership of `value`; copies of the list share it.
    void insert(const std::string& propertyName, ResultBase* value);
    void insert(const std::string& propertyName, std::shared_ptr<ResultBase> value);

    // The value text of the first property of that name (ignoring case); empty if none.
    std::string operator[](const std::string& propertyName) const;
    bool contains(const std::string& propertyName) const;
    int getCount() const;
    const_iterator propertiesBegin() const;
    const_iterator propertiesEnd() const;

    // The text a property's value result prints in its own output type.
    static std::string valueText(const Property& property);

    std::string outputText() const override;
    std::string outputXml() const override;
    std::string outputEsxXml() const override;
    std::string outputJson() const override;
    std::string outputCSV() const override;

private:
    std::vector<Property> properties;
    std::string name = "Root";
};

} // namespace framework
} // namespace cli
