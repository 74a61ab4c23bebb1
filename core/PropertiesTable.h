#pragma once

// The machinery behind every area's property definitions.
//
// Each area describes its properties once, as an X-macro list of rows, and
// the macros below turn that one list into
//   - a constant table of rows (key, type, display name, description),
//   - one definition function per row in the area's namespace `properties`,
//   - `propertyRows()`, which hands the table to whoever wants to walk it.
// Every definition function calls `makeDefinition` on its own row, so the
// table and the functions can never disagree.
//
// A list macro takes three row macros:
//   P(Function, type)                                  key = function name,
//                                                      display name by rule
//   N(Function, type, "Display")                       key = function name,
//                                                      display name as given
//   F(Function, "Key", type, "Display"|nullptr, "Description"|nullptr)
//                                                      everything explicit
// `type` is the value-type name as a bare word (boolean, uint16, string,
// hexValue, list_uint64, ...); it is turned into text, never expanded.
//
// The tables are constant-initialised: definitions can be called from other
// static initialisers, in any translation unit, before main runs.

#include <cstddef>
#include <string>

#include "core/Attribute.h"

namespace sxv::core::property_table {

// One property of an area.
struct Row {
    const char* function;    // name of the definition function
    const char* key;         // property key; usually the function's name
    const char* type;        // value-type name, as attribute_types spells it
    const char* displayName; // nullptr: derived from the key by rule
    const char* description; // nullptr: none
};

// A view of an area's table.
struct Rows {
    const Row* first;
    std::size_t count;

    const Row* begin() const { return first; }
    const Row* end() const { return first + count; }
    std::size_t size() const { return count; }
};

// Splits a key into words for display:
//  - a blank before a capital that follows a lower-case letter or a digit;
//  - a blank before a capital that follows a capital and precedes a
//    lower-case letter (the start of a word after an acronym);
//  - never a blank before a digit;
//  - the letter groups "NVMe", "MXQe", "eDrive", "LBAs", "IDs" and "DWORDs"
//    are never split inside.
// Blanks already in the key are kept as they are.
std::string displayNameFromKey(const std::string& key);

// The row's display name: the literal one when the row has it, else the rule's.
std::string displayNameOf(const Row& row);

// A fresh template for the row: key, display name, type, the description when
// the row has one, and an empty value. Nothing is cached between calls.
Attribute makeDefinition(const Row& row);

// The row of `rows` whose key is `key`, as a table of that one row; an empty
// table when no row has it. For a reader that takes one property of an area
// and none of the area's others.
Rows rowNamed(const Rows& rows, const std::string& key);

} // namespace sxv::core::property_table

// --- Expansion helpers (used through the SXV_PROPERTY_AREA_* macros) -------

#define SXV_PROPERTY_DECLARE(function, ...) ::sxv::core::Attribute function();

#define SXV_PROPERTY_INDEX(function, ...) function##_row,

#define SXV_PROPERTY_ROW(function, type) {#function, #function, #type, nullptr, nullptr},
#define SXV_PROPERTY_ROW_NAMED(function, type, displayName) {#function, #function, #type, displayName, nullptr},
#define SXV_PROPERTY_ROW_FULL(function, key, type, displayName, description)                                           \
    {#function, key, #type, displayName, description},

#define SXV_PROPERTY_BODY(function)                                                                                    \
    ::sxv::core::Attribute function()                                                                                  \
    {                                                                                                                  \
        return ::sxv::core::property_table::makeDefinition(property_rows::table[property_rows::function##_row]);       \
    }

#define SXV_PROPERTY_DEFINE(function, ...) SXV_PROPERTY_BODY(function)
#define SXV_PROPERTY_DEFINE_INLINE(function, ...) inline SXV_PROPERTY_BODY(function)

#define SXV_PROPERTY_ROWS_TABLE(LIST, SPECIFIER)                                                                       \
    namespace property_rows {                                                                                          \
    enum RowIndex : std::size_t { LIST(SXV_PROPERTY_INDEX, SXV_PROPERTY_INDEX, SXV_PROPERTY_INDEX) rowCount };         \
    SPECIFIER constexpr ::sxv::core::property_table::Row table[] = {                                                   \
        LIST(SXV_PROPERTY_ROW, SXV_PROPERTY_ROW_NAMED, SXV_PROPERTY_ROW_FULL)};                                        \
    }

// In an area's header, inside the area's namespace: declares the definition
// functions (namespace `properties`) and `propertyRows()`.
#define SXV_PROPERTY_AREA_DECLARATIONS(LIST)                                                                           \
    namespace properties {                                                                                             \
    LIST(SXV_PROPERTY_DECLARE, SXV_PROPERTY_DECLARE, SXV_PROPERTY_DECLARE)                                             \
    }                                                                                                                  \
    ::sxv::core::property_table::Rows propertyRows();

// In the area's source file, inside the area's namespace: the table, the
// definition functions and `propertyRows()`.
#define SXV_PROPERTY_AREA_DEFINITIONS(LIST)                                                                            \
    SXV_PROPERTY_ROWS_TABLE(LIST, )                                                                                    \
    namespace properties {                                                                                             \
    LIST(SXV_PROPERTY_DEFINE, SXV_PROPERTY_DEFINE, SXV_PROPERTY_DEFINE)                                                \
    }                                                                                                                  \
    ::sxv::core::property_table::Rows propertyRows()                                                                   \
    {                                                                                                                  \
        return {property_rows::table, property_rows::rowCount};                                                        \
    }

// For an area that lives in a header only: everything, inline.
#define SXV_PROPERTY_AREA_INLINE(LIST)                                                                                 \
    SXV_PROPERTY_ROWS_TABLE(LIST, inline)                                                                              \
    namespace properties {                                                                                             \
    LIST(SXV_PROPERTY_DEFINE_INLINE, SXV_PROPERTY_DEFINE_INLINE, SXV_PROPERTY_DEFINE_INLINE)                           \
    }                                                                                                                  \
    inline ::sxv::core::property_table::Rows propertyRows()                                                            \
    {                                                                                                                  \
        return {property_rows::table, property_rows::rowCount};                                                        \
    }
