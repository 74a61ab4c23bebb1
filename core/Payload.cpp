#include "core/Payload.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string.h>

#include "core/Memory.h"
#include "core/Status.h"

namespace sxv {
namespace core {

namespace {

// Zeros the buffer in a way the compiler may not drop as a dead store, though
// it is about to be freed. The C library's explicit_bzero clears at memset
// speed; a byte loop through a volatile pointer costs more than the read that
// filled a large buffer.
void wipe(uint8_t* data, uint32_t length)
{
    explicit_bzero(data, length);
}

} // namespace

Payload::BufferImplementation::BufferImplementation() : data(nullptr), length(0), capacity(0) {}

Payload::BufferImplementation::BufferImplementation(uint32_t length, uint32_t capacity)
    : data(nullptr), length(length), capacity(capacity < length ? length : capacity)
{
    // A zero-length buffer still gets an array, so its data pointer is not
    // null: only the payload built empty has none.
    data = new uint8_t[this->capacity > 0 ? this->capacity : 1]();
}

Payload::BufferImplementation::~BufferImplementation()
{
    if (data != nullptr) {
        wipe(data, capacity);
        delete[] data;
    }
}

Payload::Payload() : implementation(std::make_shared<BufferImplementation>()) {}

Payload::Payload(uint32_t length) : implementation(std::make_shared<BufferImplementation>(length, length)) {}

Payload::Payload(const void* data, uint32_t length)
    : implementation(std::make_shared<BufferImplementation>(length, length))
{
    if (data != nullptr) {
        memCopy(implementation->data, length, data, length);
    }
}

Payload::Payload(const Payload& other) = default;

Payload& Payload::operator=(const Payload& other) = default;

Payload::~Payload() = default;

uint8_t* Payload::data() const
{
    return implementation->data;
}

uint32_t Payload::size() const
{
    return implementation->length;
}

uint8_t& Payload::at(uint32_t index) const
{
    if (index >= implementation->length) {
        throw statuses::outOfBounds();
    }
    return implementation->data[index];
}

uint8_t& Payload::operator[](uint32_t index) const
{
    return at(index);
}

bool Payload::copyFrom(const Payload& other)
{
    uint32_t count = other.size() < size() ? other.size() : size();
    if (count > 0) {
        memCopy(data(), size(), other.data(), count);
    }
    return other.size() <= size();
}

void Payload::zero()
{
    if (implementation->data != nullptr && implementation->length > 0) {
        std::memset(implementation->data, 0, implementation->length);
    }
}

bool Payload::equals(const Payload& other) const
{
    if (size() != other.size()) {
        return false;
    }
    if (size() == 0 || data() == other.data()) {
        return true;
    }
    return std::memcmp(data(), other.data(), size()) == 0;
}

void Payload::append(const void* source, uint32_t length)
{
    BufferImplementation& current = *implementation;
    uint32_t newLength = current.length + length;
    if (newLength < current.length) {
        // A 32-bit length cannot describe the result.
        throw std::bad_alloc();
    }

    // When this holder is the only one, nobody can observe the buffer
    // growing in place, so spare capacity is used and a run of appends costs
    // amortised linear time. Shared buffers are never touched: other holders
    // keep the old bytes.
    if (implementation.use_count() == 1 && current.data != nullptr && newLength <= current.capacity) {
        if (source != nullptr && length > 0) {
            memCopy(current.data + current.length, current.capacity - current.length, source, length);
        }
        current.length = newLength;
        return;
    }

    uint64_t wanted = static_cast<uint64_t>(current.length) * 2;
    if (wanted < newLength) {
        wanted = newLength;
    }
    if (wanted > UINT32_MAX) {
        wanted = UINT32_MAX;
    }
    auto grown = std::make_shared<BufferImplementation>(newLength, static_cast<uint32_t>(wanted));
    if (current.length > 0) {
        memCopy(grown->data, grown->capacity, current.data, current.length);
    }
    if (source != nullptr && length > 0) {
        memCopy(grown->data + current.length, grown->capacity - current.length, source, length);
    }
    implementation = grown;
}

void Payload::append(const Payload& other)
{
    // Hold the other buffer while appending: `other` may be this payload.
    Payload keep(other);
    append(keep.data(), keep.size());
}

} // namespace core
} // namespace sxv
