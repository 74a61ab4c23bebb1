// The PPID front and its ATA and NVMe sides against a recording drive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/ppid/PPID.h"
#include "tests/features/firmware_update/FirmwareFakes.h"

using namespace fwtest;
namespace fs = sxv::features::statuses;
namespace cp = sxv::core::properties;
using sxv::core::Attribute;
using sxv::features::ppid::PPID;

namespace {

// Builds a recording ATA or NVMe device and sets the SMI flag the front needs. The "no SMI" case
// below removes that flag again.
std::shared_ptr<sxv::core::Device> smiDrive(const std::shared_ptr<Drive>& drive, bool ata)
{
    auto device = ata ? makeAtaDrive(drive) : makeNvmeDrive(drive);
    device->setAttribute(Attribute(cp::SMI(), true));
    return device;
}

} // namespace

TEST(Ppid, FrontChecksComeFirst)
{
    struct Case {
        const char* name;
        std::function<void(sxv::core::Device&)> setUp;
        Status expected;
    };
    // Each case breaks one condition on an otherwise acceptable ATA drive. Any ErrorString value,
    // here "x", leads to disableLogicalState. Removing the ATA command set gives the core status
    // rather than a feature status.
    const Case cases[] = {
        {"not the maker's", [](sxv::core::Device& d) { d.setAttribute(Attribute(cp::Tavlo(), false)); },
         fs::driveNotFromMaker()},
        {"RAID volume", [](sxv::core::Device& d) { d.setAttribute(Attribute(cp::RAID(), true)); }, fs::raidVolume()},
        {"disable logical",
         [](sxv::core::Device& d) { d.setAttribute(Attribute(cp::ErrorString(), std::string("x"))); },
         fs::disableLogicalState()},
        {"no SMI", [](sxv::core::Device& d) { d.removeAttribute(cp::SMI()); }, fs::driveNotSupported()},
        {"no command set", [](sxv::core::Device& d) { d.removeCommandSet(sxv::commands::ata::commandSetName); },
         sxv::core::statuses::commandSetNotSupported()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = std::make_shared<Drive>();
        auto device = smiDrive(drive, true);
        c.setUp(*device);
        PPID ppid(device);
        std::string text = "kept";
        // Get and set both return the case's status, and a refused get keeps the caller's text.
        EXPECT_EQ(c.expected, ppid.getPPID(text));
        EXPECT_EQ("kept", text);
        EXPECT_EQ(c.expected, ppid.setPPID("XYZ"));
        EXPECT_TRUE(drive->sent.empty());
    }
}

TEST(Ppid, AtaTextIsWordSwappedInLog9A)
{
    struct Case {
        const char* name;
        std::string text;
        Status expected;
        std::string written; // the first bytes of the sector
    };
    // Byte pairs are swapped on write. "XYZ" is padded with a blank to complete its last pair,
    // "XYZ ", which swaps to "YX Z", and the rest of the sector is zeros. 24 characters fill the
    // field exactly, and 25 are refused before sending.
    const Case cases[] = {
        {"three characters", "XYZ", Status(), std::string("YX Z", 4) + std::string(4, '\0')},
        {"24 characters", "ABCDEFGHIJKLMNOPQRSTUVWX", Status(), "BADCFEHGJILKNMPORQTSVUXW"},
        {"25 characters", "ABCDEFGHIJKLMNOPQRSTUVWXY", fs::invalidPpid(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = std::make_shared<Drive>();
        PPID ppid(smiDrive(drive, true));
        EXPECT_EQ(c.expected, ppid.setPPID(c.text));
        if (c.written.empty()) {
            EXPECT_TRUE(drive->sent.empty());
            continue;
        }
        // The write must be one WriteLogExtended to log 0x9A, one sector long, with 512 data
        // bytes.
        ASSERT_EQ(1u, drive->sent.size());
        EXPECT_EQ("WriteLogExtended", drive->sent[0].name());
        EXPECT_EQ(0x9A, drive->sent[0].ata()->getCurrentTaskFile().lbaLow);
        EXPECT_EQ(1, drive->sent[0].ata()->getCurrentTaskFile().sectorCount);
        const auto bytes = drive->sent[0].bytes();
        ASSERT_EQ(512u, bytes.size());
        EXPECT_EQ(c.written, std::string(bytes.begin(), bytes.begin() + c.written.size()));
    }
    {
        SCOPED_TRACE("a sector too small for the text is never sent");
        auto drive = std::make_shared<Drive>();
        auto device = smiDrive(drive, true);
        // Without the SectorSize attribute, setPPID fails with invalidArguments before any command
        // is sent.
        device->removeAttribute(cp::SectorSize());
        EXPECT_EQ(sxv::core::statuses::invalidArguments(), PPID(device).setPPID("XYZ"));
        EXPECT_TRUE(drive->sent.empty());
    }
    {
        SCOPED_TRACE("read: unprintable bytes come back blank");
        auto drive = std::make_shared<Drive>();
        // The log starts Y, X, NUL, Z, '~', 'A'. Swapping the pairs gives X, Y, Z, NUL, 'A', '~',
        // followed by zeros.
        drive->handler = [](const sxv::core::Command&) {
            Answer answer;
            answer.data = Payload(512u);
            std::memcpy(answer.data.data(), "YX\0Z~A", 6);
            return answer;
        };
        std::string text;
        EXPECT_TRUE(PPID(smiDrive(drive, true)).getPPID(text).succeeded());
        // The expected 24 characters show that the NUL, the '~' and the trailing zero bytes all
        // come back as blanks.
        EXPECT_EQ("XYZ A" + std::string(19, ' '), text);
        ASSERT_FALSE(drive->named("ReadLogExtended").empty());
        EXPECT_EQ(0x9A, drive->named("ReadLogExtended").back()->ata()->getCurrentTaskFile().lbaLow);
    }
}

TEST(Ppid, NvmeWritesThreeCharactersAndReadsTheFourByteField)
{
    struct Case {
        const char* name;
        std::string text;
        Status expected;
        uint32_t dword13;
    };
    // The three characters go into CDW13 first-highest: 'X' << 16 | 'Y' << 8 | 'Z'. An inner NUL
    // is dropped and surrounding blanks are trimmed. Anything other than three characters after
    // that is refused, and dword13 0 marks those refused cases.
    const Case cases[] = {
        {"a NUL inside is dropped", std::string("XY\0Z", 4), Status(), 'X' << 16 | 'Y' << 8 | 'Z'},
        {"blanks around are trimmed", " XYZ ", Status(), 'X' << 16 | 'Y' << 8 | 'Z'},
        {"two characters after trimming", " XY ", fs::invalidPpid(), 0},
        {"four characters", "WXYZ", fs::invalidPpid(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = std::make_shared<Drive>();
        PPID ppid(smiDrive(drive, false));
        EXPECT_EQ(c.expected, ppid.setPPID(c.text));
        if (c.dword13 == 0) {
            EXPECT_TRUE(drive->sent.empty());
            continue;
        }
        ASSERT_EQ(1u, drive->sent.size());
        const auto* entry = drive->sent[0].nvme()->getSubmissionQueueEntry();
        // Expected: a vendor command with opcode 0xC0, CDW12 0x20 and CDW10 128, alongside the
        // packed characters.
        EXPECT_EQ(0xC0, entry->opcode);
        EXPECT_EQ(c.dword13, entry->cdw13);
        EXPECT_EQ(0x20u, entry->cdw12);
        EXPECT_EQ(128u, entry->cdw10);
    }
    struct Read {
        const char* name;
        uint32_t size;
        Status expected;
    };
    // The read takes no command; it reads the stored VendorUniqueIdentifyPayload. A 1023-byte
    // payload fails and 1024 bytes is enough.
    const Read reads[] = {{"1023 bytes", 1023, fs::failedToRetrieveData()}, {"1024 bytes", 1024, Status()}};
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        auto drive = std::make_shared<Drive>();
        auto device = smiDrive(drive, false);
        Payload vendor(r.size);
        // 'A' at 19 and 'B' at 24 frame the field, proving that exactly bytes 20 to 23 are
        // returned, the NUL at 20 included.
        vendor.at(19) = 'A';
        vendor.at(20) = 0;
        vendor.at(21) = 'X';
        vendor.at(22) = 'Y';
        vendor.at(23) = 'Z';
        vendor.at(24) = 'B';
        device->setAttribute(Attribute(cp::VendorUniqueIdentifyPayload(), vendor));
        std::string text = "kept";
        EXPECT_EQ(r.expected, PPID(device).getPPID(text));
        // The four bytes of the field as they stand, the zero byte too.
        EXPECT_EQ(r.expected.succeeded() ? std::string("\0XYZ", 4) : "kept", text);
        EXPECT_TRUE(drive->sent.empty());
    }
}
