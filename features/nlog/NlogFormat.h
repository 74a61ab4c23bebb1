#pragma once

// The byte layouts of the drive's nlog: the image (an image header followed by
// ring buffers), the container of a version 2 NVMe nlog and the section header
// of a version 3 or 4 NVMe nlog. All fields are little-endian 32-bit words
// unless named otherwise; word n of a structure is at byte 4 * n.

#include <cstddef>
#include <cstdint>

namespace sxv {
namespace features {
namespace nlog {

#pragma pack(push, 1)

// The header that starts an nlog image.
struct NlogImageHeader {
    uint32_t reserved0;
    uint32_t bufferCount; // buffers that follow the header
    // As an ATA drive delivers it: the byte count that sizes the full read.
    // After filtering: the filtered image's size in bytes minus 20.
    uint32_t imageSize;
    uint32_t headerSize; // must be NLOG_IMAGE_HEADER_SIZE
    uint32_t reserved4[9];
};
static_assert(sizeof(NlogImageHeader) == 52, "nlog image header size");
static_assert(offsetof(NlogImageHeader, reserved0) == 0, "word 0");
static_assert(offsetof(NlogImageHeader, bufferCount) == 4, "word 1");
static_assert(offsetof(NlogImageHeader, imageSize) == 8, "word 2");
static_assert(offsetof(NlogImageHeader, headerSize) == 12, "word 3");
static_assert(offsetof(NlogImageHeader, reserved4) == 16, "words 4 to 12");

// The header of one ring buffer; the ring of ringSize words follows it.
struct NlogBufferHeader {
    uint32_t name; // four characters, most significant byte first
    uint32_t type;
    uint32_t writeOffset; // ring position just after the newest word
    uint32_t ringSize;    // N, in words
    uint32_t word4;       // copied into each event by the parsers
};
static_assert(sizeof(NlogBufferHeader) == 20, "nlog buffer header size");
static_assert(offsetof(NlogBufferHeader, name) == 0, "word 0");
static_assert(offsetof(NlogBufferHeader, type) == 4, "word 1");
static_assert(offsetof(NlogBufferHeader, writeOffset) == 8, "word 2");
static_assert(offsetof(NlogBufferHeader, ringSize) == 12, "word 3");
static_assert(offsetof(NlogBufferHeader, word4) == 16, "word 4");

// The leading words of the 4096-byte container that starts a version 2 NVMe
// nlog; the rest of the container is not read.
struct NlogV2ContainerHeader {
    uint16_t majorVersion;
    uint16_t reserved0;
    uint32_t headerSize; // in words; must be NLOG_V2_CONTAINER_WORDS
    uint32_t totalSize;  // in words, the container included
    uint32_t sectionCount;
    uint32_t sectionSize[2];   // in words
    uint32_t sectionOffset[2]; // in words from the start of the nlog
};
static_assert(sizeof(NlogV2ContainerHeader) == 32, "nlog container prefix size");
static_assert(offsetof(NlogV2ContainerHeader, majorVersion) == 0, "word 0");
static_assert(offsetof(NlogV2ContainerHeader, headerSize) == 4, "word 1");
static_assert(offsetof(NlogV2ContainerHeader, totalSize) == 8, "word 2");
static_assert(offsetof(NlogV2ContainerHeader, sectionCount) == 12, "word 3");
static_assert(offsetof(NlogV2ContainerHeader, sectionSize) == 16, "words 4 and 5");
static_assert(offsetof(NlogV2ContainerHeader, sectionOffset) == 24, "words 6 and 7");

// The leading words of a version 3 or 4 section header (60 or 76 bytes).
struct NlogSectionHeader {
    uint16_t majorVersion; // meaningful in the block at log page 0
    uint16_t reserved0;
    uint32_t reserved1;
    uint32_t sectionsPerGroup;
    uint32_t sectionType;
    uint32_t sectionName; // four characters, most significant byte first
    uint32_t dataSize;    // bytes of data after the header
    uint32_t reserved6;
    uint32_t reserved7;
    uint32_t sectionGroups;
};
static_assert(sizeof(NlogSectionHeader) == 36, "nlog section header prefix size");
static_assert(offsetof(NlogSectionHeader, majorVersion) == 0, "word 0");
static_assert(offsetof(NlogSectionHeader, sectionsPerGroup) == 8, "word 2");
static_assert(offsetof(NlogSectionHeader, sectionType) == 12, "word 3");
static_assert(offsetof(NlogSectionHeader, sectionName) == 16, "word 4");
static_assert(offsetof(NlogSectionHeader, dataSize) == 20, "word 5");
static_assert(offsetof(NlogSectionHeader, sectionGroups) == 32, "word 8");

#pragma pack(pop)

constexpr uint32_t NLOG_IMAGE_HEADER_SIZE = 52;
constexpr uint32_t NLOG_BUFFER_HEADER_SIZE = 20;
// Filtered image header word 2 counts the image's bytes minus this.
constexpr uint32_t NLOG_IMAGE_SIZE_BIAS = 20;

constexpr uint32_t NLOG_V2_CONTAINER_BYTES = 4096;
constexpr uint32_t NLOG_V2_CONTAINER_WORDS = 1024;
// The container's section table has room for two sections.
constexpr uint32_t NLOG_V2_MAX_SECTIONS = 2;

constexpr uint32_t NLOG_SECTION_BLOCK_BYTES = 4096;
constexpr uint32_t NLOG_SECTION_DATA_DWORD_OFFSET = 1024;
constexpr uint32_t NLOG_V3_SECTION_HEADER_SIZE = 60;
constexpr uint32_t NLOG_V4_SECTION_HEADER_SIZE = 76;

// Limits on what a drive's sizes and counts may ask for. A whole nlog is a few
// megabytes; these leave ample room and keep every size within a payload.
// The most READ LOG EXT addresses in one log: 65536 pages of 512 bytes.
constexpr uint64_t NLOG_ATA_MAX_BYTES = 65536ull * 512;
constexpr uint64_t NLOG_NVME_MAX_BYTES = 64ull * 1024 * 1024;
constexpr uint64_t NLOG_MAX_SECTION_BYTES = 16ull * 1024 * 1024;
// Section log pages are (section mod 256) << 5 | (group mod 4) << 3, so a
// drive has at most 1024 distinct section pages; the counts it gives are
// capped there, and so is the number of section headers one read asks for.
constexpr int32_t NLOG_MAX_SECTION_GROUPS = 1024;
constexpr int32_t NLOG_MAX_SECTIONS_PER_GROUP = 256;
constexpr uint32_t NLOG_MAX_SECTIONS = 1024;

// Buffer and section types that the nlog handed on leaves out.
bool isDroppedBufferType(uint32_t type);

// Bytes one buffer of ring size `ringSize` occupies: header and ring.
inline uint64_t nlogBufferBytes(uint32_t ringSize)
{
    return NLOG_BUFFER_HEADER_SIZE + 4ull * ringSize;
}

} // namespace nlog
} // namespace features
} // namespace sxv
