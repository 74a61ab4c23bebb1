// The nlog of a simulated NVMe drive of each generation, built by the drive from its
// image, read through the user-ioctl channel and parsed into events and findings.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Properties.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "features/nlog/NVMeNlog.h"
#include "features/nlog/Nlog.h"
#include "features/nlog_parser/NlogParser.h"
#include "features/nlog_parser/NlogParsers.h"
#include "tests/sim/SimDrive.h"
#include "tests/support/NlogFixtures.h"
#include "tests/support/NvmeScan.h"

namespace {

using namespace nlogtest;
using simtest::SimService;
using sxv::features::nlog::Nlog;
using sxv::features::nlog::NVMeNlog;
using sxv::features::nlog_parser::NlogEventList;
using sxv::features::nlog_parser::NlogParser;
using sxv::features::nlog_parser::NVMeNlogParser;

std::string json(const Words& words)
{
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < words.size(); ++i)
        out << (i ? ", " : "") << words[i];
    return out.str() + "]";
}

// The sentinel is placed below the events in every ring and every section.
const Words SENTINEL = event(OTHER_HEADER_0, 0x13, 0x14);

// A ring holding the events (oldest first) over a sentinel, written up to its write offset.
std::string bufferJson(const std::string& name, uint32_t type, const std::vector<Words>& events)
{
    // The ring is made four words larger than the sentinel plus the events it holds.
    Words words = SENTINEL;
    for (const Words& e : events)
        words.insert(words.end(), e.begin(), e.end());
    const uint32_t writeOffset = 3; // the newest words wrap round to the ring's start
    const Words r = ring(static_cast<uint32_t>(words.size()) + 4, writeOffset, words);
    std::ostringstream out;
    out << "{\"name\": \"" << name << "\", \"type\": " << type << ", \"write_offset\": " << writeOffset
        << ", \"ring\": " << json(r) << "}";
    return out.str();
}

// Section data: word 0 is never read, the sentinel lies above it.
std::string sectionJson(const std::string& name, uint32_t type, const std::vector<Words>& events)
{
    // Every section has the same layout as its ring counterpart, except that the filler word comes
    // first.
    Words words = {FILLER};
    words.insert(words.end(), SENTINEL.begin(), SENTINEL.end());
    for (const Words& e : events)
        words.insert(words.end(), e.begin(), e.end());
    return "{\"name\": \"" + name + "\", \"type\": " + std::to_string(type) + ", \"data\": " + json(words) + "}";
}

std::string driveJson(const std::string& serial, const std::string& nlog)
{
    return R"({"model": "TAVLO K7M1A512GNM20", "serial": ")" + serial +
           R"(", "firmware": "SIM10100", "namespaces": [{"nsid": 1, "blocks": 4096, "block_size": 512}], "nlog": )" +
           nlog + "}";
}

// Plain events that add no finding of their own. Only the event classes marked to the right do.
const Words PLAIN_0 = event(HEADER_0, 0x11, 0x12);
const Words PLAIN_2 = event(HEADER_2, 0x21, 0x22, {0x23, 0x24});
const Words NAND = event(0x01c00406, 0x11, 0x22, {0x40, 0x41, 0x42, 0x43, 0x44, 0x45}); // 183
const Words XOR_DISABLING = event(0x00700f03, 0x11, 0x22, {0x40, 0x41, 0x42});          // 187
const Words DIE_SET = event(0x00900101, 0x11, 0x22, {7});                               // 180
const Words DIE_CLEAR = event(0x4f8b3401, 0x11, 0x22, {0});                             // nothing
const Words DISABLE_LOGICAL = event(0x000a8200);                                        // 181

// One nlog generation: the image text, the event headers the parser should return, and the code of
// the single finding expected.
struct Generation {
    int version;
    std::string nlog;
    std::vector<uint32_t> headers; // decoded, in nlog order, newest first per buffer
    int finding;
};

// In version 2, the DROP buffer of type 13 and its class 181 event are left out. The event from
// DIE_CLEAR still appears among the headers.
std::vector<Generation> generations()
{
    std::vector<Generation> g;
    // Version 2: two images; a buffer of a dropped type holds a class 181 event.
    g.push_back({2,
                 "{\"version\": 2, \"sections\": [{\"buffers\": [" + bufferJson("BUF0", 5, {PLAIN_0, NAND}) + ", " +
                     bufferJson("DROP", 13, {DISABLE_LOGICAL}) + "]}, {\"buffers\": [" +
                     bufferJson("BUF1", 7, {PLAIN_2, DIE_CLEAR}) + "]}]}",
                 {0x01c00406, HEADER_0, 0x4f8b3401, HEADER_2},
                 183});
    // Versions 3 and 4 share one image. It has two groups of two sections, and the DROP section of
    // type 16 is left out.
    for (int version : {3, 4}) {
        g.push_back({version,
                     "{\"version\": " + std::to_string(version) + ", \"groups\": [[" +
                         sectionJson("SEC0", 5, {PLAIN_0, XOR_DISABLING}) + ", " +
                         sectionJson("DROP", 16, {DISABLE_LOGICAL}) + "], [" + sectionJson("SEC1", 7, {DIE_SET}) +
                         ", " + sectionJson("SEC2", 8, {PLAIN_2}) + "]]}",
                     {0x00700f03, HEADER_0, 0x00900101, HEADER_2},
                     187});
    }
    return g;
}

TEST(SimNlog, EachGenerationIsReadThroughTheChannelAndParsed)
{
    for (const Generation& generation : generations()) {
        SCOPED_TRACE("version " + std::to_string(generation.version));
        // A fresh service is started for each generation, each with its own serial.
        SimService service;
        std::string error;
        ASSERT_TRUE(
            service.start({}, error, {driveJson("SIMNLOG000" + std::to_string(generation.version), generation.nlog)}))
            << error;
        auto device = testsupport::tavloNvmeDeviceAt(service.namespacePath(0));
        ASSERT_NE(nullptr, device);

        // The front hands on the filtered nlog, which begins with its version.
        Nlog front(device);
        ASSERT_NE(nullptr, dynamic_cast<NVMeNlog*>(front.getNlogInterface()));
        ASSERT_TRUE(front.readNlog().succeeded()) << front.getStatus().toString();
        const sxv::core::Payload& data = front.getNlogData();
        ASSERT_GE(data.size(), 4u);
        // The version sits in the first two bytes, low byte first; for example, bytes 04 00 read
        // as 4.
        EXPECT_EQ(generation.version, data.at(0) | (data.at(1) << 8));
        if (generation.version == 2) {
            // In version 2, word 2 must equal the payload's length in words; for example, 400
            // bytes give 100.
            EXPECT_EQ(2u, wordAt(data, 3));
            EXPECT_EQ(data.size() / 4, wordAt(data, 2));
        } else {
            // 76 or 60 is the section header size in bytes for version 4 or 3. Word 5 of each
            // header gives that section's data length. The walk must step over exactly three
            // sections and stop right at the payload's end.
            const uint32_t header = generation.version == 4 ? 76 : 60;
            // Three sections kept of four, each its header and data.
            uint64_t offset = 0;
            int sections = 0;
            while (offset < data.size()) {
                offset += header + wordAt(data, offset / 4 + 5);
                ++sections;
            }
            EXPECT_EQ(3, sections);
            EXPECT_EQ(data.size(), offset);
        }

        // The event headers come back in parsed order and must match the generation's list
        // exactly, sentinel excluded.
        NVMeNlogParser parser(device);
        NlogEventList events;
        ASSERT_TRUE(parser.convert(events).succeeded());
        std::vector<uint32_t> headers;
        for (const auto& e : events)
            headers.push_back(e.header);
        EXPECT_EQ(generation.headers, headers);

        // canRun is checked before parse. Exactly one finding is expected, with the generation's
        // code.
        NlogParser judge(device);
        std::vector<sxv::core::Status> findings;
        ASSERT_TRUE(judge.canRun().succeeded());
        ASSERT_TRUE(judge.parse(findings).succeeded());
        ASSERT_EQ(1u, findings.size());
        EXPECT_EQ(generation.finding, findings[0].getCode());
    }
}

TEST(SimNlog, ADriveWithoutAnNlogGivesNone)
{
    SimService service;
    std::string error;
    // The image text sets the nlog to null. Reading then fails with empty data, and parsing fails
    // without adding any finding.
    ASSERT_TRUE(service.start({}, error, {driveJson("SIMNLOG0009", "null")})) << error;
    auto device = testsupport::tavloNvmeDeviceAt(service.namespacePath(0));
    ASSERT_NE(nullptr, device);
    Nlog front(device);
    EXPECT_FALSE(front.readNlog().succeeded());
    EXPECT_EQ(0u, front.getNlogData().size());
    NlogParser judge(device);
    std::vector<sxv::core::Status> findings;
    EXPECT_FALSE(judge.parse(findings).succeeded());
    EXPECT_TRUE(findings.empty());
}

} // namespace
