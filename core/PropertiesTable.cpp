#include "core/PropertiesTable.h"

#include <cstring>
#include <vector>

namespace sxv::core::property_table {

namespace {

// Letter groups that read as one word and must not be split by the rule
// ("NVMe" would otherwise become "NV Me", "eDrive" "e Drive").
const char* const kUnsplitGroups[] = {"NVMe", "MXQe", "eDrive", "LBAs", "IDs", "DWORDs"};

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string displayNameFromKey(const std::string& key)
{
    // Mark every position that lies inside one of the unsplit groups (after
    // the group's first letter); no blank may go there.
    std::vector<bool> inGroup(key.size(), false);
    for (const char* group : kUnsplitGroups) {
        const std::size_t length = std::strlen(group);
        for (std::size_t at = key.find(group); at != std::string::npos; at = key.find(group, at + 1)) {
            for (std::size_t i = at + 1; i < at + length; ++i)
                inGroup[i] = true;
        }
    }

    std::string result;
    result.reserve(key.size() + key.size() / 2);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (i > 0 && !inGroup[i] && isUpper(c)) {
            const char previous = key[i - 1];
            const bool wordStart = isLower(previous) || isDigit(previous);
            const bool afterAcronym = isUpper(previous) && i + 1 < key.size() && isLower(key[i + 1]);
            if (wordStart || afterAcronym)
                result += ' ';
        }
        result += c;
    }
    return result;
}

std::string displayNameOf(const Row& row)
{
    return row.displayName != nullptr ? std::string(row.displayName) : displayNameFromKey(row.key);
}

Attribute makeDefinition(const Row& row)
{
    Attribute definition(row.key, displayNameOf(row), row.type);
    if (row.description != nullptr)
        definition.setDescription(row.description);
    return definition;
}

Rows rowNamed(const Rows& rows, const std::string& key)
{
    for (const Row& row : rows) {
        if (key == row.key)
            return {&row, 1};
    }
    return {rows.first, 0};
}

} // namespace sxv::core::property_table
