// Drives examined and identified side by side: a host of SATA, SCSI and NVMe drives that
// answer at different speeds (the first in path order slowest), with drives that cannot be
// opened, fail their commands or pass no path test mixed in. One worker and many must give
// the same devices, in the same order, with every property the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/ata/AtaCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "commands/scsi/ScsiCommands.h"
#include "commands/scsi/ScsiRecords.h"
#include "core/DeviceManager.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "device_finders/linux/device_finder_sg/DeviceFinder_SG.h"
#include "features/product_identifiers/ProductIdentifier.h"
#include "tests/support/DiscoveryFakes.h"

namespace {

namespace properties = sxv::core::properties;
using sxv::core::Payload;
using testsupport::answerWith;

void putText(Payload& data, uint32_t offset, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        data[offset + static_cast<uint32_t>(i)] = static_cast<uint8_t>(text[i]);
    }
}

// ATA strings are stored with the two bytes of each word swapped.
void putAtaText(Payload& data, uint32_t offset, std::string text, std::size_t length)
{
    text.resize(length, ' ');
    for (std::size_t i = 0; i < length; i += 2) {
        data[offset + static_cast<uint32_t>(i)] = static_cast<uint8_t>(text[i + 1]);
        data[offset + static_cast<uint32_t>(i) + 1] = static_cast<uint8_t>(text[i]);
    }
}

Payload ataIdentify(const std::string& model, const std::string& serial)
{
    Payload data(512);
    putAtaText(data, 20, serial, 20);
    putAtaText(data, 54, model, 40);
    data[122] = 0x10; // 1048576 sectors
    return data;
}

Payload scsiInquiry(const std::string& product)
{
    Payload data(96);
    data[4] = 91;
    putText(data, offsetof(sxv::commands::scsi::StandardInquiryData, t10_vendor_identification), "FIELDKIT");
    putText(data, offsetof(sxv::commands::scsi::StandardInquiryData, product_identification), product);
    putText(data, offsetof(sxv::commands::scsi::StandardInquiryData, product_revision_level), "R001");
    return data;
}

Payload nvmeIdentify(const std::string& model, const std::string& serial)
{
    Payload data(4096);
    putText(data, 4, serial);
    putText(data, 24, model);
    data[82] = 1;
    data[81] = 3;
    return data;
}

// The fake host: each node answers after its own delay, so drives finish in another order
// than their paths; every answer is recorded, with the most commands in flight at once.
class SlowPlatform : public testsupport::FakePlatform {
public:
    explicit SlowPlatform(const std::string& root) : FakePlatform(root) {}

    std::shared_ptr<sxv::core::CommandPath>
    createCommandPath(const std::string& pathName,
                      const std::shared_ptr<sxv::core::Connection>& connection) const override
    {
        auto made =
            std::static_pointer_cast<testsupport::ScriptedPath>(FakePlatform::createCommandPath(pathName, connection));
        const std::string node = std::static_pointer_cast<testsupport::FakeNodeConnection>(connection)->path;
        made->answer = [this, node](const sxv::core::Command& command) { return answerFor(node, command); };
        return made;
    }

    sxv::core::CommandResult answerFor(const std::string& node, const sxv::core::Command& command) const
    {
        const int now = ++inFlight;
        int seen = mostInFlight.load();
        while (now > seen && !mostInFlight.compare_exchange_weak(seen, now)) {
        }
        auto delay = delays.find(node);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay == delays.end() ? 0 : delay->second));
        {
            std::lock_guard<std::mutex> lock(answeredLock);
            answered.push_back(node);
        }
        --inFlight;

        const std::string name = node.substr(node.find_last_of('/') + 1);
        if (failingCommands.count(node) != 0) {
            return answerWith(command, Payload(), sxv::core::Status(0, 5, "Command failed."));
        }
        if (dynamic_cast<const sxv::commands::ata::IdentifyDevice*>(&command) != nullptr) {
            return answerWith(
                command, ataIdentify(models.count(node) ? models.at(node) : "FIELD DISK " + name, "SERIAL" + name));
        }
        if (dynamic_cast<const sxv::commands::scsi::Inquiry*>(&command) != nullptr) {
            return answerWith(command, scsiInquiry("SCSI " + name));
        }
        if (dynamic_cast<const sxv::commands::nvme::Identify*>(&command) != nullptr) {
            return answerWith(command, nvmeIdentify("FIELD NVME " + name, "NSERIAL" + name));
        }
        return answerWith(command, Payload());
    }

    // The nodes in the order in which they last answered.
    std::vector<std::string> finishingOrder() const
    {
        std::lock_guard<std::mutex> lock(answeredLock);
        std::vector<std::string> order;
        for (auto at = answered.rbegin(); at != answered.rend(); ++at) {
            if (std::find(order.begin(), order.end(), *at) == order.end()) {
                order.insert(order.begin(), *at);
            }
        }
        return order;
    }

    std::map<std::string, int> delays;
    std::map<std::string, std::string> models;
    std::set<std::string> failingCommands;
    mutable std::atomic<int> inFlight{0};
    mutable std::atomic<int> mostInFlight{0};
    mutable std::mutex answeredLock;
    mutable std::vector<std::string> answered;
};

// Twelve SCSI generic nodes of six kinds and six NVMe controllers of six kinds; the earlier a
// drive's path, the slower it answers.
struct Host {
    Host() : platform(std::make_shared<SlowPlatform>(tree.root))
    {
        tree.directory("/dev");
        std::vector<std::string> nodes;
        for (int n = 0; n < 12; ++n) {
            nodes.push_back("/dev/sg" + std::to_string(n));
        }
        for (int n = 0; n < 6; ++n) {
            nodes.push_back("/dev/nvme" + std::to_string(n));
        }
        int delay = 3 * static_cast<int>(nodes.size()) + 6;
        for (const std::string& node : nodes) {
            platform->delays[node] = delay;
            delay -= 3;
        }

        for (int n = 0; n < 12; ++n) {
            const std::string name = "sg" + std::to_string(n);
            const std::string node = "/dev/" + name;
            const std::string device = "pci0000:00/0000:00:1f.2/ata" + std::to_string(n) + "/host" + std::to_string(n) +
                                       "/target" + std::to_string(n) + ":0:0/" + std::to_string(n) + ":0:0:0";
            const std::string sysfs = "/sys/devices/" + device + "/scsi_generic/" + name;
            const int kind = n % 6;
            tree.file(sysfs + "/device/type", kind == 2 ? "5\n" : "0\n");
            tree.file(sysfs + "/device/model", "FIELD " + name + "\n");
            tree.file(sysfs + "/device/rev", "000" + std::to_string(kind) + "\n");
            tree.link("/sys/class/scsi_generic/" + name, "../../devices/" + device + "/scsi_generic/" + name);
            tree.file(node, "");
            switch (kind) {
            case 0: // a SATA disk, every other one of the maker's catalogue
                platform->passing.insert(node + "|ata::scsi_sg");
                if (n % 12 == 0) {
                    platform->models[node] = "tavlo field test sata drive";
                }
                break;
            case 1: // a SCSI disk
                platform->passing.insert(node + "|scsi::sg");
                break;
            case 3: // a disk whose node does not open
                platform->passing.insert(node + "|ata::scsi_sg");
                platform->failingNodes.insert(node);
                break;
            case 4: // a SATA disk whose every command fails
                platform->passing.insert(node + "|ata::scsi_sg");
                platform->failingCommands.insert(node);
                break;
            default: // not a disk, or a disk no path passes for
                break;
            }
        }

        // nvme0: two namespaces (one turn, one controller path); nvme1: no namespace;
        // nvme2: does not open; nvme3: no NVMe path; nvme4: commands fail; nvme5: a block path.
        for (int n = 0; n < 6; ++n) {
            const std::string controller = "/dev/nvme" + std::to_string(n);
            tree.file(controller, "");
            if (n != 3) {
                platform->passing.insert(controller + "|nvme");
            }
        }
        for (const char* name : {"nvme0n1", "nvme0n2", "nvme2n1", "nvme3n1", "nvme4n1", "nvme5n1"}) {
            tree.file(std::string("/dev/") + name, "");
            platform->delays[std::string("/dev/") + name] = platform->delays["/dev/" + std::string(name).substr(0, 5)];
        }
        platform->failingNodes.insert("/dev/nvme2");
        platform->failingCommands.insert("/dev/nvme4");
        platform->failingCommands.insert("/dev/nvme4n1");
        platform->passing.insert("/dev/nvme5n1|block");
    }

    testsupport::FakeTree tree;
    std::shared_ptr<SlowPlatform> platform;
};

// Everything a device of the list holds, as text.
std::string describe(const sxv::core::Device& device)
{
    std::ostringstream out;
    for (const auto& entry : device.getAttributes()) {
        out << entry.second.getDisplayName() << " = " << entry.second.toString() << "\n";
    }
    for (const auto& partition : device.getPartitions()) {
        out << "Partition: " << partition.getAttributes().getString(properties::Path()) << "\n";
    }
    for (const auto& set : device.getCommandSets()) {
        out << "Command Set = " << set.first << " -> " << set.second << "\n";
    }
    for (const auto& path : device.getCommandPaths()) {
        out << "Command Path: " << path.first << "\n";
    }
    out << "Protocol identifiers: " << device.getProtocolIdentifiers().size() << "\n";
    out << "Product identifiers: " << device.getProductIdentifiers().size() << "\n";
    return out.str();
}

// The records of the in-memory log without their time stamps, sorted: what was logged,
// whatever the order in which side-by-side work logged it.
std::vector<std::string> loggedRecords()
{
    auto stream = std::static_pointer_cast<std::stringstream>(sxv::core::global_logging::getStringLog());
    std::istringstream text(stream ? stream->str() : std::string());
    std::vector<std::string> records;
    for (std::string line; std::getline(text, line);) {
        records.push_back(line.substr(line.find(' ') + 1));
    }
    std::sort(records.begin(), records.end());
    return records;
}

struct ScanResult {
    std::vector<std::string> paths;
    std::vector<std::string> records;
    std::vector<std::string> descriptions;
    std::vector<std::string> finishingOrder;
    int mostInFlight = 0;
    double seconds = 0;
};

ScanResult scanHost(std::size_t workers)
{
    Host host;
    sxv::device_finders::sg::DeviceFinder sg;
    sg.setPlatform(host.platform);
    sxv::device_finders::nvme::DeviceFinder nvme;
    nvme.setPlatform(host.platform);

    sxv::core::DeviceManager manager;
    manager.addDeviceFinder(sg);
    manager.addDeviceFinder(nvme);
    manager.addProductIdentifier(sxv::features::product_identifiers::tavlo_ssd::ProductIdentifier());
    manager.setIdentifyOnScan(true);
    manager.setWorkers(workers);

    // Logged at every severity into memory, so the workers write records side by side.
    namespace logging = sxv::core::global_logging;
    logging::setUp();
    logging::enableLogging();
    logging::enableStringLog();
    logging::setSeverityLevel(boost::log::trivial::trace);
    logging::clearStringLog();
    const auto start = std::chrono::steady_clock::now();
    manager.scan();
    ScanResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.records = loggedRecords();
    logging::disableStringLog();
    logging::disableLogging();
    for (const auto& device : manager.getDevices()) {
        result.paths.push_back(device->getAttributes().getString(properties::DevicePath()));
        result.descriptions.push_back(describe(*device));
    }
    result.finishingOrder = host.platform->finishingOrder();
    result.mostInFlight = host.platform->mostInFlight.load();
    return result;
}

TEST(ParallelScan, ManyWorkersGiveTheListOfOne)
{
    // Many workers first: whatever is built on first use (rule tables, catalogues) is
    // then built while the workers run side by side, where a race would show.
    const ScanResult first = scanHost(8);
    const ScanResult one = scanHost(1);
    const std::vector<std::string> expected = {
        "/dev/nvme0n1", "/dev/nvme0n2", "/dev/nvme1", "/dev/nvme4n1", "/dev/nvme5n1",
        "/dev/sg0",     "/dev/sg1",     "/dev/sg10",  "/dev/sg11",    "/dev/sg3",
        "/dev/sg4",     "/dev/sg5",     "/dev/sg6",   "/dev/sg7",     "/dev/sg9",
    };
    EXPECT_EQ(expected, one.paths);
    EXPECT_EQ(1, one.mostInFlight);
    EXPECT_GT(one.records.size(), 500u);
    EXPECT_EQ(1, std::count_if(one.records.begin(), one.records.end(),
                               [](const std::string& record) {
                                   const std::string last = "scan: Device 14";
                                   return record.size() >= last.size() &&
                                          record.compare(record.size() - last.size(), last.size(), last) == 0;
                               }))
        << "the first line of the last device's log";

    // The drives really are identified: the maker's disk by the product rules, the others
    // by their protocol identifiers, and the failing ones with their failure recorded.
    ASSERT_EQ(expected.size(), one.descriptions.size());
    EXPECT_NE(std::string::npos, one.descriptions[5].find("tavlo field test sata drive"));
    EXPECT_NE(std::string::npos, one.descriptions[6].find("SCSI sg1"));
    EXPECT_NE(std::string::npos, one.descriptions[2].find("FIELD NVME nvme1"));
    EXPECT_NE(std::string::npos, one.descriptions[10].find("Identification failed: "));

    for (std::size_t workers : {8u, 4u, 32u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        const ScanResult many = workers == 8 ? first : scanHost(workers);
        EXPECT_EQ(one.paths, many.paths);
        // Every record is there, none lost or torn, only their order differs.
        EXPECT_EQ(one.records, many.records);
        ASSERT_EQ(one.descriptions.size(), many.descriptions.size());
        for (std::size_t i = 0; i < one.descriptions.size(); ++i) {
            EXPECT_EQ(one.descriptions[i], many.descriptions[i]) << one.paths[i];
        }
        // The drives did work side by side and, answering at their own speeds, finished
        // in another order than their paths.
        EXPECT_GT(many.mostInFlight, 1);
        EXPECT_NE(one.finishingOrder, many.finishingOrder);
        std::cout << "scan of " << one.paths.size() << " devices: " << one.seconds << " s with 1 worker, "
                  << many.seconds << " s with " << workers << std::endl;
    }
}

// A finder alone, with the default worker count: same devices, in node order.
TEST(ParallelScan, FindersKeepNodeOrderWithTheDefaultCount)
{
    std::vector<std::vector<std::string>> runs;
    for (std::size_t workers : {1u, 0u}) {
        Host host;
        sxv::device_finders::sg::DeviceFinder sg;
        sg.setPlatform(host.platform);
        sg.setWorkers(workers);
        sxv::device_finders::nvme::DeviceFinder nvme;
        nvme.setPlatform(host.platform);
        nvme.setWorkers(workers);
        std::vector<std::unique_ptr<sxv::core::Device>> devices;
        sg.scan(devices);
        nvme.scan(devices);
        std::vector<std::string> described;
        for (const auto& device : devices) {
            described.push_back(describe(*device));
        }
        runs.push_back(described);
    }
    ASSERT_EQ(15u, runs[0].size());
    EXPECT_NE(std::string::npos, runs[0][0].find("/dev/sg0"));
    EXPECT_NE(std::string::npos, runs[0][1].find("/dev/sg1\n"));
    EXPECT_NE(std::string::npos, runs[0][2].find("/dev/sg10"));
    EXPECT_NE(std::string::npos, runs[0][10].find("/dev/nvme0n1"));
    EXPECT_EQ(runs[0], runs[1]);
}

} // namespace
