/*
 * Keeps key/attribute entries in insertion order, with a hash index from each exact key to its
 * entry. set and addAll consult the index and so match keys case-sensitively. find, has, remove
 * and the typed getters scan the entries ignoring case and take the first match. The typed getters
 * read up to their width of little-endian bytes and fall back to 0, -1 or an empty string when
 * nothing is stored.
 */
#include "core/AttributeList.h"

#include "core/Strings.h"

namespace sxv {
namespace core {

namespace {

// Lists hold the properties of one device or one request; this is room for
// a typical one without rehashing.
const std::size_t INITIAL_BUCKETS = 10;

} // namespace

AttributeList::AttributeList()
{
    exactIndex.reserve(INITIAL_BUCKETS);
}

AttributeList::AttributeList(const AttributeList& other) : entries(other.entries)
{
    rebuildIndex();
}

AttributeList& AttributeList::operator=(const AttributeList& other)
{
    if (this != &other) {
        // Keys are const inside the entries, so the copy is built and swapped in.
        Entries copy(other.entries);
        entries.swap(copy);
        rebuildIndex();
    }
    return *this;
}

AttributeList::~AttributeList() = default;

void AttributeList::clear()
{
    entries.clear();
    exactIndex.clear();
}

void AttributeList::rebuildIndex()
{
    // The index points into `entries`, so a copied list needs its own.
    exactIndex.clear();
    exactIndex.reserve(entries.size() > INITIAL_BUCKETS ? entries.size() : INITIAL_BUCKETS);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // emplace leaves an existing key alone, so if two entries shared an exact key, the first
        // would stay indexed.
        exactIndex.emplace(it->first, it);
    }
}

AttributeList::iterator AttributeList::find(const std::string& key)
{
    // The exact-key index cannot serve a case-insensitive lookup, so this scans the entries, and
    // among keys that differ only in case the earliest one wins.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (strings::equals(it->first, key, true)) {
            return it;
        }
    }
    return entries.end();
}

AttributeList::const_iterator AttributeList::find(const std::string& key) const
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (strings::equals(it->first, key, true)) {
            return it;
        }
    }
    return entries.end();
}

bool AttributeList::has(const Attribute& property) const
{
    return find(property.getKey()) != entries.end();
}

bool AttributeList::has(const std::string& key) const
{
    return find(key) != entries.end();
}

uint32_t AttributeList::getSize(const Attribute& property) const
{
    auto it = find(property.getKey());
    return it == entries.end() ? 0 : it->second.getSize();
}

void AttributeList::remove(const Attribute& property)
{
    // Only the first case-insensitive match is removed, together with its own exact key in the
    // index; other entries whose keys differ only in case stay.
    auto it = find(property.getKey());
    if (it == entries.end()) {
        return;
    }
    exactIndex.erase(it->first);
    entries.erase(it);
}

void AttributeList::set(const Attribute& attribute)
{
    // Matches by exact key only: a key that differs just in letter case is appended as a separate
    // entry, and find returns the earlier entry instead of it.
    auto indexed = exactIndex.find(attribute.getKey());
    if (indexed != exactIndex.end()) {
        // Same exact key: every field is replaced, the entry keeps its place.
        indexed->second->second = attribute;
        return;
    }
    entries.emplace_back(attribute.getKey(), attribute);
    exactIndex.emplace(attribute.getKey(), std::prev(entries.end()));
}

void AttributeList::addAll(const AttributeList& other)
{
    if (&other == this) {
        return;
    }
    for (const auto& entry : other.entries) {
        // Appends only keys that are absent here by exact match, in the other list's order;
        // entries already present keep their values.
        if (exactIndex.find(entry.first) == exactIndex.end()) {
            entries.emplace_back(entry.first, entry.second);
            exactIndex.emplace(entry.first, std::prev(entries.end()));
        }
    }
}

std::string AttributeList::getString(const Attribute& property) const
{
    auto it = find(property.getKey());
    if (it == entries.end() || it->second.getSize() == 0) {
        return "";
    }
    const Payload& value = it->second.getValue();
    // Drop the last byte, the string's NUL, whatever the type.
    return std::string(reinterpret_cast<const char*>(value.data()), value.size() - 1);
}

bool AttributeList::getBool(const Attribute& property) const
{
    auto it = find(property.getKey());
    return it != entries.end() && it->second.getBool();
}

// Reads at most `width` bytes little-endian, and a shorter value leaves the high bytes zero.
// Returns false with `out` untouched when the key is missing or the value is empty.
bool AttributeList::readLeading(const Attribute& property, uint32_t width, uint64_t& out) const
{
    auto it = find(property.getKey());
    if (it == entries.end() || it->second.getSize() == 0) {
        return false;
    }
    const Payload& value = it->second.getValue();
    uint32_t count = value.size() < width ? value.size() : width;
    out = 0;
    for (uint32_t i = count; i > 0; --i) {
        out = (out << 8) | value.data()[i - 1];
    }
    return true;
}

uint8_t AttributeList::getUInt8(const Attribute& property) const
{
    uint64_t value = 0;
    // Missing or empty gives 0, and a wider value is cut to its first byte: 34 12 gives 0x34.
    return readLeading(property, 1, value) ? static_cast<uint8_t>(value) : 0;
}

uint16_t AttributeList::getUInt16(const Attribute& property) const
{
    uint64_t value = 0;
    return readLeading(property, 2, value) ? static_cast<uint16_t>(value) : 0;
}

uint32_t AttributeList::getUInt32(const Attribute& property) const
{
    uint64_t value = 0;
    return readLeading(property, 4, value) ? static_cast<uint32_t>(value) : 0;
}

uint64_t AttributeList::getUInt64(const Attribute& property) const
{
    uint64_t value = 0;
    return readLeading(property, 8, value) ? value : 0;
}

int32_t AttributeList::getInt32(const Attribute& property) const
{
    uint64_t value = 0;
    if (!readLeading(property, 4, value)) {
        // A missing or empty value gives -1, the same result as a stored -1.
        return -1;
    }
    // Only a four-byte value keeps its sign: FE FF FF FF gives -2, while a single FF byte gives
    // 255.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace core
} // namespace sxv
