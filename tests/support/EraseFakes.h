// A scripted drive for the erase tests: a command path that answers each
// command with a status and the protocol registers a test chose, keeps a copy
// of the data each command carried (taken when it was sent, before anything
// could wipe it) and the timeout it ran under; and a fake /sys and /proc tree
// for the check that a drive is not in use by the system.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Command.h"
#include "core/CommandPath.h"
#include "core/CommandResult.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/Status.h"
#include "features/Feature.h"
#include "features/format/DriveHold.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/support/FeatureFakes.h"

namespace erasetest {

using sxv::core::Payload;
using sxv::core::Status;

// The drive's answer to one command.
struct Answer {
    Status status;
    // ATA registers returned (error, count, LBA low, mid, high, device, status, -).
    std::vector<uint8_t> current;
    std::vector<uint8_t> previous;
    // NVMe completion dword 0; -1 for no NVMe completion.
    int64_t dword0 = -1;

    static Answer ok() { return Answer{Status(), {}, {}, -1}; }
    static Answer fail(const Status& status) { return Answer{status, {}, {}, -1}; }
};

struct Sent {
    std::string name;
    int timeout;
    std::vector<uint8_t> data; // as it was handed to the path
    std::shared_ptr<sxv::core::Command> command;

    const sxv::commands::ata::Command* ata() const
    {
        return dynamic_cast<const sxv::commands::ata::Command*>(command.get());
    }
    const sxv::commands::nvme::Command* nvme() const
    {
        return dynamic_cast<const sxv::commands::nvme::Command*>(command.get());
    }
};

struct Drive {
    std::function<Answer(const sxv::core::Command&)> handler;
    std::vector<Sent> sent;
    // Every payload the path handed back, to check they were wiped later.
    std::vector<Payload> handedBack;

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Sent& s : sent) {
            result.push_back(s.name);
        }
        return result;
    }
};

class DrivePath : public sxv::core::CommandPath {
public:
    DrivePath(const std::string& name, std::shared_ptr<Drive> drive, Status partitions)
        : CommandPath(std::make_shared<featuretest::NullConnection>(), name), drive(std::move(drive)),
          partitions(partitions)
    {
    }
    Status checkPartitions() override { return partitions; }
    std::unique_ptr<sxv::core::CommandPath> clone() const override
    {
        auto copy = std::make_unique<DrivePath>(getName(), drive, partitions);
        copy->copyFrom(*this);
        return copy;
    }
    bool test(sxv::core::AttributeList&) override { return true; }

    sxv::core::CommandResult sendCommand(const sxv::core::Command& command, const Payload& data,
                                         sxv::core::AttributeList&) override
    {
        Sent record;
        record.name = command.getCommandName();
        record.timeout = getTimeout();
        if (data.data() != nullptr) {
            record.data.assign(data.data(), data.data() + data.size());
        }
        record.command = std::shared_ptr<sxv::core::Command>(command.clone());
        drive->sent.push_back(record);

        Answer answer = drive->handler ? drive->handler(command) : Answer::ok();
        sxv::core::CommandResult result;
        result.setCommand(command);
        result.setInputPayload(data);
        // Like the SCSI generic path, a data-out command hands its transfer
        // buffer back as the output.
        Payload buffer(data.size());
        buffer.copyFrom(data);
        result.setOutputPayload(buffer);
        drive->handedBack.push_back(buffer);
        result.setStatus(answer.status);
        if (!answer.current.empty() || !answer.previous.empty()) {
            sxv::protocol_results::ata::ProtocolResult registers;
            std::vector<uint8_t> current = answer.current, previous = answer.previous;
            current.resize(8);
            previous.resize(8);
            registers.setCurrentTaskFile(current.data());
            registers.setPreviousTaskFile(previous.data());
            result.setProtocolResult(registers);
        }
        if (answer.dword0 >= 0) {
            sxv::protocol_results::nvme::ProtocolResult completion;
            completion.setCompletionQueueEntry(
                sxv::protocol_results::nvme::makeCompletionQueueEntry(static_cast<uint32_t>(answer.dword0), 0, 0));
            result.setProtocolResult(completion);
        }
        return result;
    }

    std::shared_ptr<Drive> drive;
    Status partitions;
};

// A folder standing in for / with the /sys and /proc entries the in-use
// check reads: one disk with its partitions, nothing mounted.
class FakeSystem {
public:
    FakeSystem()
    {
        root = (boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("erase-%%%%-%%%%")).string();
        write("/proc/self/mountinfo", "22 1 0:21 / /proc rw - proc proc rw\n");
        write("/proc/swaps", "Filename\tType\tSize\tUsed\tPriority\n");
    }
    ~FakeSystem() { boost::filesystem::remove_all(root); }

    // A block disk `name` with device number `number` and the partitions
    // given as (name, number).
    void addDisk(const std::string& name, const std::string& number,
                 const std::vector<std::pair<std::string, std::string>>& parts = {})
    {
        // The nodes are plain files here: the erase's exclusive open of one
        // succeeds (Linux ignores O_EXCL without O_CREAT on anything but a
        // block device).
        write("/dev/" + name, "");
        write("/sys/class/block/" + name + "/dev", number + "\n");
        boost::filesystem::create_directories(root + "/sys/class/block/" + name + "/holders");
        for (const auto& part : parts) {
            write("/dev/" + part.first, "");
            write("/sys/class/block/" + name + "/" + part.first + "/dev", part.second + "\n");
            write("/sys/class/block/" + name + "/" + part.first + "/partition", "1\n");
            boost::filesystem::create_directories(root + "/sys/class/block/" + name + "/" + part.first + "/holders");
        }
    }
    // A SCSI generic node whose disk is `disk` (added with addDisk).
    void addGenericNode(const std::string& node, const std::string& disk)
    {
        boost::filesystem::create_directories(root + "/sys/class/scsi_generic/" + node + "/device/block/" + disk);
    }
    void mount(const std::string& number, const std::string& source, const std::string& where)
    {
        append("/proc/self/mountinfo", "40 22 " + number + " / " + where + " rw - ext4 " + source + " rw\n");
    }
    void swap(const std::string& source) { append("/proc/swaps", source + "\tpartition\t1024\t0\t-2\n"); }
    void hold(const std::string& member, const std::string& holder)
    {
        boost::filesystem::create_directories(root + "/sys/class/block/" + member + "/holders/" + holder);
    }
    void remove(const std::string& path) { boost::filesystem::remove_all(root + path); }

    std::string root;

private:
    void write(const std::string& path, const std::string& text)
    {
        boost::filesystem::create_directories(boost::filesystem::path(root + path).parent_path());
        std::ofstream(root + path) << text;
    }
    void append(const std::string& path, const std::string& text) { std::ofstream(root + path, std::ios::app) << text; }
};

// The erase's exclusive opens, logged as "open <node> @<commands sent by
// then>" and "close <node> @<commands sent by then>"; a node listed in
// `refusals` fails with its errno.
struct Opener {
    explicit Opener(std::shared_ptr<Drive> drive) : drive(std::move(drive)) {}

    sxv::features::format::NodeOpener calls()
    {
        sxv::features::format::NodeOpener opener;
        opener.open = [this](const std::string& path) {
            events.push_back("open " + path + at());
            const auto refusal = refusals.find(path);
            if (refusal != refusals.end()) {
                return -refusal->second;
            }
            open.push_back(path);
            return static_cast<int>(open.size() - 1);
        };
        opener.close = [this](int descriptor) { events.push_back("close " + open.at(descriptor) + at()); };
        return opener;
    }
    // The events without the counts.
    std::vector<std::string> nodes(const std::string& kind) const
    {
        std::vector<std::string> result;
        for (const std::string& event : events) {
            if (event.compare(0, kind.size() + 1, kind + " ") == 0) {
                result.push_back(event.substr(kind.size() + 1, event.find(" @") - kind.size() - 1));
            }
        }
        return result;
    }

    std::shared_ptr<Drive> drive;
    std::map<std::string, int> refusals;
    std::vector<std::string> events;

private:
    std::string at() const { return " @" + std::to_string(drive->sent.size()); }
    std::vector<std::string> open;
};

// A maker's drive whose listed command sets go to one scripted path, at
// `devicePath`.
inline std::shared_ptr<sxv::core::Device> makeDrive(const std::shared_ptr<Drive>& drive,
                                                    const std::vector<std::string>& commandSets,
                                                    const std::string& devicePath,
                                                    Status partitions = sxv::core::statuses::deviceHasNoPartitions())
{
    auto device = std::make_shared<sxv::core::Device>();
    device->addCommandPath(std::make_shared<DrivePath>("scripted", drive, partitions));
    for (const std::string& set : commandSets) {
        device->addCommandSet(set, "scripted");
    }
    device->setAttributeValue(sxv::core::properties::DevicePath(), devicePath);
    device->setAttribute(sxv::core::Attribute(sxv::core::properties::Tavlo(), true));
    return device;
}

// What a feature reported through its callbacks.
struct Observed {
    std::vector<int> progress;
    std::vector<Status> statuses;
    // Answer "cancelled" from this many-th question on (0: never).
    int cancelFrom = 0;
    int asked = 0;

    sxv::features::FeatureCallbacks callbacks()
    {
        sxv::features::FeatureCallbacks result;
        result.context = this;
        result.setProgress = [](void* context, uint8_t percent) {
            static_cast<Observed*>(context)->progress.push_back(percent);
        };
        result.setStatus = [](void* context, const Status& status) {
            static_cast<Observed*>(context)->statuses.push_back(status);
        };
        result.isCancelled = [](void* context) {
            Observed* self = static_cast<Observed*>(context);
            ++self->asked;
            return self->cancelFrom > 0 && self->asked >= self->cancelFrom;
        };
        return result;
    }
};

} // namespace erasetest
