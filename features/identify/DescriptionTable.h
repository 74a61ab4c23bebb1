#pragma once

// The identify describers hold each structure as a table of rows: one row per
// element of the description (an item, or a bit child of the item above it),
// giving where the value lies in the data, how it is written and when the row
// applies. One routine walks such a table and builds the XML elements, so a
// structure of several hundred fields is data, not code.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/AttributeList.h"
#include "core/Payload.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace features {
namespace identify {
namespace table {

// Marks a source that is the whole little-endian number, not a bit field.
constexpr uint8_t WHOLE = 0xFF;

// Where a value lies: `length` bytes from `offset` (relative to the base of the
// walk), read as an unsigned little-endian number, optionally narrowed to the
// bits high:low of that number.
struct Source {
    uint16_t offset;
    uint16_t length;
    uint8_t high;
    uint8_t low;
};

constexpr Source none()
{
    return Source{0, 0, WHOLE, 0};
}
constexpr Source byteAt(uint16_t b)
{
    return Source{b, 1, WHOLE, 0};
}
constexpr Source bytes(uint16_t first, uint16_t last)
{
    return Source{first, static_cast<uint16_t>(last - first + 1), WHOLE, 0};
}
constexpr Source bitsOf(uint16_t b, uint8_t high, uint8_t low)
{
    return Source{b, 1, high, low};
}
constexpr Source bitOf(uint16_t b, uint8_t n)
{
    return Source{b, 1, n, n};
}
constexpr Source word(uint16_t w)
{
    return Source{static_cast<uint16_t>(2 * w), 2, WHOLE, 0};
}
constexpr Source words(uint16_t first, uint16_t last)
{
    return Source{static_cast<uint16_t>(2 * first), static_cast<uint16_t>(2 * (last - first + 1)), WHOLE, 0};
}
constexpr Source wordBits(uint16_t w, uint8_t high, uint8_t low)
{
    return Source{static_cast<uint16_t>(2 * w), 2, high, low};
}
constexpr Source wordBit(uint16_t w, uint8_t n)
{
    return Source{static_cast<uint16_t>(2 * w), 2, n, n};
}

// How a value is written.
enum class Form : uint8_t {
    Hex,              // upper-case hexadecimal, zero-filled to `width` digits
    Decimal,          // decimal digits
    HexBytes,         // two digits per byte, in data order
    HexBytesReversed, // two digits per byte, highest offset first (a long number)
    Text,             // the bytes as characters, trimmed
    Empty,            // the empty text (reserved ranges, group elements)
    WordsAscending,   // every 16-bit word in hex 4, lowest word first
    WordsDescending,  // every 16-bit word in hex 4, highest word first
    PropertyText,     // a device property's stored text (the row's `property`)
};

// A text appended after (or put in place of) the formatted value.
enum class Note : uint8_t {
    None,
    ProtectionTransfer,  // namespace byte 29 bit 3
    ProtectionType,      // namespace byte 29 bits 2:0
    RelativePerformance, // "0x" before the digit, the performance text after it
    StripeSize,          // the maker's stripe size byte
    HealthyWhenEmpty,    // "Healthy" in place of an empty failure mode text
};

struct Format {
    Form form;
    uint8_t width;
    Note note;
};

constexpr Format hex(uint8_t width = 0)
{
    return Format{Form::Hex, width, Note::None};
}
constexpr Format decimal()
{
    return Format{Form::Decimal, 0, Note::None};
}
constexpr Format hexBytes()
{
    return Format{Form::HexBytes, 0, Note::None};
}
constexpr Format hexBytesReversed()
{
    return Format{Form::HexBytesReversed, 0, Note::None};
}
constexpr Format text()
{
    return Format{Form::Text, 0, Note::None};
}
constexpr Format empty()
{
    return Format{Form::Empty, 0, Note::None};
}
constexpr Format wordsAscending()
{
    return Format{Form::WordsAscending, 0, Note::None};
}
constexpr Format wordsDescending()
{
    return Format{Form::WordsDescending, 0, Note::None};
}
constexpr Format propertyText()
{
    return Format{Form::PropertyText, 0, Note::None};
}
constexpr Format withNote(Format format, Note note)
{
    return Format{format.form, format.width, note};
}

// The facts of the device that switch rows on and off.
enum Flag : uint8_t {
    NVME_1_2 = 0x01,
    NVME_1_3 = 0x02,
    MAKER = 0x04, // one of the maker's NVMe drives
    BRIDGE_PRODUCT = 0x08,
    OEM_PRODUCT = 0x10,
};

// A row applies when every `require` flag is set and no `forbid` flag is.
struct Gate {
    uint8_t require;
    uint8_t forbid;
};

constexpr Gate always()
{
    return Gate{0, 0};
}
constexpr Gate when(uint8_t require, uint8_t forbid = 0)
{
    return Gate{require, forbid};
}

// The NVMe revision gates both identify describers use. ONLY_V12 is the reserved element
// that stands for the range a newer revision fills.
constexpr Gate V12 = when(NVME_1_2);
constexpr Gate V13 = when(NVME_1_3);
constexpr Gate ONLY_V12 = when(NVME_1_2, NVME_1_3);

enum class Kind : uint8_t {
    Item,  // an object appended to the element the walk fills
    Child, // a property of the nearest item above
};

struct Row {
    Kind kind;
    const char* name;
    const char* description;
    Source source;
    Format format;
    Gate gate;
    // The key of the device property shown by Form::PropertyText.
    const char* property;
};

constexpr Row item(const char* name, const char* description, Source source, Format format, Gate gate = always())
{
    return Row{Kind::Item, name, description, source, format, gate, nullptr};
}
constexpr Row child(const char* name, const char* description, Source source, Format format, Gate gate = always())
{
    return Row{Kind::Child, name, description, source, format, gate, nullptr};
}
constexpr Row reserved(const char* name, Gate gate = always())
{
    return Row{Kind::Item, name, "Reserved", none(), empty(), gate, nullptr};
}
constexpr Row fromProperty(const char* name, const char* description, const char* key)
{
    return Row{Kind::Item, name, description, none(), propertyText(), always(), key};
}

// What a walk reads: the data, the device's properties (may be null) and the
// flags worked out from them.
struct Context {
    const core::Payload& data;
    const core::AttributeList* device;
    uint8_t flags;

    bool passes(const Gate& gate) const { return (flags & gate.require) == gate.require && (flags & gate.forbid) == 0; }
};

// Appends the elements of `rows` to `parent`, reading the data from `base` on.
// An item gets its children before it is appended; a child whose item was
// skipped is skipped too. A source that does not lie wholly inside the data is
// shown as the empty text.
void appendRows(core::xml::XmlObject& parent, const Row* rows, std::size_t count, const Context& context,
                uint32_t base = 0);

template <std::size_t N>
void appendRows(core::xml::XmlObject& parent, const Row (&rows)[N], const Context& context, uint32_t base = 0)
{
    appendRows(parent, rows, N, context, base);
}

// Adds every row of `rows` whose gate passes to `item` as a bit child; the
// repeated entries of a structure (power states, LBA formats) name their own
// items and take their children from such a table.
void appendChildren(core::xml::XmlObject& item, const Row* rows, std::size_t count, const Context& context,
                    uint32_t base);

template <std::size_t N>
void appendChildren(core::xml::XmlObject& item, const Row (&rows)[N], const Context& context, uint32_t base)
{
    appendChildren(item, rows, N, context, base);
}

// Appends one repeated entry of a structure (a power state descriptor, an LBA
// format) to `parent`: an item named `name` showing `value`, with the rows of
// `rows` as its bit children, read from the entry's first byte `first` on.
void appendEntry(core::xml::XmlObject& parent, const std::string& name, const std::string& description,
                 const std::string& value, const Row* rows, std::size_t count, const Context& context, uint32_t first);

template <std::size_t N>
void appendEntry(core::xml::XmlObject& parent, const std::string& name, const std::string& description,
                 const std::string& value, const Row (&rows)[N], const Context& context, uint32_t first)
{
    appendEntry(parent, name, description, value, rows, N, context, first);
}

// The name of an entry of `size` bytes from `first` on: "Byte <first>-<last>".
std::string byteRangeName(uint32_t first, uint32_t size);

// The formatted value of one row.
std::string formatValue(const Row& row, const Context& context, uint32_t base);

// An empty root titled `title` in both "name" and "key".
std::unique_ptr<core::xml::XmlObject> titledRoot(const std::string& title);
void setTitle(core::xml::XmlObject& root, const std::string& title);
// Titles `root` when `data` holds the whole structure of `size` bytes and
// tells whether it did; shorter data leaves the bare root, with nothing to
// describe.
bool titleWholeStructure(core::xml::XmlObject& root, const core::Payload& data, uint32_t size,
                         const std::string& title);

// The version and maker flags of a device's properties.
uint8_t deviceFlags(const core::AttributeList& device);

} // namespace table
} // namespace identify
} // namespace features
} // namespace sxv
