/*
 * Tests the maker's product identifier by overriding its product-table hook with a small list of
 * rules, running identify on an attribute list or device, and checking what it writes. The cases
 * cover the Opal suffix on marketing families, the generic maker family, Gamnek's serial-length
 * check, RAID volumes, flags derived from the family, decoding of the vendor-unique identify
 * payload, and the serial-number fallback table. identifyWith is the common path. It builds a
 * fresh TestIdentifier for each call, pushes at most one rule that writes the maker flag, product
 * and family, runs identify on a copy of the given list, and returns that copy.
 */
#include "features/product_identifiers/ProductIdentifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "features/product_identifiers/SerialNumberProducts.h"

namespace {

namespace tavlo = sxv::features::product_identifiers::tavlo_ssd;
namespace products = tavlo::products;
namespace properties = sxv::core::properties;
using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::core::Payload;

// The identifier with a small rule pass of the test's own in place of the product table.
class TestIdentifier : public tavlo::ProductIdentifier {
public:
    // Run in insertion order on the same list, so a later rule overwrites whatever an earlier one
    // wrote to the same property.
    std::vector<std::function<void(AttributeList&)>> rules;
    // Counts calls to the hook; the device test expects exactly one per identify call.
    int passes = 0;

    // Replaces the product-table pass, so each test decides which product and family, if any, the
    // pass yields.
    void applyProductRules(AttributeList& attributes) override
    {
        ++passes;
        for (auto& rule : rules) {
            rule(attributes);
        }
    }
};

void setText(AttributeList& list, const Attribute& property, const std::string& text)
{
    list.set(Attribute(property, text));
}

void setFlag(AttributeList& list, const Attribute& property, bool value)
{
    // Boolean properties go through the core helper rather than a text Attribute, so getBool reads
    // them back.
    sxv::core::setBoolAttribute(list, property, value);
}

// A rule as the product table writes it: maker flag, family and marketing string.
std::function<void(AttributeList&)> ruleFor(const std::string& product, const std::string& family = "Family X")
{
    // Captures product and family by value, because the returned rule runs after ruleFor's
    // arguments are gone.
    return [product, family](AttributeList& list) {
        setFlag(list, properties::Tavlo(), true);
        setText(list, properties::Product(), product);
        setText(list, properties::ProductFamily(), family);
    };
}

// The list is taken by value, so callers must assign the result back; an empty product pushes no
// rule, leaving only identify's own steps to act.
AttributeList identifyWith(const std::string& product, AttributeList list = AttributeList())
{
    TestIdentifier identifier;
    if (!product.empty()) {
        identifier.rules.push_back(ruleFor(product));
    }
    // EXPECT rather than ASSERT, so the list is still returned and checked when the status is not
    // the default one.
    EXPECT_EQ(sxv::core::Status(), identifier.identify(list));
    return list;
}

TEST(ProductIdentifierOpal, MarksFamiliesWithTheirOpalState)
{
    struct Case {
        const std::string* product;
        bool tcg;
        std::string family;
        bool digitalFence;
        bool remoteErase;
    };
    // For example, Nesgur without the TCG flag gets "Family X No Opal" and with it "Family X Opal
    // Ready". Nisgax_E keeps plain "Family X" despite TCG. Kalpik gets neither digital fence nor
    // remote erase.
    const Case cases[] = {
        {&products::Nesgur, false, "Family X No Opal", true, false},
        {&products::Nesgur, true, "Family X Opal Ready", true, false},
        {&products::Zarbik, true, "Family X Opal Ready", true, false},
        {&products::Manluk, false, "Family X No Opal", true, true},
        {&products::NisgaxBinary, true, "Family X Opal Ready", true, true},
        {&products::Nisgax_E, true, "Family X", true, true},
        {&products::Kalpik, true, "Family X", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.product);
        AttributeList list;
        // Only cases marked tcg set the flag; the others leave TCGSupported absent rather than
        // false.
        if (c.tcg) {
            setFlag(list, properties::TCGSupported(), true);
        }
        list = identifyWith(*c.product, list);
        EXPECT_EQ(c.family, list.getString(properties::ProductFamily()));
        EXPECT_EQ(c.digitalFence, list.getBool(properties::DigitalFenceSupported()));
        EXPECT_EQ(c.remoteErase, list.getBool(properties::RemoteSecureEraseSupported()));
    }
}

TEST(ProductIdentifierOpal, EmptyMarketingStringGetsTheSuffixWithItsBlank)
{
    TestIdentifier identifier;
    // An empty family string, so the suffix check below sees the appended text on its own.
    identifier.rules.push_back(ruleFor(products::Vonker, ""));
    AttributeList list;
    // The status is not checked here; only the written family matters.
    identifier.identify(list);
    // The Opal text is appended before the generic name would fill an empty string.
    EXPECT_EQ(" No Opal", list.getString(properties::ProductFamily()));
}

TEST(ProductIdentifierMaker, GenericMarketingStringForTheMakersDrives)
{
    {
        SCOPED_TRACE("model names the maker in lower case, no rule matched");
        AttributeList list;
        // Lower-case maker word with no rule matched: the identifier still sets the maker flag, so
        // its model check ignores case.
        setText(list, properties::ModelNumber(), "tavlo ssd 512gb");
        list = identifyWith("", list);
        EXPECT_TRUE(list.getBool(properties::Tavlo()));
        EXPECT_EQ("Tavlo SSD", list.getString(properties::ProductFamily()));
    }
    {
        SCOPED_TRACE("maker flag already set, marketing string kept");
        AttributeList list;
        // A rule that already wrote a family: identify does not replace "Family X" with the
        // generic text.
        list = identifyWith(products::Kalpik, list);
        EXPECT_EQ("Family X", list.getString(properties::ProductFamily()));
    }
    {
        SCOPED_TRACE("maker flag set by a protocol identifier, no marketing string yet");
        AttributeList list;
        // The maker flag is present before identify but no family is, and the generic family is
        // still filled in.
        setFlag(list, properties::Tavlo(), true);
        list = identifyWith("", list);
        EXPECT_EQ("Tavlo SSD", list.getString(properties::ProductFamily()));
    }
    {
        SCOPED_TRACE("another maker's drive");
        AttributeList list;
        // Neither the maker flag nor a family is written, not even as false or empty.
        setText(list, properties::ModelNumber(), "OTHER SSD 1TB");
        list = identifyWith("", list);
        EXPECT_FALSE(list.has(properties::Tavlo()));
        EXPECT_FALSE(list.has(properties::ProductFamily()));
    }
}

TEST(ProductIdentifierMaker, GamnekNeedsAnEightCharacterSerialNumber)
{
    for (const std::string* product : {&products::Gamnek, &products::Gamnek_Plus}) {
        SCOPED_TRACE(*product);
        AttributeList kept;
        // Eight characters keep the rule's product and family.
        setText(kept, properties::SerialNumber(), "AB123456");
        kept = identifyWith(*product, kept);
        EXPECT_EQ(*product, kept.getString(properties::Product()));
        EXPECT_EQ("Family X", kept.getString(properties::ProductFamily()));

        AttributeList dropped;
        // Nine characters make identify drop the maker flag, product and family that the rule
        // wrote.
        setText(dropped, properties::SerialNumber(), "AB1234567");
        dropped = identifyWith(*product, dropped);
        EXPECT_FALSE(dropped.has(properties::Tavlo()));
        EXPECT_FALSE(dropped.has(properties::Product()));
        EXPECT_FALSE(dropped.has(properties::ProductFamily()));

        // The maker's word in the model still makes it a generic maker's drive.
        AttributeList generic;
        // Same nine-character serial: the maker word in the model brings back the flag and the
        // generic family, but the product stays absent.
        setText(generic, properties::SerialNumber(), "AB1234567");
        setText(generic, properties::ModelNumber(), "Tavlo Gamnek");
        generic = identifyWith(*product, generic);
        EXPECT_TRUE(generic.getBool(properties::Tavlo()));
        EXPECT_FALSE(generic.has(properties::Product()));
        EXPECT_EQ("Tavlo SSD", generic.getString(properties::ProductFamily()));
    }
}

TEST(ProductIdentifierMaker, RaidVolumeLosesItsProductButKeepsDerivedFlags)
{
    AttributeList list;
    // A RAID volume with a matching Kalpik_DP rule: product and family are removed, but TavloNVMe
    // and IsDualPort from that product remain true.
    setFlag(list, properties::RAID(), true);
    setText(list, properties::ModelNumber(), "TAVLO RAID VOLUME");
    list = identifyWith(products::Kalpik_DP, list);

    EXPECT_FALSE(list.has(properties::Product()));
    EXPECT_FALSE(list.has(properties::ProductFamily()));
    EXPECT_TRUE(list.getBool(properties::TavloNVMe()));
    EXPECT_TRUE(list.getBool(properties::IsDualPort()));

    AttributeList unmatched;
    setFlag(unmatched, properties::RAID(), true);
    setText(unmatched, properties::ModelNumber(), "TAVLO RAID VOLUME");
    // With the RAID flag set, the maker word in the model does not set the maker flag here, unlike
    // the non-RAID case at the start of the maker test.
    unmatched = identifyWith("", unmatched);
    EXPECT_FALSE(unmatched.has(properties::Tavlo()));
    EXPECT_FALSE(unmatched.has(properties::ProductFamily()));
}

TEST(ProductIdentifierFlags, DerivedFromTheFamily)
{
    struct Case {
        std::string product;
        bool gen3Sata;
        bool tavloNVMe;
        bool smi;
        bool dualPort;
    };
    // The empty product runs no rule and gets all four flags written as false; Nalzur, for
    // instance, gets TavloNVMe and IsDualPort.
    const Case cases[] = {
        {"", false, false, false, false},
        {products::Barpux3, true, false, false, false},
        {products::Matnex_Tamnix, true, false, false, false},
        {products::Sortar_Refresh, true, false, false, false},
        {products::Vangun, false, false, true, false},
        {products::Nalzur, false, true, false, true},
        {products::Kalpik_7MM, false, true, false, false},
        {products::Detden_DP, false, true, false, true},
        {products::Bumdul, false, false, true, false},
        {products::Manluk, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        AttributeList list = identifyWith(c.product);
        // Always written, true or false.
        ASSERT_TRUE(list.has(properties::TavloGen3SATA()));
        ASSERT_TRUE(list.has(properties::TavloNVMe()));
        ASSERT_TRUE(list.has(properties::SMI()));
        ASSERT_TRUE(list.has(properties::IsDualPort()));
        EXPECT_EQ(c.gen3Sata, list.getBool(properties::TavloGen3SATA()));
        EXPECT_EQ(c.tavloNVMe, list.getBool(properties::TavloNVMe()));
        EXPECT_EQ(c.smi, list.getBool(properties::SMI()));
        EXPECT_EQ(c.dualPort, list.getBool(properties::IsDualPort()));
    }
}

// Builds a vendor-unique payload of the given size. It holds error text at offsets 4 to 18, the
// bytes 3 and 4 at 24 and 25, "BL01" at 28 to 31, and byte 928 set when the size allows.
Payload vendorUniqueData(uint32_t size)
{
    Payload data(size);
    // Fifteen characters: two leading blanks, "FW ASSERT 12" and one trailing blank, so the
    // decoded string at the Sunpix check shows that the blanks are trimmed.
    const std::string error = "  FW ASSERT 12 ";
    for (std::size_t i = 0; i < error.size(); ++i) {
        data[4 + i] = static_cast<uint8_t>(error[i]);
    }
    data[24] = 3;
    data[25] = 4;
    // Built from a char pointer, so the string stops at the first NUL and holds only "BL01"; the
    // loop copies just those four bytes.
    const std::string bootloader = "BL01\0\0\0\0";
    for (std::size_t i = 0; i < 4; ++i) {
        data[28 + i] = static_cast<uint8_t>(bootloader[i]);
    }
    // With this payload Vangun reads eDriveSupported true, while Zarbik with an all-zero payload
    // reads false.
    if (size > 928) {
        data[928] = 0x20;
    }
    return data;
}

TEST(ProductIdentifierFlags, DecodesVendorUniqueDataOfTheMakersNVMeDrives)
{
    {
        // Sunpix with 1024 bytes: link speed 3 and width 4 come from bytes 24 and 25, and the
        // speed is stored as a two-byte value.
        SCOPED_TRACE("1024 bytes");
        AttributeList list;
        list.set(Attribute(properties::VendorUniqueIdentifyPayload(), vendorUniqueData(1024)));
        list = identifyWith(products::Sunpix, list);
        EXPECT_TRUE(list.getBool(properties::SMARTEnabled()));
        EXPECT_EQ("FW ASSERT 12", list.getString(properties::ErrorString()));
        EXPECT_EQ("BL01", list.getString(properties::Bootloader()));
        EXPECT_EQ(3u, list.getUInt16(properties::PCILinkGenSpeed()));
        EXPECT_EQ(2u, list.getSize(properties::PCILinkGenSpeed()));
        EXPECT_EQ(4u, list.getUInt16(properties::PCILinkWidth()));
    }
    {
        // One byte short: SMARTEnabled is still written, but none of the payload fields are, so
        // decoding needs at least 1024 bytes.
        SCOPED_TRACE("1023 bytes");
        AttributeList list;
        list.set(Attribute(properties::VendorUniqueIdentifyPayload(), vendorUniqueData(1023)));
        list = identifyWith(products::Sunpix, list);
        EXPECT_TRUE(list.getBool(properties::SMARTEnabled()));
        EXPECT_FALSE(list.has(properties::ErrorString()));
        EXPECT_FALSE(list.has(properties::Bootloader()));
        EXPECT_FALSE(list.has(properties::PCILinkGenSpeed()));
        EXPECT_FALSE(list.has(properties::PCILinkWidth()));
    }
    {
        SCOPED_TRACE("error field of blanks and NULs");
        Payload data(1024);
        // Blanks at offsets 4, 6 and so on up to 22, with zero bytes between them. The error
        // string is still written, but it is empty.
        for (uint32_t i = 4; i < 24; i += 2) {
            data[i] = ' ';
        }
        AttributeList list;
        list.set(Attribute(properties::VendorUniqueIdentifyPayload(), data));
        list = identifyWith(products::Gitbin, list);
        ASSERT_TRUE(list.has(properties::ErrorString()));
        EXPECT_EQ("", list.getString(properties::ErrorString()));
    }
}

TEST(ProductIdentifierFlags, SmiFamiliesNeedNVMe12ForTheirExtras)
{
    {
        // Vangun is an SMI family. Without the NVMe 1.2 flag, none of SMART, the error string or
        // eDrive is written, even with a full payload.
        SCOPED_TRACE("without NVMe 1.2");
        AttributeList list;
        list.set(Attribute(properties::VendorUniqueIdentifyPayload(), vendorUniqueData(1024)));
        list = identifyWith(products::Vangun, list);
        EXPECT_TRUE(list.getBool(properties::SMI()));
        EXPECT_FALSE(list.has(properties::SMARTEnabled()));
        EXPECT_FALSE(list.has(properties::ErrorString()));
        EXPECT_FALSE(list.has(properties::eDriveSupported()));
    }
    {
        SCOPED_TRACE("with NVMe 1.2");
        AttributeList list;
        setFlag(list, properties::NVMe1Point2OrGreater(), true);
        // The stale value is replaced by an empty string, not by the payload's "FW ASSERT 12" that
        // Sunpix reads from the same layout.
        setText(list, properties::ErrorString(), "stale");
        list.set(Attribute(properties::VendorUniqueIdentifyPayload(), vendorUniqueData(1024)));
        list = identifyWith(products::Vangun, list);
        EXPECT_TRUE(list.getBool(properties::SMARTEnabled()));
        ASSERT_TRUE(list.has(properties::ErrorString()));
        EXPECT_EQ("", list.getString(properties::ErrorString()));
        EXPECT_TRUE(list.getBool(properties::eDriveSupported()));
    }
    {
        SCOPED_TRACE("eDrive bit clear");
        AttributeList list;
        setFlag(list, properties::NVMe1Point2OrGreater(), true);
        // All-zero payload: eDriveSupported is written as false rather than left absent.
        list.set(Attribute(properties::VendorUniqueIdentifyPayload(), Payload(1024)));
        list = identifyWith(products::Zarbik, list);
        ASSERT_TRUE(list.has(properties::eDriveSupported()));
        EXPECT_FALSE(list.getBool(properties::eDriveSupported()));
    }
}

// The code of the table entry that yields `product` (or, with none, the entry without one).
std::string codeOf(const std::string* product)
{
    std::size_t count = 0;
    // count is an out-parameter filled with the number of table entries.
    const tavlo::SerialNumberProduct* entries = tavlo::serialNumberProducts(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The pointer comparison also finds the entry whose product is nullptr when called with
        // nullptr; the string comparison finds entries whose pointers differ but whose values are
        // equal.
        if (entries[i].product == product ||
            (product != nullptr && entries[i].product != nullptr && *entries[i].product == *product)) {
            return entries[i].productIdCode;
        }
    }
    ADD_FAILURE() << "no serial-number code";
    return "??";
}

std::string serialWith(const std::string& code, char formFactor)
{
    // 2 + 2 + 8 + 3 + 1 + 2 = 18 characters with a two-character code, which puts the code at
    // indexes 2 and 3 and the form factor at index 15.
    std::string serial = "XX" + code + "00000000" + "480" + formFactor + "ZZ";
    EXPECT_EQ(18u, serial.size());
    return serial;
}

TEST(ProductIdentifierSerialNumber, TableHasFifteenDistinctTwoCharacterCodes)
{
    std::size_t count = 0;
    const tavlo::SerialNumberProduct* entries = tavlo::serialNumberProducts(count);
    // Fifteen entries; set::insert reports false on a repeat, so each code must differ from all
    // the others.
    ASSERT_EQ(15u, count);
    std::set<std::string> codes;
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(2u, std::string(entries[i].productIdCode).size());
        EXPECT_TRUE(codes.insert(entries[i].productIdCode).second);
    }
}

TEST(ProductIdentifierSerialNumber, FallbackRecognisesTheMakersSerialNumbers)
{
    {
        SCOPED_TRACE("Baskil, SLC form factor");
        AttributeList list;
        // Form factor 'A' turns the Baskil code into Baskil_SLC with a family of its own rather
        // than the generic text.
        setText(list, properties::SerialNumber(), serialWith(codeOf(&products::Baskil), 'A'));
        list = identifyWith("", list);
        EXPECT_TRUE(list.getBool(properties::Tavlo()));
        EXPECT_EQ(products::Baskil_SLC, list.getString(properties::Product()));
        EXPECT_FALSE(list.getString(properties::ProductFamily()).empty());
        EXPECT_NE("Tavlo SSD", list.getString(properties::ProductFamily()));
    }
    {
        SCOPED_TRACE("Baskil, other form factor");
        AttributeList list;
        setText(list, properties::SerialNumber(), serialWith(codeOf(&products::Baskil), 'B'));
        list = identifyWith("", list);
        EXPECT_EQ(products::Baskil, list.getString(properties::Product()));
        // No marketing string of its own: the generic one.
        EXPECT_EQ("Tavlo SSD", list.getString(properties::ProductFamily()));
    }
    {
        SCOPED_TRACE("LSI family");
        AttributeList list;
        setText(list, properties::SerialNumber(), serialWith(codeOf(&products::Dalbin), 'C'));
        list = identifyWith("", list);
        EXPECT_EQ(products::Dalbin, list.getString(properties::Product()));
        EXPECT_TRUE(list.getBool(properties::LSI()));
    }
    {
        SCOPED_TRACE("entry without product");
        AttributeList list;
        // The entry without a product still sets the maker flag and LSI but writes no Product.
        setText(list, properties::SerialNumber(), serialWith(codeOf(nullptr), 'C'));
        list = identifyWith("", list);
        EXPECT_TRUE(list.getBool(properties::Tavlo()));
        EXPECT_TRUE(list.getBool(properties::LSI()));
        EXPECT_FALSE(list.has(properties::Product()));
    }
    {
        SCOPED_TRACE("the fallback's product does not drive the derived flags");
        AttributeList list;
        setText(list, properties::SerialNumber(), serialWith(codeOf(&products::Barpux), 'C'));
        list = identifyWith("", list);
        EXPECT_EQ(products::Barpux, list.getString(properties::Product()));
        // The fallback writes Barpux but leaves TavloGen3SATA false.
        EXPECT_FALSE(list.getBool(properties::TavloGen3SATA()));
    }
}

TEST(ProductIdentifierSerialNumber, FallbackOnlyForUnrecognisedEighteenCharacterSerials)
{
    const std::string code = codeOf(&products::Matnex);
    const std::string good = serialWith(code, 'C');
    // One character short, one character long, and a code that is in no entry: none of them sets
    // the product or the maker flag.
    for (const std::string& serial : {good.substr(0, 17), good + "Q", std::string("XX??00000000480CZZ")}) {
        SCOPED_TRACE(serial);
        AttributeList list;
        setText(list, properties::SerialNumber(), serial);
        list = identifyWith("", list);
        EXPECT_FALSE(list.has(properties::Product()));
        EXPECT_FALSE(list.has(properties::Tavlo()));
    }
    // A product from the rules stops the fallback.
    AttributeList list;
    setText(list, properties::SerialNumber(), good);
    // The rule's product is kept, and the valid serial's code does not replace it.
    list = identifyWith(products::Kalpik, list);
    EXPECT_EQ(products::Kalpik, list.getString(properties::Product()));
}

TEST(ProductIdentifier, IdentifiesADeviceThroughItsProperties)
{
    sxv::core::Device device;
    device.setAttributeValue(properties::ModelNumber(), "TAVLO NVME 1TB");
    TestIdentifier identifier;
    identifier.rules.push_back(ruleFor(products::Detden));
    // The device overload runs one pass of the hook and writes into the device's own attributes.
    EXPECT_EQ(sxv::core::Status(), identifier.identify(device));
    EXPECT_EQ(1, identifier.passes);
    EXPECT_EQ(products::Detden, device.getAttributes().getString(properties::Product()));
    EXPECT_TRUE(device.getAttributes().getBool(properties::TavloNVMe()));

    // The real pass runs the product table; a clone is a product identifier of the same kind.
    tavlo::ProductIdentifier real;
    // The real identifier, with its actual table; the test only needs clone's result to point at a
    // ProductIdentifier.
    auto copy = real.clone();
    ASSERT_NE(nullptr, dynamic_cast<tavlo::ProductIdentifier*>(copy.get()));
    sxv::core::Device other;
    other.setAttributeValue(properties::ModelNumber(), "SOMEONE ELSE");
    // A model without the maker word gives TavloNVMe false through the real table.
    EXPECT_EQ(sxv::core::Status(), copy->identify(other));
    EXPECT_FALSE(other.getAttributes().getBool(properties::TavloNVMe()));
}

} // namespace
