// The nlog image filter, the ATA nlog reader and the nlog front.
#include <gtest/gtest.h>

#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/nlog/ATANlog.h"
#include "features/nlog/NVMeNlog.h"
#include "features/nlog/Nlog.h"
#include "tests/support/NlogFixtures.h"

namespace {

using namespace nlogtest;
using sxv::core::Payload;
using sxv::core::Status;
using sxv::features::nlog::ATANlog;
using sxv::features::nlog::Nlog;
using sxv::features::nlog::NVMeNlog;
namespace props = sxv::core::properties;
namespace fstatus = sxv::features::statuses;

// Tests the nlog image filter, the ATA nlog reader and the front that picks a reader for a drive,
// all against scripted drives from the nlog fixtures. An image is a header word block followed by
// buffers; buffers whose type is on the drop list are cut out whole, and the header's count and
// size words are rewritten to match. The ATA reader reads one sector of the log first, checks the
// header, then reads the whole image sized from the header's size word, in pieces of at most 255
// sectors. The front asks its reader whether it can run before any read, and passes the reader's
// bytes on only when the read succeeds.
Buffer buffer(uint32_t type, uint32_t ringSize, uint32_t mark)
{
    Buffer b;
    b.type = type;
    b.ring.assign(ringSize, mark);
    b.writeOffset = ringSize / 2;
    return b;
}

// --- filter ---------------------------------------------------------------------

class NlogFilter : public ::testing::Test {
protected:
    // Calls the reader's filter, which rewrites the payload in place and returns false when it
    // leaves the data untouched.
    bool filter(Payload& data) { return reader.filterNlog(data); }
    AtaNlogDrive drive;
    ATANlog reader{drive.device};
};

TEST_F(NlogFilter, AnImageWithoutBuffersKeepsItsHeaderAlone)
{
    // An empty image is just the 52-byte header: word 1 holds the buffer count, word 2 holds the
    // size less 20 (52 - 20 = 32) and word 3 holds the header size.
    Payload data = payload(imageBytes(Image{}));
    ASSERT_TRUE(filter(data));
    ASSERT_EQ(52u, data.size());
    EXPECT_EQ(0u, wordAt(data, 1));
    EXPECT_EQ(32u, wordAt(data, 2));
    EXPECT_EQ(52u, wordAt(data, 3));
}

TEST_F(NlogFilter, DroppedTypesGoAsWholeBuffersAndTheRestKeepsItsOrder)
{
    Image image;
    // Each buffer takes 20 bytes plus 4 per ring word: 32 bytes for the type-5 buffer, 420 for
    // type 13 and 28 for type 7.
    image.buffers = {buffer(5, 3, 0x55), buffer(13, 100, 0xD), buffer(7, 2, 0x77)};
    image.tail = Bytes(300, 0xEE); // the rest of the last sector read
    Payload data = payload(imageBytes(image));
    ASSERT_TRUE(filter(data));

    Bytes expected = imageBytes(Image{});
    for (const Buffer* b : {&image.buffers[0], &image.buffers[2]}) {
        const Bytes one = bufferBytes(*b);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    // The type-13 buffer is skipped whole: the type-7 buffer is found 420 bytes after its start.
    ASSERT_EQ(expected.size(), data.size());
    // 52 + 32 + 28 = 112 bytes survive; the 300 tail bytes go as well, because the walk stops
    // after the buffers the count word names.
    EXPECT_EQ(52u + 32u + 28u, data.size());
    EXPECT_EQ(2u, wordAt(data, 1));
    EXPECT_EQ(52u + 32u + 28u - 20u, wordAt(data, 2));
    // The expected bytes start from an empty header, so its count and size words are patched to 2
    // and 112 - 20 = 92 before the whole image is compared.
    setWord(expected, 1, 2);
    setWord(expected, 2, static_cast<uint32_t>(expected.size() - 20));
    EXPECT_EQ(expected, bytesOf(data));
}

TEST_F(NlogFilter, EveryDroppedTypeGoesAndOthersStay)
{
    const uint32_t dropped[] = {1, 2, 3, 4, 13, 16, 19, 21};
    // The kept list probes the neighbours of each dropped type and the largest 32-bit value, so
    // the drop set is exactly these eight types.
    const uint32_t kept[] = {0, 5, 6, 12, 14, 15, 17, 20, 22, 0xFFFFFFFF};
    for (uint32_t type : dropped) {
        Image image;
        image.buffers = {buffer(type, 4, 1)};
        Payload data = payload(imageBytes(image));
        ASSERT_TRUE(filter(data));
        EXPECT_EQ(52u, data.size()) << type;
    }
    for (uint32_t type : kept) {
        Image image;
        image.buffers = {buffer(type, 4, 1)};
        Payload data = payload(imageBytes(image));
        ASSERT_TRUE(filter(data));
        // A kept buffer with a four-word ring adds 20 + 4 * 4 = 36 bytes to the 52-byte header.
        EXPECT_EQ(52u + 36u, data.size()) << type;
    }
}

TEST_F(NlogFilter, AHeaderOfAnotherSizeLeavesTheDataAsItWas)
{
    // A header size word of anything but 52 makes the filter refuse, even when a droppable type-13
    // buffer follows.
    for (uint32_t headerSize : {60u, 0u, 51u}) {
        Image image;
        image.headerSize = headerSize;
        image.buffers = {buffer(13, 2, 1)};
        const Bytes original = imageBytes(image);
        Payload data = payload(original);
        EXPECT_FALSE(filter(data)) << headerSize;
        EXPECT_EQ(original, bytesOf(data)) << headerSize;
    }
    // Too short to hold a header at all.
    for (uint32_t size : {0u, 12u, 40u}) {
        Bytes bytes = imageBytes(Image{});
        bytes.resize(size);
        Payload data = payload(bytes);
        // Data shorter than 52 bytes is refused and left at its length.
        EXPECT_FALSE(filter(data)) << size;
        EXPECT_EQ(size, data.size());
    }
}

// Counts and ring sizes from the drive never take the walk outside the data.
TEST_F(NlogFilter, HostileCountsAndSizesStopAtTheLastWholeBuffer)
{
    struct Case {
        const char* what;
        int64_t countWord;
        int64_t lastRingSizeWord;
        uint32_t expectedKept;
    };
    // A -1 marks a word the case leaves as written; the first buffer takes 36 bytes and the second
    // 28, so a walk that stops early keeps only the first.
    const Case cases[] = {
        {"count larger than the buffers held", 1000000, -1, 2},
        {"count of all ones", 0xFFFFFFFF, -1, 2},
        {"last ring past the end", -1, 3, 1},
        // 20 + 4N wraps to 16 in 32 bits.
        {"ring size that wraps a 32-bit size", -1, 0x3FFFFFFF, 1},
        {"ring size of all ones", -1, 0xFFFFFFFF, 1},
    };
    for (const Case& c : cases) {
        Image image;
        image.buffers = {buffer(5, 4, 0x55), buffer(7, 2, 0x77)};
        // Only the last buffer's ring size is damaged, so the first buffer stays whole and is kept
        // in every case.
        image.buffers[1].ringSizeWord = c.lastRingSizeWord;
        image.bufferCountWord = c.countWord;
        Payload data = payload(imageBytes(image));
        ASSERT_TRUE(filter(data)) << c.what;
        EXPECT_EQ(c.expectedKept, wordAt(data, 1)) << c.what;
        // Two kept buffers make 52 + 36 + 28 = 116 bytes; one makes 52 + 36 = 88, and word 2 is
        // the size less 20 in both.
        EXPECT_EQ(52u + (c.expectedKept == 2 ? 36u + 28u : 36u), data.size()) << c.what;
        EXPECT_EQ(data.size() - 20, wordAt(data, 2)) << c.what;
    }
}

TEST_F(NlogFilter, XmlDescribesTheNlogOnlyOnceOneWasRead)
{
    // Before any data is set, the XML node is empty; setting data gives it a name, a key and one
    // property.
    auto empty = reader.getXml();
    EXPECT_TRUE(empty->isEmpty());

    reader.setNlogData(payload({1, 2, 3, 4}));
    auto described = reader.getXml();
    EXPECT_EQ("Nlog", described->getAttribute("name"));
    EXPECT_EQ("Nlog", described->getAttribute("key"));
    ASSERT_EQ(1u, described->properties.size());
}

TEST_F(NlogFilter, SetNlogDataKeepsACopy)
{
    Payload given = payload({9, 8, 7, 6});
    reader.setNlogData(given);
    // The reader's bytes stay 9, 8, 7, 6 after the caller's payload changes, so setNlogData keeps
    // storage of its own.
    given.at(0) = 0;
    EXPECT_EQ((Bytes{9, 8, 7, 6}), bytesOf(reader.getNlogData()));
}

// --- ATA reader: log address ------------------------------------------------------

TEST(ATANlogAddress, FollowsTheProductFamilyAndRevision)
{
    struct Case {
        const char* product;
        const char* firmware;
        uint8_t address;
    };
    // The log address follows from the product name and how the firmware string compares with a
    // limit; a longer string that starts with the limit sorts after it, a prefix of the limit
    // sorts before it, and a name not matched or a firmware under five characters falls back to
    // 0xDF.
    const Case cases[] = {
        {"Barpux", "ABCD0253", 0xD1},
        {"Barpux", "ABCD0254", 0xDF},
        {"barpux3", "ABCD0100", 0xD1},
        {"Matnex", "ABCD0310", 0xD1},
        {"Matnex Tamnix", "ABCD0310", 0xD1},
        {"Matnex Tamnix", "ABCD0311", 0xDF},
        {"Matnex HD", "ABCD0013", 0xDF},
        {"Matnex HD", "ABCD0014", 0xBA},
        {"Matnex M2", "ABCD0200", 0xBA},
        {"KuttoxSE L95", "ABCD0014", 0xBA},
        {"Kuttox 10", "ABCD0001", 0xDF},
        {"Kuttox 3", "ABCD9", 0xBA},
        {"Sortar Refresh", "ABCDE", 0xBA},
        {"Sortar", "ABCD0000", 0xBA},
        {"Sortar2", "ABCD0000", 0xDF},
        {"the pamgal family", "ABCD0000", 0xBA},
        {"Matnex HD", "ABCD", 0xDF}, // fewer than five characters
        {"Barpux", "", 0xDF},
        {"Zalgak", "ABCD0001", 0xDF},
        {"", "ABCD0001", 0xDF},
        // "Matnex" exactly only: a longer name falls through.
        {"Matnex X", "ABCD0001", 0xDF},
        // A revision that is a prefix of the limit sorts before it.
        {"Barpux", "ABCD025", 0xD1},
    };
    for (const Case& c : cases) {
        AtaNlogDrive drive;
        featuretest::setText(*drive.device, props::Product(), c.product);
        featuretest::setText(*drive.device, props::Firmware(), c.firmware);
        ATANlog reader(drive.device);
        EXPECT_EQ(c.address, reader.getNlogAddress()) << c.product << " " << c.firmware;
        // Choosing the address sends nothing to the drive; it rests on the two text properties
        // alone.
        EXPECT_TRUE(drive.reads.empty());
    }
}

// --- ATA reader: reading ----------------------------------------------------------

class ATANlogRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These product and firmware texts select log address 0xBA, which is where serve places
        // the image.
        featuretest::setText(*drive.device, props::Product(), "Sortar");
        featuretest::setText(*drive.device, props::Firmware(), "ABCD0100");
    }
    void serve(const Bytes& image) { drive.logs[0xBA] = image; }
    AtaNlogDrive drive;
};

TEST_F(ATANlogRead, ReadsTheHeaderThenTheWholeImageAndKeepsItFiltered)
{
    Image image;
    image.buffers = {buffer(5, 300, 0x01010101), buffer(2, 10, 0x02020202), buffer(9, 20, 0x09090909)};
    const Bytes bytes = imageBytes(image);
    Bytes served = bytes;
    // The served log runs to three whole sectors, so the reader must size its second read from the
    // header and not from what the drive could return.
    served.resize(3 * 512, 0xEE); // the log's sectors go on past the image
    serve(served);

    ATANlog reader(drive.device);
    ASSERT_TRUE(reader.readNlog().succeeded());
    const std::vector<AtaRead> reads = drive.logReads();
    ASSERT_EQ(2u, reads.size());
    EXPECT_EQ(0xBA, reads[0].logAddress);
    EXPECT_EQ(0u, reads[0].page);
    EXPECT_EQ(1u, reads[0].count);
    EXPECT_EQ(0u, reads[1].page);
    // The second read starts again at page 0 and covers the whole image, header sector included,
    // rounded up to whole 512-byte sectors.
    EXPECT_EQ((bytes.size() + 511) / 512, reads[1].count);

    Image filtered;
    filtered.buffers = {image.buffers[0], image.buffers[2]};
    Bytes expected = imageBytes(filtered);
    setWord(expected, 2, static_cast<uint32_t>(expected.size() - 20));
    EXPECT_EQ(expected, bytesOf(reader.getNlogData()));
}

TEST_F(ATANlogRead, TheHeaderSizesTheFullReadInSectors)
{
    struct Case {
        uint32_t sizeWord;
        uint32_t sectorSizeProperty; // 0: none
        uint32_t sectors;
    };
    // With no sector size property, 1000 and 1024 bytes take 2 sectors, 1025 takes 3 and a size of
    // 0 still reads one; with the property, 8192 over 4096 gives 2, and 65536 keeps only its low
    // two bytes, which are 0 and so mean 512, giving 16.
    const Case cases[] = {
        {1000, 0, 2}, {1024, 0, 2},    {1025, 0, 3},      {0, 0, 1}, // the read-log reader reads one sector for 0
        {52, 512, 1}, {8192, 4096, 2}, {8192, 65536, 16},            // only the low two bytes count: 0 means 512
    };
    for (const Case& c : cases) {
        AtaNlogDrive d;
        if (c.sectorSizeProperty != 0) {
            d.device->setAttribute(sxv::core::Attribute(props::SectorSize(), c.sectorSizeProperty));
        }
        Image image;
        image.sizeWord = c.sizeWord;
        d.logs[0xDF] = imageBytes(image);
        ATANlog reader(d.device);
        ASSERT_TRUE(reader.readNlog().succeeded()) << c.sizeWord;
        ASSERT_EQ(2u, d.logReads().size()) << c.sizeWord;
        EXPECT_EQ(c.sectors, d.logReads()[1].count) << c.sizeWord << " / " << c.sectorSizeProperty;
    }
}

// An nlog of more than one read piece (255 sectors) goes on page by page; its
// first piece is read once.
TEST_F(ATANlogRead, ALongNlogIsReadPieceAfterPiece)
{
    Image image;
    Buffer big;
    big.type = 5;
    for (uint32_t i = 0; i < 40000; ++i)
        big.ring.push_back(0x10000 + i);
    big.writeOffset = 7;
    image.buffers = {big};
    const Bytes bytes = imageBytes(image);
    serve(bytes);

    ATANlog reader(drive.device);
    ASSERT_TRUE(reader.readNlog().succeeded());
    const std::vector<AtaRead> reads = drive.logReads();
    ASSERT_EQ(3u, reads.size());
    EXPECT_EQ(0u, reads[1].page);
    EXPECT_EQ(255u, reads[1].count);
    EXPECT_EQ(255u, reads[2].page);
    // The second piece starts at page 255 and reads the remaining 313 - 255 = 58 sectors; the
    // header read is not counted as a piece.
    EXPECT_EQ((bytes.size() + 511) / 512 - 255, reads[2].count);

    Bytes expected = bytes;
    setWord(expected, 2, static_cast<uint32_t>(expected.size() - 20));
    EXPECT_EQ(expected, bytesOf(reader.getNlogData()));
}

TEST_F(ATANlogRead, AHeaderThatIsNoNlogHeaderIsInvalidData)
{
    Image image;
    // A header size of 60 is refused after the first one-sector read, and the reader keeps no
    // bytes.
    image.headerSize = 60;
    serve(imageBytes(image));
    ATANlog reader(drive.device);
    EXPECT_EQ(fstatus::invalidNlogData(), reader.readNlog());
    EXPECT_EQ(1u, drive.logReads().size());
    EXPECT_EQ(0u, reader.getNlogData().size());
}

// The full read's size comes from the drive: a size beyond what a log holds
// is refused before anything more is read.
TEST_F(ATANlogRead, AnImplausibleSizeIsInvalidDataWithoutAFullRead)
{
    // Each size is beyond 65536 sectors of 512 bytes, so the reader fails with code 61 in the
    // feature category after the header read alone.
    for (uint32_t size : {0xFFFFFFFFu, 65536u * 512u + 1u, 0x80000000u}) {
        AtaNlogDrive d;
        Image image;
        image.sizeWord = size;
        d.logs[0xDF] = imageBytes(image);
        ATANlog reader(d.device);
        const Status status = reader.readNlog();
        EXPECT_EQ(61, status.getCode()) << size;
        EXPECT_EQ(sxv::core::Status::CATEGORY_FEATURE, status.getCategory());
        EXPECT_EQ(1u, d.logReads().size()) << size;
        EXPECT_EQ(0u, reader.getNlogData().size());
    }
}

TEST_F(ATANlogRead, AFailedReadIsReturnedAndKeepsNothing)
{
    // The header read fails, then the full read fails.
    for (int failingRead : {0, 1}) {
        AtaNlogDrive d;
        d.logs[0xDF] = imageBytes(Image{});
        int readsSeen = 0;
        auto serveLog = d.script->handler;
        // The wrapper fails only the log reads at a nonzero address, counting them so that the
        // first or the second one fails, and hands every other command to the fixture's own
        // handler.
        d.script->handler = [&, serveLog](const sxv::core::Command& command) {
            const auto* ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
            if (ata && ata->getCurrentTaskFile().command == READ_LOG_EXT && ata->getCurrentTaskFile().lbaLow != 0 &&
                readsSeen++ == failingRead) {
                return featuretest::Reply::fail(Status(1, 5, "I/O error"));
            }
            return serveLog(command);
        };
        ATANlog reader(d.device);
        // The drive's failure status comes back as the result and nothing is kept, whichever of
        // the two reads failed.
        EXPECT_EQ(Status(1, 5, ""), reader.readNlog()) << failingRead;
        EXPECT_EQ(0u, reader.getNlogData().size());
    }
}

TEST(ATANlogCanRun, NeedsTheAtaCommandSetAndTheGenerationMark)
{
    AtaNlogDrive supported;
    EXPECT_TRUE(ATANlog(supported.device).canRun().succeeded());

    AtaNlogDrive unmarked;
    // An ATA drive without the generation flag is a drive the feature does not support, while an
    // NVMe device fails earlier on its command set.
    featuretest::setFlag(*unmarked.device, props::TavloGen3SATA(), false);
    EXPECT_EQ(fstatus::driveNotSupported(), ATANlog(unmarked.device).canRun());

    NvmeNlogDrive nvme;
    EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(), ATANlog(nvme.device).canRun());
    ATANlog reader(nvme.device);
    EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(), reader.readNlog());
    // A read on a reader that cannot run returns the same status and sends no command.
    EXPECT_TRUE(nvme.reads.empty());
}

// --- front ----------------------------------------------------------------------

TEST(NlogFront, ChoosesTheReaderByTheDriveMarksAtaFirst)
{
    AtaNlogDrive both;
    // With both drive flags set, the ATA reader is chosen and the front's status is success.
    featuretest::setFlag(*both.device, props::TavloNVMe(), true);
    Nlog ata(both.device);
    EXPECT_NE(nullptr, dynamic_cast<ATANlog*>(ata.getNlogInterface()));
    EXPECT_TRUE(ata.getStatus().succeeded());

    NvmeNlogDrive nvme;
    Nlog onNvme(nvme.device);
    EXPECT_NE(nullptr, dynamic_cast<NVMeNlog*>(onNvme.getNlogInterface()));

    // A device carrying both command sets but neither flag gets no reader, and every call on the
    // front returns the command-set status with empty data.
    auto plain = featuretest::makeDevice(std::make_shared<featuretest::Script>(), {"ATA", "NVME"});
    Nlog none(plain);
    EXPECT_EQ(nullptr, none.getNlogInterface());
    EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(), none.getStatus());
    EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(), none.canRun());
    EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(), none.readNlog());
    EXPECT_EQ(0u, none.getNlogData().size());
}

TEST(NlogFront, HandsOnTheReadersBytesOnlyOnSuccess)
{
    AtaNlogDrive good;
    Image image;
    image.buffers = {buffer(5, 3, 0x55)};
    good.logs[0xDF] = imageBytes(image);
    Nlog front(good.device);
    ASSERT_TRUE(front.readNlog().succeeded());
    // Equal data pointers show that the front hands out the reader's own storage, not a second
    // buffer.
    EXPECT_EQ(front.getNlogInterface()->getNlogData().data(), front.getNlogData().data());
    EXPECT_EQ(52u + 32u, front.getNlogData().size());

    AtaNlogDrive bad;
    Image wrong;
    wrong.headerSize = 60;
    bad.logs[0xDF] = imageBytes(wrong);
    Nlog failing(bad.device);
    EXPECT_EQ(fstatus::invalidNlogData(), failing.readNlog());
    EXPECT_EQ(fstatus::invalidNlogData(), failing.getStatus());
    EXPECT_EQ(0u, failing.getNlogData().size());

    // An NVMe reader hands on partial data with its failure; the front does not.
    NvmeNlogDrive nvme;
    V2Nlog v2;
    v2.sections = {imageBytes(image)};
    nvme.pages[0] = v2Bytes(v2);
    // The rest of the NVMe container fails to read, so the reader keeps the 4096-byte header it
    // was given while the front returns nothing.
    nvme.failing = {{0, 1024}};
    Nlog nvmeFront(nvme.device);
    EXPECT_EQ(fstatus::invalidNlogData(), nvmeFront.readNlog());
    EXPECT_EQ(4096u, nvmeFront.getNlogInterface()->getNlogData().size());
    EXPECT_EQ(0u, nvmeFront.getNlogData().size());
}

TEST(NlogFront, AReaderThatCannotRunIsNotAskedToRead)
{
    AtaNlogDrive drive;
    featuretest::setFlag(*drive.device, props::TavloGen3SATA(), true);
    // The device speaks only SCSI, so the ATA reader's canRun fails and the front never reads,
    // leaving the script's sent list empty.
    auto device = featuretest::makeDevice(drive.script, {"SCSI"});
    featuretest::setFlag(*device, props::TavloGen3SATA(), true);
    Nlog front(device);
    EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(), front.readNlog());
    EXPECT_TRUE(drive.script->sent.empty());
}

} // namespace
