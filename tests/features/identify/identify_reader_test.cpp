/*
 * Exercises the Identify front, the NVMe reader and the ATA reader against ScriptedPath. Each test
 * builds a device whose command sets route to one scripted path, scripts the replies, and runs
 * identify or canRun. It then checks the returned status, the commands the path recorded, the
 * stored identify data and the in-memory log. The front picks a reader from the device's command
 * sets and forwards setters, status callbacks and XML to it. The readers decide which commands to
 * send and whether a request is allowed at all.
 */
#include "features/identify/ATAIdentify.h"
#include "features/identify/Identify.h"
#include "features/identify/NVMeIdentify.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/identify/Properties.h"
#include "tests/features/identify/IdentifyTestSupport.h"

namespace {

using namespace identifytest;
using sxv::core::Status;
namespace core = sxv::core;
namespace gl = sxv::core::global_logging;
namespace identify = sxv::features::identify;
namespace cprops = sxv::core::properties;
namespace iprops = sxv::features::identify::properties;

// These are the reference statuses the tests compare against. DRIVE_ERROR is a system-category
// status that scripts return to make commands fail.
const Status SUCCESS = core::statuses::completedSuccessfully();
const Status NO_COMMAND_SET = core::statuses::commandSetNotSupported();
const Status NOT_SUPPORTED = sxv::features::statuses::driveNotSupported();
const Status DRIVE_ERROR(core::Status::CATEGORY_SYSTEM, 5, "Input/output error");

class IdentifyReaderTest : public ::testing::Test {
protected:
    // Console and file logs are turned off and the string log is cleared before each test, so
    // logText sees only this test's lines. A fresh path gives each test an empty command record.
    void SetUp() override
    {
        gl::disableConsoleLog();
        gl::disableFileLog();
        gl::setUp();
        gl::enableLogging();
        gl::enableStringLog();
        gl::setSeverityLevel(boost::log::trivial::trace);
        gl::clearStringLog();
        path = std::make_shared<ScriptedPath>();
    }
    void TearDown() override { gl::disableLogging(); }

    // Reading the in-memory log consumes it: read it once per check.
    static std::string logText()
    {
        std::ostringstream text;
        text << gl::getStringLog()->rdbuf();
        return text.str();
    }

    // Returns command names in send order, taken from the path's record.
    std::vector<std::string> sentNames() const
    {
        std::vector<std::string> names;
        for (const auto& command : *path->commands) {
            names.push_back(command->getCommandName());
        }
        return names;
    }

    // at throws std::out_of_range when fewer than index + 1 commands were sent, and the cast
    // expects an NVMe command at that position.
    const sxv::commands::nvme::SubmissionQueueEntry& nvmeEntry(std::size_t index) const
    {
        auto* command = dynamic_cast<const sxv::commands::nvme::Command*>(path->commands->at(index).get());
        EXPECT_NE(command, nullptr);
        return *command->getSubmissionQueueEntry();
    }

    // Every command answers success with `output`.
    void answerAll(const Payload& output)
    {
        // The lambda captures output by value and answers every later command with it until the
        // script is replaced.
        path->setScript([output](const core::Command&) { return ScriptedPath::Reply{SUCCESS, output}; });
    }

    std::shared_ptr<ScriptedPath> path;
};

// Guards zero because fill's last index is inclusive; size - 1 would wrap to 0xFFFFFFFF for an
// empty buffer.
Payload bytesOf(uint32_t size, uint8_t fill)
{
    Buffer buffer(size);
    if (size > 0) {
        buffer.fill(0, size - 1, fill);
    }
    return buffer.payload;
}

// --- The front -------------------------------------------------------------

TEST_F(IdentifyReaderTest, FrontPicksTheAtaReaderFirstAndTheNvmeReaderOtherwise)
{
    // A device with both ATA and NVME gets the ATA reader; the second front, with NVME only, gets
    // the NVMe reader.
    identify::Identify both(deviceWith(path, {"ATA", "NVME"}));
    EXPECT_NE(dynamic_cast<identify::ata::Identify*>(both.getIdentifyObject()), nullptr);
    EXPECT_EQ(both.getStatus(), SUCCESS);
    identify::Identify nvmeOnly(deviceWith(path, {"NVME"}));
    EXPECT_NE(dynamic_cast<identify::nvme::Identify*>(nvmeOnly.getIdentifyObject()), nullptr);
    // The log is read once because logText drains it; the two protocol lines come from the two
    // fronts above.
    const std::string log = logText();
    EXPECT_NE(log.find("Drive has ATA protocol."), std::string::npos);
    EXPECT_NE(log.find("Drive has NVMe protocol."), std::string::npos);
}

TEST_F(IdentifyReaderTest, FrontWithoutAProtocolRefusesEverythingQuietly)
{
    // With only SCSI, neither reader applies, so the status is set and logged at construction.
    identify::Identify front(deviceWith(path, {"SCSI"}));
    EXPECT_EQ(front.getStatus(), NO_COMMAND_SET);
    EXPECT_NE(logText().find("Status: " + NO_COMMAND_SET.toString()), std::string::npos);

    // Each later call answers from that status without reaching the path: no command is recorded
    // and no data is stored. The setters do not create a reader.
    EXPECT_EQ(front.identify(), NO_COMMAND_SET);
    EXPECT_TRUE(path->commands->empty());
    EXPECT_EQ(front.getIdentifyData().size(), 0u);
    front.setControllerNamespaceStructure(1);
    front.setNamespaceId(0);
    EXPECT_EQ(front.getIdentifyObject(), nullptr);

    // getXml still returns an element, an empty "Object".
    auto xml = front.getXml();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getType(), "Object");
    EXPECT_TRUE(xml->isEmpty());
}

struct Reports {
    std::vector<Status> seen;
    // context must point at a Reports; each callback appends the status in call order.
    static void record(void* context, const Status& status) { static_cast<Reports*>(context)->seen.push_back(status); }
};

TEST_F(IdentifyReaderTest, FrontReportsTheCheckAndThenTheCommandStatus)
{
    Reports reports;
    sxv::features::FeatureCallbacks callbacks;
    callbacks.context = &reports;
    callbacks.setStatus = &Reports::record;

    // Every command fails, so the check reports success first and the command failure second, and
    // getStatus keeps the last one.
    path->setScript([](const core::Command&) { return ScriptedPath::Reply{DRIVE_ERROR, Payload()}; });
    identify::Identify front(deviceWith(path, {"ATA"}));
    front.setCallbacks(callbacks);
    EXPECT_EQ(front.identify(), DRIVE_ERROR);
    ASSERT_EQ(reports.seen.size(), 2u);
    EXPECT_EQ(reports.seen[0], SUCCESS);
    EXPECT_EQ(reports.seen[1], DRIVE_ERROR);
    EXPECT_EQ(front.getStatus(), DRIVE_ERROR);

    // A refusal reaches the callback from the check and again from identify.
    reports.seen.clear();
    // On the ATA reader a namespace id is an NVMe selector, so both the check and identify report
    // NOT_SUPPORTED.
    front.setNamespaceId(0);
    EXPECT_EQ(front.identify(), NOT_SUPPORTED);
    ASSERT_EQ(reports.seen.size(), 2u);
    EXPECT_EQ(reports.seen[0], NOT_SUPPORTED);
    EXPECT_EQ(reports.seen[1], NOT_SUPPORTED);
}

// The log store's two reads: the default structure, then the controller data.
TEST_F(IdentifyReaderTest, LogStoreSequenceOnNvmeReadsNamespaceThenController)
{
    auto device = deviceWith(path, {"NVME"});
    // The reader takes its namespace id from the device at construction, so the id is set before
    // the front is made.
    device->getAttributes().set(Attribute(cprops::NamespaceId(), uint32_t(1)));
    const Payload namespaceData = bytesOf(4096, 0x11);
    const Payload controllerData = bytesOf(4096, 0x22);
    // The CNS is the low byte of cdw10: 1 selects the controller reply and anything else the
    // namespace reply. The payloads are captured by reference and live until the test ends.
    path->setScript([&](const core::Command& command) {
        auto* nvme = dynamic_cast<const sxv::commands::nvme::Command*>(&command);
        const bool controller = (nvme->getSubmissionQueueEntry()->cdw10 & 0xFF) == 1;
        return ScriptedPath::Reply{SUCCESS, controller ? controllerData : namespaceData};
    });

    identify::Identify front(device);
    ASSERT_EQ(front.identify(), SUCCESS);
    EXPECT_TRUE(front.getIdentifyData().equals(namespaceData));
    // The first command has nsid 1 from the device and cdw10 0, the default structure.
    EXPECT_EQ(nvmeEntry(0).opcode, 0x06);
    EXPECT_EQ(nvmeEntry(0).nsid, 1u);
    EXPECT_EQ(nvmeEntry(0).cdw10, 0u);

    // Both values change on the same front before the second read: nsid 0 and CNS 1.
    front.setNamespaceId(0);
    front.setControllerNamespaceStructure(1);
    ASSERT_EQ(front.identify(), SUCCESS);
    EXPECT_TRUE(front.getIdentifyData().equals(controllerData));
    EXPECT_EQ(nvmeEntry(1).nsid, 0u);
    EXPECT_EQ(nvmeEntry(1).cdw10, 1u);
    // The payload is shared with the reader, not copied.
    EXPECT_EQ(front.getIdentifyData().data(), front.getIdentifyObject()->getIdentifyData().data());
}

TEST_F(IdentifyReaderTest, LogStoreSequenceOnAtaRefusesTheControllerRequest)
{
    // After a successful ATA read, a controller-structure request is refused before any command is
    // sent, and the earlier data stays.
    const Payload identifyData = bytesOf(512, 0x5A);
    answerAll(identifyData);
    identify::Identify front(deviceWith(path, {"ATA"}));
    ASSERT_EQ(front.identify(), SUCCESS);
    const std::size_t sent = path->commands->size();

    front.setNamespaceId(0);
    front.setControllerNamespaceStructure(1);
    EXPECT_EQ(front.identify(), NOT_SUPPORTED);
    EXPECT_EQ(path->commands->size(), sent);
    EXPECT_TRUE(front.getIdentifyData().equals(identifyData));
}

TEST_F(IdentifyReaderTest, FrontSettersStoreTheWholeValueInTheReadersList)
{
    identify::Identify front(deviceWith(path, {"NVME"}));
    // 256 is stored as four little-endian bytes, 00 01 00 00, and the CNS as one byte.
    front.setNamespaceId(256);
    front.setControllerNamespaceStructure(0x13);
    const AttributeList& list = front.getIdentifyObject()->getProperties();
    // Looked up by the name NamespaceId in the reader's own list, not the front's.
    auto entry = list.find("NamespaceId");
    ASSERT_NE(entry, list.end());
    const Payload& stored = entry->second.getValue();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], 0x00);
    EXPECT_EQ(stored[1], 0x01);
    EXPECT_EQ(stored[2], 0x00);
    EXPECT_EQ(stored[3], 0x00);
    EXPECT_EQ(list.getUInt8(iprops::ControllerNamespaceStructure()), 0x13);
    // The front's own list is separate.
    EXPECT_FALSE(front.getProperties().has(iprops::NamespaceId()));
}

// --- The NVMe reader -------------------------------------------------------

struct CnsCase {
    uint8_t cns;
    bool nvme12;
    bool nvme13;
    bool namespaceManagement;
    Status expected;
};

TEST_F(IdentifyReaderTest, NvmeReaderOffersOnlyWhatTheDriveRevisionSupports)
{
    // In this table, 0x02 needs the NVMe 1.2 flag, and the 1.3 flag alone does not replace it.
    // 0x03 and 0x15 need the 1.3 flag. 0x10, 0x12 and 0x13 give NOT_SUPPORTED without namespace
    // management, and 0x10 and 0x13 pass with it. 0x14 fails with 1.2 and namespace management but
    // no 1.3 flag. 0x00, 0x01, 0x11 and 0x42 pass with no flags.
    const CnsCase cases[] = {
        {0x00, false, false, false, SUCCESS},      {0x01, false, false, false, SUCCESS},
        {0x02, false, true, true, NO_COMMAND_SET}, {0x02, true, false, false, SUCCESS},
        {0x03, true, false, true, NO_COMMAND_SET}, {0x03, false, true, false, SUCCESS},
        {0x10, true, true, false, NOT_SUPPORTED},  {0x10, true, false, true, SUCCESS},
        {0x11, false, false, false, SUCCESS},      {0x11, true, false, false, SUCCESS},
        {0x12, true, true, false, NOT_SUPPORTED},  {0x13, true, true, false, NOT_SUPPORTED},
        {0x13, false, false, true, SUCCESS},       {0x14, true, false, true, NO_COMMAND_SET},
        {0x15, true, false, true, NO_COMMAND_SET}, {0x15, false, true, false, SUCCESS},
        {0x42, false, false, false, SUCCESS},
    };
    for (const CnsCase& c : cases) {
        // Each case gets a new device, so flags never carry over between cases. Only canRun is
        // called, so nothing is sent.
        auto device = deviceWith(path, {"NVME"});
        AttributeList& drive = device->getAttributes();
        drive.set(Attribute(cprops::NamespaceId(), uint32_t(1)));
        setFlag(drive, cprops::NVMe1Point2OrGreater(), c.nvme12);
        setFlag(drive, cprops::NVMe1Point3OrGreater(), c.nvme13);
        setFlag(drive, cprops::NamespaceManagementSupported(), c.namespaceManagement);
        identify::nvme::Identify reader(device, AttributeList());
        reader.setControllerNamespaceStructure(c.cns);
        const Status status = reader.canRun();
        EXPECT_EQ(status, c.expected) << "CNS " << int(c.cns) << " v1.2 " << c.nvme12 << " v1.3 " << c.nvme13
                                      << " ns management " << c.namespaceManagement;
        // The category is compared separately from the status itself.
        EXPECT_EQ(status.getCategory(), c.expected.getCategory());
    }

    // Without the NVME command set, the reader refuses regardless of the CNS.
    identify::nvme::Identify noPath(deviceWith(path, {"ATA"}), AttributeList());
    EXPECT_EQ(noPath.canRun(), NO_COMMAND_SET);
}

// Below NVMe 1.2 the namespace data of an allocated NSID is asked for as the
// plain namespace data, and the reader keeps that structure from then on.
TEST_F(IdentifyReaderTest, NamespaceDataWithNsidBelowNvme12IsSentAsNamespaceData)
{
    // Replies are zero-filled 4096-byte buffers; their content is not checked here.
    answerAll(bytesOf(4096, 0));
    auto device = deviceWith(path, {"NVME"});
    device->getAttributes().set(Attribute(cprops::NamespaceId(), uint32_t(1)));
    identify::nvme::Identify reader(device, AttributeList());
    // Requests CNS 0x11 while the device has no NVMe 1.2 flag.
    reader.setControllerNamespaceStructure(identify::nvme::structures::NAMESPACE_DATA_WITH_NSID);

    EXPECT_EQ(reader.identify(), SUCCESS);
    ASSERT_EQ(path->commands->size(), 1u);
    // cdw10 0 and the logged CNS 0 show that the request went out as namespace data; the reader
    // now reports 0 as its structure.
    EXPECT_EQ(nvmeEntry(0).cdw10, 0u);
    EXPECT_NE(logText().find("CNS = 0\n"), std::string::npos);
    EXPECT_EQ(reader.getControllerNamespaceStructure(), 0x00);

    // From NVMe 1.2 on the structure goes out as asked.
    setFlag(device->getAttributes(), cprops::NVMe1Point2OrGreater());
    // The 1.2 flag is set on the device after the reader was made and is still seen at identify,
    // unlike the namespace id.
    reader.setControllerNamespaceStructure(identify::nvme::structures::NAMESPACE_DATA_WITH_NSID);
    EXPECT_EQ(reader.identify(), SUCCESS);
    ASSERT_EQ(path->commands->size(), 2u);
    EXPECT_EQ(nvmeEntry(1).cdw10, 0x11u);
    EXPECT_EQ(reader.getControllerNamespaceStructure(), 0x11);
}

// The reader fixes its namespace identifier when it is made: the device's
// own, or all namespaces when the device's is missing, empty or 0.
TEST_F(IdentifyReaderTest, NamespaceIdDefaultsToTheDevicesOrToAllNamespaces)
{
    // deviceValue is stored as the raw bytes of the device's NamespaceId. The value is cut to 32
    // bits, so 0x0900000002 gives 2, and missing, empty and zero all become 0xFFFFFFFF.
    const struct {
        const char* name;
        Payload deviceValue; // empty: no property at all
        bool present;
        uint32_t expected;
    } cases[] = {
        {"missing", Payload(), false, 0xFFFFFFFF},
        {"empty", Payload(), true, 0xFFFFFFFF},
        {"zero", Attribute(cprops::NamespaceId(), uint32_t(0)).getValue(), true, 0xFFFFFFFF},
        {"one", Attribute(cprops::NamespaceId(), uint32_t(1)).getValue(), true, 1},
        {"wider than four bytes", Attribute(cprops::NamespaceId(), uint64_t(0x0900000002)).getValue(), true, 2},
    };
    for (const auto& c : cases) {
        auto device = deviceWith(path, {"NVME"});
        if (c.present) {
            // The attribute is built with a uint32 and then overwritten with the raw bytes, so the
            // empty case stores no bytes at all.
            Attribute value(cprops::NamespaceId(), uint32_t(0));
            value.setValue(c.deviceValue);
            device->getAttributes().set(value);
        }
        identify::nvme::Identify reader(device, AttributeList());
        // In every case the reader's own list holds a namespace id.
        EXPECT_TRUE(reader.getProperties().has(iprops::NamespaceId())) << c.name;
        EXPECT_EQ(reader.getNamespaceId(), c.expected) << c.name;
    }
}

// All namespaces is a valid request: the command goes out and the drive's
// answer is the status.
TEST_F(IdentifyReaderTest, NamespaceDataForAllNamespacesIsSent)
{
    // The device has no namespace id, so the reader uses 0xFFFFFFFF, which the log shows in
    // decimal as 4294967295.
    answerAll(bytesOf(4096, 0x44));
    auto device = deviceWith(path, {"NVME"});
    identify::nvme::Identify reader(device, AttributeList());

    EXPECT_EQ(reader.identify(), SUCCESS);
    ASSERT_EQ(path->commands->size(), 1u);
    EXPECT_EQ(nvmeEntry(0).nsid, 0xFFFFFFFFu);
    EXPECT_EQ(nvmeEntry(0).cdw10, 0u);
    EXPECT_NE(logText().find("NSID = 4294967295"), std::string::npos);
    EXPECT_TRUE(reader.getIdentifyData().equals(bytesOf(4096, 0x44)));

    // Learned after the reader was made, the device's identifier does not
    // replace the one fixed at construction; a caller's value does.
    device->getAttributes().set(Attribute(cprops::NamespaceId(), uint32_t(2)));
    // The request still goes to all namespaces, although the device now holds 2.
    EXPECT_EQ(reader.identify(), SUCCESS);
    EXPECT_EQ(nvmeEntry(1).nsid, 0xFFFFFFFFu);
    reader.setNamespaceId(7);
    EXPECT_EQ(reader.identify(), SUCCESS);
    EXPECT_EQ(nvmeEntry(2).nsid, 7u);

    // A drive that rejects it gives its own status, and no data is kept.
    identify::nvme::Identify refused(device, AttributeList());
    path->setScript([](const core::Command&) { return ScriptedPath::Reply{DRIVE_ERROR, Payload()}; });
    EXPECT_EQ(refused.identify(), DRIVE_ERROR);
    EXPECT_EQ(refused.getIdentifyData().size(), 0u);
}

TEST_F(IdentifyReaderTest, CallerListValuesAreKeptAndTheCnsDefaultsToNamespaceData)
{
    auto device = deviceWith(path, {"NVME"});
    AttributeList given;
    // A CNS already in the caller's list is kept, and an empty list gets 0 written into it.
    given.set(Attribute(iprops::ControllerNamespaceStructure(), uint8_t(1)));
    identify::nvme::Identify keeps(device, given);
    EXPECT_EQ(keeps.getControllerNamespaceStructure(), 1);

    identify::nvme::Identify defaults(device, AttributeList());
    EXPECT_TRUE(defaults.getProperties().has(iprops::ControllerNamespaceStructure()));
    EXPECT_EQ(defaults.getControllerNamespaceStructure(), 0);
}

TEST_F(IdentifyReaderTest, NvmeFailedCommandKeepsTheEarlierData)
{
    auto device = deviceWith(path, {"NVME"});
    device->getAttributes().set(Attribute(cprops::NamespaceId(), uint32_t(1)));
    const Payload good = bytesOf(4096, 0x33);
    answerAll(good);
    identify::nvme::Identify reader(device, AttributeList());
    ASSERT_EQ(reader.identify(), SUCCESS);

    // The failing reply carries 100 bytes, which are not stored; the earlier 4096 bytes stay.
    path->setScript([](const core::Command&) { return ScriptedPath::Reply{DRIVE_ERROR, bytesOf(100, 0xEE)}; });
    EXPECT_EQ(reader.identify(), DRIVE_ERROR);
    EXPECT_TRUE(reader.getIdentifyData().equals(good));

    // Before any success, a failure leaves the data empty.
    identify::nvme::Identify fresh(device, AttributeList());
    EXPECT_EQ(fresh.identify(), DRIVE_ERROR);
    EXPECT_EQ(fresh.getIdentifyData().size(), 0u);
}

TEST_F(IdentifyReaderTest, NvmeListCommandsLeaveTheControllerIdentifierZero)
{
    auto device = deviceWith(path, {"NVME"});
    // Namespace management lets CNS 0x12 pass the check.
    setFlag(device->getAttributes(), cprops::NamespaceManagementSupported());
    answerAll(Payload());
    identify::nvme::Identify reader(device, AttributeList());
    reader.setNamespaceId(3);
    reader.setControllerNamespaceStructure(identify::nvme::structures::CONTROLLERS_ATTACHED_TO_NSID);
    ASSERT_EQ(reader.identify(), SUCCESS);
    // cdw10 is exactly the CNS, 0x12, so every bit above the CNS byte stays zero.
    EXPECT_EQ(nvmeEntry(0).cdw10, 0x12u);
    EXPECT_EQ(nvmeEntry(0).nsid, 3u);
}

TEST_F(IdentifyReaderTest, NvmeXmlIsChosenByTheCurrentCns)
{
    // No identify has run, so these elements depend on the CNS alone: titled structures give an
    // empty object named by the title, which is also its key.
    identify::nvme::Identify reader(deviceWith(path, {"NVME"}), AttributeList());
    const std::pair<uint8_t, std::string> titled[] = {
        {0x02, "Attached Namespace IDs"},
        {0x10, "Allocated Namespace IDs"},
        {0x12, "Attached Controllers"},
        {0x13, "All Controllers"},
        {0x03, "Namespace Identification Descriptors"},
    };
    for (const auto& entry : titled) {
        reader.setControllerNamespaceStructure(entry.first);
        auto xml = reader.getXml();
        EXPECT_EQ(attr(*xml, "name"), entry.second);
        EXPECT_EQ(attr(*xml, "key"), entry.second);
        EXPECT_TRUE(asObject(xml).objects.empty());
        EXPECT_TRUE(asObject(xml).properties.empty());
    }
    // Other structures, including 0x00 and 0x01 while no data is stored, give an empty element.
    for (uint8_t untitled : {uint8_t(0x00), uint8_t(0x01), uint8_t(0x05), uint8_t(0x14), uint8_t(0xFF)}) {
        reader.setControllerNamespaceStructure(untitled);
        EXPECT_TRUE(reader.getXml()->isEmpty()) << int(untitled);
    }
}

TEST_F(IdentifyReaderTest, NvmeXmlDescribesTheStoredData)
{
    auto device = deviceWith(path, {"NVME"});
    Buffer data(4096);
    // Bytes 4-23 get the text; with CNS 1, getXml describes the stored reply as Identify
    // Controller.
    data.text(4, "SN42").byte(263, 0);
    answerAll(data.payload);
    identify::nvme::Identify reader(device, AttributeList());
    reader.setControllerNamespaceStructure(1);
    ASSERT_EQ(reader.identify(), SUCCESS);
    auto xml = reader.getXml();
    EXPECT_EQ(attr(*xml, "name"), "Identify Controller");
    EXPECT_EQ(itemValue(asObject(xml), "Byte 4-23"), "SN42");
}

// --- The ATA reader --------------------------------------------------------

TEST_F(IdentifyReaderTest, AtaReaderClearsPioErrorsWithReadDmaFirst)
{
    // The 0x80 fill makes the data easy to recognize; it must come back exactly as returned.
    const Payload identifyData = bytesOf(512, 0x80);
    answerAll(identifyData);
    identify::ata::Identify reader(deviceWith(path, {"ATA"}), AttributeList());
    ASSERT_EQ(reader.identify(), SUCCESS);
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"ReadDMA", "IdentifyDevice"}));

    // ReadDMA goes out as command 0xC8 for one sector at LBA 0, and IdentifyDevice as 0xEC.
    auto* readDma = dynamic_cast<const sxv::commands::ata::Command*>(path->commands->at(0).get());
    ASSERT_NE(readDma, nullptr);
    EXPECT_EQ(readDma->getCurrentTaskFile().command, 0xC8);
    EXPECT_EQ(readDma->getCurrentTaskFile().sectorCount, 1);
    EXPECT_EQ(readDma->getCurrentTaskFile().lbaLow, 0);
    EXPECT_EQ(readDma->getCurrentTaskFile().lbaMid, 0);
    EXPECT_EQ(readDma->getCurrentTaskFile().lbaHigh, 0);
    auto* identifyDevice = dynamic_cast<const sxv::commands::ata::Command*>(path->commands->at(1).get());
    EXPECT_EQ(identifyDevice->getCurrentTaskFile().command, 0xEC);

    // Exactly the bytes the path returned, whatever they hold.
    EXPECT_EQ(reader.getIdentifyData().size(), 512u);
    EXPECT_TRUE(reader.getIdentifyData().equals(identifyData));
}

TEST_F(IdentifyReaderTest, AtaReaderFallsBackToCheckPowerModeWhenReadDmaFails)
{
    // Only IdentifyDevice succeeds. The failing ReadDMA is followed by a CheckPowerMode, and that
    // failing too neither stops the identify nor changes its SUCCESS status.
    path->setScript([](const core::Command& command) {
        if (command.getCommandName() == "IdentifyDevice") {
            return ScriptedPath::Reply{SUCCESS, bytesOf(512, 1)};
        }
        return ScriptedPath::Reply{DRIVE_ERROR, Payload()};
    });
    identify::ata::Identify reader(deviceWith(path, {"ATA"}), AttributeList());
    EXPECT_EQ(reader.identify(), SUCCESS);
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"ReadDMA", "CheckPowerMode", "IdentifyDevice"}));
}

TEST_F(IdentifyReaderTest, AtaReaderSendsOnlyIdentifyDeviceThroughCsmi)
{
    struct CsmiCase {
        const char* label;
        Payload value;
        bool present;
        bool readDmaFirst;
    };
    // Only a one-byte CSMI value of 1 drops the ReadDMA; missing, empty, 0 and 2 all send it
    // first.
    const CsmiCase cases[] = {
        {"missing", Payload(), false, true},
        {"empty", Payload(), true, true},
        {"zero", Buffer(1).byte(0, 0).payload, true, true},
        {"two", Buffer(1).byte(0, 2).payload, true, true},
        {"one", Buffer(1).byte(0, 1).payload, true, false},
    };
    for (const CsmiCase& c : cases) {
        // The path is shared across cases, so its record is cleared and its script reset for each
        // one.
        path->commands->clear();
        answerAll(bytesOf(512, 0));
        auto device = deviceWith(path, {"ATA"});
        if (c.present) {
            device->getAttributes().set(Attribute(cprops::CSMI(), c.value));
        }
        identify::ata::Identify reader(device, AttributeList());
        EXPECT_EQ(reader.identify(), SUCCESS) << c.label;
        const std::vector<std::string> expected = c.readDmaFirst ? std::vector<std::string>{"ReadDMA", "IdentifyDevice"}
                                                                 : std::vector<std::string>{"IdentifyDevice"};
        EXPECT_EQ(sentNames(), expected) << c.label;
    }
}

TEST_F(IdentifyReaderTest, AtaReaderRefusesNvmeSelectorsWhateverTheirValue)
{
    AttributeList selectors;
    // With a NamespaceId selector in the caller's list, the ATA reader refuses at identify with a
    // feature-category status and sends nothing.
    selectors.set(Attribute("nAmEsPaCeId", "NamespaceId", "uint32"));
    identify::ata::Identify reader(deviceWith(path, {"ATA"}), selectors);
    const Status status = reader.identify();
    EXPECT_EQ(status, NOT_SUPPORTED);
    EXPECT_EQ(status.getCategory(), core::Status::CATEGORY_FEATURE);
    EXPECT_TRUE(path->commands->empty());

    // Without the ATA command set, the ATA reader's check fails instead.
    identify::ata::Identify noAta(deviceWith(path, {"NVME"}), AttributeList());
    EXPECT_EQ(noAta.canRun(), NO_COMMAND_SET);
}

TEST_F(IdentifyReaderTest, AtaFailedIdentifyKeepsTheEarlierData)
{
    const Payload good = bytesOf(512, 0x44);
    answerAll(good);
    identify::ata::Identify reader(deviceWith(path, {"ATA"}), AttributeList());
    ASSERT_EQ(reader.identify(), SUCCESS);

    // The failing reply carries 512 bytes of 0xEE, which are not stored.
    path->setScript([](const core::Command&) { return ScriptedPath::Reply{DRIVE_ERROR, bytesOf(512, 0xEE)}; });
    EXPECT_EQ(reader.identify(), DRIVE_ERROR);
    EXPECT_TRUE(reader.getIdentifyData().equals(good));
}

} // namespace
