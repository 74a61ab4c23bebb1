/*
 * Turns the attributes stored by the protocol identifiers into the maker's product name, marketing
 * family and capability flags. identify runs the rule table first, and it falls back to decoding
 * the serial number when no rule named a product. It then tests the resulting name against the
 * fixed family lists below to set the Opal, Gen3 SATA, NVMe, SMI and dual-port flags. For the
 * maker's NVMe and SMI families, it also reads the stored vendor-unique identify payload as
 * TavloNvmeIdCtrlVendor, for failure text, bootloader, PCIe link and eDrive support.
 */
#include "features/product_identifiers/ProductIdentifier.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "commands/nvme/NvmeRecords.h"
#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "features/product_identifiers/SerialNumberProducts.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;

// Family text given to a recognised drive that has no family of its own. MAKER_WORD is the marker
// looked for in the upper-cased model number.
const char* const GENERIC_MARKETING_STRING = "Tavlo SSD";
const char* const MAKER_WORD = "TAVLO";

// Families whose marketing string tells whether the drive is Opal ready.
const std::string* const OPAL_FAMILIES[] = {
    &products::Nesgur,       &products::Manluk, &products::ManlukRefresh, &products::Nisgax,
    &products::NisgaxBinary, &products::Zarbik, &products::Vonker,
};

// Opal families that also support remote secure erase.
const std::string* const REMOTE_ERASE_OPAL_FAMILIES[] = {
    &products::Manluk,
    &products::ManlukRefresh,
    &products::Nisgax,
    &products::NisgaxBinary,
};

// Third-generation SATA families besides every family named after Barpux or Matnex.
const std::string* const GEN3_SATA_FAMILIES[] = {
    &products::Zalgak,         &products::Kuttox_10,      &products::Kuttox_3, &products::KuttoxSE_L95,
    &products::KuttoxSE_L95_E, &products::KuttoxSE_HD,    &products::Pamgal,   &products::Pamgal_M2,
    &products::Sortar,         &products::Sortar_Refresh,
};

// The maker's own NVMe controllers, whose vendor-unique identify data is decoded.
const std::string* const TAVLO_NVME_FAMILIES[] = {
    &products::Sunpix,           &products::Kulnur,
    &products::Sitmon,           &products::SitmonRefresh,
    &products::Nomgon,           &products::Sunpix_X8,
    &products::Nalzur,           &products::Kalpik_7MM,
    &products::Kalpik_M2,        &products::Kalpik_X8,
    &products::KalpikRefresh,    &products::Kalpik,
    &products::Kalpik_DP,        &products::KalpikRefresh_QLC,
    &products::KalpikRefresh_M2, &products::Gitbin,
    &products::Gitbin_Refresh,   &products::Detden,
    &products::Detden_Refresh,   &products::Galdan,
    &products::Detden_DP,        &products::Sispik,
};

// Families built on SMI controllers.
const std::string* const SMI_FAMILIES[] = {
    &products::Zarbik,    &products::Zarbik600, &products::Zarbik_E,       &products::Zarbik_DC,
    &products::Nisgax,    &products::Nisgax540, &products::NisgaxBinary,   &products::NisgaxBinary540,
    &products::Nisgax_DC, &products::Nisgax_E,  &products::Nisgax_Refresh, &products::Vonker,
    &products::Vonker545, &products::Vonker_DC, &products::Vonker_E,       &products::Vangun,
    &products::Vangun760, &products::Vangun_E,  &products::Vangun_DC,      &products::Dalnox,
    &products::Bumdul,
};

// Families reported with IsDualPort set; every other product gets it cleared.
const std::string* const DUAL_PORT_FAMILIES[] = {
    &products::Nalzur,
    &products::Kalpik_DP,
    &products::Detden_DP,
};

// Exact, case-sensitive comparison against each listed name; a family that differs only in a
// suffix does not match.
template <std::size_t N>
bool isOneOf(const std::string& product, const std::string* const (&families)[N])
{
    return std::any_of(std::begin(families), std::end(families),
                       [&product](const std::string* family) { return product == *family; });
}

// Vendor-unique identify data: the vendor-specific area of Identify Controller, where
// the maker's controllers report their state.
using commands::nvme::TavloNvmeIdCtrlVendor;

void setText(core::AttributeList& attributes, const core::Attribute& property, const std::string& text)
{
    attributes.set(core::Attribute(property, text));
}

// N is the array's full size, so the whole fixed-width field is taken before trimming.
template <std::size_t N>
std::string text(const char (&field)[N])
{
    return strings::trim(std::string(field, N));
}

// The stored vendor-unique identify data when it holds the whole area.
bool vendorUniqueIdentifyData(const core::AttributeList& attributes, TavloNvmeIdCtrlVendor& data)
{
    // Returns false, leaving data untouched, when the payload is absent or shorter than the
    // record. Otherwise the result is whatever readRecord reports.
    auto entry = attributes.find(properties::VendorUniqueIdentifyPayload().getKey());
    if (entry == attributes.end() || entry->second.getSize() < sizeof(TavloNvmeIdCtrlVendor)) {
        return false;
    }
    return core::readRecord(entry->second.getValue(), 0, data);
}

// Without a full payload, none of the four attributes is written, and any earlier values stay.
void decodeTavloNVMeIdentify(core::AttributeList& attributes)
{
    TavloNvmeIdCtrlVendor data;
    if (!vendorUniqueIdentifyData(attributes, data)) {
        return;
    }
    setText(attributes, properties::ErrorString(), text(data.failureModeString));
    setText(attributes, properties::Bootloader(), text(data.bootloaderRevision));
    // The raw link speed and width are widened to 16 bits unchanged.
    attributes.set(core::Attribute(properties::PCILinkGenSpeed(), static_cast<uint16_t>(data.pcieLinkSpeed)));
    attributes.set(core::Attribute(properties::PCILinkWidth(), static_cast<uint16_t>(data.pcieLinkWidth)));
}

} // namespace

ProductIdentifier::ProductIdentifier() = default;

ProductIdentifier::~ProductIdentifier() = default;

core::Status ProductIdentifier::identify(core::Device& device)
{
    return identify(device.getAttributes());
}

core::Status ProductIdentifier::identify(core::AttributeList& attributes)
{
    SXV_LOG_SCOPE();
    // Returned as constructed; no step below assigns it.
    core::Status result;

    // Read before the rules run, so the Gamnek length test uses the serial as the protocol
    // identifiers stored it.
    const std::string serial = attributes.getString(properties::SerialNumber());
    applyProductRules(attributes);

    // What the rules decided; the steps below test this copy even where they change
    // "Product" themselves.
    const std::string product = attributes.getString(properties::Product());

    SXV_LOG_INFO << "Product = " << product;
    SXV_LOG_INFO << "Serial Number = " << serial;
    // detectSerialNumber may set Product, but the family tests below still use the empty copy. A
    // drive found only by serial therefore gets none of the list-based flags from this call.
    if (product.empty() && !serial.empty()) {
        detectSerialNumber(attributes);
    }

    // The suffix is appended to whatever family is stored. For example, family "X" with TCG
    // supported becomes "X Opal Ready", and without it becomes "X No Opal".
    if (isOneOf(product, OPAL_FAMILIES)) {
        std::string family = attributes.getString(properties::ProductFamily());
        family += attributes.getBool(properties::TCGSupported()) ? " Opal Ready" : " No Opal";
        setText(attributes, properties::ProductFamily(), family);
        core::setBoolAttribute(attributes, properties::DigitalFenceSupported(), true);
        if (isOneOf(product, REMOTE_ERASE_OPAL_FAMILIES)) {
            core::setBoolAttribute(attributes, properties::RemoteSecureEraseSupported(), true);
        }
    }

    // Not in the Opal list, so it gets both flags without an Opal suffix on its family.
    if (product == products::Nisgax_E) {
        core::setBoolAttribute(attributes, properties::DigitalFenceSupported(), true);
        core::setBoolAttribute(attributes, properties::RemoteSecureEraseSupported(), true);
    }

    // These families are the maker's only with the eight-character serial number.
    if ((product == products::Gamnek || product == products::Gamnek_Plus) && serial.size() != 8) {
        // Dropping Tavlo lets the model-number test below run; it can re-mark the drive with the
        // generic family.
        attributes.remove(properties::Tavlo());
        attributes.remove(properties::Product());
        attributes.remove(properties::ProductFamily());
    }

    const bool raid = attributes.getBool(properties::RAID());
    // A drive already marked as the maker's only gets the generic family when it has none. An
    // unmarked drive is claimed when its model contains the maker's word and it is not a RAID
    // volume.
    if (attributes.getBool(properties::Tavlo())) {
        if (!raid && attributes.getString(properties::ProductFamily()).empty()) {
            setText(attributes, properties::ProductFamily(), GENERIC_MARKETING_STRING);
        }
    } else {
        const std::string model = strings::toUpper(attributes.getString(properties::ModelNumber()));
        if (strings::contains(model, MAKER_WORD, true) && !raid) {
            core::setBoolAttribute(attributes, properties::Tavlo(), true);
            setText(attributes, properties::ProductFamily(), GENERIC_MARKETING_STRING);
        }
    }

    // A RAID volume is not one product, whatever its members are.
    if (raid) {
        // Runs after the Tavlo branch, so a RAID volume keeps its Tavlo flag but loses its product
        // and family.
        attributes.remove(properties::Product());
        attributes.remove(properties::ProductFamily());
    }

    // Barpux and Matnex are matched as substrings, so every variant named after them counts; the
    // other Gen3 families need an exact name.
    const bool gen3Sata = strings::contains(product, products::Barpux, true) ||
                          strings::contains(product, products::Matnex, true) || isOneOf(product, GEN3_SATA_FAMILIES);
    // Written true or false on every call, so a flag left from an earlier identification is
    // overwritten.
    core::setBoolAttribute(attributes, properties::TavloGen3SATA(), gen3Sata);

    const bool tavloNVMe = isOneOf(product, TAVLO_NVME_FAMILIES);
    core::setBoolAttribute(attributes, properties::TavloNVMe(), tavloNVMe);
    if (tavloNVMe) {
        core::setBoolAttribute(attributes, properties::SMARTEnabled(), true);
        // Runs after the RAID removal, but it uses the earlier product copy, so the decode still
        // happens for a matching name.
        decodeTavloNVMeIdentify(attributes);
    }

    const bool smi = isOneOf(product, SMI_FAMILIES);
    core::setBoolAttribute(attributes, properties::SMI(), smi);
    // Only SMI drives on NVMe 1.2 or later get SMART enabled and ErrorString emptied, which passes
    // PPID's logical-state check.
    if (smi && attributes.getBool(properties::NVMe1Point2OrGreater())) {
        core::setBoolAttribute(attributes, properties::SMARTEnabled(), true);
        setText(attributes, properties::ErrorString(), "");
        TavloNvmeIdCtrlVendor data;
        // eDrive is written only when the full payload is present; otherwise any earlier value
        // stays.
        if (vendorUniqueIdentifyData(attributes, data)) {
            core::setBoolAttribute(attributes, properties::eDriveSupported(),
                                   (data.smiSecurity & commands::nvme::TAVLO_SMI_EDRIVE) != 0);
        }
    }

    core::setBoolAttribute(attributes, properties::IsDualPort(), isOneOf(product, DUAL_PORT_FAMILIES));

    return result;
}

std::unique_ptr<core::ProductIdentifier> ProductIdentifier::clone() const
{
    // The copy starts default-constructed and takes the base class state through copyFrom.
    std::unique_ptr<ProductIdentifier> copy(new ProductIdentifier());
    copy->copyFrom(*this);
    return copy;
}

void ProductIdentifier::copyFrom(const ProductIdentifier& other)
{
    // Holds no state of its own, so only the base part is copied.
    core::ProductIdentifier::copyFrom(other);
}

void ProductIdentifier::detectSerialNumber(core::AttributeList& attributes)
{
    SXV_LOG_SCOPE();
    const std::string serial = attributes.getString(properties::SerialNumber());
    // Serials of any other length are ignored; the substr calls below rely on this length to stay
    // in range.
    if (serial.size() != SERIAL_NUMBER_LENGTH) {
        return;
    }

    const std::string productId = serial.substr(PRODUCT_ID_POSITION, PRODUCT_ID_LENGTH);
    const std::string capacity = serial.substr(CAPACITY_POSITION, CAPACITY_LENGTH);
    const std::string formFactor = serial.substr(FORM_FACTOR_POSITION, FORM_FACTOR_LENGTH);
    SXV_LOG_INFO << "Product ID = " << productId;
    SXV_LOG_INFO << "Capacity = " << capacity;
    SXV_LOG_INFO << "Form Factor = " << formFactor;

    std::size_t count = 0;
    // Entries are scanned in table order, and the first entry whose product-ID code matches
    // decides the result.
    const SerialNumberProduct* entries = serialNumberProducts(count);
    for (std::size_t i = 0; i < count; ++i) {
        const SerialNumberProduct& entry = entries[i];
        if (productId != entry.productIdCode) {
            continue;
        }
        // The alternate names are used when the serial's form-factor code appears anywhere in the
        // entry's alternate list.
        const bool alternate = entry.alternateFormFactors != nullptr &&
                               std::string(entry.alternateFormFactors).find(formFactor) != std::string::npos;
        const std::string* product = alternate ? entry.alternateProduct : entry.product;
        const char* marketingString = alternate ? entry.alternateMarketingString : entry.marketingString;

        core::setBoolAttribute(attributes, properties::Tavlo(), true);
        // LSI is only ever set here, never cleared.
        if (entry.lsi) {
            core::setBoolAttribute(attributes, properties::LSI(), true);
        }
        // A null name or marketing string leaves that attribute as it was, while the Tavlo flag is
        // still set.
        if (product != nullptr) {
            setText(attributes, properties::Product(), *product);
        }
        if (marketingString != nullptr) {
            setText(attributes, properties::ProductFamily(), marketingString);
        }
        return;
    }
}

void ProductIdentifier::applyProductRules(core::AttributeList& attributes)
{
    std::size_t count = 0;
    // The rule table and its count come from productRules, and runProductRules applies them to the
    // same attribute list.
    const ProductRuleEntry* rules = productRules(count);
    runProductRules(rules, count, attributes);
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
