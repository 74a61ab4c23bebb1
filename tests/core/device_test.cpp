/*
 * Tests Device: how it routes commands to paths by command set, access refusals, command history,
 * path registration and timeouts, partition checks, identification and the status text it leaves,
 * property lookup, and how copies and assignments share or duplicate its parts. FakePath answers
 * from a PathScript it shares with its clones, so a test can set the answers and count the calls
 * whichever copy of the path the device uses. The fake protocol and product identifiers write
 * their names into a shared Journal, which records the order they run in, and may run an action on
 * the device. Parameterised suites list the routing refusals, the partition check outcomes and the
 * status texts as tables of cases.
 */
#include "core/Device.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Command.h"
#include "core/CommandPath.h"
#include "core/Connection.h"
#include "core/Properties.h"
#include "core/xml/XmlElement.h"

namespace {

using sxv::core::Attribute;
using sxv::core::Command;
using sxv::core::CommandPath;
using sxv::core::CommandResult;
using sxv::core::Connection;
using sxv::core::Device;
using sxv::core::Partition;
using sxv::core::Payload;
using sxv::core::ProductIdentifier;
using sxv::core::ProtocolIdentifier;
using sxv::core::Status;
namespace statuses = sxv::core::statuses;
namespace properties = sxv::core::properties;

// --- Fakes ------------------------------------------------------------------

class FakeCommand : public Command {
public:
    FakeCommand(const std::string& set, const std::string& name) : Command(set, name) {}
    std::unique_ptr<Command> clone() const override
    {
        // The clone is built from the names and then takes the rest of the base state through
        // copyFrom.
        auto copy = std::make_unique<FakeCommand>(getCommandSetName(), getCommandName());
        copy->copyFrom(*this);
        return copy;
    }
    // This text is what the device's command history and result text show for the command.
    std::string describe() const override { return getCommandSetName() + " " + getCommandName(); }
    std::unique_ptr<sxv::core::xml::XmlObject> describeXml() const override
    {
        return std::make_unique<sxv::core::xml::XmlObject>();
    }
};

class FakeConnection : public Connection {
public:
    // The connection always opens, closes and reports itself open, and each clone is a new,
    // separate connection.
    Status open() override { return Status(); }
    Status close() override { return Status(); }
    bool isOpen() override { return true; }
    std::unique_ptr<Connection> clone() const override { return std::make_unique<FakeConnection>(); }
};

// What a fake path answers and how often it was asked; shared by the path and
// its clones.
struct PathScript {
    // A default Status is what sendCommand answers unless a test sets another status.
    Status sendStatus;
    // By default every path reports that it found no partitions.
    Status partitionAnswer = statuses::deviceHasNoPartitions();
    bool testAnswer = true;
    // These counters are raised by the path and by each of its clones, since they all share the
    // script.
    int sent = 0;
    int partitionChecks = 0;
    int tests = 0;
    // This records whether the quiet-XML property reached the path in the options of the last
    // command sent.
    bool sawQuietOption = false;
};

class FakePath : public CommandPath {
public:
    // The default argument gives each path a fresh connection unless the caller passes one.
    FakePath(const std::string& name, std::shared_ptr<PathScript> script,
             std::shared_ptr<Connection> connection = std::make_shared<FakeConnection>())
        : CommandPath(connection, name), script(std::move(script))
    {
    }
    Status checkPartitions() override
    {
        ++script->partitionChecks;
        return script->partitionAnswer;
    }
    std::unique_ptr<CommandPath> clone() const override
    {
        // The clone shares the script and the connection, then copyFrom carries over the rest,
        // such as the timeout.
        auto copy = std::make_unique<FakePath>(getName(), script, getConnection());
        copy->copyFrom(*this);
        return copy;
    }
    CommandResult sendCommand(const Command& command, const Payload& data, sxv::core::AttributeList& options) override
    {
        ++script->sent;
        // The options the device passes are read here, so a test can check that the device's own
        // properties reach the path.
        script->sawQuietOption = options.getBool(properties::CommandResultQuietXml());
        CommandResult result;
        // The result echoes the command and the input data with the scripted status; no path is
        // set here, so any path a routed result carries is attached by Device.
        result.setCommand(command);
        result.setInputPayload(data);
        result.setStatus(script->sendStatus);
        return result;
    }
    bool test(sxv::core::AttributeList&) override
    {
        ++script->tests;
        return script->testAnswer;
    }

    std::shared_ptr<PathScript> script;
};

std::shared_ptr<FakePath> makePath(const std::string& name, std::shared_ptr<PathScript> script = nullptr)
{
    // A missing script is replaced with a fresh one, so tests that never read the counters can
    // leave it out.
    if (!script) {
        script = std::make_shared<PathScript>();
    }
    return std::make_shared<FakePath>(name, script);
}

// An identifier that notes its name in a shared journal, runs an optional
// action on the device and answers a fixed status.
using Journal = std::vector<std::string>;
using DeviceAction = std::function<void(Device&)>;

class FakeProtocolIdentifier : public ProtocolIdentifier {
public:
    // By default the identifier answers notRun, which the status tests treat as no failure.
    FakeProtocolIdentifier(std::string name, std::shared_ptr<Journal> journal, Status answer = statuses::notRun(),
                           DeviceAction action = nullptr)
        : name(std::move(name)), journal(std::move(journal)), answer(answer), action(std::move(action))
    {
    }
    Status identify(Device& device) override
    {
        // A null journal lets a test run an identifier without recording its order.
        if (journal) {
            journal->push_back(name);
        }
        if (action) {
            action(device);
        }
        return answer;
    }
    std::unique_ptr<ProtocolIdentifier> clone() const override
    {
        // Clones share the journal and the action, so a clone held by the device still records
        // into the test's journal.
        auto copy = std::make_unique<FakeProtocolIdentifier>(name, journal, answer, action);
        copy->copyFrom(*this);
        return copy;
    }

    std::string name;
    std::shared_ptr<Journal> journal;
    Status answer;
    DeviceAction action;
};

class FakeProductIdentifier : public ProductIdentifier {
public:
    FakeProductIdentifier(std::string name, std::shared_ptr<Journal> journal, DeviceAction action = nullptr)
        : name(std::move(name)), journal(std::move(journal)), action(std::move(action))
    {
    }
    Status identify(Device& device) override
    {
        if (journal) {
            journal->push_back(name);
        }
        if (action) {
            action(device);
        }
        return Status();
    }
    std::unique_ptr<ProductIdentifier> clone() const override
    {
        auto copy = std::make_unique<FakeProductIdentifier>(name, journal, action);
        copy->copyFrom(*this);
        return copy;
    }

    std::string name;
    std::shared_ptr<Journal> journal;
    DeviceAction action;
};

Partition partitionAt(const std::string& path)
{
    Partition partition;
    // The partition record holds only a Path attribute.
    partition.getAttributes().set(Attribute(properties::Path(), path));
    return partition;
}

std::string statusOf(const Device& device)
{
    // DeviceStatus is the text that runIdentifiers leaves on the device, such as "Healthy".
    return device.getAttributes().getString(properties::DeviceStatus());
}

// --- Routing ----------------------------------------------------------------

struct RefusalCase {
    const char* label;
    // A null mappedSet means no set mapping is added; otherwise mappedSet is mapped to mappedPath.
    const char* mappedSet; // nullptr: no mapping at all
    const char* mappedPath;
    // When set, a path named "nvme" is registered before the mapping is added.
    bool registerPath;
    const char* commandSet;
};

class DeviceRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DeviceRefusal, RefusesWithoutCallingAnyPath)
{
    const RefusalCase& c = GetParam();
    auto script = std::make_shared<PathScript>();
    Device device;
    if (c.registerPath) {
        // The path is registered under the exact name "nvme", lower case.
        device.addCommandPath(makePath("nvme", script));
    }
    if (c.mappedSet) {
        device.addCommandSet(c.mappedSet, c.mappedPath);
    }

    Payload data(4);
    data[0] = 0xAB;
    FakeCommand command(c.commandSet, "Identify");
    CommandResult result = device.sendCommand(command, data);

    EXPECT_EQ(0, script->sent);
    // Every refusal is code 35 in category 0, and no path is ever asked to send.
    EXPECT_EQ(35, result.getStatus().getCode());
    EXPECT_EQ(0, result.getStatus().getCategory());
    EXPECT_EQ("Device does not support this command set.", result.getStatus().getMessage());
    ASSERT_NE(nullptr, result.getCommand());
    EXPECT_EQ("Identify", result.getCommand()->getCommandName());
    // The refusal still carries a copy of the command with its own set and name.
    EXPECT_EQ(c.commandSet, result.getCommand()->getCommandSetName());
    // The input payload is the caller's buffer, not a copy.
    EXPECT_EQ(data.data(), result.getInputPayload().data());
    // A refused command has no path and is never quiet, whatever the device's properties say.
    EXPECT_EQ(nullptr, result.getCommandPath());
    EXPECT_FALSE(result.isQuietToXml());

    // The refusal is recorded like any other result.
    ASSERT_EQ(1u, device.getCommandHistory().size());
    EXPECT_EQ(35, device.getCommandHistory().back().getStatus().getCode());
}

// The four ways to fail: the set has no mapping; the set maps to a name no path has; the command's
// set name differs only in case, so set names compare exactly; the mapping exists but no path is
// registered.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceRefusal,
                         ::testing::Values(RefusalCase{"NoMapping", nullptr, nullptr, true, "NVME"},
                                           RefusalCase{"UnregisteredPath", "NVME", "missing", true, "NVME"},
                                           RefusalCase{"SetNameCaseDiffers", "NVME", "nvme", true, "nvme"},
                                           RefusalCase{"NoPathsAtAll", "NVME", "nvme", false, "NVME"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.label);
                         });

// A drive the system refused is answered with the refusal wherever it would have said it
// speaks no such command set, is never "Healthy" after identification, and keeps the refusal
// in its copies; a path it does have still serves its commands.
TEST(DeviceAccessRefusal, AnswersTheRefusalInsteadOfUnsupportedOrHealthy)
{
    // The refusal is built from the device path and EACCES, and its message names that path.
    const Status refusal = sxv::core::accessRefused("/dev/nvme0", EACCES);
    Device device;
    // An empty ErrorString would otherwise leave the device "Healthy" after identification; the
    // refusal must still win.
    device.setAttributeValue(properties::ErrorString(), "");
    device.setAccessRefusal(refusal);

    FakeCommand command("NVME", "Identify");
    const CommandResult result = device.sendCommand(command, Payload());
    // A command in a set the device has no route for is answered with the refusal instead of code
    // 35.
    EXPECT_EQ(refusal, result.getStatus());
    EXPECT_EQ("Permission denied: the system refused access to /dev/nvme0.", result.getStatus().getMessage());

    // runIdentifiers returns the refusal and writes its message into DeviceStatus.
    EXPECT_EQ(refusal, device.runIdentifiers());
    EXPECT_EQ("Permission denied: the system refused access to /dev/nvme0.", statusOf(device));

    const Device copy(device);
    EXPECT_EQ(refusal, copy.getAccessRefusal());
    Device assigned;
    // Both copy construction and assignment carry the refusal along.
    assigned = device;
    EXPECT_EQ("Permission denied: the system refused access to /dev/nvme0.", assigned.getAccessRefusal().getMessage());

    auto script = std::make_shared<PathScript>();
    device.addCommandPath(makePath("nvme", script));
    device.addCommandSet("NVME", "nvme");
    // Once the set maps to a registered path, the command is sent and its real status comes back
    // despite the refusal.
    EXPECT_EQ(Status(), device.sendCommand(command, Payload()).getStatus());
    EXPECT_EQ(1, script->sent);

    // A device with no refusal recorded reports a successful status.
    EXPECT_TRUE(Device().getAccessRefusal().succeeded());
}

TEST(DeviceSendCommand, RegisteringThePathLaterLetsTheSameCommandThrough)
{
    auto script = std::make_shared<PathScript>();
    script->sendStatus = statuses::nvmeCommandProblem();
    Device device;
    device.addCommandSet("NVME", "nvme");
    FakeCommand command("NVME", "Identify");

    // The mapping exists but no path named "nvme" does, so the command is refused;
    // supportsCommandSet looks only at the mapping and still answers true.
    EXPECT_EQ(35, device.sendCommand(command).getStatus().getCode());
    EXPECT_TRUE(device.supportsCommandSet("NVME"));

    auto path = makePath("nvme", script);
    path->setTimeout(17);
    device.addCommandPath(path);
    // The same command object now finds the path registered later, with no remapping needed.
    CommandResult result = device.sendCommand(command);

    EXPECT_EQ(1, script->sent);
    // The path's status comes back unchanged, failures included.
    EXPECT_EQ(statuses::nvmeCommandProblem(), result.getStatus());
    ASSERT_NE(nullptr, result.getCommandPath());
    // The result holds its own copy of the path, not the registered object, with the name and the
    // timeout of 17 carried over.
    EXPECT_NE(path.get(), result.getCommandPath());
    EXPECT_EQ("nvme", result.getCommandPath()->getName());
    EXPECT_EQ(17, result.getCommandPath()->getTimeout());
    EXPECT_FALSE(result.isQuietToXml());
}

TEST(DeviceSendCommand, QuietFlagFollowsTheDeviceProperty)
{
    auto script = std::make_shared<PathScript>();
    Device device;
    device.addCommandPath(makePath("nvme", script));
    device.addCommandSet("NVME", "nvme");
    // The device's quiet property is set to true, and routed results take it over.
    device.setAttribute(Attribute(properties::CommandResultQuietXml(), true));
    FakeCommand routed("NVME", "Identify");
    FakeCommand refused("ATA", "IdentifyDevice");

    EXPECT_TRUE(device.sendCommand(routed).isQuietToXml());
    EXPECT_TRUE(script->sawQuietOption) << "the path receives the device's own properties";
    // The refused ATA command is not quiet, even though the property is true.
    EXPECT_FALSE(device.sendCommand(refused).isQuietToXml());

    // A value byte other than 1 is not true.
    device.setAttribute(Attribute(properties::CommandResultQuietXml(), static_cast<uint8_t>(2)));
    EXPECT_FALSE(device.sendCommand(routed).isQuietToXml());
}

TEST(DeviceSendCommand, HistoryOfSizeZeroRecordsNothing)
{
    auto script = std::make_shared<PathScript>();
    Device device;
    device.addCommandPath(makePath("nvme", script));
    device.addCommandSet("NVME", "nvme");
    // A history of size zero keeps nothing, so even a successful send and a refusal leave it
    // empty.
    device.setCommandHistorySize(0);
    FakeCommand command("NVME", "Identify");

    EXPECT_EQ(Status(), device.sendCommand(command).getStatus());
    // The SCSI set has no mapping, so only the NVME command reaches the path, and sent stays at 1.
    device.sendCommand(FakeCommand("SCSI", "Inquiry"));
    EXPECT_EQ(1, script->sent);
    EXPECT_EQ(0u, device.getCommandHistory().size());
    EXPECT_THROW(device.getCommandHistory().back(), Status);
}

// --- Paths, sets and timeouts -------------------------------------------------

TEST(DeviceCommandPaths, SameNameReplacesAndEmptyPointerIsIgnored)
{
    Device device;
    auto first = makePath("sg");
    auto second = makePath("sg");
    device.addCommandPath(first);
    device.addCommandPath(second);
    // Adding a second path named "sg" replaces the first one; adding an empty pointer changes
    // nothing.
    device.addCommandPath(std::shared_ptr<CommandPath>());

    ASSERT_EQ(1u, device.getCommandPaths().size());
    EXPECT_EQ(second, device.getCommandPath("sg"));
    EXPECT_EQ(nullptr, device.getCommandPath("SG")) << "path names compare exactly";
    // Only the test's local pointer still holds the first path, so the device released its share
    // when it was replaced.
    EXPECT_EQ(1, first.use_count()) << "the replaced path is released";
}

TEST(DeviceCommandPaths, TimeoutsBySetAndSaveRestore)
{
    Device device;
    auto nvme = makePath("nvme");
    auto block = makePath("block");
    device.addCommandPath(nvme);
    device.addCommandPath(block);
    device.addCommandSet("NVME", "nvme");
    device.addCommandSet("Block", "missing");

    // -1 stands for no timeout: either the set is unknown, or it maps to a name no path has.
    EXPECT_EQ(-1, device.getCommandSetTimeout("ATA"));
    EXPECT_EQ(-1, device.getCommandSetTimeout("Block")) << "mapped to a path that is not registered";
    device.setCommandSetTimeout(30, "Block");
    // Setting a timeout for a set whose path name is not registered leaves the "block" path at its
    // default of 5.
    EXPECT_EQ(5, block->getTimeout());

    device.setCommandSetTimeout(9, "NVME");
    EXPECT_EQ(9, device.getCommandSetTimeout("NVME"));

    // The saved timeouts hold one entry for each of the two registered paths.
    Device::CommandPathTimeouts saved = device.getCommandPathTimeouts();
    ASSERT_EQ(2u, saved.size());
    device.setCommandPathTimeouts(600);
    EXPECT_EQ(600, nvme->getTimeout());
    EXPECT_EQ(600, block->getTimeout());

    auto later = makePath("later");
    device.addCommandPath(later);
    later->setTimeout(42);
    // Restoring touches only the paths in the saved list: nvme goes back to 9 and block to 5,
    // while the "later" path added since keeps its 42.
    device.restoreCommandPathTimeouts(saved);
    EXPECT_EQ(9, nvme->getTimeout());
    EXPECT_EQ(5, block->getTimeout());
    EXPECT_EQ(42, later->getTimeout()) << "a path registered since keeps its timeout";

    device.removeCommandSet("NVME");
    EXPECT_FALSE(device.supportsCommandSet("NVME"));
    // Removing a set that is already gone is allowed.
    device.removeCommandSet("NVME");
}

TEST(DeviceCommandPaths, TestNeedsEveryPathAndStopsAtTheFirstFailure)
{
    Device empty;
    // A device with no paths fails the test.
    EXPECT_FALSE(empty.test());

    auto a = std::make_shared<PathScript>();
    auto b = std::make_shared<PathScript>();
    auto c = std::make_shared<PathScript>();
    Device device;
    // The paths are registered in the order c, a, b so that the test can tell name order apart
    // from registration order.
    device.addCommandPath(makePath("c", c));
    device.addCommandPath(makePath("a", a));
    device.addCommandPath(makePath("b", b));
    EXPECT_TRUE(device.test());

    b->testAnswer = false;
    EXPECT_FALSE(device.test());
    EXPECT_EQ(2, a->tests);
    EXPECT_EQ(2, b->tests);
    // Traced: the first run tests a, b and c; in the second run a passes, b fails and testing
    // stops, giving counts of 2, 2 and 1.
    EXPECT_EQ(1, c->tests) << "paths are tried in name order; c comes after the failing b";
}

// --- Partition check ------------------------------------------------------------

struct PartitionCase {
    const char* label;
    // A partition record on the device should answer the check without asking any path.
    bool partitionRecord;
    std::vector<Status> answers; // one path per answer, named p0, p1, ...
    int expectedCode;
};

class DevicePartitionCheck : public ::testing::TestWithParam<PartitionCase> {};

TEST_P(DevicePartitionCheck, Answers)
{
    const PartitionCase& c = GetParam();
    Device device;
    std::vector<std::shared_ptr<PathScript>> scripts;
    for (size_t i = 0; i < c.answers.size(); ++i) {
        auto script = std::make_shared<PathScript>();
        script->partitionAnswer = c.answers[i];
        scripts.push_back(script);
        // The paths are named p0, p1, and so on, so name order matches the order of the answers.
        device.addCommandPath(makePath("p" + std::to_string(i), script));
    }
    if (c.partitionRecord) {
        device.addPartition(partitionAt("/dev/sda1"));
    }

    // The codes: 2 means partitions exist, 3 means none were found, and 9 means the device could
    // not be checked.
    Status answer = device.checkPartitions();
    EXPECT_EQ(c.expectedCode, answer.getCode());
    EXPECT_EQ(0, answer.getCategory());
    if (c.partitionRecord) {
        for (const auto& script : scripts) {
            EXPECT_EQ(0, script->partitionChecks) << "a partition record answers without asking a path";
        }
    }
}

// A status in category 1 with code -1, which stands in for an operating system error reported by a
// path.
const Status osFailure(1, -1, "open failed");

// Traced: a partition record answers 2 at once; no paths, or every path saying none, gives 3; one
// path finding partitions gives 2 even when another path failed; any failure without a yes gives
// 9; a plain success is not taken as an explicit no, so it also gives 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, DevicePartitionCheck,
    ::testing::Values(PartitionCase{"RecordAnswersWithoutPaths", true, {statuses::deviceHasNoPartitions()}, 2},
                      PartitionCase{"NoPaths", false, {}, 3},
                      PartitionCase{"EveryPathSaysNone",
                                    false,
                                    {statuses::deviceHasNoPartitions(), statuses::deviceHasNoPartitions()},
                                    3},
                      PartitionCase{"OnePathFindsPartitions", false, {osFailure, statuses::deviceHasPartitions()}, 2},
                      // A path that cannot tell must not let a destructive caller go on.
                      PartitionCase{"OnePathFailed", false, {statuses::deviceHasNoPartitions(), osFailure}, 9},
                      PartitionCase{"EveryPathFailed", false, {osFailure, osFailure}, 9},
                      PartitionCase{"SuccessIsNotAnExplicitNo", false, {statuses::completedSuccessfully()}, 9}),
    [](const ::testing::TestParamInfo<PartitionCase>& info) { return std::string(info.param.label); });

TEST(DevicePartitionCheckMessage, FailureCarriesTheCatalogueText)
{
    auto script = std::make_shared<PathScript>();
    script->partitionAnswer = osFailure;
    Device device;
    device.addCommandPath(makePath("sg", script));
    // The unable-to-check answer carries the standard catalogue message rather than the path's own
    // error text.
    EXPECT_EQ("Unable to check if partition exists on the selected device.", device.checkPartitions().getMessage());
}

// --- Identification ---------------------------------------------------------------

TEST(DeviceRunIdentifiers, BareDeviceIsHealthyWith512AndNoPhysicalSize)
{
    Device device;
    // With no identifiers the device still succeeds and gets default values.
    EXPECT_EQ(Status(), device.runIdentifiers());

    const auto& attributes = device.getAttributes();
    // The default sector size is 512, stored as 4 bytes; with no MaximumLBA no physical size is
    // written.
    EXPECT_EQ(4u, attributes.getSize(properties::SectorSize()));
    EXPECT_EQ(512u, attributes.getUInt32(properties::SectorSize()));
    EXPECT_EQ("Healthy", statusOf(device));
    EXPECT_FALSE(attributes.has(properties::PhysicalSize()));
}

TEST(DeviceRunIdentifiers, PhysicalSizeFromMaximumLbaAndSectorSize)
{
    Device device;
    device.setAttribute(Attribute(properties::MaximumLBA(), static_cast<uint32_t>(0xFFFFFFFFu)));
    device.runIdentifiers();
    EXPECT_EQ(8u, device.getAttributes().getSize(properties::PhysicalSize()));
    // The physical size is (MaximumLBA + 1) × sector size: (0xFFFFFFFF + 1) × 512 = 2^32 × 2^9 =
    // 2^41, stored in 8 bytes.
    EXPECT_EQ(uint64_t(1) << 41, device.getAttributes().getUInt64(properties::PhysicalSize()));

    // An empty MaximumLBA counts as 0: one sector.
    Device emptyLba;
    emptyLba.setAttribute(properties::MaximumLBA());
    emptyLba.runIdentifiers();
    // An empty MaximumLBA counts as 0, so the size is one sector of 512 bytes.
    EXPECT_EQ(512u, emptyLba.getAttributes().getUInt64(properties::PhysicalSize()));
}

TEST(DeviceRunIdentifiers, RunsProtocolThenMembersThenProductIdentifiers)
{
    auto journal = std::make_shared<Journal>();
    Device member;
    member.addProtocolIdentifier(FakeProtocolIdentifier("member", journal));

    Device device;
    device.addProtocolIdentifier(FakeProtocolIdentifier("ata", journal));
    device.addProtocolIdentifier(FakeProtocolIdentifier("nvme", journal));
    device.addProductIdentifier(FakeProductIdentifier("product", journal));
    device.addChildDevice(member); // a copy has no protocol identifiers of its own
    // The identifier is added to the copy that the device stores, which is the member that
    // runIdentifiers visits.
    device.getChildDevices()[0]->addProtocolIdentifier(FakeProtocolIdentifier("member", journal));

    device.runIdentifiers();
    // The device's protocol identifiers run in the order they were added, then the members', then
    // the product identifiers.
    EXPECT_EQ((Journal{"ata", "nvme", "member", "product"}), *journal);
    // The member is identified too and gets its own "Healthy" status.
    EXPECT_EQ("Healthy", statusOf(*device.getChildDevices()[0]));
}

TEST(DeviceRunIdentifiers, ProtocolIdentifiersSeeTheDefaultSectorSizeAndMayReplaceIt)
{
    uint32_t seen = 0;
    Device device;
    device.setAttribute(Attribute(properties::MaximumLBA(), static_cast<uint64_t>(99)));
    device.addProtocolIdentifier(FakeProtocolIdentifier("nvme", nullptr, statuses::notRun(), [&seen](Device& d) {
        // The identifier sees the default of 512 already set, then writes 4096 as an int32.
        seen = d.getAttributes().getUInt32(properties::SectorSize());
        d.setAttribute(Attribute(properties::SectorSize(), static_cast<int32_t>(4096)));
    }));
    device.runIdentifiers();
    EXPECT_EQ(512u, seen);
    // The physical size uses the replaced sector size: (99 + 1) × 4096.
    EXPECT_EQ(100u * 4096u, device.getAttributes().getUInt64(properties::PhysicalSize()));
}

TEST(DeviceRunIdentifiers, KeepsASectorSizeReadEarlier)
{
    // A re-identification whose identifier cannot read the drive must not
    // fall back to 512 and shrink the capacity.
    Device device;
    device.setAttribute(Attribute(properties::SectorSize(), static_cast<int32_t>(4096)));
    device.setAttribute(Attribute(properties::MaximumLBA(), static_cast<uint64_t>(9)));
    device.addProtocolIdentifier(FakeProtocolIdentifier("nvme", nullptr, statuses::notRun()));
    device.runIdentifiers();
    EXPECT_EQ(4096u, device.getAttributes().getUInt32(properties::SectorSize()));
    // The earlier 4096 is kept, so the size is (9 + 1) × 4096 rather than a size based on 512.
    EXPECT_EQ(10u * 4096u, device.getAttributes().getUInt64(properties::PhysicalSize()));

    // An empty value is no sector size.
    Device empty;
    empty.setAttribute(properties::SectorSize());
    empty.runIdentifiers();
    // An empty SectorSize value is not kept; the default of 512 replaces it.
    EXPECT_EQ(512u, empty.getAttributes().getUInt32(properties::SectorSize()));
}

struct StatusCase {
    const char* label;
    bool setErrorString;
    const char* errorString;
    Status identifierAnswer;
    // A trailing "*" turns the expected text into a prefix, and the actual status must then also
    // differ from "Healthy".
    const char* expectedStatus; // exact text, or a prefix when ending in "*"
};

class DeviceStatusAfterIdentification : public ::testing::TestWithParam<StatusCase> {};

TEST_P(DeviceStatusAfterIdentification, Status)
{
    const StatusCase& c = GetParam();
    Device device;
    if (c.setErrorString) {
        device.setAttributeValue(properties::ErrorString(), c.errorString);
    }
    device.addProtocolIdentifier(FakeProtocolIdentifier("ata", nullptr, c.identifierAnswer));

    Status result = device.runIdentifiers();

    std::string expected = c.expectedStatus;
    std::string actual = statusOf(device);
    if (!expected.empty() && expected.back() == '*') {
        expected.pop_back();
        // rfind from position 0 returns 0 only when the actual text starts with the expected
        // prefix.
        EXPECT_EQ(0u, actual.rfind(expected, 0)) << actual;
        EXPECT_NE("Healthy", actual);
    } else {
        EXPECT_EQ(expected, actual);
    }
    // Only an answer other than success or notRun counts as a failure; a failure is returned as it
    // stands, and ErrorString then holds the same text as DeviceStatus.
    bool identificationFailed =
        c.identifierAnswer != statuses::completedSuccessfully() && c.identifierAnswer != statuses::notRun();
    if (identificationFailed) {
        EXPECT_EQ(c.identifierAnswer, result);
        EXPECT_EQ(actual, device.getAttributes().getString(properties::ErrorString()));
    } else {
        EXPECT_EQ(Status(), result);
    }
}

// Traced: a drive-reported ErrorString becomes the status even after a successful identify; an
// empty one gives "Healthy"; notRun gives "Healthy"; a failure gives "Identification failed: "
// followed by the failure's message; a failure with drive text keeps the drive text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceStatusAfterIdentification,
    ::testing::Values(StatusCase{"DriveReportedText", true, "Panic 0x42", Status(), "Panic 0x42"},
                      StatusCase{"EmptyErrorString", true, "", Status(), "Healthy"},
                      StatusCase{"NotRunIsNoFailure", false, "", statuses::notRun(), "Healthy"},
                      StatusCase{"FailedIdentify", false, "", statuses::ataCommandProblem(),
                                 "Identification failed: ATA command reported a problem."},
                      StatusCase{"FailedIdentifyWithEmptyErrorString", true, "", Status(1, 5, "Input/output error"),
                                 "Identification failed: Input/output error"},
                      // The drive's own failure text is more precise than ours and stays.
                      StatusCase{"FailedIdentifyKeepsDriveText", true, "Panic 0x42", statuses::scsiCommandProblem(),
                                 "Panic 0x42"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.label); });

TEST(DeviceRunIdentifiers, SuccessfulReidentificationClearsAnEarlierFailure)
{
    // An identifier whose answer the test changes between runs.
    struct Switchable : ProtocolIdentifier {
        // The answer sits behind a shared pointer, so the clone the device stores sees the test
        // change it between runs.
        explicit Switchable(std::shared_ptr<Status> answer) : answer(std::move(answer)) {}
        Status identify(Device&) override { return *answer; }
        std::unique_ptr<ProtocolIdentifier> clone() const override { return std::make_unique<Switchable>(answer); }
        std::shared_ptr<Status> answer;
    };
    auto answer = std::make_shared<Status>(statuses::ataCommandProblem());
    Device device;
    device.addProtocolIdentifier(Switchable(answer));

    device.runIdentifiers();
    EXPECT_NE("Healthy", statusOf(device));

    *answer = statuses::completedSuccessfully();
    // After a successful run the status is back to "Healthy" and the failure text left in
    // ErrorString is cleared.
    EXPECT_EQ(Status(), device.runIdentifiers());
    EXPECT_EQ("Healthy", statusOf(device));
    EXPECT_EQ("", device.getAttributes().getString(properties::ErrorString()));

    // A drive-reported text is not mistaken for the recorded failure.
    device.setAttributeValue(properties::ErrorString(), "Panic 0x42");
    device.runIdentifiers();
    // Text the drive wrote into ErrorString after that run is shown, not wiped as if it were the
    // old failure.
    EXPECT_EQ("Panic 0x42", statusOf(device));
}

TEST(DeviceRunIdentifiers, ProductIdentifierSeesProtocolResultsAndMaySetErrorString)
{
    Device device;
    device.addProtocolIdentifier(FakeProtocolIdentifier(
        "ata", nullptr, Status(), [](Device& d) { d.setAttributeValue(properties::SerialNumber(), "PHXX1234"); }));
    std::string serialSeen;
    device.addProductIdentifier(FakeProductIdentifier("product", nullptr, [&serialSeen](Device& d) {
        serialSeen = d.getAttributes().getString(properties::SerialNumber());
        d.setAttributeValue(properties::ErrorString(), "Bad context");
    }));
    device.runIdentifiers();
    EXPECT_EQ("PHXX1234", serialSeen);
    // A product identifier that writes an ErrorString makes it the status, even though
    // identification succeeded.
    EXPECT_EQ("Bad context", statusOf(device));
}

// --- Properties -------------------------------------------------------------------

TEST(DeviceProperties, GetAttributeFallsBackToTheTemplate)
{
    Device device;
    // A property the device lacks comes back as the template passed in: its key with no value.
    Attribute missing = device.getAttribute(properties::ModelNumber());
    EXPECT_EQ("ModelNumber", missing.getKey());
    EXPECT_EQ(0u, missing.getSize());

    device.setAttributeValue(properties::ModelNumber(), "Tavlo SSD 1TB");
    // A key in lower case finds the ModelNumber value, so property keys are matched without regard
    // to case.
    Attribute lowerKey("modelnumber", "Model Number", "string");
    EXPECT_EQ("Tavlo SSD 1TB", device.getAttribute(lowerKey).toString());
    EXPECT_TRUE(device.hasAttribute(lowerKey));

    // The text is stored as given, with its NUL, whatever the property's type.
    device.setAttributeValue(properties::SectorSize(), "4096");
    // The text "4096" takes 5 bytes with its NUL, and the property's declared type stays uint32.
    EXPECT_EQ(5u, device.getAttributes().getSize(properties::SectorSize()));
    EXPECT_EQ("uint32", device.getAttribute(properties::SectorSize()).getType());

    // Removing through the lower-case key also removes ModelNumber.
    device.removeAttribute(lowerKey);
    EXPECT_FALSE(device.hasAttribute(properties::ModelNumber()));
}

// --- Copies -----------------------------------------------------------------------

Device makeVolume(const std::shared_ptr<Journal>& journal)
{
    // The volume has one of each part that copying treats differently: a path, a set mapping, both
    // kinds of identifier, a partition, a history size and two levels of members.
    Device volume;
    volume.setAttributeValue(properties::DevicePath(), "/dev/sdv");
    volume.addCommandPath(makePath("sg"));
    volume.addCommandSet("SCSI", "sg");
    volume.addProtocolIdentifier(FakeProtocolIdentifier("volume", journal));
    volume.addProductIdentifier(FakeProductIdentifier("product", journal));
    volume.addPartition(partitionAt("/dev/sdv1"));
    volume.setCommandHistorySize(3);

    Device member;
    member.setAttributeValue(properties::SerialNumber(), "M1");
    Device grandChild;
    grandChild.setAttributeValue(properties::SerialNumber(), "G1");
    member.addChildDevice(grandChild);
    volume.addChildDevice(member);
    return volume;
}

TEST(DeviceCopy, SharesPathsDeepCopiesMembersAndDropsProtocolIdentifiers)
{
    auto journal = std::make_shared<Journal>();
    Device source = makeVolume(journal);
    Device copy(source);

    EXPECT_EQ("/dev/sdv", copy.getAttributes().getString(properties::DevicePath()));
    // The copy holds the same path object, so a timeout set through the copy is seen by the
    // source.
    EXPECT_EQ(source.getCommandPath("sg"), copy.getCommandPath("sg"));
    copy.setCommandPathTimeouts(77);
    EXPECT_EQ(77, source.getCommandSetTimeout("SCSI")) << "the path object is shared";
    EXPECT_EQ(source.getCommandSets(), copy.getCommandSets());
    // Both devices hold the same product identifier object, while the copy gets no protocol
    // identifiers.
    EXPECT_EQ(source.getProductIdentifiers()[0], copy.getProductIdentifiers()[0]);
    EXPECT_TRUE(copy.getProtocolIdentifiers().empty());
    ASSERT_EQ(1u, copy.getPartitions().size());
    EXPECT_EQ(3, copy.getCommandHistory().getMaxSize());

    ASSERT_EQ(1u, copy.getChildDevices().size());
    // Members are copied as new objects at every level, so changing the copy's member leaves the
    // source's "M1" unchanged.
    EXPECT_NE(source.getChildDevices()[0], copy.getChildDevices()[0]);
    ASSERT_EQ(1u, copy.getChildDevices()[0]->getChildDevices().size());
    EXPECT_NE(source.getChildDevices()[0]->getChildDevices()[0], copy.getChildDevices()[0]->getChildDevices()[0]);
    copy.getChildDevices()[0]->setAttributeValue(properties::SerialNumber(), "changed");
    EXPECT_EQ("M1", source.getChildDevices()[0]->getAttributes().getString(properties::SerialNumber()));

    // Properties are separate lists.
    copy.setAttributeValue(properties::DevicePath(), "/dev/other");
    EXPECT_EQ("/dev/sdv", source.getAttributes().getString(properties::DevicePath()));
}

TEST(DeviceCopy, AssignmentKeepsOwnProtocolIdentifiersAndReplacesMembers)
{
    auto journal = std::make_shared<Journal>();
    Device source = makeVolume(journal);
    Device target;
    target.addProtocolIdentifier(FakeProtocolIdentifier("own", journal));
    Device oldMember;
    oldMember.setAttributeValue(properties::SerialNumber(), "OLD");
    target.addChildDevice(oldMember);

    // Assignment keeps the target's own protocol identifier, ignores the source's, and replaces
    // the old members with copies of the source's members.
    target = source;
    ASSERT_EQ(1u, target.getProtocolIdentifiers().size());
    ASSERT_EQ(1u, target.getChildDevices().size());
    EXPECT_EQ("M1", target.getChildDevices()[0]->getAttributes().getString(properties::SerialNumber()));

    journal->clear();
    target.runIdentifiers();
    // Only the target's "own" protocol identifier and the product identifier taken from the source
    // run.
    EXPECT_EQ((Journal{"own", "product"}), *journal);
}

TEST(DeviceCopy, SelfAssignmentAndAssigningOwnMemberAreHarmless)
{
    auto journal = std::make_shared<Journal>();
    Device device = makeVolume(journal);
    Device& alias = device;
    // Self-assignment keeps every part, including the one protocol identifier and the one
    // partition.
    device = alias;
    EXPECT_EQ("/dev/sdv", device.getAttributes().getString(properties::DevicePath()));
    ASSERT_EQ(1u, device.getChildDevices().size());
    EXPECT_EQ(1u, device.getProtocolIdentifiers().size());
    EXPECT_EQ(1u, device.getPartitions().size());

    // The member is owned by `device` alone; assigning from it must read it
    // completely before the old members are released.
    const Device& member = *device.getChildDevices()[0];
    device = member;
    EXPECT_EQ("M1", device.getAttributes().getString(properties::SerialNumber()));
    ASSERT_EQ(1u, device.getChildDevices().size());
    EXPECT_EQ("G1", device.getChildDevices()[0]->getAttributes().getString(properties::SerialNumber()));
    // The member had no paths, so assigning from it leaves the device with none.
    EXPECT_TRUE(device.getCommandPaths().empty());
}

} // namespace
