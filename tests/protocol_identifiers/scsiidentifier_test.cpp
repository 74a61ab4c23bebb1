/*
 * Runs the SCSI protocol identifier against one scripted path that answers standard INQUIRY, the
 * Unit Serial Number page, READ CAPACITY (10) and READ CAPACITY (16), and checks identity and
 * capacity attributes. inquiryData, bigEndian and serialNumberPage build the replies. Drive picks
 * the reply by command type and by the EVPD bit, and records the INQUIRY allocation length and the
 * requested page code. The tests show this order: INQUIRY, then the serial page only when the
 * INQUIRY serial bytes are blank, then READ CAPACITY (10), then READ CAPACITY (16) only when the
 * short reply reports 0xFFFFFFFF. A failed INQUIRY does not stop the capacity read.
 */
#include "protocol_identifiers/protocol_identifier_scsi/ProtocolIdentifier_SCSI.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "commands/scsi/ScsiCommands.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "tests/support/DiscoveryFakes.h"

namespace {

namespace properties = sxv::core::properties;
namespace scsi = sxv::commands::scsi;
using sxv::core::Device;
using sxv::core::Payload;
using sxv::core::Status;
using testsupport::ScriptedPath;

Payload inquiryData(const std::string& vendor, const std::string& model, const std::string& revision,
                    const std::string& serial)
{
    // 128 bytes: vendor at 8-15, product at 16-31, revision at 32-35 and serial at 36-43, each
    // padded with blanks; bytes 0-7 stay zero.
    Payload data(128);
    auto put = [&data](uint32_t offset, uint32_t length, const std::string& text) {
        for (uint32_t i = 0; i < length; ++i) {
            data[offset + i] = i < text.size() ? text[i] : ' ';
        }
    };
    put(8, 8, vendor);
    put(16, 16, model);
    put(32, 4, revision);
    put(36, 8, serial);
    return data;
}

// The last LBA big-endian in lbaBytes bytes, then a 4-byte block length, with the rest zero.
// bigEndian(8, 0x1FFFFF, 4, 512) gives 00 1F FF FF 00 00 02 00.
Payload bigEndian(uint32_t size, uint64_t lastLba, uint32_t lbaBytes, uint32_t blockLength)
{
    Payload data(size);
    for (uint32_t i = 0; i < lbaBytes; ++i) {
        data[i] = static_cast<uint8_t>(lastLba >> (8 * (lbaBytes - 1 - i)));
    }
    for (uint32_t i = 0; i < 4; ++i) {
        data[lbaBytes + i] = static_cast<uint8_t>(blockLength >> (8 * (3 - i)));
    }
    return data;
}

// A Unit Serial Number page whose PAGE LENGTH says `length` (the text's length when negative).
Payload serialNumberPage(const std::string& serial, int length = -1)
{
    // Sized to the text alone, so a given length can claim more or fewer bytes than are present.
    Payload data(4 + static_cast<uint32_t>(serial.size()));
    // Byte 1 holds the page code.
    data[1] = 0x80;
    const uint32_t pageLength = length < 0 ? static_cast<uint32_t>(serial.size()) : static_cast<uint32_t>(length);
    data[2] = static_cast<uint8_t>(pageLength >> 8);
    data[3] = static_cast<uint8_t>(pageLength);
    for (std::size_t i = 0; i < serial.size(); ++i) {
        data[4 + static_cast<uint32_t>(i)] = static_cast<uint8_t>(serial[i]);
    }
    return data;
}

struct Drive {
    Device device;
    std::shared_ptr<ScriptedPath> path;
    Payload inquiry = inquiryData("TAVLO", "TavloSAS 800", "A1B2", "SER12345");
    Status inquiryStatus;
    Payload capacity10 = bigEndian(8, 0x1FFFFF, 4, 512);
    Status capacity10Status;
    Payload capacity16 = bigEndian(32, 0x2FFFFFFFFULL, 8, 4096);
    Status capacity16Status;
    // Stays −1 until a standard INQUIRY is sent, then holds its allocation length from CDB bytes
    // 3-4.
    int inquiryLength = -1;
    // The Unit Serial Number VPD page (INQUIRY with EVPD set).
    Payload serialPage = serialNumberPage(" QM00001");
    Status serialPageStatus;
    // Stays −1 until an EVPD INQUIRY is sent, then holds the page code from CDB byte 2.
    int serialPageCode = -1;

    explicit Drive(bool mapped = true)
    {
        path = std::make_shared<ScriptedPath>(
            std::make_shared<testsupport::FakeNodeConnection>("/dev/sg1", false, true), "scsi::sg");
        path->answer = [this](const sxv::core::Command& command) {
            // Both INQUIRY forms are the same command class, so the EVPD bit (CDB byte 1, bit 0)
            // has to be tested first.
            if (auto inq = dynamic_cast<const scsi::Inquiry*>(&command); inq && (inq->getCDB()[1] & 1)) {
                serialPageCode = inq->getCDB()[2];
                return testsupport::answerWith(command, serialPage, serialPageStatus);
            }
            if (auto inq = dynamic_cast<const scsi::Inquiry*>(&command)) {
                inquiryLength = (inq->getCDB()[3] << 8) | inq->getCDB()[4];
                return testsupport::answerWith(command, inquiry, inquiryStatus);
            }
            if (dynamic_cast<const scsi::ReadCapacity10*>(&command) != nullptr) {
                return testsupport::answerWith(command, capacity10, capacity10Status);
            }
            // Anything else is answered as READ CAPACITY (16).
            return testsupport::answerWith(command, capacity16, capacity16Status);
        };
        device.addCommandPath(path);
        if (mapped) {
            device.addCommandSet("SCSI", "scsi::sg");
        }
    }

    Status identify() { return sxv::protocol_identifiers::scsi::ProtocolIdentifier().identify(device); }
    const sxv::core::AttributeList& list() const { return device.getAttributes(); }
};

TEST(ScsiIdentifier, DoesNothingWithoutTheScsiCommandSet)
{
    Drive drive(false);
    EXPECT_EQ(sxv::core::statuses::notRun(), drive.identify());
    EXPECT_TRUE(drive.path->sent.empty());
}

TEST(ScsiIdentifier, ReadsIdentityAndCapacity)
{
    Drive drive;
    EXPECT_EQ(Status(), drive.identify());
    EXPECT_EQ(128, drive.inquiryLength);
    EXPECT_EQ("TavloSAS 800", drive.list().getString(properties::ModelNumber()));
    EXPECT_EQ("A1B2", drive.list().getString(properties::Firmware()));
    EXPECT_EQ("SER12345", drive.list().getString(properties::SerialNumber()));
    EXPECT_EQ("TAVLO", drive.list().getString(properties::Vendor()));
    EXPECT_TRUE(drive.list().getBool(properties::Tavlo()));
    EXPECT_EQ(0x1FFFFFu, drive.list().getUInt64(properties::MaximumLBA()));
    EXPECT_EQ(512u, drive.list().getUInt32(properties::SectorSize()));
    // The sector size is held as an 8-byte value.
    EXPECT_EQ(8u, drive.list().getSize(properties::SectorSize()));
    // The serial is present and the capacity fits, so only two commands go out.
    EXPECT_EQ((std::vector<std::string>{"Inquiry", "ReadCapacity10"}), drive.path->sent);
}

TEST(ScsiIdentifier, MakerWordOnlyInTheModel)
{
    Drive vendorOnly;
    // The maker's name in the vendor field alone does not set the flag.
    vendorOnly.inquiry = inquiryData("TAVLO", "GENERIC DISK", "0001", "S1");
    vendorOnly.identify();
    EXPECT_FALSE(vendorOnly.list().has(properties::Tavlo()));

    Drive lowerCase;
    // A lower-case match in the model does, so the model test ignores case.
    lowerCase.inquiry = inquiryData("ACME", "tavlo disk", "0001", "S1");
    lowerCase.identify();
    EXPECT_TRUE(lowerCase.list().getBool(properties::Tavlo()));
}

// Bytes 36-43 of the standard INQUIRY data stay the serial number's source; only when they
// hold nothing but blanks and NULs does the Unit Serial Number page give it.
TEST(ScsiIdentifier, BlankInquirySerialIsTakenFromTheUnitSerialNumberPage)
{
    // mixed holds 2 blanks, 3 NULs and 3 blanks.
    std::string nuls(8, '\0');
    std::string mixed = "  ";
    mixed += std::string(3, '\0');
    mixed += "   ";
    const struct {
        const char* name;
        std::string inquirySerial;
        Payload page;
        Status pageStatus;
        std::string serial;
        bool asksThePage;
    } cases[] = {
        {"serial in the INQUIRY data", "SER12345", serialNumberPage("OTHER"), Status(), "SER12345", false},
        {"blanks", "", serialNumberPage(" QM00001"), Status(), "QM00001", true},
        {"NULs", nuls, serialNumberPage("QM00002  "), Status(), "QM00002", true},
        {"blanks and NULs", mixed, serialNumberPage("QM00003"), Status(), "QM00003", true},
        {"page refused", "", serialNumberPage("QM00004"), Status(9, 2, "Check condition"), "", true},
        {"another page", "",
         [] {
             Payload p = serialNumberPage("QM00005");
             p[1] = 0x83;
             return p;
         }(),
         Status(), "", true},
        {"header only", "", Payload(3), Status(), "", true},
        {"length past the data", "", serialNumberPage("QM00006", 200), Status(), "QM00006", true},
        {"shorter length", "", serialNumberPage("QM00007XYZ", 7), Status(), "QM00007", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drive drive;
        drive.inquiry = inquiryData("QEMU", "QEMU HARDDISK", "2.5+", "");
        // Overwrites bytes 36-43 with the case's serial padded with blanks; NULs are copied as
        // they are.
        for (std::size_t i = 0; i < 8; ++i) {
            drive.inquiry[36 + static_cast<uint32_t>(i)] =
                i < c.inquirySerial.size() ? static_cast<uint8_t>(c.inquirySerial[i]) : ' ';
        }
        drive.serialPage = c.page;
        drive.serialPageStatus = c.pageStatus;
        EXPECT_EQ(Status(), drive.identify());
        EXPECT_EQ(c.serial, drive.list().getString(properties::SerialNumber()));
        // Page 0x80 is requested only in the blank cases.
        EXPECT_EQ(c.asksThePage ? 0x80 : -1, drive.serialPageCode);
        EXPECT_EQ("QEMU HARDDISK", drive.list().getString(properties::ModelNumber()));
    }
}

TEST(ScsiIdentifier, EmptyOrFailedInquiryStillReadsCapacity)
{
    Drive zero;
    // An all-zero reply keeps the earlier model and still leads on to the capacity read.
    zero.inquiry = Payload(128);
    zero.device.setAttributeValue(properties::ModelNumber(), "kept");
    EXPECT_EQ(Status(), zero.identify());
    EXPECT_EQ("kept", zero.list().getString(properties::ModelNumber()));
    EXPECT_TRUE(zero.list().has(properties::MaximumLBA()));

    Drive failed;
    failed.inquiryStatus = Status(9, 2, "Check condition");
    // The INQUIRY error becomes the status, yet the capacity is stored.
    EXPECT_EQ(Status(9, 2, ""), failed.identify());
    EXPECT_FALSE(failed.list().has(properties::ModelNumber()));
    EXPECT_EQ(0x1FFFFFu, failed.list().getUInt64(properties::MaximumLBA()));

    Drive shortInquiry;
    // The 20-byte reply ends inside the model field, so the character at byte 16 is not taken.
    shortInquiry.inquiry = Payload(20);
    shortInquiry.inquiry[16] = 'X';
    EXPECT_EQ(Status(), shortInquiry.identify());
    EXPECT_FALSE(shortInquiry.list().has(properties::ModelNumber()));
}

TEST(ScsiIdentifier, LongCapacityOnlyWhenTheShortOneOverflows)
{
    {
        // 0xFFFFFFFE is the largest last LBA taken from the short reply.
        SCOPED_TRACE("0xFFFFFFFE fits");
        Drive drive;
        drive.capacity10 = bigEndian(8, 0xFFFFFFFE, 4, 512);
        drive.identify();
        EXPECT_EQ(0xFFFFFFFEu, drive.list().getUInt64(properties::MaximumLBA()));
        EXPECT_EQ(2u, drive.path->sent.size());
    }
    {
        SCOPED_TRACE("0xFFFFFFFF asks READ CAPACITY (16)");
        Drive drive;
        drive.capacity10 = bigEndian(8, 0xFFFFFFFF, 4, 512);
        drive.identify();
        EXPECT_EQ(0x2FFFFFFFFULL, drive.list().getUInt64(properties::MaximumLBA()));
        EXPECT_EQ(4096u, drive.list().getUInt32(properties::SectorSize()));
        EXPECT_EQ("ReadCapacity16", drive.path->sent.back());
    }
    {
        // The overflow marker is not a capacity: nothing is stored when the long form fails.
        SCOPED_TRACE("READ CAPACITY (16) fails");
        Drive drive;
        drive.capacity10 = bigEndian(8, 0xFFFFFFFF, 4, 512);
        // The overflow value is not stored in place of the failed long reply, so neither attribute
        // appears.
        drive.capacity16Status = Status(9, 2, "Check condition");
        drive.identify();
        EXPECT_FALSE(drive.list().has(properties::MaximumLBA()));
        EXPECT_FALSE(drive.list().has(properties::SectorSize()));
    }
    {
        SCOPED_TRACE("READ CAPACITY (10) fails");
        Drive drive;
        // A failed READ CAPACITY (10) is not reported in the returned status.
        drive.capacity10Status = Status(9, 2, "Check condition");
        EXPECT_EQ(Status(), drive.identify());
        EXPECT_FALSE(drive.list().has(properties::MaximumLBA()));
    }
}

// A capacity reply is used when it holds the last LBA and the block length, and refused
// (nothing stored) when it stops inside them; what follows them is not needed.
TEST(ScsiIdentifier, CapacityRepliesAreReadOnlyWhenTheyHoldBothFields)
{
    struct Case {
        const char* name;
        Payload capacity10;
        Payload capacity16;
        bool stored;
        uint64_t lastLba;
        uint32_t blockLength;
    };
    // Payload(ptr, n) keeps the first n bytes. 7 bytes cut into the block length, and 11 bytes
    // fall one short of the 8-byte LBA plus 4-byte length that the long reply needs.
    const Case cases[] = {
        {"READ CAPACITY (10), 8 bytes", bigEndian(8, 0x1234, 4, 4096), Payload(), true, 0x1234, 4096},
        {"READ CAPACITY (10), 7 bytes", Payload(bigEndian(8, 0x1234, 4, 4096).data(), 7), Payload(), false, 0, 0},
        {"READ CAPACITY (16), 12 bytes", bigEndian(8, 0xFFFFFFFF, 4, 512), bigEndian(12, 0x300000000ULL, 8, 520), true,
         0x300000000ULL, 520},
        {"READ CAPACITY (16), 11 bytes", bigEndian(8, 0xFFFFFFFF, 4, 512),
         Payload(bigEndian(12, 0x300000000ULL, 8, 520).data(), 11), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive drive;
        drive.capacity10 = c.capacity10;
        drive.capacity16 = c.capacity16;
        EXPECT_EQ(Status(), drive.identify());
        ASSERT_EQ(c.stored, drive.list().has(properties::MaximumLBA()));
        EXPECT_EQ(c.stored, drive.list().has(properties::SectorSize()));
        if (c.stored) {
            EXPECT_EQ(c.lastLba, drive.list().getUInt64(properties::MaximumLBA()));
            EXPECT_EQ(c.blockLength, drive.list().getUInt32(properties::SectorSize()));
        }
    }
}

} // namespace
