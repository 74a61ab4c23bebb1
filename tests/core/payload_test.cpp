/*
 * Tests the reference-counted byte buffer Payload: zero-filled construction, copies that share one
 * buffer, bounds-checked access, partial copying, comparison, appends that split a shared buffer,
 * linear-time growth and wiping on release. The wipe is observed by replacing the global array new
 * and delete. While watch::arm() is in effect, each array allocation is recorded, and each
 * recorded array is checked for non-zero bytes just before it is freed. Replacing these operators
 * affects every array allocation in the program, so the test that arms the watch disarms it before
 * asserting. The bytesOf and contents helpers turn payloads to and from vectors for comparison.
 */
#include "core/Payload.h"
#include "core/Status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

using sxv::core::Payload;
using sxv::core::Status;

// The wipe on release cannot be seen through the payload once it is gone, so
// this program watches array deallocations: while armed, every array that is
// allocated is remembered, and when one of them is freed we note whether all
// of its bytes were zero at that moment.
namespace watch {

// Address and requested size of one recorded array.
struct Block {
    void* address;
    std::size_t size;
};

// While false, new[] records nothing and delete[] just frees.
bool armed = false;
// Only the first 64 arrays allocated while armed are recorded; later ones are freed without being
// counted.
Block blocks[64];
int blockCount = 0;
// Counts recorded arrays that still held any non-zero byte when freed.
int freedNonZero = 0;
int freedTracked = 0;

// Clears earlier records before arming, so the counts cover only allocations made after this call.
void arm()
{
    blockCount = 0;
    freedNonZero = 0;
    freedTracked = 0;
    armed = true;
}

} // namespace watch

void* operator new[](std::size_t size)
{
    // Asking malloc for at least one byte keeps a zero-size new[] returning a usable non-null
    // pointer, so null can only mean out of memory.
    void* p = std::malloc(size > 0 ? size : 1);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    if (watch::armed && watch::blockCount < 64) {
        watch::blocks[watch::blockCount++] = {p, size};
    }
    return p;
}

void operator delete[](void* p) noexcept
{
    if (p != nullptr && watch::armed) {
        for (int i = 0; i < watch::blockCount; ++i) {
            if (watch::blocks[i].address == p) {
                ++watch::freedTracked;
                const unsigned char* bytes = static_cast<const unsigned char*>(p);
                // A zero-size block has no bytes to inspect, so it counts as freed but never as
                // non-zero.
                for (std::size_t b = 0; b < watch::blocks[i].size; ++b) {
                    if (bytes[b] != 0) {
                        ++watch::freedNonZero;
                        break;
                    }
                }
                // Clearing the entry means a later block reusing this address matches only its
                // own, newer entry.
                watch::blocks[i].address = nullptr;
            }
        }
    }
    // Inspection must come before this, since the bytes cannot be read after free.
    std::free(p);
}

// Sized deallocation is forwarded so the check runs whichever form the compiler chooses.
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete[](p);
}

namespace {

Payload bytesOf(std::initializer_list<uint8_t> bytes)
{
    std::vector<uint8_t> data(bytes);
    return Payload(data.data(), static_cast<uint32_t>(data.size()));
}

std::vector<uint8_t> contents(const Payload& payload)
{
    return std::vector<uint8_t>(payload.data(), payload.data() + payload.size());
}

} // namespace

// A default payload has no buffer, while Payload(0u) owns a zero-length one; zero() must accept
// both, and equals treats them as equal.
TEST(PayloadTest, EmptyPayloadHasNoBufferWhileZeroLengthPayloadHasOne)
{
    Payload empty;
    EXPECT_EQ(0u, empty.size());
    EXPECT_EQ(nullptr, empty.data());
    empty.zero();

    Payload zeroLength(0u);
    EXPECT_EQ(0u, zeroLength.size());
    EXPECT_NE(nullptr, zeroLength.data());
    zeroLength.zero();
    EXPECT_TRUE(empty.equals(zeroLength));
}

TEST(PayloadTest, NewBuffersAreZeroFilledAndDataIsCopiedNotReferenced)
{
    Payload sized(32);
    EXPECT_EQ(std::vector<uint8_t>(32, 0), contents(sized));

    Payload fromNull(nullptr, 8);
    EXPECT_EQ(std::vector<uint8_t>(8, 0), contents(fromNull));

    uint8_t source[3] = {1, 2, 3};
    Payload copied(source, 3);
    source[0] = 99;
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), contents(copied));
}

// Writing through any one copy is visible through the others; self-assignment keeps the shared
// buffer.
TEST(PayloadTest, CopiesShareOneBuffer)
{
    Payload first(4);
    Payload second(first);
    Payload third;
    third = second;
    second[2] = 0x5A;
    EXPECT_EQ(0x5A, first[2]);
    EXPECT_EQ(0x5A, third.at(2));
    EXPECT_EQ(first.data(), third.data());

    third = third;
    EXPECT_EQ(first.data(), third.data());
}

// Both at() and operator[] check the index, including the largest uint32_t; failed reads leave the
// bytes unchanged.
TEST(PayloadTest, ByteAccessPastTheEndThrowsOutOfBounds)
{
    Payload payload = bytesOf({7, 8, 9});
    EXPECT_EQ(9, payload.at(2));
    for (uint32_t index : {3u, 4u, 0xFFFFFFFFu}) {
        try {
            payload.at(index);
            ADD_FAILURE() << "no throw for index " << index;
        } catch (const Status& status) {
            EXPECT_EQ(sxv::core::statuses::outOfBounds(), status);
            EXPECT_EQ(14, status.getCode());
        }
    }
    EXPECT_THROW(Payload()[0], Status);
    EXPECT_EQ((std::vector<uint8_t>{7, 8, 9}), contents(payload));
}

// Copies min(source, own) bytes and never resizes: ten bytes into four give 1..4 and false, while
// two into six leave the last four zero.
TEST(PayloadTest, CopyFromCopiesWhatFitsAndReportsWhetherAllDid)
{
    Payload big = bytesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Payload small(4);
    EXPECT_FALSE(small.copyFrom(big));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), contents(small));
    EXPECT_EQ(4u, small.size());

    Payload roomy(6);
    EXPECT_TRUE(roomy.copyFrom(bytesOf({9, 9})));
    EXPECT_EQ((std::vector<uint8_t>{9, 9, 0, 0, 0, 0}), contents(roomy));
    EXPECT_TRUE(roomy.copyFrom(Payload()));
}

TEST(PayloadTest, EqualsComparesSizeAndBytes)
{
    EXPECT_TRUE(bytesOf({1, 2}).equals(bytesOf({1, 2})));
    EXPECT_FALSE(bytesOf({1, 2}).equals(bytesOf({1, 3})));
    EXPECT_FALSE(bytesOf({1, 2}).equals(bytesOf({1, 2, 0})));
    EXPECT_TRUE(Payload().equals(Payload(0u)));
}

// Appending to a shared payload gives only the caller a new buffer; appending a payload to itself
// reads {4, 5} before extending it to {4, 5, 4, 5}.
TEST(PayloadTest, AppendMovesOnlyTheCallingHolder)
{
    Payload original = bytesOf({1, 2});
    Payload other(original);
    original.append(bytesOf({3}));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), contents(original));
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), contents(other));

    Payload fromEmpty;
    fromEmpty.append("ab", 2);
    EXPECT_EQ((std::vector<uint8_t>{'a', 'b'}), contents(fromEmpty));

    Payload self = bytesOf({4, 5});
    self.append(self);
    EXPECT_EQ((std::vector<uint8_t>{4, 5, 4, 5}), contents(self));
}

// A payload that grew by appends has spare room; once it is shared, neither
// holder may grow into that room, or the other would see its bytes change.
TEST(PayloadTest, AppendAfterSharingAGrownBufferLeavesTheOtherHolderAlone)
{
    Payload grown;
    for (uint8_t i = 0; i < 5; ++i) {
        grown.append(&i, 1);
    }
    Payload shared(grown);

    uint8_t tail = 0xEE;
    shared.append(&tail, 1);
    grown.append("\x11\x22", 2);

    EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 0xEE}), contents(shared));
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 0x11, 0x22}), contents(grown));

    // The snapshot must stay at 7 bytes after grown appends again.
    Payload snapshot(grown);
    grown.append(&tail, 1);
    EXPECT_EQ(7u, snapshot.size());
    EXPECT_EQ(8u, grown.size());
}

TEST(PayloadTest, ManySmallAppendsTakeLinearTime)
{
    const uint32_t count = 60000;
    auto start = std::chrono::steady_clock::now();
    Payload log;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t byte = static_cast<uint8_t>(i);
        log.append(&byte, 1);
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(count, log.size());
    EXPECT_EQ(static_cast<uint8_t>(count - 1), log[count - 1]);
    // Each byte holds i truncated to 8 bits, so index 0x1234 holds 0x34 and index 59999 holds
    // 59999 mod 256, which is 0x5F.
    EXPECT_EQ(0x34, log[0x1234]);
    // Copying the whole buffer on every append would move some 1.8 GB here, and zero and wipe as much again.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 1000);
}

TEST(PayloadTest, LastHolderWipesTheBytesBeforeFreeing)
{
    watch::arm();
    {
        // The buffer starts zero-filled, so filling it with 0xA5 leaves bytes that only a wipe can
        // clear.
        Payload secret(nullptr, 16);
        std::memset(secret.data(), 0xA5, 16);
        Payload copy(secret);
        {
            Payload grown(copy);
            // The append gives grown its own 19-byte buffer, so two buffers are released: grown's
            // when its scope ends, then the shared one when copy and secret go.
            grown.append("key", 3);
            std::memset(grown.data(), 0x5A, grown.size());
        }
    }
    // Disarming before asserting keeps the test framework's own allocations out of the counts.
    watch::armed = false;
    EXPECT_GE(watch::freedTracked, 2);
    EXPECT_EQ(0, watch::freedNonZero);
}
