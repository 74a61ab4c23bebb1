/*
 * Runs the ATA protocol identifier against a scripted command path and checks which device
 * attributes it derives from a 512-byte IDENTIFY DEVICE reply. IdentifyFixture lays out that reply
 * word by word. Drive wires one fake path, binds the "ATA" command set to it, answers IDENTIFY
 * DEVICE with the fixture bytes and answers every other command with an empty payload. Each test
 * builds a fixture, constructs a Drive, calls identify() and then reads the device's attribute
 * list. The path's sent list shows which commands went out and in what order.
 */
#include "protocol_identifiers/protocol_identifier_ata/ProtocolIdentifier_ATA.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "commands/ata/AtaCommands.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "protocol_identifiers/AttributeSetters.h"
#include "tests/support/DiscoveryFakes.h"

namespace {

namespace properties = sxv::core::properties;
using sxv::core::Device;
using sxv::core::Payload;
using sxv::core::Status;
using sxv::protocol_identifiers::ata::ProtocolIdentifier;
using testsupport::ScriptedPath;

// IDENTIFY DEVICE data built word by word, strings in the drive's swapped byte order.
class IdentifyFixture {
public:
    // Starts as 512 zero bytes, the 256 words of the reply, so any word a test does not set reads
    // as 0.
    IdentifyFixture() : data(512) {}

    // Stores the word little-endian: word(59, 0x9000) puts 0x00 at byte 118 and 0x90 at byte 119.
    // Returns the fixture so that calls chain.
    IdentifyFixture& word(uint32_t index, uint16_t value)
    {
        data[2 * index] = value & 0xFF;
        data[2 * index + 1] = value >> 8;
        return *this;
    }
    // Low word first: dword(60, 1048576) writes 0x0000 to word 60 and 0x0010 to word 61.
    IdentifyFixture& dword(uint32_t index, uint32_t value)
    {
        word(index, value & 0xFFFF);
        return word(index + 1, value >> 16);
    }
    // Four words, least significant first, built from two dword() calls.
    IdentifyFixture& qword(uint32_t index, uint64_t value)
    {
        dword(index, static_cast<uint32_t>(value));
        return dword(index + 2, static_cast<uint32_t>(value >> 32));
    }
    // Pads the text with blanks to two bytes per word, then swaps each byte pair. "FW1.0" over 4
    // words is stored as "WF", ".1", " 0", "  ", which the identifier has to swap back.
    IdentifyFixture& text(uint32_t firstWord, uint32_t words, const std::string& value)
    {
        std::string padded = value;
        padded.resize(2 * words, ' ');
        for (uint32_t i = 0; i < words; ++i) {
            data[2 * (firstWord + i)] = padded[2 * i + 1];
            data[2 * (firstWord + i) + 1] = padded[2 * i];
        }
        return *this;
    }

    Payload data;
};

// identifyStatus and identifyData may be changed after construction, because the answer lambda
// reads them through this when the command is sent.
struct Drive {
    Device device;
    std::shared_ptr<ScriptedPath> path;
    Status identifyStatus;
    Payload identifyData;

    // With mapped false the "ATA" set is never bound to the path, and the identifier then treats
    // the device as having nothing to do.
    explicit Drive(const Payload& data, bool mapped = true) : identifyData(data)
    {
        path = std::make_shared<ScriptedPath>(
            std::make_shared<testsupport::FakeNodeConnection>("/dev/sg0", false, true), "ata::scsi_sg");
        // The lambda captures this, so the Drive has to stay where it was built for as long as the
        // path answers.
        path->answer = [this](const sxv::core::Command& command) {
            if (dynamic_cast<const sxv::commands::ata::IdentifyDevice*>(&command) != nullptr) {
                return testsupport::answerWith(command, identifyData, identifyStatus);
            }
            // Any other command, such as the power-mode check, succeeds with no data.
            return testsupport::answerWith(command, Payload());
        };
        device.addCommandPath(path);
        if (mapped) {
            device.addCommandSet("ATA", "ata::scsi_sg");
        }
    }

    // A fresh identifier on each call, so anything kept between calls lives in the device.
    Status identify() { return ProtocolIdentifier().identify(device); }
    const sxv::core::AttributeList& attributes() const { return device.getAttributes(); }
};

// Baseline reply: a serial with two leading blanks, the firmware, a model holding the maker's name
// and a 28-bit sector count of 1048576 in words 60-61.
IdentifyFixture makerDrive()
{
    IdentifyFixture fixture;
    fixture.text(10, 10, "  SN1234567890").text(23, 4, "FW1.0").text(27, 20, "TAVLO SSD KX 960GB");
    fixture.dword(60, 1048576);
    return fixture;
}

TEST(AtaIdentifier, DoesNothingWithoutTheAtaCommandSet)
{
    Drive drive(makerDrive().data, false);
    EXPECT_EQ(sxv::core::statuses::notRun(), drive.identify());
    EXPECT_TRUE(drive.path->sent.empty());
    EXPECT_FALSE(drive.attributes().has(properties::ModelNumber()));
}

TEST(AtaIdentifier, DecodesIdentityCapacityAndFeatures)
{
    IdentifyFixture fixture = makerDrive();
    // Word 106 = 0x5000 has bit 14 set, bit 15 clear and bit 12 set, so words 117-118 give the
    // logical sector size in words: 2048 × 2 = 4096 bytes.
    fixture.word(106, 0x5000).dword(117, 2048);
    // Word 76 = 0x000A has bits 1 and 3 set, giving Gen1 and Gen3 and no Gen2 attribute at all.
    // Bits 1-3 of word 77 hold 3, read as 6.0 Gbs. Word 217 = 1 makes HDD false.
    fixture.word(76, 0x000A).word(77, 0x0006).word(217, 0x0001);
    // Word 128 = 0x0009 means security supported and frozen, not locked. Word 85 = 0x0021 means
    // SMART and write cache enabled. Word 157 is the maker's vendor-specific word, and bit 0 of
    // word 169 gives TRIM.
    fixture.word(128, 0x0009).word(85, 0x0021).word(157, 0x0003).word(169, 0x0001);
    // Word 105 becomes TrimSize and word 138 becomes PhyConfig. Words 108-111 become the 64-bit
    // WWID, read back in the same low-word-first order the fixture wrote.
    fixture.word(105, 8).word(138, 0x1234).qword(108, 0x5001B44812345678ULL);
    // Word 59 = 0x9000 sets bit 12 (sanitize) and bit 15 (block erase) and leaves bit 13 (crypto
    // scramble) clear.
    fixture.word(59, 0x9000);
    Drive drive(fixture.data);

    EXPECT_EQ(Status(), drive.identify());
    const auto& list = drive.attributes();
    EXPECT_EQ("SN1234567890", list.getString(properties::SerialNumber()));
    EXPECT_EQ("FW1.0", list.getString(properties::Firmware()));
    EXPECT_EQ("TAVLO SSD KX 960GB", list.getString(properties::ModelNumber()));
    EXPECT_TRUE(list.getBool(properties::Tavlo()));
    // The 28-bit count 1048576 minus one.
    EXPECT_EQ(1048575u, list.getUInt64(properties::MaximumLBA()));
    EXPECT_EQ(4096u, list.getUInt32(properties::SectorSize()));
    EXPECT_FALSE(list.getBool(properties::HDD()));
    EXPECT_TRUE(list.getBool(properties::SataGen1()));
    EXPECT_FALSE(list.has(properties::SataGen2()));
    EXPECT_TRUE(list.getBool(properties::SataGen3()));
    EXPECT_EQ("6.0 Gbs", list.getString(properties::SataNegotiatedSpeed()));
    EXPECT_TRUE(list.getBool(properties::SecuritySupported()));
    EXPECT_TRUE(list.getBool(properties::SecurityFrozen()));
    EXPECT_FALSE(list.getBool(properties::SecurityLocked()));
    EXPECT_TRUE(list.getBool(properties::SMARTEnabled()));
    EXPECT_TRUE(list.getBool(properties::WriteCacheEnabled()));
    EXPECT_TRUE(list.getBool(properties::TrimSupported()));
    EXPECT_TRUE(list.getBool(properties::SanitizeSupported()));
    EXPECT_TRUE(list.getBool(properties::SanitizeBlockEraseSupported()));
    EXPECT_FALSE(list.getBool(properties::SanitizeCryptoScrambleSupported()));
    EXPECT_EQ(8u, list.getUInt16(properties::TrimSize()));
    EXPECT_EQ(0x1234u, list.getUInt16(properties::PhyConfig()));
    EXPECT_EQ(0x5001B44812345678ULL, list.getUInt64(properties::WWID()));
    // The maker's vendor-specific word counts on the maker's drive.
    EXPECT_TRUE(list.getBool(properties::DigitalFenceSupported()));
    EXPECT_TRUE(list.getBool(properties::RemoteSecureEraseSupported()));
    EXPECT_TRUE(list.getBool(properties::DownloadMicrocodePossible()));
    EXPECT_EQ("", list.getString(properties::ErrorString()));
    // The attribute exists even when the serial reports no error.
    EXPECT_TRUE(list.has(properties::ErrorString()));
}

TEST(AtaIdentifier, ClearsPioErrorsFirstUnlessBehindCsmi)
{
    Drive plain(makerDrive().data);
    plain.identify();
    // Without CSMI, the power-mode check goes out before IDENTIFY DEVICE.
    ASSERT_EQ(2u, plain.path->sent.size());
    EXPECT_EQ("CheckPowerMode", plain.path->sent[0]);
    EXPECT_EQ("IdentifyDevice", plain.path->sent[1]);

    Drive csmi(makerDrive().data);
    // Setting the CSMI attribute drops that preceding check.
    sxv::core::setBoolAttribute(csmi.device.getAttributes(), properties::CSMI(), true);
    csmi.identify();
    ASSERT_EQ(1u, csmi.path->sent.size());
    EXPECT_EQ("IdentifyDevice", csmi.path->sent[0]);
}

TEST(AtaIdentifier, RecordedIdentifyDataStaysAsTheDriveSentIt)
{
    IdentifyFixture fixture = makerDrive();
    // The bytes are copied before identification, so any in-place swap of the answer buffer would
    // show as a mismatch.
    Payload original(512);
    for (uint32_t i = 0; i < 512; ++i) {
        original[i] = fixture.data[i];
    }
    Drive drive(fixture.data);
    drive.identify();

    // The last history entry is the IDENTIFY DEVICE result.
    const sxv::core::CommandResult recorded = drive.device.getCommandHistory().back();
    EXPECT_TRUE(recorded.getOutputPayload().equals(original));
    // A second identification decodes the same text again.
    drive.identify();
    EXPECT_EQ("TAVLO SSD KX 960GB", drive.attributes().getString(properties::ModelNumber()));
}

TEST(AtaIdentifier, FailedOrShortIdentifyStoresNothing)
{
    Drive failed(makerDrive().data);
    failed.identifyStatus = Status(9, 2, "Check condition");
    // The failing codes 9 and 2 come back as the identifier's status, and nothing is decoded.
    EXPECT_EQ(Status(9, 2, ""), failed.identify());
    EXPECT_FALSE(failed.attributes().has(properties::ModelNumber()));

    // One byte short of a full reply: identification still reports success but stores nothing.
    Drive shortData(Payload(511));
    EXPECT_EQ(Status(), shortData.identify());
    EXPECT_FALSE(shortData.attributes().has(properties::SerialNumber()));
}

TEST(AtaIdentifier, MaximumLbaFromTheRightSectorCount)
{
    struct Case {
        uint32_t sectors28;
        uint64_t sectors48;
        bool stored;
        uint64_t maximumLba;
    };
    // A 28-bit count below 0x0FFFFFFF wins over words 100-103 (1048576 gives 1048575). At
    // 0x0FFFFFFF the 48-bit count is used (0x200000000 − 1 = 0x1FFFFFFFF). A zero count in the
    // chosen field stores no attribute.
    const Case cases[] = {
        {1048576, 0x123456789ULL, true, 1048575},
        {0x0FFFFFFF, 0x200000000ULL, true, 0x1FFFFFFFFULL},
        // No sectors reported: no last address, rather than the largest 64-bit number.
        {0, 0, false, 0},
        {0x0FFFFFFF, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectors28);
        IdentifyFixture fixture = makerDrive();
        fixture.dword(60, c.sectors28).qword(100, c.sectors48);
        Drive drive(fixture.data);
        // A stale value of 77 is preset, so the unstored cases prove that an earlier MaximumLBA is
        // removed rather than left behind.
        drive.device.getAttributes().set(sxv::core::Attribute(properties::MaximumLBA(), static_cast<uint64_t>(77)));
        drive.identify();
        EXPECT_EQ(c.stored, drive.attributes().has(properties::MaximumLBA()));
        if (c.stored) {
            EXPECT_EQ(c.maximumLba, drive.attributes().getUInt64(properties::MaximumLBA()));
        }
    }
}

TEST(AtaIdentifier, WordTables)
{
    struct Case {
        uint16_t word77;
        uint16_t word106;
        uint16_t word217;
        const char* speed;
        uint32_t sectorSize;
        bool hdd;
    };
    // Speed: word 77 0x0002 gives field value 1 (1.5), 0x0004 gives 2 (3.0), and 0x0000 and 0x000E
    // (7) give Unknown. Size: 0xD000 has bit 15 set, 0x4000 lacks bit 12 and 0x0000 lacks bit 14,
    // so all three fall back to 512. Word 217 values 0 and 0x1C20 mean HDD, 1 does not.
    const Case cases[] = {
        {0x0002, 0x5000, 0x0000, "1.5 Gbs", 4096, true},
        {0x0004, 0xD000, 0x1C20, "3.0 Gbs", 512, true},
        {0x0000, 0x4000, 0x0001, "Unknown", 512, false},
        {0x000E, 0x0000, 0x0001, "Unknown", 512, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        IdentifyFixture fixture = makerDrive();
        // Words 117-118 hold 2048 in every row, so only word 106 decides whether they are used.
        fixture.word(77, c.word77).word(106, c.word106).dword(117, 2048).word(217, c.word217);
        Drive drive(fixture.data);
        drive.identify();
        EXPECT_EQ(c.speed, drive.attributes().getString(properties::SataNegotiatedSpeed()));
        EXPECT_EQ(c.sectorSize, drive.attributes().getUInt32(properties::SectorSize()));
        EXPECT_EQ(c.hdd, drive.attributes().getBool(properties::HDD()));
    }
}

TEST(AtaIdentifier, MakerWordsAndErrorString)
{
    {
        SCOPED_TRACE("another maker's drive ignores the vendor-specific word");
        IdentifyFixture fixture = makerDrive();
        // Same vendor-specific word, but the model lacks the maker's name.
        fixture.text(27, 20, "OTHER SSD").word(157, 0x0003);
        Drive drive(fixture.data);
        drive.identify();
        EXPECT_FALSE(drive.attributes().has(properties::Tavlo()));
        EXPECT_FALSE(drive.attributes().getBool(properties::DigitalFenceSupported()));
        EXPECT_FALSE(drive.attributes().getBool(properties::RemoteSecureEraseSupported()));
    }
    {
        SCOPED_TRACE("bootloader model");
        IdentifyFixture fixture = makerDrive();
        // A model holding the bootloader marker between other characters is replaced by a fixed
        // name and still counts as the maker's drive.
        fixture.text(27, 20, "XXTAVLOBOOTLOADERYY 1");
        Drive drive(fixture.data);
        drive.identify();
        EXPECT_EQ("TavloBootloader", drive.attributes().getString(properties::ModelNumber()));
        EXPECT_TRUE(drive.attributes().getBool(properties::Tavlo()));
    }
    {
        SCOPED_TRACE("failed drive reports its state in the serial number");
        IdentifyFixture fixture = makerDrive();
        // A serial starting with '*' is copied into ErrorString.
        fixture.text(10, 10, "*ASSERT 42");
        Drive drive(fixture.data);
        drive.identify();
        EXPECT_EQ("*ASSERT 42", drive.attributes().getString(properties::ErrorString()));
    }
    {
        SCOPED_TRACE("unprintable and out-of-range characters become blanks");
        IdentifyFixture fixture = makerDrive();
        // The literal is split because a hex escape takes every following hex digit, so "\x01C"
        // would be one character. In "A B  C", '{', '~' and 0x01 each became a blank, and the
        // padding was trimmed.
        fixture.text(23, 4,
                     "A{B~\x01"
                     "C");
        Drive drive(fixture.data);
        drive.identify();
        EXPECT_EQ("A B  C", drive.attributes().getString(properties::Firmware()));
    }
    {
        SCOPED_TRACE("IDE mode controller");
        Drive drive(makerDrive().data);
        // With the controller in IDE mode, microcode download is not recorded at all.
        sxv::core::setBoolAttribute(drive.device.getAttributes(), properties::ControllerIDEMode(), true);
        drive.identify();
        EXPECT_FALSE(drive.attributes().has(properties::DownloadMicrocodePossible()));
    }
}

} // namespace
