/*
 * Supplies the fixed list of two-character product-ID codes that serial numbers carry, each with
 * its product, flag, marketing text and optional form-factor alternate, in the order callers
 * compare them. The array can be reached only through serialNumberProducts.
 */
#include "features/product_identifiers/SerialNumberProducts.h"

#include "features/product_identifiers/ProductNames.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

namespace {

// Code, product, LSI, marketing string, then the form factors that choose the alternate
// product and its marketing string.
const SerialNumberProduct SERIAL_NUMBER_PRODUCTS[] = {
    {"BK", &products::Baskil, false, nullptr, "AHKT", &products::Baskil_SLC, "Tavlo SSD BK-100 SLC Series"},
    {"TM", &products::Timsun, false, nullptr, nullptr, nullptr, nullptr},
    {"TR", &products::Timsun_Refresh, false, "Tavlo SSD TM-210 Series", nullptr, nullptr, nullptr},
    {"BB", &products::Birbuk, false, "Tavlo SSD BB-300 Series", nullptr, nullptr, nullptr},
    {"SZ", &products::Sulzor, false, "Tavlo SSD SZ-320 Series", nullptr, nullptr, nullptr},
    {"GP", &products::Gempil, false, "Tavlo SSD GP-330 Series", nullptr, nullptr, nullptr},
    {"KV", &products::Korvex, false, "Tavlo SSD KV-340 Series", nullptr, nullptr, nullptr},
    {"DB", &products::Dalbin, true, "Tavlo SSD DB-400 Series", nullptr, nullptr, nullptr},
    {"DS", &products::Dosser, true, "Tavlo SSD DS-410 Series", nullptr, nullptr, nullptr},
    {"PR", &products::Penrer, true, "Tavlo SSD PR-420 Series", nullptr, nullptr, nullptr},
    {"DP", &products::Dotpin, true, "Tavlo SSD DP-430 Series", nullptr, nullptr, nullptr},
    {"VL", &products::Villal, true, "Tavlo SSD VL-440 Series", nullptr, nullptr, nullptr},
    {"LX", nullptr, true, nullptr, nullptr, nullptr, nullptr},
    {"BX", &products::Barpux, false, "Tavlo SSD BX-500 Series", nullptr, nullptr, nullptr},
    {"MX", &products::Matnex, false, "Tavlo SSD MX-510 Series", nullptr, nullptr, nullptr},
};

} // namespace

// Returns the array itself, which has static storage, so the pointer stays valid for the whole
// program. There is no end marker, so callers must stop at count.
const SerialNumberProduct* serialNumberProducts(std::size_t& count)
{
    // Computed from the array's size at compile time. It gives 15 here and follows any row that is
    // added or removed.
    count = sizeof(SERIAL_NUMBER_PRODUCTS) / sizeof(SERIAL_NUMBER_PRODUCTS[0]);
    return SERIAL_NUMBER_PRODUCTS;
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
