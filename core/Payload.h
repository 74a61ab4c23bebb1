#pragma once

#include <cstdint>
#include <memory>

namespace sxv {
namespace core {

// The kit's byte buffer. Copies share one buffer (the holder count is atomic)
// and never copy bytes; a buffer is zero-filled when made and wiped with zeros
// when its last holder lets it go, because it may carry drive data or keys.
class Payload {
public:
    struct BufferImplementation {
        uint8_t* data;
        uint32_t length;
        // Capacity actually allocated; `append` over-allocates so that a run
        // of appends by one holder is not quadratic. Always >= length.
        uint32_t capacity;

        BufferImplementation();
        explicit BufferImplementation(uint32_t length, uint32_t capacity);
        ~BufferImplementation();

        BufferImplementation(const BufferImplementation&) = delete;
        BufferImplementation& operator=(const BufferImplementation&) = delete;
    };

    Payload();
    explicit Payload(uint32_t length);
    Payload(const void* data, uint32_t length);
    Payload(const Payload& other);
    Payload& operator=(const Payload& other);
    ~Payload();

    uint8_t* data() const;
    uint32_t size() const;

    // Bounds-checked byte access; an index at or past the end throws
    // statuses::outOfBounds() by value.
    uint8_t& at(uint32_t index) const;
    uint8_t& operator[](uint32_t index) const;

    // Copies min(size(), other.size()) bytes of `other` into this buffer.
    // Returns false when only a prefix of `other` fitted.
    bool copyFrom(const Payload& other);

    void zero();
    bool equals(const Payload& other) const;

    // Moves this holder (only) to a buffer holding the old bytes followed by
    // `length` bytes from `data`; other holders keep the old buffer.
    void append(const void* data, uint32_t length);
    void append(const Payload& other);

private:
    std::shared_ptr<BufferImplementation> implementation;
};

} // namespace core
} // namespace sxv
