/*
 * Expands the header's status rows twice: once into the table that catalogue and lookup read, and
 * once into the factory functions, so the table and the factories cannot drift apart.
 */
#include "features/FeatureStatuses.h"

namespace sxv {
namespace features {
namespace statuses {

namespace {

// #name turns each factory's identifier into text, so a row's name always matches its factory.
const CatalogueEntry rows[] = {
#define SXV_FEATURE_STATUS_ROW(code, name, message) {code, #name, message},
    SXV_FEATURE_STATUSES(SXV_FEATURE_STATUS_ROW)
#undef SXV_FEATURE_STATUS_ROW
};

} // namespace

// Each factory builds a new Status from the row's code and message under CATEGORY on every call.
#define SXV_DEFINE_FEATURE_STATUS(code, name, message)                                                                 \
    core::Status name()                                                                                                \
    {                                                                                                                  \
        return core::Status(CATEGORY, code, message);                                                                  \
    }
SXV_FEATURE_STATUSES(SXV_DEFINE_FEATURE_STATUS)
#undef SXV_DEFINE_FEATURE_STATUS

const CatalogueEntry* catalogue(std::size_t& count)
{
    // The count comes from the array's size, so it follows the rows without a separate constant.
    count = sizeof(rows) / sizeof(rows[0]);
    return rows;
}

bool lookup(int32_t code, core::Status& out)
{
    // Linear search over the rows. A code with no row, such as 0 or 204, returns false and leaves
    // out untouched.
    for (const CatalogueEntry& row : rows) {
        if (row.code == code) {
            // lookup(109, out) sets out to a CATEGORY status with code 109 and message
            // "Canceled.", the same result as canceled().
            out = core::Status(CATEGORY, row.code, row.message);
            return true;
        }
    }
    return false;
}

} // namespace statuses
} // namespace features
} // namespace sxv
