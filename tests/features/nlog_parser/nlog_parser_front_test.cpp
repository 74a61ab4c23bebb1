// The nlog parser front: the parser by protocol, the failure classes and the
// one finding per drive.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/nlog_parser/NlogHeaders.h"
#include "features/nlog_parser/NlogParser.h"
#include "features/nlog_parser/NlogParsers.h"
#include "tests/support/NlogFixtures.h"

namespace {

using namespace nlogtest;
using sxv::core::Status;
using sxv::features::nlog_headers::nlogFailureRowCount;
using sxv::features::nlog_headers::nlogFailureRows;
using sxv::features::nlog_parser::ATANlogParser;
using sxv::features::nlog_parser::NlogEvent;
using sxv::features::nlog_parser::NlogEventList;
using sxv::features::nlog_parser::NlogParser;
using sxv::features::nlog_parser::NVMeNlogParser;
namespace props = sxv::core::properties;
namespace fstatus = sxv::features::statuses;

using Findings = std::vector<Status>;

// The parameter words an event of `header` carries (never headers, never 0).
Words parametersOf(uint32_t header)
{
    Words p;
    // The low nibble sets the count, e.g. 0x00700205 gives {0x40, 0x41, 0x42, 0x43, 0x44}; words
    // from 1 to 255 are never headers (header test), so these cannot start an event.
    for (uint32_t i = 0; i < (header & 0xF); ++i)
        p.push_back(0x40 + i);
    return p;
}

NlogEvent eventWith(uint32_t header, Words parameters)
{
    // Builds an event directly so checkFailures can be tested without the ring walk.
    NlogEvent e;
    e.header = header;
    e.parameters = parameters;
    return e;
}

std::vector<int> codes(const Findings& findings)
{
    std::vector<int> c;
    for (const Status& s : findings)
        c.push_back(s.getCode());
    return c;
}

// findings is taken by value so a caller can seed it and then see what parse appended; the events
// are served as log 0xDF of a scripted ATA drive.
Findings parseAta(const std::vector<Words>& eventsOldestFirst, Findings findings = {})
{
    AtaNlogDrive drive;
    drive.logs[0xDF] = ataNlogOf(eventsOldestFirst);
    NlogParser parser(drive.device);
    EXPECT_TRUE(parser.canRun().succeeded());
    EXPECT_TRUE(parser.parse(findings).succeeded());
    return findings;
}

// Every member of every class, as the data rows hold them, is found as its class.
TEST(NlogFailureChecks, EveryClassMemberGivesItsClassStatus)
{
    AtaNlogDrive drive;
    NlogParser parser(drive.device);
    std::size_t members = 0;
    for (std::size_t r = 0; r < nlogFailureRowCount; ++r) {
        for (uint32_t member : nlogFailureRows[r].members) {
            if (member == 0)
                continue;
            ++members;
            // A fresh list for each member ensures exactly one finding is expected from each
            // single event.
            Findings findings;
            const Words parameters = nlogFailureRows[r].parameterNeeded ? Words{5} : parametersOf(member);
            parser.checkFailures({eventWith(member, parameters)}, findings);
            ASSERT_EQ(1u, findings.size()) << std::hex << member;
            EXPECT_EQ(nlogFailureRows[r].status, findings[0].getCode()) << std::hex << member;
            EXPECT_EQ(Status::CATEGORY_FEATURE, findings[0].getCategory());
            Status catalogued;
            // The finding's message must equal the catalogue entry for its status.
            ASSERT_TRUE(fstatus::lookup(nlogFailureRows[r].status, catalogued));
            EXPECT_EQ(catalogued.getMessage(), findings[0].getMessage());
        }
    }
    // 493 matches the member total checked in the header table test.
    EXPECT_EQ(493u, members);
}

TEST(NlogFailureChecks, TheFourConditionedHeadersCountOnlyWithAParameterSet)
{
    AtaNlogDrive drive;
    NlogParser parser(drive.device);
    for (uint32_t header : {0x00900101u, 0x01300601u, 0x4f8b3401u, 0x6a2ad101u}) {
        struct Case {
            Words parameters;
            bool found;
        };
        // A conditioned header counts only with exactly one nonzero parameter; zero, none or two
        // words give nothing.
        const Case cases[] = {{{5}, true}, {{0}, false}, {{}, false}, {{1, 2}, false}};
        for (const Case& c : cases) {
            Findings findings;
            parser.checkFailures({eventWith(header, c.parameters)}, findings);
            EXPECT_EQ(c.found ? std::vector<int>{180} : std::vector<int>{}, codes(findings)) << std::hex << header;
        }
    }
    // Unclassified events give nothing.
    Findings findings;
    // HEADER_0 and HEADER_7 are in no class.
    parser.checkFailures({eventWith(HEADER_0, {}), eventWith(HEADER_7, parametersOf(HEADER_7))}, findings);
    EXPECT_TRUE(findings.empty());
}

// Each named classifier answers for its own class only.
TEST(NlogFailureChecks, EachClassifierTestsItsOwnClass)
{
    AtaNlogDrive drive;
    NlogParser parser(drive.device);
    using Check = std::function<bool(const NlogEvent&, Findings&)>;
    const std::vector<std::pair<Check, int>> classifiers = {
        {[&](const NlogEvent& e, Findings& f) { return parser.checkDisableLogicalEvent(e, f); }, 181},
        {[&](const NlogEvent& e, Findings& f) { return parser.checkHardwareErrorEvent(e, f); }, 182},
        {[&](const NlogEvent& e, Findings& f) { return parser.checkNandErrorEvent(e, f); }, 183},
        {[&](const NlogEvent& e, Findings& f) { return parser.checkFirmwareErrorEvent(e, f); }, 184},
        {[&](const NlogEvent& e, Findings& f) { return parser.checkLbaMismatchEvent(e, f); }, 185},
        {[&](const NlogEvent& e, Findings& f) { return parser.checkXorDisablingEvent(e, f); }, 187},
        {[&](const NlogEvent& e, Findings& f) { return parser.checkDataLossNandEvent(e, f); }, 186},
        {[&](const NlogEvent& e, Findings& f) { return parser.checkCriticalDieEvent(e, f); }, 180},
    };
    // One member per class, taken from the members the header test lists.
    const std::map<int, uint32_t> sample = {{181, 0x00fc2400}, {182, 0x0e476c00}, {183, 0x01400100}, {184, 0x01101200},
                                            {185, 0x00305f00}, {187, 0x00701000}, {186, 0x00700505}, {180, 0x1adad501}};
    for (const auto& classifier : classifiers) {
        for (const auto& s : sample) {
            // The list is seeded with status 45 so each classifier must append its finding and
            // leave the list unchanged when it does not match.
            Findings findings = {Status(10, 45, "")};
            const bool found = classifier.first(eventWith(s.second, parametersOf(s.second)), findings);
            EXPECT_EQ(s.first == classifier.second, found) << classifier.second << " on " << s.first;
            const std::vector<int> expected = found ? std::vector<int>{45, s.first} : std::vector<int>{45};
            EXPECT_EQ(expected, codes(findings));
        }
    }
}

// Each class from a real nlog: the event decoded by the walk and classified.
TEST(NlogFailureChecks, AnNlogEventOfEachClassBecomesOneFinding)
{
    const std::pair<uint32_t, int> cases[] = {
        {0x00100100, 181}, {0x0cb11e02, 182}, {0x01c00406, 183}, {0x1d8a9602, 184},
        {0x00701802, 185}, {0x8f321900, 187}, {0x00700604, 186}, {0x24753e02, 180},
    };
    for (const auto& c : cases) {
        // The HEADER_0 event below gives the classified event a header beneath it, so the walk
        // decodes it as whole.
        EXPECT_EQ(std::vector<int>{c.second},
                  codes(parseAta({event(HEADER_0), event(c.first, 0x11, 0x22, parametersOf(c.first))})))
            << std::hex << c.first;
    }
    // The conditioned rule also holds after the walk: parameter 5 is found, parameter 0 is not.
    EXPECT_EQ(std::vector<int>{180}, codes(parseAta({event(0x00900101, 0x11, 0x22, {5})})));
    EXPECT_TRUE(parseAta({event(0x00900101, 0x11, 0x22, {0})}).empty());
}

TEST(NlogFailureChecks, SeveralFindingsCollapseToTheFirstClassInPrecedence)
{
    const Words die = event(0x00229101, 0x11, 0x22, {0x40});                    // 180
    const Words disable = event(0x000a8200);                                    // 181
    const Words nand = event(0x00700205, 0x11, 0x22, parametersOf(0x00700205)); // 186
    const Words xorDisabling = event(0x8f321900);                               // 187
    // Class 180 newer, class 181 older.
    EXPECT_EQ(std::vector<int>{181}, codes(parseAta({disable, die})));
    // Two events of one class still give a single finding.
    EXPECT_EQ(std::vector<int>{186}, codes(parseAta({nand, nand})));
    // 187 outranks 186 though its code is higher.
    EXPECT_EQ(std::vector<int>{187}, codes(parseAta({nand, xorDisabling, die})));
}

// Findings the caller held before are its own: they are never removed, and
// they never make a single nlog finding collapse.
TEST(NlogFailureChecks, FindingsHeldBeforeTheCallStay)
{
    const Status earlier(10, 45, "Drive self-test failed.");
    const Status other(0, 14, "Request is out of bounds.");
    const Words xorDisabling = event(0x8f321900);
    const Words disable = event(0x000a8200);

    // Caller entries stay first and in order, and the parse appends after them.
    EXPECT_EQ((std::vector<int>{45, 187}), codes(parseAta({xorDisabling}, {earlier})));
    // Without a classified event the caller's list comes back unchanged.
    EXPECT_EQ((std::vector<int>{45, 14}), codes(parseAta({event(HEADER_0)}, {earlier, other})));
    // Of 181 and 187 only 181 is appended.
    EXPECT_EQ((std::vector<int>{45, 14, 181}), codes(parseAta({disable, xorDisabling}, {earlier, other})));
    // An earlier status that is itself one of the eight is left alone too.
    EXPECT_EQ((std::vector<int>{186, 187}), codes(parseAta({xorDisabling}, {fstatus::dataLossNandError()})));
}

TEST(NlogFailureChecks, NoEventsLeaveAnEmptyListEmpty)
{
    EXPECT_TRUE(parseAta({}).empty());
    // An unclassified event with parameters also yields nothing.
    EXPECT_TRUE(parseAta({event(HEADER_0), event(HEADER_2, 0x11, 0x22, {0x40, 0x41})}).empty());
}

// --- front --------------------------------------------------------------------

TEST(NlogParserFront, ChoosesTheParserByTheDriveMarksAtaFirst)
{
    AtaNlogDrive both;
    // The ATA fixture also marked as NVMe still gets the ATA parser, since ATA is checked first.
    featuretest::setFlag(*both.device, props::TavloNVMe(), true);
    NlogParser ata(both.device);
    EXPECT_NE(nullptr, dynamic_cast<ATANlogParser*>(ata.getNlogParserInterface()));

    NvmeNlogDrive nvme;
    NlogParser onNvme(nvme.device);
    EXPECT_NE(nullptr, dynamic_cast<NVMeNlogParser*>(onNvme.getNlogParserInterface()));

    // With neither mark, getStatus, canRun and parse all report commandSetNotSupported, and parse
    // leaves the findings as they were.
    auto plain = featuretest::makeDevice(std::make_shared<featuretest::Script>(), {"ATA", "NVME"});
    NlogParser none(plain);
    EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(), none.getStatus());
    EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(), none.canRun());
    Findings findings = {Status(10, 45, "")};
    EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(), none.parse(findings));
    EXPECT_EQ(std::vector<int>{45}, codes(findings));
}

TEST(NlogParserFront, AFailingParserLeavesTheFindingsUntouched)
{
    AtaNlogDrive drive;
    Image wrong;
    // A header size of 60 makes the image unreadable, so parse returns failedToRetrieveData
    // without touching the two caller entries.
    wrong.headerSize = 60;
    drive.logs[0xDF] = imageBytes(wrong);
    NlogParser parser(drive.device);
    Findings findings = {Status(10, 45, ""), Status(10, 46, "")};
    EXPECT_EQ(fstatus::failedToRetrieveData(), parser.parse(findings));
    EXPECT_EQ((std::vector<int>{45, 46}), codes(findings));
}

TEST(NlogParserFront, ParsesAnNVMeNlog)
{
    NvmeNlogDrive drive;
    Section s;
    s.version = 4;
    // Word 0 of section data is never read, so a filler word comes first, followed by an
    // OTHER_HEADER_0 event acting as the sentinel below the event under test.
    s.data = {FILLER};
    // 0x00700f03 is a class 187 member whose low nibble 3 calls for the three parameter words
    // given.
    for (const Words& w : {event(OTHER_HEADER_0, 0x13, 0x14), event(0x00700f03, 0x11, 0x22, {0x40, 0x41, 0x42})}) {
        s.data.insert(s.data.end(), w.begin(), w.end());
    }
    drive.pages[0] = sectionPageBytes(s);
    NlogParser parser(drive.device);
    Findings findings;
    ASSERT_TRUE(parser.parse(findings).succeeded());
    EXPECT_EQ(std::vector<int>{187}, codes(findings));
}

} // namespace
