#pragma once

// The maker's serial-number format, for drives that no product rule recognises:
// 18 characters with a two-character product-ID code at positions 2 and 3, a
// three-character capacity code at 12 to 14 and a one-character form-factor code at 15.

#include <cstddef>
#include <string>

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

const std::size_t SERIAL_NUMBER_LENGTH = 18;
const std::size_t PRODUCT_ID_POSITION = 2;
const std::size_t PRODUCT_ID_LENGTH = 2;
const std::size_t CAPACITY_POSITION = 12;
const std::size_t CAPACITY_LENGTH = 3;
const std::size_t FORM_FACTOR_POSITION = 15;
const std::size_t FORM_FACTOR_LENGTH = 1;

// One product-ID code. A null product leaves "Product" unset; a null marketing string
// leaves "ProductFamily" unset. A form-factor code listed in `alternateFormFactors`
// selects the alternate product and marketing string instead.
struct SerialNumberProduct {
    const char* productIdCode;
    const std::string* product;
    bool lsi;
    const char* marketingString;
    const char* alternateFormFactors;
    const std::string* alternateProduct;
    const char* alternateMarketingString;
};

// The codes in the order they are compared; `count` receives their number.
const SerialNumberProduct* serialNumberProducts(std::size_t& count);

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
