// A list of named objects, each a property list; also prints as a text table.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "interfaces/cli/cliframework/PropertyListResult.h"
#include "interfaces/cli/cliframework/ResultBase.h"

namespace cli {
namespace framework {

class ObjectListResult : public ResultBase {
public:
    typedef std::pair<std::string, PropertyListResult> Object;
    typedef std::vector<Object>::const_iterator const_iterator;

    ObjectListResult();
    ~ObjectListResult() override {}

    void setRoot(const std::string& rootName);
    // Renames `list` to `objectName` and stores a copy (sharing its value results).
    void insert(const std::string& objectName, PropertyListResult& list);
    int getCount() const;
    const_iterator objectsBegin() const { return objects.begin(); }
    const_iterator objectsEnd() const { return objects.end(); }
    // Width of the text-table column of a property: its name or its longest value.
    unsigned columnWidth(const std::string& propertyName) const;

    std::string outputText() const override;
    std::string outputXml() const override;
    std::string outputEsxXml() const override;
    std::string outputTextTable() const override;
    std::string outputJson() const override;
    std::string outputCSV() const override;

private:
    std::vector<Object> objects;
    std::string root = "Root";
};

} // namespace framework
} // namespace cli
