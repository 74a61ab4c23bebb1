// The backward ring walk and the ATA and NVMe parsers over nlogs served by
// scripted drives.
#include <gtest/gtest.h>

#include "features/FeatureStatuses.h"
#include "features/nlog_parser/NlogParsers.h"
#include "tests/support/NlogFixtures.h"

namespace {

using namespace nlogtest;
using sxv::core::Payload;
using sxv::core::Status;
using sxv::features::nlog_parser::ATANlogParser;
using sxv::features::nlog_parser::NlogEvent;
using sxv::features::nlog_parser::NlogEventList;
using sxv::features::nlog_parser::NVMeNlogParser;
using sxv::features::nlog_parser::NVMeV2NlogParser;
using sxv::features::nlog_parser::NVMeV3NlogParser;
using sxv::features::nlog_parser::NVMeV4NlogParser;
namespace props = sxv::core::properties;
namespace fstatus = sxv::features::statuses;

// An event as the walk should report it.
struct Expected {
    uint32_t header;
    uint32_t first;
    uint32_t second;
    Words parameters;
};

Words eventOf(const Expected& e)
{
    return event(e.header, e.first, e.second, e.parameters);
}

// A sentinel below the oldest event: its header makes the oldest event whole.
const Words SENTINEL = event(OTHER_HEADER_0, 0x13, 0x14);

void expectEvents(const std::vector<Expected>& expected, const NlogEventList& events, const std::string& what)
{
    ASSERT_EQ(expected.size(), events.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].header, events[i].header) << what << " event " << i;
        EXPECT_EQ(expected[i].first, events[i].firstWord) << what << " event " << i;
        EXPECT_EQ(expected[i].second, events[i].secondWord) << what << " event " << i;
        EXPECT_EQ(expected[i].parameters, events[i].parameters) << what << " event " << i;
    }
}

// A buffer whose ring holds the words (oldest first) from position 0 up, the
// write offset just after them and `spare` filler words above.
Buffer bufferOf(const Words& oldestFirst, uint32_t spare = 3)
{
    Buffer b;
    b.writeOffset = static_cast<uint32_t>(oldestFirst.size());
    b.ring = ring(static_cast<uint32_t>(oldestFirst.size()) + spare, b.writeOffset, oldestFirst);
    return b;
}

class RingWalk : public ::testing::Test {
protected:
    NlogEventList walk(const Buffer& buffer)
    {
        NlogEventList events;
        const Payload data = payload(bufferBytes(buffer));
        parser.convertSpecificNlog(events, data, 0);
        return events;
    }
    AtaNlogDrive drive;
    ATANlogParser parser{drive.device};
};

TEST_F(RingWalk, AnEventIsWholeOnlyWhenAHeaderLiesBelowIt)
{
    const Expected e{HEADER_2, 0x11, 0x22, {0x31, 0x32}};
    Buffer whole = bufferOf(join({SENTINEL, eventOf(e)}));
    whole.name = "ABCD";
    whole.type = 9;
    whole.word4 = 0x4444;
    const NlogEventList events = walk(whole);
    expectEvents({e}, events, "header below");
    EXPECT_EQ("ABCD", events[0].bufferName);
    EXPECT_EQ(9u, events[0].bufferType);
    EXPECT_EQ(0x4444u, events[0].bufferWord4);

    expectEvents({}, walk(bufferOf(join({Words{FILLER, FILLER, FILLER}, eventOf(e)}))), "filler below");
}

TEST_F(RingWalk, EventsComeNewestFirstAcrossTheRingsEnd)
{
    const Expected a{HEADER_0, 0x11, 0x12, {}};
    const Expected b{HEADER_5, 0x21, 0x22, {0x31, 0x32, 0x33, 0x34, 0x35}};
    const Expected c{HEADER_1, 0x41, 0x42, {0x51}};
    const Words words = join({SENTINEL, eventOf(a), eventOf(b), eventOf(c)});
    // Write offset 4: the newest four words sit at 0 to 3, the rest wrap to the top.
    Buffer wrapped;
    wrapped.writeOffset = 4;
    wrapped.ring = ring(static_cast<uint32_t>(words.size()) + 2, 4, words);
    expectEvents({c, b, a}, walk(wrapped), "wrapped");
}

TEST_F(RingWalk, AFirstWordThatIsAHeaderStartsTheNextEvent)
{
    const Expected kept{HEADER_0, 0x11, 0x22, {}};
    // A header directly above: its first word is the kept event's header.
    const Words words = join({SENTINEL, eventOf(kept), Words{HEADER_1}});
    expectEvents({kept}, walk(bufferOf(words)), "header as first word");
}

TEST_F(RingWalk, ADroppedEventIsTriedAgainWordByWord)
{
    const Expected kept{HEADER_0, 0x11, 0x22, {}};
    // A complete-looking event above a filler word: dropped, then its words are
    // tried as headers until the kept event's header.
    const Words words = join({SENTINEL, eventOf(kept), Words{FILLER}, event(HEADER_1, 0x61, 0x62, {0x63})});
    expectEvents({kept}, walk(bufferOf(words, 1)), "dropped above");
}

TEST_F(RingWalk, AnEventCutByTheWriteOffsetIsDroppedAndEndsTheWalk)
{
    // N = 12, W = 7: the newest event's look-ahead finds HEADER_7 at 3, whose
    // seven parameters would run through 0 and on past the top down to 7.
    Buffer b;
    b.writeOffset = 7;
    b.ring = Words(12, FILLER);
    b.ring[6] = HEADER_0;
    b.ring[5] = 0x11;
    b.ring[4] = 0x22;
    b.ring[3] = HEADER_7;
    expectEvents({{HEADER_0, 0x11, 0x22, {}}}, walk(b), "cut at the write offset");
}

TEST_F(RingWalk, WriteOffsetsAtTheRingsEdges)
{
    const Expected top{HEADER_0, 0x11, 0x22, {}};
    // W = 0: the walk starts at N - 1 and never reads position 0.
    {
        Buffer b;
        b.writeOffset = 0;
        b.ring = {HEADER_2, FILLER, FILLER, OTHER_HEADER_0, 0x22, 0x11, HEADER_0};
        // The look-ahead may examine position 0; it never decodes it.
        expectEvents({top, {OTHER_HEADER_0, FILLER, FILLER, {}}}, walk(b), "W = 0");
    }
    // W = N: no position is the stop; the budget of N reads ends the walk,
    // and the look-ahead wraps to the top.
    {
        Buffer b;
        b.writeOffset = 6;
        b.ring = {0x14, 0x13, OTHER_HEADER_0, 0x22, 0x11, HEADER_0};
        expectEvents({top, {OTHER_HEADER_0, 0x13, 0x14, {}}}, walk(b), "W = N");
    }
    // W = N - 1: the word at W is never decoded, also when the walk wraps onto it.
    {
        Buffer b;
        b.writeOffset = 5;
        b.ring = {0x22, 0x11, HEADER_0, 0x22, 0x11, HEADER_0};
        expectEvents({top}, walk(b), "W = N - 1");
    }
    // N = 0: nothing.
    {
        Buffer b;
        b.writeOffset = 0;
        expectEvents({}, walk(b), "N = 0");
    }
}

TEST_F(RingWalk, HeaderZeroIsNeverAnEvent)
{
    expectEvents({}, walk(bufferOf(join({SENTINEL, event(0, 0x11, 0x22)}))), "zero header");
}

// Ring sizes and write offsets come from the drive.
TEST_F(RingWalk, HostileBuffersAreSkippedWithoutReadingOutsideTheData)
{
    const Words words = join({SENTINEL, event(HEADER_0)});
    struct Case {
        const char* what;
        int64_t ringSizeWord;
        uint32_t writeOffset;
    };
    const Case cases[] = {
        {"write offset beyond the ring", -1, 100},  {"write offset of all ones", -1, 0xFFFFFFFF},
        {"ring past the end of the data", 1000, 2}, {"ring size that wraps a 32-bit size", 0x3FFFFFFF, 2},
        {"ring size of all ones", 0xFFFFFFFF, 2},
    };
    for (const Case& c : cases) {
        Buffer b = bufferOf(words);
        b.ringSizeWord = c.ringSizeWord;
        b.writeOffset = c.writeOffset;
        EXPECT_TRUE(walk(b).empty()) << c.what;
    }
    // A buffer header cut short.
    NlogEventList events;
    const Payload cut = payload(Bytes(12, 0x01));
    parser.convertSpecificNlog(events, cut, 0);
    parser.convertSpecificNlog(events, cut, 0xFFFFFFFFFFFFull);
    EXPECT_TRUE(events.empty());
}

// --- ATA parser ---------------------------------------------------------------

const Expected A1{HEADER_0, 0x11, 0x12, {}};
const Expected A2{HEADER_2, 0x21, 0x22, {0x23, 0x24}};
const Expected B1{HEADER_7, 0x31, 0x32, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}};

Image twoBufferImage()
{
    Image image;
    Buffer first = bufferOf(join({SENTINEL, eventOf(A1), eventOf(A2)}));
    first.name = "BUF1";
    Buffer dropped = bufferOf(join({SENTINEL, eventOf(A1)}));
    dropped.type = 13;
    Buffer second = bufferOf(join({SENTINEL, eventOf(B1)}));
    second.name = "BUF2";
    second.type = 6;
    image.buffers = {first, dropped, second};
    return image;
}

TEST(ATANlogParser, DecodesEveryBufferInNlogOrderNewestFirst)
{
    AtaNlogDrive drive;
    drive.logs[0xDF] = imageBytes(twoBufferImage());
    ATANlogParser parser(drive.device);
    NlogEventList events;
    ASSERT_TRUE(parser.convert(events).succeeded());
    expectEvents({A2, A1, B1}, events, "ATA");
    EXPECT_EQ("BUF1", events[0].bufferName);
    EXPECT_EQ("BUF2", events[2].bufferName);
    EXPECT_EQ(6u, events[2].bufferType);
}

TEST(ATANlogParser, NoBuffersGiveNoEvents)
{
    AtaNlogDrive drive;
    drive.logs[0xDF] = imageBytes(Image{});
    ATANlogParser parser(drive.device);
    NlogEventList events;
    EXPECT_TRUE(parser.convert(events).succeeded());
    EXPECT_TRUE(events.empty());
}

TEST(ATANlogParser, AFailedRetrievalIsFailureToRetrieve)
{
    AtaNlogDrive drive;
    Image wrong;
    wrong.headerSize = 60;
    drive.logs[0xDF] = imageBytes(wrong);
    ATANlogParser parser(drive.device);
    NlogEventList events;
    EXPECT_EQ(fstatus::failedToRetrieveData(), parser.convert(events));
    EXPECT_TRUE(events.empty());

    AtaNlogDrive unmarked;
    featuretest::setFlag(*unmarked.device, props::TavloGen3SATA(), false);
    ATANlogParser refused(unmarked.device);
    EXPECT_EQ(fstatus::driveNotSupported(), refused.convert(events));
    EXPECT_TRUE(unmarked.reads.empty());
}

// --- NVMe parsers -------------------------------------------------------------

// Version 3/4 sections whose data areas hold the given words oldest first.
Section sectionOf(uint16_t version, const Words& oldestFirst, const std::string& name, uint32_t type, uint32_t perGroup)
{
    Section s;
    s.version = version;
    s.name = name;
    s.type = type;
    s.sectionsPerGroup = perGroup;
    s.data = oldestFirst;
    return s;
}

void serveSections(NvmeNlogDrive& drive, const std::vector<Section>& sections)
{
    for (std::size_t j = 0; j < sections.size(); ++j) {
        drive.pages[sectionPage(0, static_cast<uint32_t>(j))] = sectionPageBytes(sections[j]);
    }
}

TEST(NVMeNlogParser, EachVersionOfTheNlogIsParsedByItsOwnRules)
{
    for (uint16_t version : {2, 0, 5, 3, 4}) {
        NvmeNlogDrive drive;
        if (version == 3 || version == 4) {
            // Section data: word 0 is never read; the sentinel's header sits above it.
            serveSections(drive,
                          {sectionOf(version, join({Words{FILLER}, SENTINEL, eventOf(A1), eventOf(A2)}), "SCA0", 5, 3),
                           sectionOf(version, join({Words{FILLER}, SENTINEL, eventOf(A1)}), "DROP", 16, 3),
                           sectionOf(version, join({Words{FILLER}, SENTINEL, eventOf(B1)}), "SCB0", 7, 3)});
        } else {
            V2Nlog nlog;
            nlog.version = version;
            Image second;
            second.buffers = {bufferOf(join({SENTINEL, eventOf(B1)}))};
            nlog.sections = {imageBytes(twoBufferImage()), imageBytes(second)};
            drive.pages[0] = v2Bytes(nlog);
        }
        NVMeNlogParser parser(drive.device);
        NlogEventList events;
        ASSERT_TRUE(parser.convert(events).succeeded()) << version;
        expectEvents(version == 3 || version == 4 ? std::vector<Expected>{A2, A1, B1}
                                                  : std::vector<Expected>{A2, A1, B1, B1},
                     events, "version " + std::to_string(version));
        auto* chosen = parser.getNlogParserInterface();
        EXPECT_EQ(version == 4, dynamic_cast<NVMeV4NlogParser*>(chosen) != nullptr) << version;
        EXPECT_EQ(version == 3 || version == 4, dynamic_cast<NVMeV3NlogParser*>(chosen) != nullptr) << version;
        EXPECT_EQ(version != 3 && version != 4, dynamic_cast<NVMeV2NlogParser*>(chosen) != nullptr) << version;
        if (version == 3 || version == 4) {
            EXPECT_EQ("SCA0", events[0].bufferName);
            EXPECT_EQ(5u, events[0].bufferType);
            EXPECT_EQ(0u, events[0].bufferWord4);
            EXPECT_EQ("SCB0", events[2].bufferName);
        }
    }
}

TEST(NVMeNlogParser, AVersion2NlogWithoutSectionsHasNoEvents)
{
    NvmeNlogDrive drive;
    drive.pages[0] = v2Bytes(V2Nlog{});
    NVMeNlogParser parser(drive.device);
    NlogEventList events;
    EXPECT_TRUE(parser.convert(events).succeeded());
    EXPECT_TRUE(events.empty());
}

// A data length that is not a whole number of words: the walk starts at the
// last whole word and the next section starts right after the data.
TEST(NVMeNlogParser, ASectionOfOddLengthIsWalkedFromItsLastWholeWord)
{
    Section odd = sectionOf(3, join({Words{FILLER}, SENTINEL, eventOf(A1), Words{0x77}}), "ODD0", 5, 2);
    odd.dataSizeWord = static_cast<int64_t>(4 * odd.data.size() - 2);
    const Section next = sectionOf(3, join({Words{FILLER}, SENTINEL, eventOf(B1)}), "NEXT", 5, 2);
    NvmeNlogDrive drive;
    serveSections(drive, {odd, next});

    NVMeNlogParser parser(drive.device);
    NlogEventList events;
    ASSERT_TRUE(parser.convert(events).succeeded());
    // The half word is no word: the walk starts at A1's header.
    expectEvents({A1, B1}, events, "odd length");
}

// With the first section dropped the nlog starts with the next kept header:
// its first 16-bit word, not the drive's format, picks the rules.
TEST(NVMeNlogParser, TheFirstKeptSectionsHeaderPicksTheRules)
{
    for (uint16_t secondVersion : {3, 0}) {
        Section kept = sectionOf(3, join({Words{FILLER}, SENTINEL, eventOf(A1)}), "KEPT", 5, 2);
        kept.version = secondVersion;
        NvmeNlogDrive drive;
        serveSections(drive, {sectionOf(3, join({Words{FILLER}, SENTINEL, eventOf(B1)}), "DROP", 16, 2), kept});
        NVMeNlogParser parser(drive.device);
        NlogEventList events;
        ASSERT_TRUE(parser.convert(events).succeeded()) << secondVersion;
        if (secondVersion == 3) {
            EXPECT_NE(nullptr, dynamic_cast<NVMeV3NlogParser*>(parser.getNlogParserInterface()));
            expectEvents({A1}, events, "kept section");
        } else {
            // Read as a version 2 container, which it is not: nothing is decoded.
            EXPECT_NE(nullptr, dynamic_cast<NVMeV2NlogParser*>(parser.getNlogParserInterface()));
            EXPECT_TRUE(events.empty());
        }
    }
}

TEST(NVMeNlogParser, NeedsTheMakersNvmeMarkEvenWithAReadableNlog)
{
    NvmeNlogDrive drive;
    drive.pages[0] = v2Bytes(V2Nlog{});
    featuretest::setFlag(*drive.device, props::TavloNVMe(), false);
    NVMeNlogParser parser(drive.device);
    NlogEventList events;
    EXPECT_EQ(fstatus::driveNotSupported(), parser.convert(events));
    EXPECT_TRUE(drive.reads.empty());
}

TEST(NVMeNlogParser, AnEmptyNlogIsFailureToRetrieve)
{
    // Every section of a dropped type: the nlog read is empty.
    NvmeNlogDrive drive;
    serveSections(drive, {sectionOf(3, Words{1, 2}, "DROP", 16, 1)});
    NVMeNlogParser parser(drive.device);
    NlogEventList events;
    EXPECT_EQ(fstatus::failedToRetrieveData(), parser.convert(events));
    EXPECT_EQ(nullptr, parser.getNlogParserInterface());

    // A failed read is passed on as it came.
    NvmeNlogDrive failing;
    failing.pages[0] = v2Bytes(V2Nlog{});
    failing.failing = {{0, 1024}};
    V2Nlog withSection;
    withSection.sections = {imageBytes(Image{})};
    failing.pages[0] = v2Bytes(withSection);
    NVMeNlogParser failed(failing.device);
    EXPECT_EQ(fstatus::invalidNlogData(), failed.convert(events));
}

// Nlog bytes that no reader hands on, given to the version parsers directly:
// sizes, starts and counts never take a walk outside the nlog.
TEST(NVMeNlogParser, HostileNlogBytesEndOrSkipTheWalk)
{
    NvmeNlogDrive drive;
    drive.pages[0] = v2Bytes(V2Nlog{});

    Image image;
    image.buffers = {bufferOf(join({SENTINEL, eventOf(A1)}))};
    const Bytes good = imageBytes(image);
    struct V2Case {
        const char* what;
        uint32_t count;
        uint32_t size0, offset0;
        std::size_t events;
    };
    const V2Case v2cases[] = {
        {"section past the end", 1, 0x10000, 1024, 0},
        {"section offset of all ones", 1, 10, 0xFFFFFFFF, 0},
        {"section size of all ones", 1, 0xFFFFFFFF, 1024, 0},
        {"section count of all ones", 0xFFFFFFFF, static_cast<uint32_t>(good.size() / 4), 1024, 1},
    };
    for (const V2Case& c : v2cases) {
        V2Nlog nlog;
        nlog.sections = {good};
        Bytes bytes = v2Bytes(nlog);
        setWord(bytes, 3, c.count);
        setWord(bytes, 4, c.size0);
        setWord(bytes, 6, c.offset0);
        NVMeV2NlogParser parser(drive.device);
        parser.setNlogData(payload(bytes));
        NlogEventList events;
        EXPECT_TRUE(parser.convert(events).succeeded()) << c.what;
        EXPECT_EQ(c.events, events.size()) << c.what;
    }
    // An image inside a section whose buffer count and ring sizes lie.
    {
        Image lying = image;
        lying.bufferCountWord = 0xFFFFFFFF;
        lying.buffers.push_back(bufferOf(join({SENTINEL, eventOf(B1)})));
        lying.buffers.back().ringSizeWord = 0x3FFFFFFF;
        V2Nlog nlog;
        nlog.sections = {imageBytes(lying)};
        NVMeV2NlogParser parser(drive.device);
        parser.setNlogData(payload(v2Bytes(nlog)));
        NlogEventList events;
        EXPECT_TRUE(parser.convert(events).succeeded());
        expectEvents({A1}, events, "lying image");
    }
    // Version 3: a data length past the end ends the walk; so does a cut header.
    for (uint32_t dataSize : {0xFFFFFFFFu, 0xFFFFFFC4u, 1000u}) {
        Section s = sectionOf(3, join({Words{FILLER}, SENTINEL, eventOf(A1)}), "SEC0", 5, 1);
        Bytes bytes = keptSection(s);
        const Bytes second = keptSection(s);
        bytes.insert(bytes.end(), second.begin(), second.end());
        bytes.resize(bytes.size() + 30, 0x01); // part of a third header
        setWord(bytes, second.size() / 4 + 5, dataSize);
        NVMeV3NlogParser parser(drive.device);
        parser.setNlogData(payload(bytes));
        NlogEventList events;
        EXPECT_TRUE(parser.convert(events).succeeded()) << dataSize;
        expectEvents({A1}, events, "version 3 data size " + std::to_string(dataSize));
    }
}

} // namespace
