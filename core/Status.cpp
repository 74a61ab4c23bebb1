/*
 * Defines the status record and expands the SXV_CORE_STATUSES rows twice, once into the catalogue
 * table and once into the factory functions, so the table that catalogue() and lookup() read and
 * the statuses the factories return share each code and message. accessRefused and isAccessRefused
 * pair up on the system category and the error number kept as the code.
 */
#include "core/Status.h"

#include <cerrno>
#include <sstream>

namespace sxv {
namespace core {

// Delegates to completedSuccessfully, so a default status is category 0, code 0 with that
// catalogue message.
Status::Status() : Status(statuses::completedSuccessfully()) {}

Status::Status(int category, int code, const std::string& message) : code(code), message(message), category(category) {}

void Status::set(int newCategory, int newCode, const std::string& newMessage)
{
    category = newCategory;
    code = newCode;
    message = newMessage;
}

// Leaves the message unchanged.
void Status::set(int newCategory, int newCode)
{
    category = newCategory;
    code = newCode;
}

bool Status::operator==(const Status& other) const
{
    return code == other.code && category == other.category;
}

std::string Status::toString() const
{
    std::ostringstream text;
    text << "Category: " << category << "\n"
         << "Code: " << code << "\n"
         << "Message: " << message;
    return text.str();
}

Status accessRefused(const std::string& node, int error)
{
    return Status(Status::CATEGORY_SYSTEM, error, "Permission denied: the system refused access to " + node + ".");
}

bool isAccessRefused(const Status& status)
{
    return status.hasCategory(Status::CATEGORY_SYSTEM) && (status.getCode() == EACCES || status.getCode() == EPERM);
}

namespace statuses {
namespace {

const CatalogueEntry CATALOGUE[] = {
#define SXV_CORE_STATUS_ROW(code, name, message) {code, #name, message},
    SXV_CORE_STATUSES(SXV_CORE_STATUS_ROW)
#undef SXV_CORE_STATUS_ROW
};

const std::size_t CATALOGUE_SIZE = sizeof(CATALOGUE) / sizeof(CATALOGUE[0]);

} // namespace

const CatalogueEntry* catalogue(std::size_t& count)
{
    count = CATALOGUE_SIZE;
    return CATALOGUE;
}

// Linear scan over the table; on a hit out gets category 0, the code and the row's message, and on
// a miss (code 51, for one) out is left untouched.
bool lookup(int32_t code, Status& out)
{
    for (std::size_t i = 0; i < CATALOGUE_SIZE; ++i) {
        if (CATALOGUE[i].code == code) {
            out.set(Status::CATEGORY_CORE, code, CATALOGUE[i].message);
            return true;
        }
    }
    return false;
}

// Each expansion defines one factory that builds a new Status from its row's code and message.
#define SXV_DEFINE_CORE_STATUS(code, name, message)                                                                    \
    Status name()                                                                                                      \
    {                                                                                                                  \
        return Status(Status::CATEGORY_CORE, code, message);                                                           \
    }
SXV_CORE_STATUSES(SXV_DEFINE_CORE_STATUS)
#undef SXV_DEFINE_CORE_STATUS

} // namespace statuses
} // namespace core
} // namespace sxv
