/*
 * Exercises DeviceManager through fake finders, extensions and identifiers, covering how a scan
 * builds, sorts and numbers devices, how registration replaces entries by exact name, how removal
 * renumbers, and how selectors pick one device from an attribute. Each fake keeps its behaviour in
 * a FinderScript held by shared_ptr, so the manager's clone of a fake still reports into the
 * script the test holds. LogCapture switches the global string log on for one test and reads it
 * back. The DeviceManagerSelect fixture builds three devices with indexes 0, 1 and 7, and every
 * selector case runs against them.
 */
#include "core/DeviceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/Logging.h"
#include "core/Properties.h"

namespace {

using sxv::core::Attribute;
using sxv::core::Device;
using sxv::core::DeviceFinder;
using sxv::core::DeviceFinderExtension;
using sxv::core::DeviceManager;
using sxv::core::Partition;
using sxv::core::ProductIdentifier;
using sxv::core::ProtocolIdentifier;
using sxv::core::Status;
namespace properties = sxv::core::properties;
namespace gl = sxv::core::global_logging;

using DeviceList = std::vector<std::unique_ptr<Device>>;
using Journal = std::vector<std::string>;

// --- Fakes ------------------------------------------------------------------

// A finder that appends copies of prepared devices and notes what it saw.
struct FinderScript {
    // Devices appended on every scan; each is copied out, so the same script can serve repeated
    // scans.
    std::vector<Device> toAdd;
    // Optional: when null no entry is written; when several scripts share one journal, the entries
    // record the order the scanners ran in.
    std::shared_ptr<Journal> journal;
    // Size of the list at the start of the scan, that is how many devices earlier scanners had
    // already added.
    size_t devicesSeen = 0;
    // The identifier pointers the scanner held, kept so tests can compare object identity rather
    // than content.
    std::vector<std::shared_ptr<ProductIdentifier>> identifiersSeen;

    // Notes what a scan was handed, and the scanner's name in the journal.
    void noteScan(const std::string& name, const DeviceList& devices,
                  const std::vector<std::shared_ptr<ProductIdentifier>>& identifiers)
    {
        devicesSeen = devices.size();
        identifiersSeen = identifiers;
        if (journal) {
            journal->push_back(name);
        }
    }
    // Pushes a fresh heap copy of each prepared device after whatever the list already holds.
    void appendPrepared(DeviceList& devices) const
    {
        for (const Device& device : toAdd) {
            devices.push_back(std::make_unique<Device>(device));
        }
    }
};

class FakeFinder : public DeviceFinder {
public:
    FakeFinder(const std::string& name, std::shared_ptr<FinderScript> script)
        : DeviceFinder(name), script(std::move(script))
    {
    }
    void scan(DeviceList& devices) override
    {
        script->noteScan(getName(), devices, getProductIdentifiers());
        script->appendPrepared(devices);
    }
    // The copy points at the same script, so a manager holding the clone still reports into the
    // test's script; copyFrom brings over base-class state such as the product identifiers.
    std::unique_ptr<DeviceFinder> clone() const override
    {
        auto copy = std::make_unique<FakeFinder>(getName(), script);
        copy->copyFrom(*this);
        return copy;
    }

    // Public so registry tests can check which script a registered finder carries.
    std::shared_ptr<FinderScript> script;
};

class FakeExtension : public DeviceFinderExtension {
public:
    FakeExtension(const std::string& name, std::shared_ptr<FinderScript> script)
        : DeviceFinderExtension(name), script(std::move(script))
    {
    }
    // Notes first, so devicesSeen counts only what the finders produced, then tags, then appends
    // its own devices untagged.
    void scan(DeviceList& devices) override
    {
        script->noteScan(getName(), devices, getProductIdentifiers());
        // Extensions may change what the finders found.
        for (auto& device : devices) {
            // Overwrites Vendor on every device already in the list, letting a test tell that the
            // extension ran over the finders' output.
            device->setAttributeValue(properties::Vendor(), "seen by " + getName());
        }
        script->appendPrepared(devices);
    }
    std::unique_ptr<DeviceFinderExtension> clone() const override
    {
        auto copy = std::make_unique<FakeExtension>(getName(), script);
        copy->copyFrom(*this);
        return copy;
    }

    std::shared_ptr<FinderScript> script;
};

// Notes, per identification, the device's path and the Index it had then. Devices may be
// identified side by side, so the notes are taken under a lock.
class RecordingIdentifier : public ProtocolIdentifier {
public:
    explicit RecordingIdentifier(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    Status identify(Device& device) override
    {
        // Static, so one mutex covers every instance and clone that parallel workers may call at
        // once.
        static std::mutex notes;
        std::lock_guard<std::mutex> lock(notes);
        const auto& attributes = device.getAttributes();
        // Index is read as it stands at identification; the scan test expects -1 here, which shows
        // numbering happens only afterwards.
        journal->push_back(attributes.getString(properties::DevicePath()) + "@" +
                           std::to_string(attributes.getInt32(properties::Index())));
        return Status();
    }
    std::unique_ptr<ProtocolIdentifier> clone() const override
    {
        return std::make_unique<RecordingIdentifier>(journal);
    }
    std::shared_ptr<Journal> journal;
};

class NamedProductIdentifier : public ProductIdentifier {
public:
    explicit NamedProductIdentifier(std::string name) : name(std::move(name)) {}
    Status identify(Device& device) override
    {
        // Setting Product lets a test see that the manager's product identifiers reached a device.
        device.setAttributeValue(properties::Product(), name);
        return Status();
    }
    std::unique_ptr<ProductIdentifier> clone() const override { return std::make_unique<NamedProductIdentifier>(name); }
    std::string name;
};

Device deviceAt(const std::string& path, bool raidMember = false)
{
    Device device;
    // An empty path leaves DevicePath unset, which the sort test uses for a device with no path.
    if (!path.empty()) {
        device.setAttributeValue(properties::DevicePath(), path);
    }
    if (raidMember) {
        // Devices flagged as RAID members are sorted after all non-members.
        device.setAttribute(Attribute(properties::RAIDMember(), true));
    }
    return device;
}

// Reads in the manager's current order, so it checks sorting and renumbering alike.
std::vector<std::string> pathsOf(const DeviceManager& manager)
{
    std::vector<std::string> paths;
    for (const auto& device : manager.getDevices()) {
        paths.push_back(device->getAttributes().getString(properties::DevicePath()));
    }
    return paths;
}

std::vector<int32_t> indexesOf(const DeviceManager& manager)
{
    std::vector<int32_t> indexes;
    for (const auto& device : manager.getDevices()) {
        indexes.push_back(device->getAttributes().getInt32(properties::Index()));
    }
    return indexes;
}

// Collects the kit log in memory for one test.
class LogCapture {
public:
    LogCapture()
    {
        // Set up first, then enable logging and the string sink; trace is the lowest severity, so
        // no scan or selector line is filtered out.
        gl::setUp();
        gl::enableLogging();
        gl::enableStringLog();
        gl::setSeverityLevel(boost::log::trivial::trace);
    }
    ~LogCapture()
    {
        // Turns the string sink off again so the capture does not carry into later tests.
        gl::disableStringLog();
        gl::disableLogging();
    }
    std::string text() const
    {
        std::ostringstream out;
        out << gl::getStringLog()->rdbuf();
        return out.str();
    }
};

// --- Scan -------------------------------------------------------------------

TEST(DeviceManagerScan, NothingRegisteredGivesNoDevicesAndNoLog)
{
    LogCapture log;
    DeviceManager manager;
    // Added by hand before the scan; the scan rebuilds the list from the finders, so with none
    // registered this device is gone.
    manager.addDevice(deviceAt("/dev/old"));
    manager.scan();
    EXPECT_TRUE(manager.getDevices().empty());
    // With nothing found, the scan writes nothing to the log.
    EXPECT_EQ("", log.text());
}

TEST(DeviceManagerScan, SortsNonMembersFirstThenByPathBytewise)
{
    auto script = std::make_shared<FinderScript>();
    // Mixes members and non-members, an empty path, upper and lower case and a non-ASCII byte, so
    // one run fixes every rule of the ordering.
    script->toAdd = {deviceAt("/dev/a", true),  deviceAt("/dev/sda"), deviceAt("/dev/\xE9"),
                     deviceAt("/dev/sdB"),      deviceAt(""),         deviceAt("/dev/0", true),
                     deviceAt("/dev/sd", false)};
    DeviceManager manager;
    manager.addDeviceFinder(FakeFinder("SG", script));
    manager.scan();

    // Byte-wise: "B" (0x42) before "a" (0x61), a prefix first, 0xE9 after ASCII;
    // a device without a path first in its group; RAID members last.
    EXPECT_EQ((std::vector<std::string>{"", "/dev/sd", "/dev/sdB", "/dev/sda", "/dev/\xE9", "/dev/0", "/dev/a"}),
              pathsOf(manager));
    // Indexes follow the sorted order, starting at 0 with no gaps.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}), indexesOf(manager));
}

TEST(DeviceManagerScan, PlainDeviceComesBeforeMemberWithSmallerPath)
{
    auto script = std::make_shared<FinderScript>();
    // By path alone /dev/sda would come first; membership outranks the path, so /dev/sdz takes
    // index 0.
    script->toAdd = {deviceAt("/dev/sda", true), deviceAt("/dev/sdz")};
    DeviceManager manager;
    manager.addDeviceFinder(FakeFinder("SG", script));
    manager.scan();
    ASSERT_EQ(2u, manager.getDevices().size());
    EXPECT_EQ("/dev/sdz", pathsOf(manager)[0]);
    EXPECT_EQ(0, manager.getDevices()[0]->getAttributes().getInt32(properties::Index()));
}

// Builds its devices in place, each with its own protocol identifier (a
// copied device would carry none).
class BuildingFinder : public DeviceFinder {
public:
    explicit BuildingFinder(std::shared_ptr<Journal> journal) : DeviceFinder("NVME"), journal(std::move(journal)) {}
    void scan(DeviceList& devices) override
    {
        // Emitted as nvme1 then nvme0, so the sort has to reorder them.
        for (const char* path : {"/dev/nvme1", "/dev/nvme0"}) {
            auto device = std::make_unique<Device>();
            device->setAttributeValue(properties::DevicePath(), path);
            device->addProtocolIdentifier(RecordingIdentifier(journal));
            // Hands the finder's product identifiers to each device, so NamedProductIdentifier
            // runs when the device is identified.
            device->getProductIdentifiers() = getProductIdentifiers();
            devices.push_back(std::move(device));
        }
    }
    std::unique_ptr<DeviceFinder> clone() const override
    {
        auto copy = std::make_unique<BuildingFinder>(journal);
        copy->copyFrom(*this);
        return copy;
    }
    std::shared_ptr<Journal> journal;
};

TEST(DeviceManagerScan, IdentifiesInSortedOrderBeforeNumbering)
{
    auto journal = std::make_shared<Journal>();
    DeviceManager manager;
    manager.addDeviceFinder(BuildingFinder(journal));
    manager.addProductIdentifier(NamedProductIdentifier("Tavlo Alpine"));

    manager.scan();
    // With identification off, neither the protocol identifier nor the product identifier runs.
    EXPECT_TRUE(journal->empty()) << "identifyOnScan is off by default";
    EXPECT_FALSE(manager.getDevices()[0]->getAttributes().has(properties::Product()));

    // One worker identifies on the calling thread, one device after another in sorted
    // order; more workers identify them side by side. Either way every device is
    // identified once, after the sort and before the Index is set (none yet: -1).
    manager.setIdentifyOnScan(true);
    // Only one worker promises sorted order on the calling thread; 0 is checked like the parallel
    // case, its notes sorted before comparing.
    for (std::size_t workers : {1u, 0u, 8u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        journal->clear();
        manager.setWorkers(workers);
        manager.scan();

        // A copy, so sorting does not disturb the shared journal.
        Journal noted = *journal;
        if (workers != 1) {
            std::sort(noted.begin(), noted.end());
        }
        // Each path appears exactly once, each at -1: identified once per device, before
        // numbering.
        EXPECT_EQ((Journal{"/dev/nvme0@-1", "/dev/nvme1@-1"}), noted);
        EXPECT_EQ((std::vector<std::string>{"/dev/nvme0", "/dev/nvme1"}), pathsOf(manager));
        EXPECT_EQ((std::vector<int32_t>{0, 1}), indexesOf(manager));
        for (const auto& device : manager.getDevices()) {
            EXPECT_EQ("Tavlo Alpine", device->getAttributes().getString(properties::Product()));
            // DeviceStatus is Healthy after identification returned a default Status.
            EXPECT_EQ("Healthy", device->getAttributes().getString(properties::DeviceStatus()));
        }
    }
}

TEST(DeviceManagerScan, FindersThenExtensionsShareTheManagersIdentifiers)
{
    auto journal = std::make_shared<Journal>();
    auto sg = std::make_shared<FinderScript>();
    sg->journal = journal;
    sg->toAdd = {deviceAt("/dev/sg0")};
    auto nvme = std::make_shared<FinderScript>();
    nvme->journal = journal;
    nvme->toAdd = {deviceAt("/dev/nvme0"), deviceAt("/dev/nvme1")};
    auto raid = std::make_shared<FinderScript>();
    raid->journal = journal;
    raid->toAdd = {deviceAt("/dev/sdr", true)};

    DeviceManager manager;
    // Registered on the manager before any finder; the checks below show every scanner receiving
    // this same object.
    manager.addProductIdentifier(NamedProductIdentifier("one"));
    // Added before both finders, yet the journal shows it runs after them.
    manager.addDeviceFinderExtension(FakeExtension("LSI::Linux", raid));
    manager.addDeviceFinder(FakeFinder("SG", sg));
    manager.addDeviceFinder(FakeFinder("NVME", nvme));
    manager.scan();

    EXPECT_EQ((Journal{"SG", "NVME", "LSI::Linux"}), *journal);
    // SG ran first on an empty list; NVME saw /dev/sg0; the extension saw all three finder
    // devices, and its own /dev/sdr makes four.
    EXPECT_EQ(0u, sg->devicesSeen);
    EXPECT_EQ(1u, nvme->devicesSeen);
    EXPECT_EQ(3u, raid->devicesSeen) << "the extension sees every finder's devices";
    // After sorting, index 0 is /dev/nvme0 ("n" sorts before "s"), a finder's device, so the tag
    // proves the extension changed finder output.
    EXPECT_EQ("seen by LSI::Linux", manager.getDevices()[0]->getAttributes().getString(properties::Vendor()));
    EXPECT_EQ(4u, manager.getDevices().size());

    // One identifier object, shared, not copied.
    ASSERT_EQ(1u, sg->identifiersSeen.size());
    ASSERT_EQ(1u, raid->identifiersSeen.size());
    // Pointer equality: the finders and the extension hold one shared identifier object, not
    // copies.
    EXPECT_EQ(sg->identifiersSeen[0], nvme->identifiersSeen[0]);
    EXPECT_EQ(sg->identifiersSeen[0], raid->identifiersSeen[0]);
}

TEST(DeviceManagerScan, LogsEachDevice)
{
    LogCapture log;
    auto script = std::make_shared<FinderScript>();
    Device device = deviceAt("/dev/nvme0n1");
    // Command set and path are logged as one "Command Set = ... supported by Command Path = ..."
    // line.
    device.addCommandSet("NVME", "nvme");
    Partition partition;
    partition.getAttributes().set(Attribute(properties::Path(), std::string("/dev/nvme0n1p1")));
    device.addPartition(partition);
    script->toAdd = {device};
    DeviceManager manager;
    manager.addDeviceFinder(FakeFinder("NVME", script));
    manager.scan();

    const std::string text = log.text();
    // Scan log lines carry the source file name before the message.
    EXPECT_NE(std::string::npos, text.find("] DeviceManager.cpp(")) << text;
    EXPECT_NE(std::string::npos, text.find(" scan: Device 0\n")) << text;
    EXPECT_NE(std::string::npos, text.find(" scan: Device Path = /dev/nvme0n1\n")) << text;
    EXPECT_NE(std::string::npos, text.find(" scan: Index = 0\n")) << text;
    EXPECT_NE(std::string::npos, text.find(" scan: Partition: /dev/nvme0n1p1\n")) << text;
    EXPECT_NE(std::string::npos, text.find(" scan: Command Set = NVME supported by Command Path = nvme\n")) << text;
}

// --- Registration -------------------------------------------------------------

TEST(DeviceManagerRegistry, SameNameReplacesAndMovesToTheEnd)
{
    auto first = std::make_shared<FinderScript>();
    auto second = std::make_shared<FinderScript>();
    auto replacement = std::make_shared<FinderScript>();
    DeviceManager manager;
    manager.addDeviceFinder(FakeFinder("SG", first));
    manager.addDeviceFinder(FakeFinder("NVME", second));
    // Same name replaces the earlier SG and moves it to the end, so the order becomes NVME, SG.
    manager.addDeviceFinder(FakeFinder("SG", replacement));
    // "sg" differs from "SG", so it is added as a third finder rather than replacing.
    manager.addDeviceFinder(FakeFinder("sg", first)); // names compare exactly

    ASSERT_EQ(3u, manager.getDeviceFinders().size());
    EXPECT_EQ("NVME", manager.getDeviceFinders()[0]->getName());
    EXPECT_EQ("SG", manager.getDeviceFinders()[1]->getName());
    auto sg = std::dynamic_pointer_cast<FakeFinder>(manager.getDeviceFinder("SG"));
    ASSERT_TRUE(sg);
    EXPECT_EQ(replacement, sg->script);
    // Lookup is by exact name and returns null when nothing matches.
    EXPECT_EQ(nullptr, manager.getDeviceFinder("Sg"));

    manager.addDeviceFinderExtension(FakeExtension("LSI::Linux", first));
    manager.addDeviceFinderExtension(FakeExtension("LSI::Linux", second));
    ASSERT_EQ(1u, manager.getDeviceFinderExtensions().size());
    auto extension = std::dynamic_pointer_cast<FakeExtension>(manager.getDeviceFinderExtension("LSI::Linux"));
    ASSERT_TRUE(extension);
    // Extensions follow the same rule: the later registration with the same name wins.
    EXPECT_EQ(second, extension->script);
    EXPECT_EQ(nullptr, manager.getDeviceFinderExtension("lsi::linux"));
}

TEST(DeviceManagerRegistry, CopyFromSharesIdentifierObjects)
{
    FakeFinder source("SG", std::make_shared<FinderScript>());
    source.getProductIdentifiers().push_back(std::make_shared<NamedProductIdentifier>("x"));
    std::unique_ptr<DeviceFinder> clone = source.clone();
    EXPECT_EQ("SG", clone->getName());
    ASSERT_EQ(1u, clone->getProductIdentifiers().size());
    // The clone holds the same identifier pointer as the source.
    EXPECT_EQ(source.getProductIdentifiers()[0], clone->getProductIdentifiers()[0]);
}

// --- Removal ------------------------------------------------------------------

TEST(DeviceManagerRemove, RenumbersWhatIsLeft)
{
    DeviceManager manager;
    // On an empty list both removal forms report false.
    EXPECT_FALSE(manager.removeDevice(0));
    EXPECT_FALSE(manager.removeDevice(std::make_shared<Device>()));

    manager.addDevice(deviceAt("/dev/only"));
    EXPECT_TRUE(manager.removeDevice(manager.getDevices()[0]));
    EXPECT_TRUE(manager.getDevices().empty());

    for (const char* path : {"/dev/a", "/dev/b", "/dev/c", "/dev/d"}) {
        manager.addDevice(deviceAt(path));
    }
    // Not in the list: nothing removed, still numbered 0..n-1.
    EXPECT_FALSE(manager.removeDevice(std::make_shared<Device>(deviceAt("/dev/a"))));
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), indexesOf(manager));

    // Index 1 is /dev/b; the three left are renumbered 0, 1, 2.
    EXPECT_TRUE(manager.removeDevice(1));
    EXPECT_EQ((std::vector<std::string>{"/dev/a", "/dev/c", "/dev/d"}), pathsOf(manager));
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), indexesOf(manager));

    std::shared_ptr<Device> held = manager.getDevices()[0];
    EXPECT_TRUE(manager.removeDevice(held));
    EXPECT_EQ((std::vector<std::string>{"/dev/c", "/dev/d"}), pathsOf(manager));
    // The manager drops only its own reference; the shared_ptr held here keeps the device alive.
    EXPECT_EQ("/dev/a", held->getAttributes().getString(properties::DevicePath())) << "a holder keeps it alive";
    // With three devices left, index 7 is out of range and nothing is removed.
    EXPECT_FALSE(manager.removeDevice(7));
}

// --- Selection ----------------------------------------------------------------

class DeviceManagerSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        Device first = deviceAt("/dev/sda");
        first.setAttributeValue(properties::SerialNumber(), "PHAB1234");
        // The DriveId cases match against this PNP string.
        first.setAttributeValue(properties::PNPString(), "SCSI\\DISK&VEN_TAVLO\\4&2C5A&0&000");
        Partition boot;
        boot.getAttributes().set(Attribute(properties::Path(), std::string("C:")));
        first.addPartition(boot);
        manager.addDevice(first);

        Device second = deviceAt("/dev/nvme0");
        second.setAttributeValue(properties::SerialNumber(), "phab1234"); // same serial, other case
        // The CSMI flag, port number and SAS address together back the CSMIIdentifiers cases.
        second.setAttribute(Attribute(properties::CSMI(), true));
        second.setAttribute(Attribute(properties::SCSIPortNumber(), static_cast<int32_t>(2)));
        const uint8_t sas[8] = {0x50, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
        second.setAttribute(Attribute(properties::SASAddress(), sas, 8));
        Partition data;
        data.getAttributes().set(Attribute(properties::Path(), std::string("D:")));
        second.addPartition(data);
        manager.addDevice(second);

        Device seventh = deviceAt("/dev/sdh");
        seventh.setAttributeValue(properties::SerialNumber(), "SEVEN");
        manager.addDevice(seventh);

        // Indexes 0, 1 and 7 (a gap, as after selecting drives out of a list).
        manager.getDevices()[0]->setAttribute(Attribute(properties::Index(), static_cast<int32_t>(0)));
        manager.getDevices()[1]->setAttribute(Attribute(properties::Index(), static_cast<int32_t>(1)));
        manager.getDevices()[2]->setAttribute(Attribute(properties::Index(), static_cast<int32_t>(7)));
    }

    // The path of the selected device, "none" when nothing is selected.
    std::string select(const std::string& key, const std::string& value)
    {
        Attribute selector(key, key, "string");
        // GetDevice receives an attribute named by the selector key and carrying the text under
        // test.
        std::shared_ptr<Device> device = manager.GetDevice(Attribute(selector, value));
        return device ? device->getAttributes().getString(properties::DevicePath()) : "none";
    }

    DeviceManager manager;
};

struct SelectCase {
    const char* key;
    const char* value;
    const char* expectedPath;
};

TEST_F(DeviceManagerSelect, Selectors)
{
    // Index takes plain decimal digits only: "007" gives 7, while sign, empty, trailing text and
    // hex select nothing. 4294967296 is 2^32; taken modulo 2^32 it and the next two values would
    // land on 0, 1 and 7, and 2147483648 exceeds int32, so none may match. SerialNumber and Path
    // ignore case but need the whole text, and the first device in list order wins. DriveLetter is
    // case-sensitive. Both DriveId forms match the first device's PNP string without regard to
    // case.
    const SelectCase cases[] = {
        {"Index", "0", "/dev/sda"},
        {"Index", "007", "/dev/sdh"},
        {"Index", "1", "/dev/nvme0"},
        {"index", "0", "none"}, // keys compare exactly
        {"Index", "-1", "none"},
        {"Index", "+1", "none"},
        {"Index", "", "none"},
        {"Index", "1x", "none"},
        {"Index", "0x1", "none"},
        {"Index", "3", "none"},
        // Too large for a device index: no wrap onto drive 0, 1 or 7.
        {"Index", "4294967296", "none"},
        {"Index", "4294967297", "none"},
        {"Index", "4294967303", "none"},
        {"Index", "2147483648", "none"},
        {"Index", "99999999999999999999999", "none"},
        {"SerialNumber", "phab1234", "/dev/sda"}, // first match, case ignored
        {"SerialNumber", "seven", "/dev/sdh"},
        {"SerialNumber", "PHAB123", "none"},
        {"Path", "/DEV/NVME0", "/dev/nvme0"},
        {"Path", "/dev/nvme", "none"},
        {"DriveLetter", "D:", "/dev/nvme0"},
        {"DriveLetter", "d:", "none"}, // case-sensitive
        {"DriveId", "\\\\?\\scsi#disk&ven_tavlo#4&2c5a&0&000#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}", "/dev/sda"},
        {"DriveId", "scsi\\disk&ven_tavlo\\4&2c5a&0&000", "/dev/sda"},
        {"DriveId", "\\\\?\\", "none"},
        {"CSMIIdentifiers", "2,5001020304050607", "/dev/nvme0"},
        {"CSMIIdentifiers", "3,5001020304050607", "none"},
        {"CSMIIdentifiers", "2,0706050403020150", "none"},
        {"DevicePath", "/dev/sda", "none"}, // not a selector
    };
    for (const SelectCase& c : cases) {
        EXPECT_EQ(c.expectedPath, select(c.key, c.value)) << c.key << " = " << c.value;
    }
}

TEST_F(DeviceManagerSelect, EmptyValueSelectsNothing)
{
    // An attribute with no value, whatever its type, selects nothing.
    EXPECT_EQ(nullptr, manager.GetDevice(properties::Index()));
    EXPECT_EQ(nullptr, manager.GetDevice(Attribute("Index", "Index", "sint32")));
}

TEST_F(DeviceManagerSelect, DriveIdThatReducesToNothingMatchesNoDeviceWithoutPnpString)
{
    // The third device has no PNPString; an id that reduces to the empty
    // text must not select it.
    EXPECT_EQ("none", select("DriveId", "\\\\?\\x{53f56307}"));
    // Four characters reduce to the empty text; five are kept and upper-cased.
    EXPECT_EQ("", DeviceManager::reduceDriveId("abcd"));
    EXPECT_EQ("ABCDE", DeviceManager::reduceDriveId("abcde"));
    EXPECT_EQ("{CLASS}", DeviceManager::reduceDriveId("\\\\?\\{class}"));
}

TEST_F(DeviceManagerSelect, CsmiWithThreeFieldsIsLogged)
{
    LogCapture log;
    // Three comma-separated fields instead of two: nothing is selected and the failure is logged.
    EXPECT_EQ("none", select("CSMIIdentifiers", "2,50,01"));
    const std::string text = log.text();
    EXPECT_NE(std::string::npos,
              text.find(" GetDevice: Failed to split passed in CSMI string into the two recognized identifiers"))
        << text;
}

TEST_F(DeviceManagerSelect, SerialNumberAndPartitionLooksOnlyAtTheFirstSerialMatch)
{
    // Finds the first device whose serial matches, then checks only that device's partitions for
    // the path.
    auto found = manager.getDeviceBySerialNumberAndPartition("C:", "PHAB1234");
    ASSERT_TRUE(found);
    EXPECT_EQ("/dev/sda", found->getAttributes().getString(properties::DevicePath()));
    // D: belongs to the second device with that serial, which is not considered.
    EXPECT_EQ(nullptr, manager.getDeviceBySerialNumberAndPartition("D:", "PHAB1234"));
    // An unknown serial gives null before any partition is looked at.
    EXPECT_EQ(nullptr, manager.getDeviceBySerialNumberAndPartition("C:", "NOPE"));
}

} // namespace
