/*
 * Builds the XML description of identify structures from the row tables. formatValue turns one row
 * into text: either a stored device property, or the bytes at base plus the row's offset in
 * Context.data, written in the row's form with an optional note. appendRows walks a table of items
 * and children, and holds each item back until its children are added. appendChildren and
 * appendEntry fill repeated entries from child-only tables read at the entry's first byte.
 * deviceFlags gives the byte that Context.passes checks against every row's gate, so callers work
 * it out before building the Context.
 */
#include "features/identify/DescriptionTable.h"

#include "core/Memory.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "core/xml/Vocabulary.h"
#include "features/product_identifiers/ProductNames.h"

namespace sxv {
namespace features {
namespace identify {
namespace table {

namespace {

namespace names = product_identifiers::tavlo_ssd;
using core::strings::toHexString;
using core::strings::toString;

// The unsigned little-endian number of the source (at most eight bytes),
// narrowed to its bit field.
uint64_t readNumber(const Source& source, const uint8_t* data)
{
    // Reads from the highest byte down, shifting left each time, so the first byte ends lowest:
    // bytes 34 12 give 0x12 after the first step and 0x1234 after the second; at most eight bytes
    // fill the 64 bits.
    uint64_t value = 0;
    const uint16_t length = source.length > 8 ? 8 : source.length;
    for (uint16_t i = length; i > 0; --i) {
        value = (value << 8) | data[i - 1];
    }
    // A field keeps bits high to low: for bitsOf(b, 2, 0) on 0x2D, no shift, width 3, mask 7,
    // giving 5; a 64-bit width skips the mask because shifting by 64 is undefined.
    if (source.high != WHOLE) {
        value >>= source.low;
        const unsigned width = static_cast<unsigned>(source.high - source.low + 1);
        if (width < 64) {
            value &= (uint64_t(1) << width) - 1;
        }
    }
    return value;
}

// Each byte pair is a little-endian word in four hex digits, and an odd last byte is dropped by
// length / 2; bytes 01 00 02 00 give "00010002" ascending and "00020001" descending.
std::string wordRun(const uint8_t* data, uint16_t length, bool highestFirst)
{
    std::string out;
    const uint16_t count = length / 2;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t index = highestFirst ? static_cast<uint16_t>(count - 1 - i) : i;
        const uint16_t value = static_cast<uint16_t>(data[2 * index] | (data[2 * index + 1] << 8));
        out += toHexString(value, 4);
    }
    return out;
}

std::string noteText(Note note, uint64_t value)
{
    switch (note) {
    case Note::ProtectionTransfer:
        return value ? " (Transferred as the first eight bytes of metadata.)"
                     : " (Transferred as the last eight bytes of metadata.)";
    case Note::ProtectionType: {
        static const char* const texts[] = {
            " (Protection Information is not enabled)",
            " (Protection Information is enabled, Type 1)",
            " (Protection Information is enabled, Type 2)",
            " (Protection Information is enabled, Type 3)",
        };
        // Values 4 and above, which the 3-bit field allows, fall to the reserved text.
        return value < 4 ? texts[value] : " (Reserved)";
    }
    case Note::RelativePerformance: {
        static const char* const texts[] = {
            " (Best performance)",
            " (Better performance)",
            " (Good performance)",
            " (Degraded performance)",
        };
        // Only the low two bits pick the text, so any value stays inside the four entries.
        return texts[value & 3];
    }
    case Note::StripeSize: {
        static const char* const texts[] = {
            " (Driver assisted striping not supported by FW)",
            " (8 KiB of user data)",
            " (16 KiB of user data)",
            " (32 KiB of user data)",
            " (64 KiB of user data)",
            " (128 KiB of user data)",
        };
        return value < 6 ? texts[value] : " (Unknown)";
    }
    // Notes without a text of their own, such as HealthyWhenEmpty, which Text handles, add nothing
    // here.
    default: return std::string();
    }
}

} // namespace

std::string formatValue(const Row& row, const Context& context, uint32_t base)
{
    const Format& format = row.format;
    if (format.form == Form::Empty) {
        return std::string();
    }
    if (format.form == Form::PropertyText) {
        // No device, no property key, a key not stored or an empty payload all give the empty
        // text; otherwise every stored byte but the last becomes the text.
        if (context.device == nullptr || row.property == nullptr) {
            return std::string();
        }
        auto entry = context.device->find(row.property);
        if (entry == context.device->end()) {
            return std::string();
        }
        const core::Payload& value = entry->second.getValue();
        if (value.size() == 0) {
            return std::string();
        }
        return std::string(reinterpret_cast<const char*>(value.data()), value.size() - 1);
    }

    // Summed in 64 bits so base plus offset cannot wrap before the range check.
    const uint64_t offset = uint64_t(base) + row.source.offset;
    // Zero-length sources, the none() rows, give the empty text as well.
    if (!core::byte_order::inRange(context.data, offset, row.source.length) || row.source.length == 0) {
        return std::string();
    }
    const uint8_t* at = context.data.data() + offset;
    const uint16_t length = row.source.length;

    switch (format.form) {
    case Form::HexBytes: return toHexString(at, length);
    // Bytes 01 02 03 give "030201", the highest offset first.
    case Form::HexBytesReversed: {
        std::string out;
        for (uint16_t i = length; i > 0; --i) {
            out += toHexString(at[i - 1], 2);
        }
        return out;
    }
    case Form::Text: {
        std::string out = core::strings::trim(std::string(reinterpret_cast<const char*>(at), length));
        if (format.note == Note::HealthyWhenEmpty && out.empty()) {
            out = "Healthy";
        }
        return out;
    }
    case Form::WordsAscending: return wordRun(at, length, false);
    case Form::WordsDescending: return wordRun(at, length, true);
    default: break;
    }

    // Any form not handled above is numeric: Decimal prints digits, any other prints hex
    // zero-filled to the row's width.
    const uint64_t value = readNumber(row.source, at);
    std::string digits = format.form == Form::Decimal ? toString(value) : toHexString(value, format.width);
    // With width 1 and a field value of 2 this gives "0x2 (Good performance)".
    if (format.note == Note::RelativePerformance) {
        return "0x" + digits + noteText(format.note, value);
    }
    return digits + noteText(format.note, value);
}

void appendRows(core::xml::XmlObject& parent, const Row* rows, std::size_t count, const Context& context, uint32_t base)
{
    // An item waits here until the next item or the end of the table, so its child rows are added
    // as properties before it is pushed.
    std::unique_ptr<core::xml::XmlObject> pending;
    bool itemSkipped = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        if (row.kind == Kind::Item) {
            // Moving out empties pending, so a skipped item leaves nothing for its children to
            // join.
            if (pending) {
                parent.objects.push_back(std::move(pending));
            }
            itemSkipped = !context.passes(row.gate);
            if (!itemSkipped) {
                pending.reset(new core::xml::XmlObject(row.name, row.description, formatValue(row, context, base)));
            }
            continue;
        }
        // Children are dropped when their item's gate failed, when no item came before them, or
        // when their own gate fails.
        if (itemSkipped || !pending || !context.passes(row.gate)) {
            continue;
        }
        pending->appendProperty(row.name, row.description, formatValue(row, context, base));
    }
    if (pending) {
        parent.objects.push_back(std::move(pending));
    }
}

void appendChildren(core::xml::XmlObject& item, const Row* rows, std::size_t count, const Context& context,
                    uint32_t base)
{
    // Every row becomes a property whatever its kind, so entry tables hold only children.
    for (std::size_t i = 0; i < count; ++i) {
        if (context.passes(rows[i].gate)) {
            item.appendProperty(rows[i].name, rows[i].description, formatValue(rows[i], context, base));
        }
    }
}

void appendEntry(core::xml::XmlObject& parent, const std::string& name, const std::string& description,
                 const std::string& value, const Row* rows, std::size_t count, const Context& context, uint32_t first)
{
    // The entry gets all its children before it joins the parent.
    std::unique_ptr<core::xml::XmlObject> entry(new core::xml::XmlObject(name, description, value));
    appendChildren(*entry, rows, count, context, first);
    parent.objects.push_back(std::move(entry));
}

std::string byteRangeName(uint32_t first, uint32_t size)
{
    // For first 64 and size 32 this gives "Byte 64-95".
    return "Byte " + toString(first) + "-" + toString(first + size - 1);
}

void setTitle(core::xml::XmlObject& root, const std::string& title)
{
    root[core::xml::tags::Name] = title;
    // The key is copied back from the name attribute just set, so both hold the same title.
    root[core::xml::tags::Key] = root.getAttribute(core::xml::tags::Name);
}

bool titleWholeStructure(core::xml::XmlObject& root, const core::Payload& data, uint32_t size, const std::string& title)
{
    // Data shorter than the structure returns false and leaves the root untitled.
    if (data.size() < size) {
        return false;
    }
    setTitle(root, title);
    return true;
}

std::unique_ptr<core::xml::XmlObject> titledRoot(const std::string& title)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    setTitle(*root, title);
    return root;
}

uint8_t deviceFlags(const core::AttributeList& device)
{
    // Each property sets its own bit independently, so a device can carry any mix of the five
    // flags.
    uint8_t flags = 0;
    if (device.getBool(core::properties::NVMe1Point2OrGreater())) {
        flags |= NVME_1_2;
    }
    if (device.getBool(core::properties::NVMe1Point3OrGreater())) {
        flags |= NVME_1_3;
    }
    if (device.getBool(core::properties::TavloNVMe())) {
        flags |= MAKER;
    }
    // The bridge fields exist on these products only; the names are compared
    // exactly.
    const std::string product = device.getString(core::properties::Product());
    if (product == names::products::Nalzur || product == names::products::Kalpik_DP ||
        product == names::products::Detden_DP) {
        flags |= BRIDGE_PRODUCT;
    }
    // The OEM's fields: any product of the family, named in any case, built
    // for that one OEM.
    if (core::strings::contains(product, names::products::Kalpik, true) &&
        device.getString(core::properties::OEM()) == names::oems::Sittix) {
        flags |= OEM_PRODUCT;
    }
    return flags;
}

} // namespace table
} // namespace identify
} // namespace features
} // namespace sxv
