/*
 * Checks the NVMe, driver, block, ATA and SCSI protocol results through their text descriptions,
 * XML objects and clones, along with the SCSI sense data parser and its failure rule. Each test
 * builds a raw byte buffer and wraps it as a Payload with the bytes helper. It then hands the
 * buffer to a result or a free describe function and matches single output lines with hasLine.
 * Expected values are traced from the bytes each test sets, so a field read from the wrong offset
 * or with the wrong shift shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/xml/XmlElement.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "protocol_results/block/BlockProtocolResult.h"
#include "protocol_results/driver/DriverProtocolResult.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "protocol_results/scsi/ScsiProtocolResult.h"

using namespace sxv;
using namespace sxv::protocol_results;

namespace {

// Wraps a byte list as a Payload, with the length narrowed to uint32_t; the buffers here hold at
// most 32 bytes.
core::Payload bytes(std::vector<uint8_t> values)
{
    return core::Payload(values.data(), static_cast<uint32_t>(values.size()));
}

// Matches a line by its text plus the newline that ends it, so an expected text that is only the
// start of a longer output line does not match; text before it on the same line is not checked.
bool hasLine(const std::string& text, const std::string& line)
{
    return text.find(line + "\n") != std::string::npos;
}

} // namespace

// A default result has no entry: the text keeps the headings and an empty raw dump but no field
// breakdown.
TEST(NvmeResult, EmptyResultHasNoBreakdown)
{
    nvme::ProtocolResult result;
    EXPECT_EQ("Completion Queue\n\nRaw:\n\n", result.describe());
    EXPECT_EQ("NVME", result.getProtocolName());
}

// Bytes 14 and 15 form the status half-word 0x4002. Bit 0 (phase) is 0, bits 1 to 8 give status
// code 0x01, bits 9 to 11 give type 0, bits 12 and 13 give 0, bit 14 (More) is 1 and bit 15 is 0.
// Bytes 0 and 12, read little-endian, set DWord 0 to 1 and the command identifier to 5.
TEST(NvmeResult, BreakdownOfEveryField)
{
    std::vector<uint8_t> entry(16, 0);
    entry[0] = 1;
    entry[12] = 5;
    entry[14] = 0x02;
    entry[15] = 0x40;
    nvme::ProtocolResult result;
    result.setCompletionQueueEntry(bytes(entry));
    const std::string text = result.describe();
    EXPECT_TRUE(hasLine(text, "  DWord 0:            0x00000001 (1)")) << text;
    EXPECT_TRUE(hasLine(text, "  Command Identifier: 0x0005     (5)"));
    EXPECT_TRUE(hasLine(text, "  Phase Tag:          0x0        (0)"));
    EXPECT_TRUE(hasLine(text, "  Status Code:        0x01       (1)"));
    EXPECT_TRUE(hasLine(text, "  Status Code Type:   0x0        (0)"));
    EXPECT_TRUE(hasLine(text, "  More:               0x1        (1)"));
    EXPECT_TRUE(hasLine(text, "  Do Not Retry:       0x0        (0)"));

    // With every byte 0xFF each field takes its widest value, which checks each mask: 8 status
    // code bits give 255, 3 type bits give 7, and 2 reserved bits give 3.
    result.setCompletionQueueEntry(bytes(std::vector<uint8_t>(16, 0xFF)));
    const std::string all = result.describe();
    EXPECT_TRUE(hasLine(all, "  DWord 0:            0xFFFFFFFF (4294967295)"));
    EXPECT_TRUE(hasLine(all, "  Status Code:        0xFF       (255)"));
    EXPECT_TRUE(hasLine(all, "  Status Code Type:   0x7        (7)"));
    EXPECT_TRUE(hasLine(all, "  Reserved:           0x3        (3)"));
    EXPECT_TRUE(hasLine(all, "  Do Not Retry:       0x1        (1)"));
}

// Every byte of the entry differs, so a field read from a neighbour's bytes shows.
TEST(NvmeResult, EachFieldComesFromItsOwnBytes)
{
    std::vector<uint8_t> entry(16, 0);
    // Bytes 0 to 13 get 0x10 to 0x1D, so each multi-byte field has a distinct little-endian value;
    // for example, DWord 0 from bytes 0x10 to 0x13 reads 0x13121110.
    for (uint8_t i = 0; i < 14; ++i) {
        entry[i] = static_cast<uint8_t>(0x10 + i);
    }
    entry[14] = 0x3C; // status 0x5A3C: phase 0, SC 1Eh, SCT 5, reserved 1, More 1, DNR 0
    entry[15] = 0x5A;
    // The free function takes only a pointer, and the fields expected below come from all 16
    // bytes, so the buffer must hold the whole entry.
    const std::string text = nvme::describeCompletionQueueEntry(entry.data());
    EXPECT_TRUE(hasLine(text, "  DWord 0:            0x13121110 (319951120)")) << text;
    EXPECT_TRUE(hasLine(text, "  Reserved (DWord 1): 0x17161514 (387323156)"));
    EXPECT_TRUE(hasLine(text, "  SQ Head Pointer:    0x1918     (6424)"));
    EXPECT_TRUE(hasLine(text, "  SQ Identifier:      0x1B1A     (6938)"));
    EXPECT_TRUE(hasLine(text, "  Command Identifier: 0x1D1C     (7452)"));
    EXPECT_TRUE(hasLine(text, "  Phase Tag:          0x0        (0)"));
    EXPECT_TRUE(hasLine(text, "  Status Code:        0x1E       (30)"));
    EXPECT_TRUE(hasLine(text, "  Status Code Type:   0x5        (5)"));
    EXPECT_TRUE(hasLine(text, "  Reserved:           0x1        (1)"));
    EXPECT_TRUE(hasLine(text, "  More:               0x1        (1)"));
    EXPECT_TRUE(hasLine(text, "  Do Not Retry:       0x0        (0)"));

    // A null pointer gives an empty string instead of a breakdown.
    EXPECT_EQ("", nvme::describeCompletionQueueEntry(nullptr));
}

TEST(NvmeResult, ClonesShareTheEntryAndXmlNamesIt)
{
    nvme::ProtocolResult result;
    // The third argument 0x0281 lands in DW3 shifted left by one past the phase tag (0x0502),
    // above command identifier 3 in the low half, giving 0x05020003.
    result.setCompletionQueueEntry(nvme::makeCompletionQueueEntry(7, 3, 0x0281));
    std::unique_ptr<core::ProtocolResult> copy = result.clone();
    const auto* nvmeCopy = dynamic_cast<const nvme::ProtocolResult*>(copy.get());
    ASSERT_NE(nullptr, nvmeCopy);
    // Equal data pointers show the clone refers to the same entry bytes as the original.
    EXPECT_EQ(result.getCompletionQueueEntry().data(), nvmeCopy->getCompletionQueueEntry().data());
    EXPECT_EQ(result.describe(), copy->describe());
    // DW3: command identifier 3, status field from the ioctl's 0x281 shifted past the phase tag.
    EXPECT_EQ(0x05020003u, core::Payload(result.getCompletionQueueEntry()).data()[12] |
                               (result.getCompletionQueueEntry().data()[13] << 8) |
                               (result.getCompletionQueueEntry().data()[14] << 16) |
                               (static_cast<uint32_t>(result.getCompletionQueueEntry().data()[15]) << 24));

    // The XML carries category and protocol name and holds one property sized for the 16-byte
    // entry.
    std::unique_ptr<core::xml::XmlObject> xml = result.describeXml();
    EXPECT_EQ("protocolResult", xml->getAttribute("category"));
    EXPECT_EQ("NVME", xml->getAttribute("name"));
    ASSERT_EQ(1u, xml->properties.size());
    EXPECT_EQ("completionQueue", xml->properties[0]->getAttribute("name"));
    EXPECT_EQ("16", xml->properties[0]->getAttribute("size"));
}

TEST(DriverAndBlockResults, TextsXmlAndClones)
{
    driver::ProtocolResult driverResult;
    driverResult.setReturnCode(-1);
    // The driver text prints the return code signed, matching its sint32 XML type; the block byte
    // count is typed uint64.
    EXPECT_EQ("Driver Protocol Result:\n  Return Code: -1\n", driverResult.describe());
    std::unique_ptr<core::ProtocolResult> driverCopy = driverResult.clone();
    EXPECT_EQ("Driver", driverCopy->getProtocolName());
    EXPECT_EQ(-1, dynamic_cast<driver::ProtocolResult&>(*driverCopy).getReturnCode());
    std::unique_ptr<core::xml::XmlObject> driverXml = driverResult.describeXml();
    ASSERT_EQ(1u, driverXml->properties.size());
    EXPECT_EQ("ReturnCode", driverXml->properties[0]->getAttribute("name"));
    EXPECT_EQ("sint32", driverXml->properties[0]->getAttribute("type"));

    block::ProtocolResult blockResult;
    blockResult.setBytesTransferred(4096);
    EXPECT_EQ("Response\nBytes Transferred: 4096\n", blockResult.describe());
    EXPECT_EQ(4096u, dynamic_cast<block::ProtocolResult&>(*blockResult.clone()).getBytesTransferred());
    std::unique_ptr<core::xml::XmlObject> blockXml = blockResult.describeXml();
    EXPECT_EQ("Block", blockXml->getAttribute("name"));
    ASSERT_EQ(1u, blockXml->properties.size());
    EXPECT_EQ("bytesTransferred", blockXml->properties[0]->getAttribute("name"));
    EXPECT_EQ("uint64", blockXml->properties[0]->getAttribute("type"));
}

TEST(AtaResult, RegistersTextXmlAndIndependentClones)
{
    // Held by unique_ptr so it can be destroyed before the copy is read.
    std::unique_ptr<ata::ProtocolResult> result(new ata::ProtocolResult());
    const std::string fresh = result->describe();
    // Position 0 means the text starts with the current task file heading; the previous task file
    // heading only has to appear somewhere after it.
    EXPECT_EQ(0u, fresh.find("Response\nCurrent Task File:\n"));
    EXPECT_NE(std::string::npos, fresh.find("\nPrevious Task File:\n"));
    std::unique_ptr<core::xml::XmlObject> xml = result->describeXml();
    ASSERT_EQ(2u, xml->properties.size());
    EXPECT_EQ("currentTaskFile", xml->properties[0]->getAttribute("name"));
    EXPECT_EQ("previousTaskFile", xml->properties[1]->getAttribute("name"));
    // Eight zero registers show as sixteen hex digits in the XML value.
    EXPECT_EQ("0000000000000000", xml->properties[0]->getAttribute("value"));

    const uint8_t registers[8] = {1, 2, 3, 4, 5, 6, 0x51, 8};
    result->setCurrentTaskFile(registers);
    std::unique_ptr<core::ProtocolResult> copy = result->clone();
    // Destroying the original before reading the copy shows the ATA clone holds its own registers.
    result.reset();
    EXPECT_EQ(0x51, dynamic_cast<ata::ProtocolResult&>(*copy).getCurrentTaskFile()[6]);
    // The mask catches bit 0 (through 0x51) and bit 7 (through 0xD0), but neither bit 4 nor bit 6
    // (0x50).
    EXPECT_EQ(0, 0x50 & ata::constants::Status_81);
    EXPECT_NE(0, 0x51 & ata::constants::Status_81);
    EXPECT_NE(0, 0xD0 & ata::constants::Status_81);
}

TEST(SenseData, ParsesBothFormatsWithinTheBuffer)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> sense;
        uint8_t code, key, asc, ascq;
        bool wellFormed;
    };
    // Byte 0 of 0xF0 sets the top bit over code 0x70, and the case expects 0x70, so the parser
    // drops that bit. Fixed format keeps the key in byte 2 and ASC and ASCQ in bytes 12 and 13.
    std::vector<uint8_t> fixedValid(18, 0);
    fixedValid[0] = 0xF0;
    fixedValid[2] = 0x05;
    fixedValid[12] = 0x24;
    fixedValid[13] = 0x01;
    // In descriptor format, code 0x73 is followed by key, ASC and ASCQ in bytes 1 to 3.
    std::vector<uint8_t> deferredDescriptor = {0x73, 0x03, 0x11, 0x02, 0, 0, 0, 0};
    std::vector<uint8_t> deferredFixed = fixedValid;
    deferredFixed[0] = 0x71;
    // Short buffers still yield the fields that lie inside them, with zero for the rest, but are
    // not well-formed. Eight fixed bytes whose byte 7 announces 10 more give only the key, and two
    // descriptor bytes give code and key. All-zero and empty data are not well-formed either.
    const Case cases[] = {
        {"fixed, valid bit", fixedValid, 0x70, 0x05, 0x24, 0x01, true},
        {"fixed, deferred", deferredFixed, 0x71, 0x05, 0x24, 0x01, true},
        {"descriptor, deferred", deferredDescriptor, 0x73, 0x03, 0x11, 0x02, true},
        {"all zero", std::vector<uint8_t>(32, 0), 0x00, 0, 0, 0, false},
        {"fixed cut before ASC", {0x70, 0x00, 0x05, 0, 0, 0, 0, 10}, 0x70, 0x05, 0, 0, false},
        {"two bytes", {0x72, 0x05}, 0x72, 0x05, 0, 0, false},
        {"empty", {}, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A fresh parse per case, so no case sees another's fields.
        const scsi::SenseData parsed(bytes(c.sense));
        EXPECT_EQ(c.code, parsed.getResponseCode()) << c.name;
        EXPECT_EQ(c.key, parsed.getSenseKey()) << c.name;
        EXPECT_EQ(c.asc, parsed.getAdditionalSenseCode()) << c.name;
        EXPECT_EQ(c.ascq, parsed.getAdditionalSenseCodeQualifier()) << c.name;
        EXPECT_EQ(c.wellFormed, parsed.isWellFormed()) << c.name;
    }
}

TEST(SenseData, FailureRuleOfCheckCondition)
{
    struct Case {
        uint8_t code, key, asc;
        bool failure;
    };
    // The table expects key 0x05 to fail, and keys 0x01 and 0x0B with ASC 0 to pass while 0x0B
    // with ASC 0x47 fails. Key 0 fails only with a nonzero ASC. The deferred codes 0x71 and 0x73
    // pass with keys 3 and 4. Descriptor code 0x72 fails with key 5 but passes with key 1 even
    // with ASC 0x1D.
    const Case cases[] = {
        {0x70, 0x05, 0x24, true},  {0x70, 0x01, 0x00, false}, {0x70, 0x0B, 0x00, false}, {0x70, 0x0B, 0x47, true},
        {0x70, 0x00, 0x06, true},  {0x70, 0x00, 0x00, false}, {0x71, 0x03, 0x00, false}, {0x72, 0x05, 0x24, true},
        {0x72, 0x01, 0x1D, false}, {0x73, 0x04, 0x00, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> sense(18, 0);
        sense[0] = c.code;
        // Codes 0x72 and 0x73 are descriptor format, with key and ASC in bytes 1 and 2; the fixed
        // codes put them in bytes 2 and 12.
        if (c.code >= 0x72) {
            sense[1] = c.key;
            sense[2] = c.asc;
        } else {
            sense[2] = c.key;
            sense[12] = c.asc;
        }
        EXPECT_EQ(c.failure, scsi::senseReportsFailure(scsi::SenseData(bytes(sense))))
            << std::hex << int(c.code) << " key " << int(c.key) << " asc " << int(c.asc);
    }
}

TEST(SenseData, DescriptionsOfBothFormatsAndShortData)
{
    std::vector<uint8_t> fixed(18, 0);
    fixed[0] = 0xF0;
    fixed[2] = 0x05;
    // Bytes 3 to 6 hold the information field big-endian: 00 00 01 02 gives 0x00000102, which is
    // 258.
    fixed[5] = 0x01;
    fixed[6] = 0x02;
    const std::string fixedText = scsi::describeSenseData(bytes(fixed));
    EXPECT_EQ(0u, fixedText.find("Fixed Format Sense Data:\n"));
    EXPECT_TRUE(hasLine(fixedText, "  Valid:                           0x1 (1)"));
    EXPECT_TRUE(hasLine(fixedText, "  Sense Key:                       0x5 (5)"));
    EXPECT_TRUE(hasLine(fixedText, "  Information                      0x00000102 (258)"));

    std::vector<uint8_t> descriptor(8, 0);
    descriptor[0] = 0x72;
    // 0x25 splits into key 5 in the low nibble and 2 in the high nibble, which shows as a reserved
    // field.
    descriptor[1] = 0x25;
    const std::string descriptorText = scsi::describeSenseData(bytes(descriptor));
    EXPECT_EQ(0u, descriptorText.find("Descriptor Format Sense Data:\n"));
    EXPECT_TRUE(hasLine(descriptorText, "  Sense Key:                       0x5 (5)"));
    EXPECT_TRUE(hasLine(descriptorText, "  Reserved (Byte 2, 2nd Nibble):   0x2 (2)"));

    // Seven bytes: only the raw dump.
    scsi::ProtocolResult seven;
    // Seven bytes are too few for either breakdown, so only the raw heading appears and no format
    // name.
    seven.setSenseData(bytes({0x70, 0, 5, 0, 0, 0, 0}));
    const std::string sevenText = seven.describe();
    EXPECT_EQ(0u, sevenText.find("Sense Data\n\nRaw:\n"));
    EXPECT_EQ(std::string::npos, sevenText.find("Format"));

    // Ten bytes of fixed format: the text stops at the data, the missing bytes read as 0.
    const std::string shortText = scsi::describeSenseData(bytes({0x70, 0, 0x03, 0, 0, 0, 0, 2, 0xAA, 0xBB}));
    // Bytes 8 and 9 (AA BB) start the four-byte command specific field, and the absent bytes 10
    // and 11 read as zero: 0xAABB0000 is 2864381952. The ASC at byte 12 reads 0 for the same
    // reason.
    EXPECT_TRUE(hasLine(shortText, "  Command Specific Information     0xAABB0000 (2864381952)"));
    EXPECT_TRUE(hasLine(shortText, "  Additional Sense Code:           0x00 (0)"));

    scsi::ProtocolResult result;
    result.setSenseData(bytes(fixed));
    std::unique_ptr<core::ProtocolResult> copy = result.clone();
    // As with NVMe, the SCSI clone shares the sense bytes of the original.
    EXPECT_EQ(result.getSenseData().data(), dynamic_cast<scsi::ProtocolResult&>(*copy).getSenseData().data());
    std::unique_ptr<core::xml::XmlObject> xml = result.describeXml();
    ASSERT_EQ(1u, xml->properties.size());
    EXPECT_EQ("sense", xml->properties[0]->getAttribute("name"));
    // The size is the 18 bytes of the buffer set above.
    EXPECT_EQ("18", xml->properties[0]->getAttribute("size"));
}
