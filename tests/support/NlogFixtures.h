// Byte fixtures of the drive's nlog, built word by word: event words, rings with
// their write offset, images, version 2 containers and version 3/4 sections; and
// scripted drives that serve an nlog through READ LOG EXT or the vendor log read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "tests/support/FeatureFakes.h"

namespace nlogtest {

using Words = std::vector<uint32_t>;
using Bytes = std::vector<uint8_t>;

// Event headers of the table, by parameter count (low byte).
const uint32_t HEADER_0 = 0xa7205c00; // no parameter
const uint32_t HEADER_1 = 0xd50c4601; // one parameter
const uint32_t HEADER_2 = 0x30e17902; // two parameters
const uint32_t HEADER_5 = 0xe6851105; // five parameters
const uint32_t HEADER_7 = 0x036fbb07; // seven parameters
const uint32_t OTHER_HEADER_0 = 0x293a7c00;
// Words below 256 are never event headers.
const uint32_t FILLER = 0x0000005A;

// The words of one event in ascending ring order: parameters (the last one read
// lowest), second word, first word, header.
inline Words event(uint32_t header, uint32_t first = 0x11, uint32_t second = 0x22, Words parameters = {})
{
    Words words(parameters.rbegin(), parameters.rend());
    words.push_back(second);
    words.push_back(first);
    words.push_back(header);
    return words;
}

// Words oldest first, joined.
inline Words join(std::initializer_list<Words> parts)
{
    Words all;
    for (const Words& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A ring of `size` words whose newest word sits at writeOffset - 1 and whose
// older words go down from there, wrapping at 0; the rest holds `filler`.
inline Words ring(uint32_t size, uint32_t writeOffset, const Words& oldestFirst, uint32_t filler = FILLER)
{
    Words r(size, filler);
    int64_t position = static_cast<int64_t>(writeOffset) - 1;
    for (auto it = oldestFirst.rbegin(); it != oldestFirst.rend(); ++it) {
        if (position < 0)
            position = size - 1;
        r[static_cast<std::size_t>(position)] = *it;
        --position;
    }
    return r;
}

inline void putWord(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void setWord(Bytes& bytes, std::size_t word, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(4 * word + i) = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t wordAt(const Bytes& bytes, std::size_t word)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes.at(4 * word + i);
    return v;
}

inline uint32_t wordAt(const sxv::core::Payload& bytes, std::size_t word)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes.at(static_cast<uint32_t>(4 * word + i));
    return v;
}

// Four characters as a name word: the first character in the most significant byte.
inline uint32_t nameWord(const std::string& name)
{
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<uint8_t>(i < name.size() ? name[i] : 0);
    return v;
}

struct Buffer {
    std::string name = "EVTS";
    uint32_t type = 5;
    uint32_t writeOffset = 0;
    Words ring;
    uint32_t word4 = 0x44;
    // When set, the ring size word differs from the ring's real length.
    int64_t ringSizeWord = -1;
};

inline Bytes bufferBytes(const Buffer& b)
{
    Bytes bytes;
    putWord(bytes, nameWord(b.name));
    putWord(bytes, b.type);
    putWord(bytes, b.writeOffset);
    putWord(bytes, b.ringSizeWord >= 0 ? static_cast<uint32_t>(b.ringSizeWord) : static_cast<uint32_t>(b.ring.size()));
    putWord(bytes, b.word4);
    for (uint32_t w : b.ring)
        putWord(bytes, w);
    return bytes;
}

struct Image {
    std::vector<Buffer> buffers;
    uint32_t headerSize = 52;
    // Header word 2; -1: the image's own size in bytes (as a drive delivers it).
    int64_t sizeWord = -1;
    int64_t bufferCountWord = -1;
    // Bytes after the last buffer.
    Bytes tail;
};

inline Bytes imageBytes(const Image& image)
{
    Bytes bytes;
    putWord(bytes, 0x474F4C4E);
    putWord(bytes, image.bufferCountWord >= 0 ? static_cast<uint32_t>(image.bufferCountWord)
                                              : static_cast<uint32_t>(image.buffers.size()));
    putWord(bytes, 0);
    putWord(bytes, image.headerSize);
    for (int i = 4; i < 13; ++i)
        putWord(bytes, 0xC0DE0000u + i);
    for (const Buffer& b : image.buffers) {
        const Bytes one = bufferBytes(b);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    setWord(bytes, 2,
            image.sizeWord >= 0 ? static_cast<uint32_t>(image.sizeWord) : static_cast<uint32_t>(bytes.size()));
    bytes.insert(bytes.end(), image.tail.begin(), image.tail.end());
    return bytes;
}

// An image of one buffer holding the events, oldest first, over a sentinel, as the
// ATA nlog reads it.
inline Bytes ataNlogOf(const std::vector<Words>& eventsOldestFirst)
{
    Words words = event(OTHER_HEADER_0, 0x13, 0x14);
    for (const Words& e : eventsOldestFirst)
        words.insert(words.end(), e.begin(), e.end());
    Buffer b;
    b.writeOffset = static_cast<uint32_t>(words.size());
    b.ring = ring(static_cast<uint32_t>(words.size()) + 3, b.writeOffset, words);
    Image image;
    image.buffers = {b};
    return imageBytes(image);
}

// A version 2 nlog as the drive holds it: the 4096-byte container and its
// sections, each at the word offset the container names.
struct V2Nlog {
    std::vector<Bytes> sections;
    uint16_t version = 2;
    uint32_t headerWords = 1024;
    int64_t totalWords = -1;   // -1: container and sections
    int64_t sectionCount = -1; // -1: the number of sections
    // Section offsets in words; empty: back to back after the container.
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> sizes; // in words; empty: the sections' own sizes
};

inline Bytes v2Bytes(const V2Nlog& nlog)
{
    Bytes bytes(4096, 0);
    bytes[0] = static_cast<uint8_t>(nlog.version);
    bytes[1] = static_cast<uint8_t>(nlog.version >> 8);
    setWord(bytes, 1, nlog.headerWords);
    setWord(bytes, 3,
            nlog.sectionCount >= 0 ? static_cast<uint32_t>(nlog.sectionCount)
                                   : static_cast<uint32_t>(nlog.sections.size()));
    for (std::size_t i = 0; i < nlog.sections.size(); ++i) {
        const uint32_t offset = i < nlog.offsets.size() ? nlog.offsets[i] : static_cast<uint32_t>(bytes.size() / 4);
        const uint32_t size =
            i < nlog.sizes.size() ? nlog.sizes[i] : static_cast<uint32_t>(nlog.sections[i].size() / 4);
        if (i < 2) {
            setWord(bytes, 4 + i, size);
            setWord(bytes, 6 + i, offset);
        }
        if (bytes.size() < 4ull * offset + nlog.sections[i].size())
            bytes.resize(4ull * offset + nlog.sections[i].size());
        std::copy(nlog.sections[i].begin(), nlog.sections[i].end(), bytes.begin() + 4ull * offset);
    }
    setWord(bytes, 2,
            nlog.totalWords >= 0 ? static_cast<uint32_t>(nlog.totalWords) : static_cast<uint32_t>(bytes.size() / 4));
    return bytes;
}

// One version 3 or 4 section: its header block fields and its data words.
struct Section {
    uint16_t version = 3;
    uint32_t sectionsPerGroup = 1;
    uint32_t groups = 1;
    uint32_t type = 5;
    std::string name = "SEC0";
    Words data;
    int64_t dataSizeWord = -1; // -1: the data's size in bytes
};

inline uint32_t sectionHeaderSize(uint16_t version)
{
    return version == 4 ? 76 : 60;
}

// The 4096-byte header block as the drive's log page holds it.
inline Bytes sectionBlock(const Section& s)
{
    Bytes block(4096, 0);
    block[0] = static_cast<uint8_t>(s.version);
    block[1] = static_cast<uint8_t>(s.version >> 8);
    setWord(block, 2, s.sectionsPerGroup);
    setWord(block, 3, s.type);
    setWord(block, 4, nameWord(s.name));
    setWord(block, 5,
            s.dataSizeWord >= 0 ? static_cast<uint32_t>(s.dataSizeWord) : static_cast<uint32_t>(4 * s.data.size()));
    setWord(block, 8, s.groups);
    // Marks in the kept header bytes past word 8, and past the kept part.
    for (std::size_t w = 9; w < 1024; ++w)
        setWord(block, w, 0xB10C0000u + static_cast<uint32_t>(w));
    return block;
}

inline Bytes sectionDataBytes(const Section& s)
{
    Bytes bytes;
    for (uint32_t w : s.data)
        putWord(bytes, w);
    return bytes;
}

// The section as the nlog keeps it: the header's first 60 or 76 bytes and the data.
inline Bytes keptSection(const Section& s)
{
    const Bytes block = sectionBlock(s);
    Bytes bytes(block.begin(), block.begin() + sectionHeaderSize(s.version));
    const Bytes data = sectionDataBytes(s);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// The log page of section j of group i.
inline uint32_t sectionPage(uint32_t group, uint32_t section)
{
    return ((section % 256) << 5) | ((group % 4) << 3);
}

// A log page as the drive serves it: the header block at dword 0, the data at dword 1024.
inline Bytes sectionPageBytes(const Section& s)
{
    Bytes page = sectionBlock(s);
    const Bytes data = sectionDataBytes(s);
    page.insert(page.end(), data.begin(), data.end());
    return page;
}

inline sxv::core::Payload payload(const Bytes& bytes)
{
    return sxv::core::Payload(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

inline Bytes bytesOf(const sxv::core::Payload& p)
{
    return Bytes(p.data(), p.data() + p.size());
}

// --- Scripted drives --------------------------------------------------------------

constexpr uint8_t READ_LOG_EXT = 0x2F;
constexpr uint8_t VENDOR_LOG_READ = 0xD2;

struct AtaRead {
    uint8_t logAddress;
    uint32_t page;
    uint32_t count;
};

// An ATA drive whose vendor log `logAddress` holds `log`, 512 bytes a page
// (zeros past its end). Records every READ LOG EXT.
struct AtaNlogDrive {
    AtaNlogDrive(const AtaNlogDrive&) = delete;
    AtaNlogDrive& operator=(const AtaNlogDrive&) = delete;

    std::shared_ptr<featuretest::Script> script = std::make_shared<featuretest::Script>();
    std::shared_ptr<sxv::core::Device> device;
    std::vector<AtaRead> reads;
    std::map<uint8_t, Bytes> logs;

    AtaNlogDrive()
    {
        device = featuretest::makeDevice(script, {"ATA"});
        featuretest::setFlag(*device, sxv::core::properties::TavloGen3SATA(), true);
        script->handler = [this](const sxv::core::Command& command) {
            const auto* ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
            if (!ata || ata->getCurrentTaskFile().command != READ_LOG_EXT)
                return featuretest::Reply::ok();
            const uint8_t address = ata->getCurrentTaskFile().lbaLow;
            const uint32_t page = ata->getCurrentTaskFile().lbaMid | (ata->getPreviousTaskFile().lbaMid << 8);
            const uint32_t count = ata->getTransferBlocks();
            reads.push_back({address, page, count});
            sxv::core::Payload data(512 * count);
            const Bytes& log = logs[address];
            for (uint32_t i = 0; i < data.size(); ++i) {
                const uint64_t at = 512ull * page + i;
                if (at < log.size())
                    data.at(i) = log[at];
            }
            return featuretest::Reply::ok(data);
        };
    }
    // The reads after the two preliminary commands each READ LOG EXT read is preceded by.
    std::vector<AtaRead> logReads() const
    {
        std::vector<AtaRead> r;
        for (const AtaRead& read : reads) {
            if (read.logAddress != 0)
                r.push_back(read);
        }
        return r;
    }
};

struct NvmeRead {
    uint32_t page;
    uint32_t dwordOffset;
    uint32_t bytes;
};

// An NVMe drive whose vendor log pages hold the given bytes (zeros past their
// end); a page in `failing` answers every read with a failure.
struct NvmeNlogDrive {
    NvmeNlogDrive(const NvmeNlogDrive&) = delete;
    NvmeNlogDrive& operator=(const NvmeNlogDrive&) = delete;

    std::shared_ptr<featuretest::Script> script = std::make_shared<featuretest::Script>();
    std::shared_ptr<sxv::core::Device> device;
    std::vector<NvmeRead> reads;
    std::map<uint32_t, Bytes> pages;
    // What every page not in `pages` holds.
    Bytes defaultPage;
    // (page, dword offset) reads that fail.
    std::vector<std::pair<uint32_t, uint32_t>> failing;

    NvmeNlogDrive()
    {
        device = featuretest::makeDevice(script, {"NVME"});
        featuretest::setFlag(*device, sxv::core::properties::TavloNVMe(), true);
        script->handler = [this](const sxv::core::Command& command) {
            const auto* nvme = dynamic_cast<const sxv::commands::nvme::Command*>(&command);
            if (!nvme || nvme->getSubmissionQueueEntry()->opcode != VENDOR_LOG_READ)
                return featuretest::Reply::ok();
            const auto* entry = nvme->getSubmissionQueueEntry();
            const uint32_t bytes = entry->cdw10 * 4;
            reads.push_back({entry->cdw12, entry->cdw13, bytes});
            for (const auto& f : failing) {
                if (f.first == entry->cdw12 && f.second <= entry->cdw13 && entry->cdw13 < f.second + 1024) {
                    return featuretest::Reply::fail(sxv::core::Status(1, 5, "I/O error"));
                }
            }
            sxv::core::Payload data(bytes);
            const auto found = pages.find(entry->cdw12);
            const Bytes& log = found != pages.end() ? found->second : defaultPage;
            for (uint32_t i = 0; i < bytes; ++i) {
                const uint64_t at = 4ull * entry->cdw13 + i;
                if (at < log.size())
                    data.at(i) = log[at];
            }
            return featuretest::Reply::ok(data);
        };
    }
};

} // namespace nlogtest
