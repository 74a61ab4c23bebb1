#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/Attribute.h"

namespace sxv {
namespace core {

// The kit's property list: key -> Attribute.
//
// Look-ups (find, has, the getters, remove) match keys without regard to
// case; set and addAll store by the exact key, so two entries may differ only
// in case, and a look-up then finds the one inserted first.
//
// Entries iterate in insertion order (a replaced entry keeps its place), so
// anything printed from a list is the same on every run and every build.
class AttributeList {
public:
    typedef std::pair<const std::string, Attribute> value_type;

private:
    typedef std::list<value_type> Entries;

public:
    typedef Entries::iterator iterator;
    typedef Entries::const_iterator const_iterator;
    typedef Entries::size_type size_type;

    AttributeList();
    AttributeList(const AttributeList& other);
    AttributeList& operator=(const AttributeList& other);
    ~AttributeList();

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    const_iterator cbegin() const { return entries.cbegin(); }
    const_iterator cend() const { return entries.cend(); }
    size_type size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear();

    // The first entry (in iteration order) whose key equals `key` ignoring
    // case; end() when none does.
    iterator find(const std::string& key);
    const_iterator find(const std::string& key) const;

    bool has(const Attribute& property) const;
    bool has(const std::string& key) const;
    uint32_t getSize(const Attribute& property) const;
    void remove(const Attribute& property);

    // Stores a copy under the exact key: replaces every field of an entry
    // with exactly that key, or appends a new entry.
    void set(const Attribute& attribute);
    // Appends a copy of every entry of `other` whose exact key is not present.
    void addAll(const AttributeList& other);

    std::string getString(const Attribute& property) const;
    bool getBool(const Attribute& property) const;
    uint8_t getUInt8(const Attribute& property) const;
    uint16_t getUInt16(const Attribute& property) const;
    uint32_t getUInt32(const Attribute& property) const;
    uint64_t getUInt64(const Attribute& property) const;
    // -1 when nothing is found or the value is empty.
    int32_t getInt32(const Attribute& property) const;

private:
    void rebuildIndex();
    // Little-endian read of up to `width` leading value bytes; false when
    // nothing is found or the value is empty.
    bool readLeading(const Attribute& property, uint32_t width, uint64_t& out) const;

    Entries entries;
    // Exact key -> entry, for set and addAll.
    std::unordered_map<std::string, iterator> exactIndex;
};

} // namespace core
} // namespace sxv
