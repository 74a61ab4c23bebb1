// The NVMe nlog readers: the version probe, the version 2 container and the
// version 3 and 4 sections, with the sizes and counts a drive could give.
#include <gtest/gtest.h>

#include <functional>

#include "features/FeatureStatuses.h"
#include "features/nlog/NVMeNlog.h"
#include "tests/support/NlogFixtures.h"

namespace {

using namespace nlogtest;
using sxv::core::Payload;
using sxv::core::Status;
using sxv::features::nlog::NVMeNlog;
using sxv::features::nlog::NVMeV2Nlog;
using sxv::features::nlog::NVMeV3Nlog;
using sxv::features::nlog::NVMeV4Nlog;
namespace props = sxv::core::properties;
namespace fstatus = sxv::features::statuses;

// Tests the NVMe nlog path: a probe reads the first 4096-byte block of the log page, its leading
// version word picks the version 2, 3 or 4 reader, and that block is handed to the reader. The
// version 2 reader reads the rest of a container whose 1024-word header gives the total size, the
// section count, the section sizes and their offsets, filters each section as an image and
// rewrites the header over sections packed back to back. The version 3 and 4 readers walk groups
// of sections, each on its own page, read each section's data in whole 4096-byte blocks and drop
// sections of filtered types. Every count, size and offset taken from the drive is checked or
// capped before it sizes a read.
Buffer buffer(uint32_t type, uint32_t ringSize, uint32_t mark)
{
    Buffer b;
    b.type = type;
    b.ring.assign(ringSize, mark);
    return b;
}

Bytes probeBlock(uint16_t version)
{
    // The block is 4096 bytes of filler with the version in its first two bytes, low byte first.
    Bytes block(4096, 0x33);
    block[0] = static_cast<uint8_t>(version);
    block[1] = static_cast<uint8_t>(version >> 8);
    return block;
}

TEST(NVMeNlogProbe, TheMajorVersionChoosesTheReader)
{
    struct Case {
        uint16_t version;
        int reader; // 2, 3 or 4
    };
    // Only 3 and 4 pick their own readers; 5, 0 and 0x0103, whose low byte is 3, all fall back to
    // version 2, so the whole 16-bit word is compared.
    const Case cases[] = {{3, 3}, {4, 4}, {2, 2}, {5, 2}, {0, 2}, {0x0103, 2}};
    for (const Case& c : cases) {
        NvmeNlogDrive drive;
        drive.pages[0] = probeBlock(c.version);
        NVMeNlog nlog(drive.device);
        ASSERT_EQ(1u, drive.reads.size());
        EXPECT_EQ(0u, drive.reads[0].page);
        EXPECT_EQ(0u, drive.reads[0].dwordOffset);
        EXPECT_EQ(4096u, drive.reads[0].bytes);
        auto* reader = nlog.getNlogInterface();
        const bool v4 = dynamic_cast<NVMeV4Nlog*>(reader) != nullptr;
        // Version 3 is counted only when the reader is not version 4, so a reader that casts to
        // both counts as version 4.
        const bool v3 = !v4 && dynamic_cast<NVMeV3Nlog*>(reader) != nullptr;
        const bool v2 = dynamic_cast<NVMeV2Nlog*>(reader) != nullptr;
        EXPECT_EQ(c.reader == 4, v4) << c.version;
        EXPECT_EQ(c.reader == 3, v3) << c.version;
        EXPECT_EQ(c.reader == 2, v2) << c.version;
        // The block is handed to the version reader; the probe keeps nothing.
        EXPECT_EQ(4096u, reader->getNlogData().size());
        EXPECT_EQ(0u, nlog.getNlogData().size());
    }
}

TEST(NVMeNlogProbe, AFailedProbeGivesTheVersion2ReaderWithoutAHeader)
{
    NvmeNlogDrive drive;
    // The failing probe leaves a version 2 reader with no header bytes, and its readNlog returns
    // invalid data without sending a command.
    drive.failing = {{0, 0}};
    NVMeNlog nlog(drive.device);
    ASSERT_NE(nullptr, dynamic_cast<NVMeV2Nlog*>(nlog.getNlogInterface()));
    EXPECT_EQ(0u, nlog.getNlogInterface()->getNlogData().size());
    // Nothing to read from: no further command, invalid nlog data.
    drive.reads.clear();
    EXPECT_EQ(fstatus::invalidNlogData(), nlog.readNlog());
    EXPECT_TRUE(drive.reads.empty());
}

TEST(NVMeNlogProbe, WithoutTheMakersMarkNothingIsSent)
{
    NvmeNlogDrive drive;
    // Without the NVMe flag the probe is skipped, and canRun and readNlog both report an
    // unsupported drive.
    featuretest::setFlag(*drive.device, props::TavloNVMe(), false);
    NVMeNlog nlog(drive.device);
    EXPECT_TRUE(drive.reads.empty());
    EXPECT_EQ(fstatus::driveNotSupported(), nlog.canRun());
    EXPECT_EQ(fstatus::driveNotSupported(), nlog.readNlog());
    EXPECT_TRUE(drive.reads.empty());
}

// --- version 2 ------------------------------------------------------------------

TEST(NVMeV2Nlog, ReadsTheRestAndRewritesTheContainerOverTheFilteredSection)
{
    // Container: word 1 = 1024, word 2 = 3072, one section of 512 words at word 1024.
    Image section;
    section.buffers = {buffer(5, 200, 0x55), buffer(13, 200, 0xDD), buffer(7, 84, 0x77)};
    const Bytes sectionBytes = imageBytes(section);
    // 52 + (20 + 800) + (20 + 800) + (20 + 336) = 2048 bytes, 512 words, which fills the container
    // up to word 1536.
    ASSERT_EQ(2048u, sectionBytes.size());
    V2Nlog nlog;
    nlog.sections = {sectionBytes};
    nlog.totalWords = 3072;
    NvmeNlogDrive drive;
    Bytes pageBytes = v2Bytes(nlog);
    pageBytes.resize(3072 * 4, 0xEE); // words after the section belong to none
    drive.pages[0] = pageBytes;

    NVMeNlog reader(drive.device);
    ASSERT_TRUE(reader.readNlog().succeeded());
    // One read of 8192 bytes from dword 1024, in pieces of 4096.
    ASSERT_EQ(3u, drive.reads.size());
    EXPECT_EQ(1024u, drive.reads[1].dwordOffset);
    EXPECT_EQ(2048u, drive.reads[2].dwordOffset);
    EXPECT_EQ(8192u, drive.reads[1].bytes + drive.reads[2].bytes);

    // The filtered section drops the type-13 buffer: 52 + 820 + 356 = 1228 bytes, 307 words, with
    // word 2 set to 1228 - 20.
    Image filteredImage;
    filteredImage.buffers = {section.buffers[0], section.buffers[2]};
    Bytes filtered = imageBytes(filteredImage);
    setWord(filtered, 2, static_cast<uint32_t>(filtered.size() - 20));

    const Bytes result = bytesOf(reader.getNlogData());
    // The result is the 4096-byte header and the filtered section; word 6 keeps offset 1024, word
    // 4 becomes 307, word 2 becomes 1024 + 307 and word 3 stays 1.
    ASSERT_EQ(4096u + filtered.size(), result.size());
    EXPECT_EQ(1024u, wordAt(result, 6));
    EXPECT_EQ(filtered.size() / 4, wordAt(result, 4));
    EXPECT_EQ(1024u + filtered.size() / 4, wordAt(result, 2));
    EXPECT_EQ(1u, wordAt(result, 3));
    EXPECT_EQ(filtered, Bytes(result.begin() + 4096, result.end()));
}

TEST(NVMeV2Nlog, TwoSectionsEndUpBackToBack)
{
    Image first;
    first.buffers = {buffer(5, 10, 0x55)};
    Image second;
    second.buffers = {buffer(16, 4, 0x16), buffer(9, 6, 0x99)};
    V2Nlog nlog;
    nlog.sections = {imageBytes(first), imageBytes(second)};
    // A gap of 100 words between them.
    nlog.offsets = {1024, 1024 + static_cast<uint32_t>(imageBytes(first).size() / 4) + 100};
    NvmeNlogDrive drive;
    drive.pages[0] = v2Bytes(nlog);

    NVMeNlog reader(drive.device);
    ASSERT_TRUE(reader.readNlog().succeeded());
    const Bytes result = bytesOf(reader.getNlogData());
    // The first image is 52 + 60 = 112 bytes, 28 words; the second drops its type-16 buffer,
    // leaving 52 + 44 = 96 bytes, 24 words.
    const uint32_t firstWords = wordAt(result, 4);
    const uint32_t secondWords = wordAt(result, 5);
    EXPECT_EQ((52u + 60u) / 4, firstWords);
    EXPECT_EQ((52u + 44u) / 4, secondWords);
    EXPECT_EQ(1024u, wordAt(result, 6));
    // The 100-word gap is gone: the second section now starts at 1024 + 28 and the total is 1024 +
    // 28 + 24 = 1076 words, 4304 bytes.
    EXPECT_EQ(1024u + firstWords, wordAt(result, 7));
    EXPECT_EQ(1024u + firstWords + secondWords, wordAt(result, 2));
    EXPECT_EQ(4u * (1024u + firstWords + secondWords), result.size());
    EXPECT_EQ(1u, wordAt(result, 1024 + firstWords + 1)); // the second image keeps one buffer
}

TEST(NVMeV2Nlog, NoSectionsLeaveTheContainerAlone)
{
    V2Nlog nlog;
    // With no sections, the result is the header alone and its total word drops from 1100 to 1024.
    nlog.totalWords = 1100;
    NvmeNlogDrive drive;
    drive.pages[0] = v2Bytes(nlog);
    NVMeNlog reader(drive.device);
    ASSERT_TRUE(reader.readNlog().succeeded());
    const Bytes result = bytesOf(reader.getNlogData());
    ASSERT_EQ(4096u, result.size());
    EXPECT_EQ(1024u, wordAt(result, 2));
}

TEST(NVMeV2Nlog, ASectionWithAnotherHeaderSizeIsKeptUnfiltered)
{
    Image odd;
    // A section whose header size is 60 fails the filter and is copied as it was read.
    odd.headerSize = 60;
    odd.buffers = {buffer(13, 4, 0xDD)};
    V2Nlog nlog;
    nlog.sections = {imageBytes(odd)};
    NvmeNlogDrive drive;
    drive.pages[0] = v2Bytes(nlog);
    NVMeNlog reader(drive.device);
    ASSERT_TRUE(reader.readNlog().succeeded());
    const Bytes result = bytesOf(reader.getNlogData());
    EXPECT_EQ(imageBytes(odd), Bytes(result.begin() + 4096, result.end()));
}

// What the container says sizes a read and locates the sections: a container
// that asks for too much, or points outside what was read, is invalid data.
TEST(NVMeV2Nlog, HostileContainersAreInvalidDataWithoutOutOfBoundsReads)
{
    Image image;
    image.buffers = {buffer(5, 10, 0x55)};
    const Bytes section = imageBytes(image);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> patch;
        bool restRead; // whether the rest is read before the fault shows
    };
    const Case cases[] = {
        {"header size other than 1024", [](Bytes& b) { setWord(b, 1, 1023); }, false},
        {"total below the container", [](Bytes& b) { setWord(b, 2, 1023); }, false},
        {"total of zero", [](Bytes& b) { setWord(b, 2, 0); }, false},
        {"total that would wrap 32 bits", [](Bytes& b) { setWord(b, 2, 0x40000400); }, false},
        {"total of all ones", [](Bytes& b) { setWord(b, 2, 0xFFFFFFFF); }, false},
        {"total past the cap", [](Bytes& b) { setWord(b, 2, 16 * 1024 * 1024 + 1); }, false},
        {"three sections", [](Bytes& b) { setWord(b, 3, 3); }, false},
        {"section count of all ones", [](Bytes& b) { setWord(b, 3, 0xFFFFFFFF); }, false},
        {"section inside the container", [](Bytes& b) { setWord(b, 6, 10); }, true},
        {"section offset of all ones", [](Bytes& b) { setWord(b, 6, 0xFFFFFFFF); }, true},
        {"section past the end", [](Bytes& b) { setWord(b, 4, 1000); }, true},
        {"section size of all ones", [](Bytes& b) { setWord(b, 4, 0xFFFFFFFF); }, true},
        {"second section past the end",
         [](Bytes& b) {
             setWord(b, 3, 2);
             setWord(b, 5, 50);
             setWord(b, 7, 0x00100000);
         },
         true},
    };
    for (const Case& c : cases) {
        V2Nlog nlog;
        nlog.sections = {section};
        Bytes bytes = v2Bytes(nlog);
        c.patch(bytes);
        NvmeNlogDrive drive;
        drive.pages[0] = bytes;
        NVMeNlog reader(drive.device);
        EXPECT_EQ(fstatus::invalidNlogData(), reader.readNlog()) << c.what;
        // No single read asks for more than 4096 bytes, so large totals are read in pieces.
        EXPECT_EQ(c.restRead ? 2u : 1u, drive.reads.size()) << c.what;
        for (const NvmeRead& read : drive.reads)
            EXPECT_LE(read.bytes, 4096u) << c.what;
        // What the reader holds is the container header it was given, no more.
        EXPECT_EQ(4096u, reader.getNlogData().size()) << c.what;
    }
}

TEST(NVMeV2Nlog, AFailedReadOfTheRestIsInvalidData)
{
    V2Nlog nlog;
    Image image;
    image.buffers = {buffer(5, 10, 0x55)};
    nlog.sections = {imageBytes(image)};
    NvmeNlogDrive drive;
    drive.pages[0] = v2Bytes(nlog);
    // The rest from dword 1024 fails, leaving only the header block that came from the probe.
    drive.failing = {{0, 1024}};
    NVMeNlog reader(drive.device);
    EXPECT_EQ(fstatus::invalidNlogData(), reader.readNlog());
    EXPECT_EQ(4096u, reader.getNlogData().size()); // the container header alone
}

// --- versions 3 and 4 -------------------------------------------------------------

// A drive holding the given sections of group 0 (page j << 5 for section j).
void serveSections(NvmeNlogDrive& drive, const std::vector<Section>& sections, uint32_t group = 0)
{
    // Section j of the group is served on the page that sectionPage gives for it.
    for (std::size_t j = 0; j < sections.size(); ++j) {
        drive.pages[sectionPage(group, static_cast<uint32_t>(j))] = sectionPageBytes(sections[j]);
    }
}

Section section(uint16_t version, uint32_t type, uint32_t words, uint32_t perGroup, uint32_t mark)
{
    // The data words count up from the mark, so each section's words can be told apart.
    Section s;
    s.version = version;
    s.type = type;
    s.sectionsPerGroup = perGroup;
    for (uint32_t i = 0; i < words; ++i)
        s.data.push_back(mark + i);
    return s;
}

TEST(NVMeV3Nlog, KeepsEachSectionsHeaderAndDataAndDropsFilteredTypes)
{
    for (uint16_t version : {3, 4}) {
        // Types 5 and 7 are kept and type 16 is dropped; the 1250-word third section spans two
        // 4096-byte data blocks.
        const std::vector<Section> sections = {section(version, 5, 10, 3, 0x100), section(version, 16, 8, 3, 0x200),
                                               section(version, 7, 1250, 3, 0x300)};
        NvmeNlogDrive drive;
        serveSections(drive, sections);
        NVMeNlog reader(drive.device);
        ASSERT_TRUE(reader.readNlog().succeeded()) << version;

        Bytes expected = keptSection(sections[0]);
        const Bytes third = keptSection(sections[2]);
        expected.insert(expected.end(), third.begin(), third.end());
        EXPECT_EQ(expected, bytesOf(reader.getNlogData())) << version;
        // With 10 data words, or 40 bytes, a kept section is 60 bytes of header and data under
        // version 3 and 76 under version 4.
        EXPECT_EQ(version == 4 ? 76u : 60u, keptSection(sections[0]).size() - 40) << version;
    }
}

TEST(NVMeV3Nlog, DataReadsAreRoundedUpToWholeBlocks)
{
    struct Case {
        uint32_t dataBytes;
        uint32_t asked;
    };
    // Data reads round up to 4096 bytes: 5000 asks for 8192, 8192 for 8192, 4 for 4096, and 0
    // reads nothing, while the kept data is cut back to the stated size.
    const Case cases[] = {{5000, 8192}, {8192, 8192}, {4, 4096}, {0, 0}};
    for (const Case& c : cases) {
        Section s = section(3, 5, (c.dataBytes + 3) / 4, 1, 0x100);
        s.dataSizeWord = c.dataBytes;
        NvmeNlogDrive drive;
        serveSections(drive, {s});
        NVMeNlog reader(drive.device);
        ASSERT_TRUE(reader.readNlog().succeeded()) << c.dataBytes;
        uint32_t dataBytesAsked = 0;
        for (const NvmeRead& read : drive.reads) {
            // Reads from dword 1024 on are data reads; header reads start at dword 0.
            if (read.dwordOffset >= 1024)
                dataBytesAsked += read.bytes;
        }
        EXPECT_EQ(c.asked, dataBytesAsked) << c.dataBytes;
        EXPECT_EQ(60u + c.dataBytes, reader.getNlogData().size()) << c.dataBytes;
    }
}

TEST(NVMeV3Nlog, EverySectionOfEveryGroupHasItsOwnPage)
{
    NvmeNlogDrive drive;
    Section s = section(3, 5, 4, 3, 0x100);
    s.groups = 6;
    drive.defaultPage = sectionPageBytes(s);
    NVMeNlog nlog(drive.device);
    drive.reads.clear();
    ASSERT_TRUE(nlog.readNlog().succeeded());
    std::vector<uint32_t> headerPages;
    for (const NvmeRead& read : drive.reads) {
        if (read.dwordOffset == 0)
            headerPages.push_back(read.page);
    }
    // Six groups of three sections give 18 header reads in group order; the first group's sections
    // are at pages 0, 32 and 64, and the second group begins at page 8.
    ASSERT_EQ(18u, headerPages.size());
    EXPECT_EQ(0u, headerPages[0]);
    EXPECT_EQ(32u, headerPages[1]);
    EXPECT_EQ(64u, headerPages[2]);
    EXPECT_EQ(8u, headerPages[3]);
    EXPECT_EQ((2u << 5) | (1u << 3), headerPages[5 * 3 + 2]); // group 5, section 2: page 72
}

TEST(NVMeV3Nlog, AFailedFirstHeaderEndsTheReadWithItsStatus)
{
    NvmeNlogDrive drive;
    drive.pages[0] = sectionPageBytes(section(3, 5, 4, 3, 0x100));
    NVMeNlog nlog(drive.device);
    drive.failing = {{0, 0}};
    drive.reads.clear();
    // The drive's status is returned after one read, and the reader's group and section counts
    // stay at 1.
    EXPECT_EQ(Status(1, 5, ""), nlog.readNlog());
    EXPECT_EQ(1u, drive.reads.size());
    EXPECT_EQ(0u, nlog.getNlogData().size());
    auto* v3 = dynamic_cast<NVMeV3Nlog*>(nlog.getNlogInterface());
    ASSERT_NE(nullptr, v3);
    EXPECT_EQ(1, v3->getSectionGroups());
    EXPECT_EQ(1, v3->getSectionsPerGroup());
}

TEST(NVMeV3Nlog, AFailedDataReadSkipsTheSectionAndALaterReadClearsTheFailure)
{
    const std::vector<Section> sections = {section(3, 5, 4, 2, 0x100), section(3, 6, 4, 2, 0x200)};
    // The last section's data fails: 61 stands.
    {
        NvmeNlogDrive drive;
        serveSections(drive, sections);
        // Page 32 at dword 1024 is the second section's data, so its failure leaves code 61
        // standing with only the first section kept.
        drive.failing = {{32, 1024}};
        NVMeNlog reader(drive.device);
        EXPECT_EQ(fstatus::invalidNlogData(), reader.readNlog());
        EXPECT_EQ(keptSection(sections[0]), bytesOf(reader.getNlogData()));
    }
    // The first section's data fails, the second reads: success, the second alone.
    {
        NvmeNlogDrive drive;
        serveSections(drive, sections);
        // The first section's data fails, but a later good read clears the failure, so the result
        // is success with the second section alone.
        drive.failing = {{0, 1024}};
        NVMeNlog reader(drive.device);
        EXPECT_TRUE(reader.readNlog().succeeded());
        EXPECT_EQ(keptSection(sections[1]), bytesOf(reader.getNlogData()));
    }
}

// The loop counts and the section sizes come from the drive.
TEST(NVMeV3Nlog, CountsAndSizesFromTheDriveAreCapped)
{
    // Every page claims huge counts: at most 1024 sections are tried.
    {
        NvmeNlogDrive drive;
        // Both counts are 0x7FFFFFFF on every page, yet only 1024 headers are read.
        Section s = section(3, 5, 0, 0x7FFFFFFF, 0);
        s.groups = 0x7FFFFFFF;
        drive.defaultPage = sectionPageBytes(s);
        NVMeNlog nlog(drive.device);
        drive.reads.clear();
        nlog.readNlog();
        std::size_t headers = 0;
        for (const NvmeRead& read : drive.reads)
            headers += read.dwordOffset == 0;
        EXPECT_EQ(1024u, headers);
    }
    // Negative counts end the loop after the first section.
    {
        NvmeNlogDrive drive;
        // 0x80000000 is negative as a signed count, so the walk ends after the first section's
        // header and data, two reads in all.
        Section s = section(3, 5, 2, 0x80000000u, 0x100);
        s.groups = 0x80000000u;
        drive.defaultPage = sectionPageBytes(s);
        NVMeNlog nlog(drive.device);
        drive.reads.clear();
        EXPECT_TRUE(nlog.readNlog().succeeded());
        EXPECT_EQ(2u, drive.reads.size());
        EXPECT_EQ(keptSection(s), bytesOf(nlog.getNlogData()));
    }
    // A data size beyond the cap is not read; the next section is.
    for (uint32_t size : {0xFFFFFFFFu, 0xFFFFF001u, 16u * 1024 * 1024 + 1}) {
        NvmeNlogDrive drive;
        Section huge = section(3, 5, 0, 2, 0);
        huge.dataSizeWord = size;
        const Section fine = section(3, 5, 3, 2, 0x700);
        serveSections(drive, {huge, fine});
        NVMeNlog nlog(drive.device);
        drive.reads.clear();
        EXPECT_TRUE(nlog.readNlog().succeeded()) << size;
        for (const NvmeRead& read : drive.reads)
            EXPECT_LE(read.bytes, 4096u) << size;
        EXPECT_EQ(3u, drive.reads.size()) << size; // two headers, one data read
        EXPECT_EQ(keptSection(fine), bytesOf(nlog.getNlogData())) << size;
    }
}

TEST(NVMeV3Nlog, TheSectionFilterEmptiesDroppedTypesOnly)
{
    NvmeNlogDrive drive;
    NVMeV3Nlog reader(drive.device);
    // Each dropped type empties the section and the filter still returns true.
    for (uint32_t type : {1u, 2u, 3u, 4u, 13u, 16u, 19u, 21u}) {
        Payload s = payload(keptSection(section(3, type, 2, 1, 0)));
        EXPECT_TRUE(reader.filterNlog(s));
        EXPECT_EQ(0u, s.size()) << type;
    }
    Payload kept = payload(keptSection(section(3, 22, 2, 1, 0)));
    EXPECT_TRUE(reader.filterNlog(kept));
    // Type 22 is kept at its full 60 + 2 * 4 = 68 bytes.
    EXPECT_EQ(68u, kept.size());
}

} // namespace
