#pragma once

// The product rule pass: one rule per product family, run in a fixed order over a
// device's properties. A rule tests its rows against the model number, serial number and
// firmware and, at the first row that matches, writes the row's product properties;
// because every rule runs, a rule later in the order overwrites what an earlier match
// wrote. The order is therefore part of the product table.

#include <cstddef>

#include "core/AttributeList.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

using ProductRuleFunction = void (*)(core::AttributeList& attributes);

struct ProductRuleEntry {
    const char* name;             // "identify" followed by the family's identifier
    ProductRuleFunction function; // null while the family has no rule yet: skipped
};

// The rules in the order the pass runs them; `count` receives their number (102).
const ProductRuleEntry* productRules(std::size_t& count);

// Runs every rule of the table that has a function, in table order.
void runProductRules(const ProductRuleEntry* rules, std::size_t count, core::AttributeList& attributes);

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
