/*
 * Expands the status list twice: once into the rows table that catalogue returns, and once into
 * one factory per status. Because of this, the table and the factories carry the same codes and
 * messages.
 */
#include "interfaces/sxvi/interface/JobStatuses.h"

namespace sxv {
namespace interfaces {
namespace sxvi {
namespace statuses {

namespace {
// #name turns the factory name into text, so the row for code 2 reads {2, "noInputXml", "No input
// XML"}.
#define SXV_SXVI_STATUS_ROW(code, name, message) {code, #name, message},
const CatalogueEntry rows[] = {SXV_SXVI_STATUSES(SXV_SXVI_STATUS_ROW)};
#undef SXV_SXVI_STATUS_ROW
} // namespace

#define SXV_SXVI_DEFINE_STATUS(code, name, message)                                                                    \
    core::Status name()                                                                                                \
    {                                                                                                                  \
        return core::Status(CATEGORY, code, message);                                                                  \
    }
SXV_SXVI_STATUSES(SXV_SXVI_DEFINE_STATUS)
#undef SXV_SXVI_DEFINE_STATUS

const CatalogueEntry* catalogue(std::size_t& count)
{
    // The count is derived from the array, so a new status needs no change here.
    count = sizeof(rows) / sizeof(rows[0]);
    return rows;
}

} // namespace statuses
} // namespace sxvi
} // namespace interfaces
} // namespace sxv
