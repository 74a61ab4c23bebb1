// The tool against a real Linux kernel: scripts/vm/run-vm.py boots Debian's kernel under
// QEMU with emulated SATA, SCSI and NVMe disks, runs the command lines of COMMANDS below
// inside (the built tool and the reference disk tools, smartctl and nvme-cli) and hands
// back what each printed. The machine boots once for the whole program; every check then
// compares the tool's parsed output with the reference tools' parsed output for the same
// drive.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "tests/vm/VmBoot.h"

namespace {

using boost::property_tree::ptree;

const uint64_t MIB = 1024 * 1024;

// One emulated disk. `node` is where the kernel puts it: the SATA disks come up first
// (/dev/sg0, /dev/sg1), then the SCSI disk, then the NVMe controller; the reference
// checks below confirm that each node holds the disk it is said to.
struct EmulatedDrive {
    const char* kind;
    const char* vendor;
    const char* model;
    const char* serial;
    const char* firmware;
    unsigned sizeMib;
    const char* node;
};

// Identities from the product catalogue: a model of an ATA family, a model of a SCSI
// family, an NVMe serial number that the serial-number fallback knows (QEMU fixes the
// NVMe model text), and a disk of no family at all.
const EmulatedDrive SATA_DRIVE = {"ata", "", "TAVLO GPL0480S2AA1B", "BTGP812300AB480", "G201TV10", 1024, "/dev/sg0"};
const EmulatedDrive OTHER_DRIVE = {"ata", "", "QEMU HARDDISK", "QM00005", "2.5+", 512, "/dev/sg1"};
const EmulatedDrive SCSI_DRIVE = {"scsi", "TAVLO", "NKP0480SAAA1B2", "SN0480S42", "N210", 768, "/dev/sg2"};
const EmulatedDrive NVME_DRIVE = {"nvme", "", "", "PHKV71230045480AGN", "", 1536, "/dev/nvme0n1"};
// A second controller whose serial number holds the characters that XML and JSON must
// escape: the list must still parse and give the serial number as the drive reports it.
const EmulatedDrive MARKUP_DRIVE = {"nvme", "", "", "PH<KV>&'42", "", 64, "/dev/nvme1n1"};
const EmulatedDrive* const DRIVES[] = {&SATA_DRIVE, &OTHER_DRIVE, &SCSI_DRIVE, &NVME_DRIVE, &MARKUP_DRIVE};

// What the product rules make of them.
const char SATA_FAMILY[] = "Tavlo SSD GP-330 Series";
const char NVME_FAMILY[] = "Tavlo SSD KV-340 Series";

const char INVALID_DRIVE[] = "Invalid drive identifier";

// Every command line of the one boot, by name.
const std::pair<const char*, const char*> COMMANDS[] = {
    {"smartctl sata", "smartctl -j -i -A /dev/sg0"},
    {"smartctl other", "smartctl -j -i /dev/sg1"},
    {"smartctl scsi", "smartctl -j -i /dev/sg2"},
    {"nvme list", "nvme list -o json"},
    {"list json", "pelmora show -output json -tavlossd"},
    {"list nvmxml", "pelmora show -output nvmxml -tavlossd"},
    {"list text", "pelmora show -tavlossd"},
    {"index 0", "pelmora show -output json -tavlossd 0"},
    {"index 1", "pelmora show -output json -tavlossd 1"},
    {"serial nvme", "pelmora show -output json -tavlossd PHKV71230045480AGN"},
    {"serial sata", "pelmora show -output json -tavlossd BTGP812300AB480"},
    {"serial scsi", "pelmora show -output json -tavlossd SN0480S42"},
    {"missing serial", "pelmora show -tavlossd NOSUCHSERIAL42"},
    {"missing index", "pelmora show -tavlossd 9"},
    {"missing serial json", "pelmora show -output json -tavlossd NOSUCHSERIAL42"},
    {"missing smart", "pelmora show -smart -tavlossd 9"},
    {"smart sata", "pelmora show -output json -smart -tavlossd BTGP812300AB480"},
    {"smart sata 09", "pelmora show -output json -smart 09 -tavlossd BTGP812300AB480"},
    {"smart sata nvmxml", "pelmora show -output nvmxml -smart -tavlossd BTGP812300AB480"},
    {"smart sata text", "pelmora show -smart -tavlossd BTGP812300AB480"},
    {"smart scsi", "pelmora show -smart -tavlossd SN0480S42"},
    // "start -scan": the drive log files beside what the reference tools read from the same
    // disks, and a full read scan of the NVMe disk.
    {"scan logs sata", "mkdir -p /tmp/s && cd /tmp/s && pelmora start -scan Logs -tavlossd BTGP812300AB480"},
    {"scan sata identify", "od -An -tx1 -v /tmp/s/output/*/BTGP812300AB480/BTGP812300AB480_IDENTIFY.bin"},
    {"reference sata identify", "sg_sat_identify --raw /dev/sg0 | od -An -tx1 -v"},
    {"scan sata smart", "od -An -tx1 -v /tmp/s/output/*/BTGP812300AB480/BTGP812300AB480_SMART_DATA.bin"},
    // SMART READ DATA through ATA PASS-THROUGH (16), PIO data-in, one sector.
    {"reference sata smart",
     "sg_raw -r 512 -o /tmp/smart.bin /dev/sg0 85 08 0e 00 d0 00 01 00 00 00 4f 00 c2 00 b0 00 2>/dev/null;"
     " od -An -tx1 -v /tmp/smart.bin"},
    {"scan logs nvme", "mkdir -p /tmp/n && cd /tmp/n && pelmora start -scan Logs -tavlossd PHKV71230045480AGN"},
    {"scan nvme controller",
     "od -An -tx1 -v /tmp/n/output/*/PHKV71230045480AGN/PHKV71230045480AGN_IDENTIFY_CONTROLLER.bin"},
    {"reference nvme controller", "nvme id-ctrl -b /dev/nvme0 | od -An -tx1 -v"},
    {"scan nvme namespace",
     "od -An -tx1 -v /tmp/n/output/*/PHKV71230045480AGN/PHKV71230045480AGN_IDENTIFY_NAMESPACE.bin"},
    {"reference nvme namespace", "nvme id-ns -b -n 1 /dev/nvme0n1 | od -An -tx1 -v"},
    {"scan sata thresholds", "od -An -tx1 -v /tmp/s/output/*/BTGP812300AB480/BTGP812300AB480_SMART_THRESHOLDS.bin"},
    // SMART READ THRESHOLDS, as SMART READ DATA above with the feature D1h.
    {"reference sata thresholds",
     "sg_raw -r 512 -o /tmp/thresholds.bin /dev/sg0 85 08 0e 00 d1 00 01 00 00 00 4f 00 c2 00 b0 00 2>/dev/null;"
     " od -An -tx1 -v /tmp/thresholds.bin"},
    {"scan nvme health",
     "od -An -tx1 -v /tmp/n/output/*/PHKV71230045480AGN/PHKV71230045480AGN_NVME_LOGPAGE_0X02_SMART.bin"},
    {"reference nvme health", "nvme smart-log -b /dev/nvme0 | od -An -tx1 -v"},
    {"read scan nvme",
     "cd /tmp && pelmora start -scan ReadScan -tavlossd PHKV71230045480AGN -log /tmp/readscan.log FullScan=true"
     " && grep -o 'Scanning [0-9]* LBAs.' /tmp/readscan.log"},
    // Two log scans started together in one folder, with the "-00" folder of every second of
    // the next minute taken already: each run makes a folder of its own; then each folder
    // that is not empty, with what it holds and the drives its tool log names.
    {"two scans at once",
     "mkdir -p /tmp/two/output && cd /tmp/two && now=$(date +%s) &&"
     " for i in $(seq 0 59); do mkdir output/$(date -d @$((now+i)) +%m-%d-%Y_%H-%M-%S)-00; done;"
     " (pelmora start -scan Logs -tavlossd BTGP812300AB480 > a.out 2>&1; echo \"a $?\" > a.rc) &"
     " (pelmora start -scan Logs -tavlossd PHKV71230045480AGN > b.out 2>&1; echo \"b $?\" > b.rc) &"
     " wait; cat a.rc b.rc;"
     " for d in output/*; do [ -n \"$(ls $d)\" ] && echo \"$(basename $d) $(ls $d | tr '\\n' ' ')"
     "$(grep -o 'Device SN = [A-Z0-9]*' $d/SystemInfo/PLM_log.txt | tr '\\n' ' ')\"; done; true"},
    // A pseudo file that takes no write is refused before the scan runs: no folder is made.
    {"log to proc", "mkdir -p /tmp/p && cd /tmp/p && pelmora start -scan Logs -tavlossd BTGP812300AB480"
                    " -log /proc/version; echo \"rc=$?\"; ls"},
};

using vmboot::CommandRun;
using vmboot::jsonText;
using vmboot::parseJson;

std::string jobJson(const std::string& commands)
{
    std::ostringstream job;
    job << "{\"drives\": [";
    const char* separator = "";
    for (const EmulatedDrive* d : DRIVES) {
        job << separator << "{\"kind\": " << jsonText(d->kind) << ", \"serial\": " << jsonText(d->serial)
            << ", \"size_mib\": " << d->sizeMib;
        if (*d->model)
            job << ", \"model\": " << jsonText(d->model);
        if (*d->firmware)
            job << ", \"firmware\": " << jsonText(d->firmware);
        if (*d->vendor)
            job << ", \"vendor\": " << jsonText(d->vendor);
        job << "}";
        separator = ", ";
    }
    job << "], \"commands\": " << commands << "}";
    return job.str();
}

// The one boot: its results by command name, or why there are none.
const vmboot::NamedBoot& bed()
{
    static const vmboot::NamedBoot booted = vmboot::bootNamed(PELMORA_BIN, COMMANDS, jobJson, "test");
    return booted;
}

// The result of one named command; fails the calling test when the machine did not run.
#define RUN_OF(name) (bed().of(name))
#define REQUIRE_BED() ASSERT_EQ(bed().failure, "") << "the virtual machine could not run"

bool parseXml(const std::string& text, ptree& tree)
{
    std::istringstream in(text);
    try {
        boost::property_tree::read_xml(in, tree, boost::property_tree::xml_parser::trim_whitespace);
    } catch (const boost::property_tree::xml_parser_error&) {
        return false;
    }
    return true;
}

// One drive of the tool's device list. The list names a property by its display name
// ("Model Number") when the drive has it and by its key ("SerialNumber") when it answers
// "Property not found"; the XML form writes blanks as "_". Names are kept without either.
struct ListedDrive {
    std::string heading;
    std::map<std::string, std::string> properties;

    std::string get(const std::string& name) const
    {
        auto found = properties.find(name);
        if (found == properties.end() || found->second == "Property not found")
            return "";
        return found->second;
    }
    std::string model() const { return get("ModelNumber"); }
    std::string serial() const { return get("SerialNumber"); }
    std::string firmware() const { return get("Firmware"); }
    std::string family() const
    {
        return get("MarketingString").empty() ? get("ProductFamily") : get("MarketingString");
    }
    std::string path() const { return get("DevicePath"); }
    std::string index() const { return get("Index"); }
};

std::string plainName(const std::string& name)
{
    std::string plain;
    for (char c : name) {
        if (c != ' ' && c != '_')
            plain += c;
    }
    return plain;
}

// JSON writes a flag as a literal (false), the other forms as text (False).
std::string plainValue(const std::string& value)
{
    if (value == "True" || value == "False")
        return value == "True" ? "true" : "false";
    return value;
}

// The drives of a device list: the objects below `list`, each holding its properties.
std::vector<ListedDrive> drivesOf(const ptree& list)
{
    std::vector<ListedDrive> drives;
    for (const auto& child : list) {
        if (child.second.empty())
            continue;
        ListedDrive d;
        d.heading = child.first;
        for (const auto& p : child.second) {
            if (p.second.empty())
                d.properties[plainName(p.first)] = plainValue(p.second.data());
        }
        drives.push_back(d);
    }
    return drives;
}

std::vector<ListedDrive> jsonDrives(const std::string& name)
{
    const CommandRun& run = RUN_OF(name);
    ptree tree;
    EXPECT_TRUE(parseJson(run.out, tree)) << name << " printed no JSON:\n" << run.out;
    return drivesOf(tree);
}

const ListedDrive* findByPath(const std::vector<ListedDrive>& drives, const std::string& path)
{
    for (const ListedDrive& d : drives) {
        if (d.path() == path)
            return &d;
    }
    return nullptr;
}

// What a reference tool says of one drive.
struct Reference {
    std::string model;
    std::string serial;
    std::string firmware;
    uint64_t capacity = 0;
};

ptree jsonOf(const std::string& name)
{
    ptree tree;
    const CommandRun& run = RUN_OF(name);
    EXPECT_TRUE(parseJson(run.out, tree)) << name << " printed no JSON:\n" << run.out;
    return tree;
}

// smartctl -j -i: ATA and SCSI disks name their fields differently.
Reference smartctlReference(const std::string& name)
{
    const ptree tree = jsonOf(name);
    Reference r;
    if (tree.get("device.protocol", "") == "SCSI") {
        r.model = tree.get("scsi_product", "");
        r.firmware = tree.get("scsi_revision", "");
    } else {
        r.model = tree.get("model_name", "");
        r.firmware = tree.get("firmware_version", "");
    }
    r.serial = tree.get("serial_number", "");
    r.capacity = tree.get<uint64_t>("user_capacity.bytes", 0);
    return r;
}

// nvme list -o json: one entry per namespace, by its block device path.
Reference nvmeReference(const std::string& devicePath)
{
    const ptree tree = jsonOf("nvme list");
    Reference r;
    // With a default, get_child hands back a reference to that default: a copy outlives it.
    const ptree devices = tree.get_child("Devices", ptree());
    for (const auto& entry : devices) {
        if (entry.second.get("DevicePath", "") != devicePath)
            continue;
        r.model = entry.second.get("ModelNumber", "");
        r.serial = entry.second.get("SerialNumber", "");
        r.firmware = entry.second.get("Firmware", "");
        r.capacity = entry.second.get<uint64_t>("PhysicalSize", 0);
    }
    return r;
}

// ATA SMART attributes by id: the raw value.
typedef std::map<unsigned, uint64_t> RawValues;

RawValues smartctlAttributes()
{
    RawValues values;
    const ptree tree = jsonOf("smartctl sata");
    const ptree table = tree.get_child("ata_smart_attributes.table", ptree());
    for (const auto& row : table) {
        values[row.second.get<unsigned>("id")] = row.second.get<uint64_t>("raw.value");
    }
    return values;
}

// ATA SMART attributes by id: the other columns, as smartctl names them.
struct Columns {
    uint64_t normalized = 0;
    uint64_t worst = 0;
    uint64_t threshold = 0;
    uint64_t flags = 0;
    bool operator==(const Columns& o) const
    {
        return normalized == o.normalized && worst == o.worst && threshold == o.threshold && flags == o.flags;
    }
};
typedef std::map<unsigned, Columns> ColumnValues;

std::ostream& operator<<(std::ostream& out, const Columns& c)
{
    return out << "{value " << c.normalized << ", worst " << c.worst << ", threshold " << c.threshold << ", flags "
               << c.flags << "}";
}

ColumnValues smartctlColumns()
{
    ColumnValues values;
    const ptree tree = jsonOf("smartctl sata");
    const ptree table = tree.get_child("ata_smart_attributes.table", ptree());
    for (const auto& row : table) {
        Columns c;
        c.normalized = row.second.get<uint64_t>("value");
        c.worst = row.second.get<uint64_t>("worst");
        c.threshold = row.second.get<uint64_t>("thresh");
        c.flags = row.second.get<uint64_t>("flags.value");
        values[row.second.get<unsigned>("id")] = c;
    }
    return values;
}

// The tool's columns of the same attributes ("Status" is the attribute's flags word).
ColumnValues toolColumns(const std::string& name)
{
    ColumnValues values;
    const ptree tree = jsonOf(name);
    for (const auto& device : tree) {
        for (const auto& attribute : device.second) {
            const std::string id = attribute.second.get("ID", "");
            if (id.empty())
                continue;
            Columns c;
            c.normalized = attribute.second.get<uint64_t>("Normalized", 9999);
            c.worst = attribute.second.get<uint64_t>("Worst", 9999);
            c.threshold = attribute.second.get<uint64_t>("Threshold", 9999);
            c.flags = attribute.second.get<uint64_t>("Status", 9999);
            values[static_cast<unsigned>(std::stoul(id, nullptr, 16))] = c;
        }
    }
    return values;
}

// The bytes that `od -An -tx1 -v` printed.
std::vector<unsigned> odBytes(const std::string& text)
{
    std::vector<unsigned> bytes;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        bytes.push_back(static_cast<unsigned>(std::stoul(word, nullptr, 16)));
    return bytes;
}

// The attribute objects of the tool's SMART output: every object with an "ID" (two
// hexadecimal digits) and a "Raw" property, wherever it sits in the tree.
void collectAttributes(const ptree& tree, RawValues& values)
{
    for (const auto& child : tree) {
        if (child.second.empty())
            continue;
        const std::string id = child.second.get("ID", "");
        const std::string raw = child.second.get("Raw", "");
        if (!id.empty() && !raw.empty()) {
            values[static_cast<unsigned>(std::stoul(id, nullptr, 16))] = std::stoull(raw);
        } else {
            collectAttributes(child.second, values);
        }
    }
}

RawValues toolAttributes(const std::string& name)
{
    RawValues values;
    collectAttributes(jsonOf(name), values);
    return values;
}

RawValues toolAttributesFromXml(const std::string& name)
{
    RawValues values;
    ptree tree;
    EXPECT_TRUE(parseXml(RUN_OF(name).out, tree)) << name << " printed no XML:\n" << RUN_OF(name).out;
    collectAttributes(tree, values);
    return values;
}

// --- the test bed itself ----------------------------------------------------------------

// Every emulated disk sits on the node the checks expect, with the identity it was given:
// otherwise a tool check would compare against the wrong drive.
TEST(TestBed, ReferenceToolsSeeTheEmulatedDrives)
{
    REQUIRE_BED();
    const struct {
        const EmulatedDrive* drive;
        Reference seen;
    } cases[] = {
        {&SATA_DRIVE, smartctlReference("smartctl sata")}, {&OTHER_DRIVE, smartctlReference("smartctl other")},
        {&SCSI_DRIVE, smartctlReference("smartctl scsi")}, {&NVME_DRIVE, nvmeReference(NVME_DRIVE.node)},
        {&MARKUP_DRIVE, nvmeReference(MARKUP_DRIVE.node)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive->node);
        if (*c.drive->model) {
            EXPECT_EQ(c.seen.model, c.drive->model);
        }
        EXPECT_EQ(c.seen.serial, c.drive->serial);
        if (*c.drive->firmware) {
            EXPECT_EQ(c.seen.firmware, c.drive->firmware);
        }
        EXPECT_EQ(c.seen.capacity, c.drive->sizeMib * MIB);
    }
    EXPECT_EQ(nvmeReference(NVME_DRIVE.node).model, "QEMU NVMe Ctrl");
    // QEMU's ATA disk keeps these attributes; the SMART comparison needs a few to compare.
    const RawValues attributes = smartctlAttributes();
    for (unsigned id : {1u, 5u, 9u, 12u})
        EXPECT_EQ(attributes.count(id), 1u) << "attribute " << id;
}

// --- the device list ----------------------------------------------------------------

// The maker's drives are listed with their family; a disk of no family, if it shows at
// all, is not passed off as one of them.
TEST(DeviceList, ListsTheMakersDrivesWithTheirFamily)
{
    REQUIRE_BED();
    const CommandRun& run = RUN_OF("list json");
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<ListedDrive> drives = jsonDrives("list json");
    for (const EmulatedDrive* d : {&SATA_DRIVE, &SCSI_DRIVE, &NVME_DRIVE}) {
        const ListedDrive* listed = findByPath(drives, d->node);
        ASSERT_NE(listed, nullptr) << d->node << " is not listed:\n" << run.out;
        EXPECT_FALSE(listed->family().empty()) << d->node;
    }
    const ListedDrive* other = findByPath(drives, OTHER_DRIVE.node);
    if (other != nullptr) {
        EXPECT_EQ(other->family(), "");
        EXPECT_EQ(other->get("DeviceStatus"), "Drive is not an Tavlo SSD.");
    }
    const ListedDrive* nvme = findByPath(drives, NVME_DRIVE.node);
    EXPECT_EQ(nvme->family(), NVME_FAMILY);
    EXPECT_EQ(nvme->heading, std::string(NVME_FAMILY) + " " + NVME_DRIVE.serial);
}

// The list holds every drive the scan finds (the tool sets no product filter): the three
// maker's drives and the disk of no family, which is marked as not the maker's.
TEST(DeviceList, ListsEveryDriveAndMarksTheOtherMakersOne)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> drives = jsonDrives("list json");
    std::set<std::string> paths;
    for (const ListedDrive& d : drives)
        paths.insert(d.path());
    EXPECT_EQ(paths, (std::set<std::string>{SATA_DRIVE.node, SCSI_DRIVE.node, NVME_DRIVE.node, OTHER_DRIVE.node,
                                            MARKUP_DRIVE.node}));
    const ListedDrive* other = findByPath(drives, OTHER_DRIVE.node);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->get("DeviceStatus"), "Drive is not an Tavlo SSD.");
}

void expectSameIdentity(const ListedDrive* listed, const Reference& reference)
{
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->model(), reference.model);
    EXPECT_EQ(listed->serial(), reference.serial);
    EXPECT_EQ(listed->firmware(), reference.firmware);
}

TEST(DeviceList, NVMeDriveMatchesNvmeCli)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> drives = jsonDrives("list json");
    expectSameIdentity(findByPath(drives, NVME_DRIVE.node), nvmeReference(NVME_DRIVE.node));
}

// The SATA disk is read through ATA PASS-THROUGH: the whole model (sysfs cuts it to 16
// characters), the serial number and the whole firmware revision, and so its family.
TEST(DeviceList, SataDriveMatchesSmartctl)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> drives = jsonDrives("list json");
    const ListedDrive* listed = findByPath(drives, SATA_DRIVE.node);
    expectSameIdentity(listed, smartctlReference("smartctl sata"));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->family(), SATA_FAMILY);
}

// The other maker's SATA disk is read through the same path, though it belongs to no
// family: where the pass-through answers are misread it falls back to its INQUIRY data
// and loses its serial number.
TEST(DeviceList, OtherMakersSataDriveMatchesSmartctl)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> drives = jsonDrives("list json");
    expectSameIdentity(findByPath(drives, OTHER_DRIVE.node), smartctlReference("smartctl other"));
}

TEST(DeviceList, ScsiDriveModelAndFirmwareMatchSmartctl)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> drives = jsonDrives("list json");
    const ListedDrive* listed = findByPath(drives, SCSI_DRIVE.node);
    ASSERT_NE(listed, nullptr);
    const Reference reference = smartctlReference("smartctl scsi");
    EXPECT_EQ(listed->model(), reference.model);
    EXPECT_EQ(listed->firmware(), reference.firmware);
}

// QEMU's disk leaves bytes 36-43 of its standard INQUIRY data blank, so the serial number
// comes from the Unit Serial Number page, where smartctl reads it too.
TEST(DeviceList, ScsiDriveSerialMatchesSmartctl)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> drives = jsonDrives("list json");
    const ListedDrive* listed = findByPath(drives, SCSI_DRIVE.node);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->serial(), smartctlReference("smartctl scsi").serial);
}

// --- selecting one drive --------------------------------------------------------------

TEST(Selection, ByIndexGivesThatDriveAlone)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> all = jsonDrives("list json");
    for (const char* index : {"0", "1"}) {
        SCOPED_TRACE(index);
        const std::vector<ListedDrive> selected = jsonDrives(std::string("index ") + index);
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected[0].index(), index);
        bool found = false;
        for (const ListedDrive& d : all) {
            if (d.index() != index)
                continue;
            found = true;
            EXPECT_EQ(selected[0].path(), d.path());
            EXPECT_EQ(selected[0].model(), d.model());
        }
        EXPECT_TRUE(found) << "the full list has no index " << index;
    }
}

TEST(Selection, BySerialGivesThatDriveAlone)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> selected = jsonDrives("serial nvme");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].serial(), NVME_DRIVE.serial);
    EXPECT_EQ(selected[0].path(), NVME_DRIVE.node);
}

TEST(Selection, SataBySerialGivesThatDriveAlone)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> selected = jsonDrives("serial sata");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].serial(), SATA_DRIVE.serial);
    EXPECT_EQ(selected[0].path(), SATA_DRIVE.node);
}

TEST(Selection, ScsiBySerialGivesThatDriveAlone)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> selected = jsonDrives("serial scsi");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].serial(), SCSI_DRIVE.serial);
    EXPECT_EQ(selected[0].path(), SCSI_DRIVE.node);
    // The heading names the drive by its serial number, not by an empty one.
    const std::string heading = selected[0].heading;
    const std::string serial = SCSI_DRIVE.serial;
    ASSERT_GT(heading.size(), serial.size());
    EXPECT_EQ(heading.substr(heading.size() - serial.size()), serial);
}

// A selector that matches no drive: the job interface's "Invalid drive identifier",
// reported as a failing job status (exit code 2), for the list and for SMART alike.
TEST(Selection, MissingDriveGivesInvalidDriveIdentifier)
{
    REQUIRE_BED();
    for (const char* name : {"missing serial", "missing index", "missing smart"}) {
        SCOPED_TRACE(name);
        const CommandRun& run = RUN_OF(name);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, std::string("Error: ") + INVALID_DRIVE + "\n");
    }
    const CommandRun& json = RUN_OF("missing serial json");
    EXPECT_EQ(json.exitCode, 2);
    ptree tree;
    ASSERT_TRUE(parseJson(json.out, tree)) << json.out;
    EXPECT_EQ(tree.get("Error_Type", ""), "2");
    EXPECT_NE(tree.get("Error_Description", "").find(INVALID_DRIVE), std::string::npos);
}

// --- output forms ---------------------------------------------------------------------

// The JSON and nvmxml forms parse and carry the same drives, in the same order, as the
// text form names.
TEST(Output, JsonAndNvmxmlParseToTheSameList)
{
    REQUIRE_BED();
    const std::vector<ListedDrive> json = jsonDrives("list json");
    const CommandRun& xmlRun = RUN_OF("list nvmxml");
    EXPECT_EQ(xmlRun.exitCode, 0);
    ptree xml;
    ASSERT_TRUE(parseXml(xmlRun.out, xml)) << xmlRun.out;
    ASSERT_EQ(xml.size(), 1u);
    EXPECT_EQ(xml.begin()->first, "Tavlo_SSDs");
    const std::vector<ListedDrive> fromXml = drivesOf(xml.begin()->second);
    ASSERT_EQ(fromXml.size(), json.size());
    ASSERT_FALSE(json.empty());
    const std::string text = RUN_OF("list text").out;
    for (std::size_t i = 0; i < json.size(); ++i) {
        SCOPED_TRACE(json[i].path());
        EXPECT_EQ(fromXml[i].properties, json[i].properties);
        EXPECT_NE(text.find("Device Path : " + json[i].path() + "\n"), std::string::npos) << text;
    }
}

// A serial number holding "<", ">", "&" and an apostrophe: every form still parses and
// gives it as nvme-cli does.
TEST(Output, DriveTextsWithMarkupCharactersKeepTheirValue)
{
    REQUIRE_BED();
    const std::string serial = nvmeReference(MARKUP_DRIVE.node).serial;
    ASSERT_EQ(serial, MARKUP_DRIVE.serial);
    const ListedDrive* json = nullptr;
    const std::vector<ListedDrive> fromJson = jsonDrives("list json");
    json = findByPath(fromJson, MARKUP_DRIVE.node);
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->serial(), serial);
    EXPECT_EQ(json->heading, std::string("Tavlo SSD ") + serial);

    ptree xml;
    ASSERT_TRUE(parseXml(RUN_OF("list nvmxml").out, xml)) << RUN_OF("list nvmxml").out;
    const std::vector<ListedDrive> fromXml = drivesOf(xml.begin()->second);
    const ListedDrive* listed = findByPath(fromXml, MARKUP_DRIVE.node);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->serial(), serial);

    EXPECT_NE(RUN_OF("list text").out.find("Serial Number : " + serial + "\n"), std::string::npos)
        << RUN_OF("list text").out;
}

// --- SMART ----------------------------------------------------------------------------

TEST(Smart, SataAttributesMatchSmartctl)
{
    REQUIRE_BED();
    EXPECT_EQ(RUN_OF("smart sata").exitCode, 0) << RUN_OF("smart sata").out;
    const RawValues expected = smartctlAttributes();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(toolAttributes("smart sata"), expected);
}

// The attribute objects are named by their hexadecimal id, which may begin with a digit:
// the XML form must still parse, and say what the JSON form says.
TEST(Smart, NvmxmlParsesToTheSameAttributes)
{
    REQUIRE_BED();
    EXPECT_EQ(RUN_OF("smart sata nvmxml").exitCode, 0);
    const RawValues fromXml = toolAttributesFromXml("smart sata nvmxml");
    EXPECT_FALSE(fromXml.empty());
    EXPECT_EQ(fromXml, toolAttributes("smart sata"));
}

// Normalized value, worst value, threshold and flags of every attribute, as smartctl
// reads them from the same drive: the thresholds come from a second sector, so an
// attribute matched to the wrong threshold entry shows here.
TEST(Smart, SataColumnsMatchSmartctl)
{
    REQUIRE_BED();
    const ColumnValues expected = smartctlColumns();
    ASSERT_FALSE(expected.empty());
    // QEMU's disk has thresholds other than zero, and one attribute without the pre-fail flag.
    bool someThreshold = false;
    for (const auto& c : expected)
        someThreshold = someThreshold || c.second.threshold != 0;
    EXPECT_TRUE(someThreshold);
    EXPECT_EQ(toolColumns("smart sata"), expected);
    // The text form carries the same rows.
    const std::string text = RUN_OF("smart sata text").out;
    for (const auto& c : expected) {
        char id[8];
        std::snprintf(id, sizeof id, "%02X", c.first);
        EXPECT_NE(text.find(std::string("ID : ") + id + "\n"), std::string::npos) << id << "\n" << text;
        EXPECT_NE(text.find("Threshold : " + std::to_string(c.second.threshold) + "\n"), std::string::npos) << text;
    }
}

// smartctl finds no SMART on QEMU's SCSI disk; the tool says that it cannot read it and
// fails the command rather than printing an empty table.
TEST(Smart, ScsiDriveWithoutSmartFails)
{
    REQUIRE_BED();
    const CommandRun& run = RUN_OF("smart scsi");
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_EQ(run.out, "Error: Device does not support this command set.\n");
}

TEST(Smart, OneIdSelectsThatAttribute)
{
    REQUIRE_BED();
    const RawValues selected = toolAttributes("smart sata 09");
    ASSERT_EQ(selected.size(), 1u) << RUN_OF("smart sata 09").out;
    EXPECT_EQ(selected.begin()->first, 9u);
    EXPECT_EQ(selected.begin()->second, smartctlAttributes().at(9));
}

// --- start -scan -----------------------------------------------------------------------

// The drive log files hold the very bytes the reference tools read from the same disks.
TEST(Scan, LogFilesAreByteEqualToTheReferenceTools)
{
    REQUIRE_BED();
    for (const char* scan : {"scan logs sata", "scan logs nvme"}) {
        EXPECT_EQ(RUN_OF(scan).exitCode, 0) << RUN_OF(scan).out << RUN_OF(scan).err;
        EXPECT_NE(RUN_OF(scan).out.find("Result : Completed successfully."), std::string::npos) << RUN_OF(scan).out;
    }
    const std::pair<const char*, const char*> pairs[] = {
        {"scan sata identify", "reference sata identify"},
        {"scan sata smart", "reference sata smart"},
        {"scan nvme controller", "reference nvme controller"},
        {"scan nvme namespace", "reference nvme namespace"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.first);
        EXPECT_EQ(RUN_OF(pair.first).exitCode, 0) << RUN_OF(pair.first).err;
        // One 512-byte sector or one 4096-byte identify structure, never empty.
        EXPECT_GE(RUN_OF(pair.first).out.size(), 512u * 3);
        EXPECT_EQ(RUN_OF(pair.first).out, RUN_OF(pair.second).out);
    }
}

// The SMART thresholds sector is stored as the drive gave it, and the NVMe SMART / Health
// Information page as nvme-cli reads it: every field but the host read counters, which the
// reads in between move on.
TEST(Scan, ThresholdsAndHealthLogMatchTheReferenceTools)
{
    REQUIRE_BED();
    EXPECT_EQ(RUN_OF("scan sata thresholds").exitCode, 0) << RUN_OF("scan sata thresholds").err;
    EXPECT_EQ(odBytes(RUN_OF("scan sata thresholds").out).size(), 512u);
    EXPECT_EQ(RUN_OF("scan sata thresholds").out, RUN_OF("reference sata thresholds").out);

    EXPECT_EQ(RUN_OF("scan nvme health").exitCode, 0) << RUN_OF("scan nvme health").err;
    const std::vector<unsigned> stored = odBytes(RUN_OF("scan nvme health").out);
    const std::vector<unsigned> reference = odBytes(RUN_OF("reference nvme health").out);
    ASSERT_EQ(reference.size(), 512u);
    ASSERT_GE(stored.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const bool moving = (i >= 32 && i < 48) || (i >= 64 && i < 80); // data units read, host read commands
        if (!moving) {
            EXPECT_EQ(stored[i], reference[i]) << "byte " << i;
        }
    }
    // The composite temperature (bytes 1-2, kelvin) is a real one: QEMU reports 323 K.
    EXPECT_EQ(stored[1] | (stored[2] << 8), 323u);
}

// Two scans started at once in one folder used to share one time-stamp folder, splicing
// their tool logs into one file.
TEST(Scan, TwoScansAtOnceEachGetAFolderAndAToolLogOfTheirOwn)
{
    REQUIRE_BED();
    const CommandRun& run = RUN_OF("two scans at once");
    std::istringstream lines(run.out);
    std::string line;
    std::set<std::string> codes;
    std::map<std::string, std::string> folderOf; // serial -> what its folder holds
    while (std::getline(lines, line)) {
        if (line.size() > 2 && line[1] == ' ' && (line[0] == 'a' || line[0] == 'b')) {
            codes.insert(line);
            continue;
        }
        const std::string::size_type blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << run.out;
        const std::string stamp = line.substr(0, blank);
        // The second's "-00" was taken: the fraction counted up.
        EXPECT_NE(stamp.substr(stamp.size() - 3), "-00") << run.out;
        for (const char* serial : {SATA_DRIVE.serial, NVME_DRIVE.serial}) {
            if (line.find(std::string(" ") + serial + " SystemInfo ") == blank)
                folderOf[serial] = line.substr(blank + 1);
        }
    }
    EXPECT_EQ(codes, (std::set<std::string>{"a 0", "b 0"})) << run.out;
    ASSERT_EQ(folderOf.size(), 2u) << run.out;
    for (const char* serial : {SATA_DRIVE.serial, NVME_DRIVE.serial}) {
        // One drive folder, the tool log, and that log names this run's drive only.
        EXPECT_EQ(folderOf[serial], std::string(serial) + " SystemInfo Device SN = " + serial + " ") << run.out;
    }
}

TEST(Scan, ALogFileThatTakesNoWriteIsRefusedBeforeTheScan)
{
    REQUIRE_BED();
    EXPECT_EQ(RUN_OF("log to proc").out, "Error: Invalid debug LogFile given: /proc/version\nrc=3\n");
}

// A full read scan reads every LBA of the disk, the last one included.
TEST(Scan, FullReadScanReadsEveryLbaOfTheDisk)
{
    REQUIRE_BED();
    const CommandRun& run = RUN_OF("read scan nvme");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Result : Completed successfully."), std::string::npos) << run.out;
    const uint64_t lbas = NVME_DRIVE.sizeMib * MIB / 512;
    EXPECT_NE(run.out.find("Scanning " + std::to_string(lbas) + " LBAs."), std::string::npos) << run.out;
}

} // namespace
