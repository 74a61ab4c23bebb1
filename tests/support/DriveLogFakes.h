// Scripted drives for the drive-log readers: an NVMe drive whose vendor log
// pages and vendor reads answer from buffers, an ATA drive whose general-purpose
// logs and vendor-unique reads do the same, each with failures that a test can
// put at any piece, and a capture of the kit log.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Logging.h"
#include "tests/support/FeatureFakes.h"

namespace drivelogtest {

using featuretest::Reply;
using featuretest::Script;
using featuretest::SentCommand;
using sxv::core::Payload;
using sxv::core::Status;

constexpr uint8_t NVME_VENDOR_LOG_READ = 0xD2;
constexpr uint8_t NVME_VENDOR_READ = 0xC2;
constexpr uint8_t NVME_GET_LOG_PAGE = 0x02;
constexpr uint8_t ATA_READ_LOG_EXT = 0x2F;
constexpr uint8_t ATA_READ_DMA = 0xC8;
constexpr uint8_t ATA_VENDOR_FB = 0xFB;

// Collects the kit log in memory for one test.
class LogCapture {
public:
    LogCapture()
    {
        namespace gl = sxv::core::global_logging;
        gl::setUp();
        gl::enableLogging();
        gl::enableStringLog();
        gl::setSeverityLevel(boost::log::trivial::trace);
    }
    ~LogCapture()
    {
        namespace gl = sxv::core::global_logging;
        gl::disableStringLog();
        gl::disableLogging();
    }
    std::string text() const
    {
        std::ostringstream out;
        out << sxv::core::global_logging::getStringLog()->rdbuf();
        return out.str();
    }
    bool has(const std::string& line) const { return text().find(line) != std::string::npos; }
};

// A buffer of `size` bytes whose byte i is (seed + i) mod 251, so that
// misplaced or repeated pieces show.
inline Payload pattern(uint32_t size, uint32_t seed)
{
    Payload data(size);
    for (uint32_t i = 0; i < size; ++i) {
        data.at(i) = static_cast<uint8_t>((seed + i) % 251);
    }
    return data;
}

inline Payload slice(const Payload& data, uint64_t offset, uint64_t length)
{
    Payload out(static_cast<uint32_t>(length));
    for (uint64_t i = 0; i < length && offset + i < data.size(); ++i) {
        out.at(static_cast<uint32_t>(i)) = data.at(static_cast<uint32_t>(offset + i));
    }
    return out;
}

inline Payload concat(const std::vector<Payload>& parts)
{
    Payload out;
    for (const Payload& part : parts) {
        out.append(part);
    }
    return out;
}

inline const sxv::commands::nvme::SubmissionQueueEntry* entryOf(const sxv::core::Command& command)
{
    auto nvme = dynamic_cast<const sxv::commands::nvme::Command*>(&command);
    return nvme ? nvme->getSubmissionQueueEntry() : nullptr;
}

// One NVMe vendor log read as the drive saw it.
struct VendorLogRead {
    uint32_t page;
    uint32_t dwordOffset;
    uint32_t bytes;
};

// An NVMe drive of the maker. Vendor log pages (0xD2) answer from `pages`,
// vendor reads (0xC2) through `vendorRead`, Get Log Page from `logs`;
// `failAt` makes the n-th command of the drive (counted from 1) fail.
struct NVMeLogDrive {
    std::map<uint32_t, Payload> pages;
    std::map<uint8_t, Payload> logs;
    std::function<Reply(uint32_t subCommand, uint32_t dword13, uint64_t bytes)> vendorRead;
    std::function<bool(const sxv::core::Command&)> fails;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<sxv::core::Device> device;

    explicit NVMeLogDrive(bool tavloNVMe = true)
    {
        device = featuretest::makeDevice(script, {"NVME"});
        featuretest::setFlag(*device, sxv::core::properties::Tavlo(), true);
        if (tavloNVMe) {
            featuretest::setFlag(*device, sxv::core::properties::TavloNVMe(), true);
        }
        script->handler = [this](const sxv::core::Command& command) { return answer(command); };
    }
    NVMeLogDrive(const NVMeLogDrive&) = delete;
    NVMeLogDrive& operator=(const NVMeLogDrive&) = delete;

    Reply answer(const sxv::core::Command& command)
    {
        if (fails && fails(command)) {
            return Reply::fail(sxv::core::statuses::nvmeCommandProblem());
        }
        auto nvme = dynamic_cast<const sxv::commands::nvme::Command*>(&command);
        const auto* entry = nvme->getSubmissionQueueEntry();
        if (entry->opcode == NVME_VENDOR_LOG_READ) {
            auto page = pages.find(entry->cdw12);
            if (page == pages.end()) {
                return Reply::fail(sxv::core::statuses::nvmeCommandProblem());
            }
            const uint64_t offset = entry->cdw12 == 4 ? entry->cdw13 : uint64_t(entry->cdw13) * 4;
            return Reply::ok(slice(page->second, offset, nvme->getTransferBytes()));
        }
        if (entry->opcode == NVME_VENDOR_READ && vendorRead) {
            return vendorRead(entry->cdw12, entry->cdw13, nvme->getTransferBytes());
        }
        if (entry->opcode == NVME_GET_LOG_PAGE) {
            auto log = logs.find(static_cast<uint8_t>(entry->cdw10 & 0xFF));
            if (log == logs.end()) {
                return Reply::fail(sxv::core::statuses::nvmeCommandProblem());
            }
            const uint64_t offset = entry->cdw12 | (uint64_t(entry->cdw13) << 32);
            const uint64_t bytes = 4 * (uint64_t(entry->cdw10 >> 16) + 1);
            return Reply::ok(slice(log->second, offset, bytes));
        }
        return Reply::fail(sxv::core::statuses::nvmeCommandProblem());
    }

    std::vector<VendorLogRead> vendorLogReads() const
    {
        std::vector<VendorLogRead> reads;
        for (const SentCommand& sent : script->sent) {
            const auto* entry = sent.nvme()->getSubmissionQueueEntry();
            if (entry->opcode == NVME_VENDOR_LOG_READ) {
                reads.push_back({entry->cdw12, entry->cdw13, static_cast<uint32_t>(sent.nvme()->getTransferBytes())});
            }
        }
        return reads;
    }
};

// One READ LOG EXT piece as the drive saw it.
struct AtaLogRead {
    uint8_t address;
    uint32_t page;
    uint32_t count;
};

// An ATA drive. General-purpose logs answer from `logs` (512 bytes a page,
// whatever the sector size), vendor-unique 0xFB reads through `vendorRead`.
struct ATALogDrive {
    std::map<uint8_t, Payload> logs;
    std::function<Reply(uint8_t subCommand, uint32_t lba, uint32_t blocks)> vendorRead;
    std::function<bool(const sxv::core::Command&)> fails;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<sxv::core::Device> device;

    explicit ATALogDrive(const std::vector<std::string>& commandSets = {"ATA"})
    {
        device = featuretest::makeDevice(script, commandSets);
        featuretest::setFlag(*device, sxv::core::properties::Tavlo(), true);
        script->handler = [this](const sxv::core::Command& command) { return answer(command); };
    }
    ATALogDrive(const ATALogDrive&) = delete;
    ATALogDrive& operator=(const ATALogDrive&) = delete;

    static uint32_t pageOf(const sxv::commands::ata::Command& ata)
    {
        return ata.getCurrentTaskFile().lbaMid | (ata.getPreviousTaskFile().lbaMid << 8);
    }
    static uint32_t lba28Of(const sxv::commands::ata::Command& ata)
    {
        const auto& r = ata.getCurrentTaskFile();
        return r.lbaLow | (r.lbaMid << 8) | (r.lbaHigh << 16) | ((r.device & 0x0F) << 24);
    }

    Reply answer(const sxv::core::Command& command)
    {
        if (fails && fails(command)) {
            return Reply::fail(sxv::core::statuses::ataCommandProblem());
        }
        auto ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
        const auto& registers = ata->getCurrentTaskFile();
        if (registers.command == ATA_READ_LOG_EXT) {
            auto log = logs.find(registers.lbaLow);
            if (log == logs.end()) {
                return Reply::fail(sxv::core::statuses::ataCommandProblem());
            }
            return Reply::ok(
                slice(log->second, uint64_t(pageOf(*ata)) * 512, uint64_t(ata->getTransferBlocks()) * 512));
        }
        if (registers.command == ATA_VENDOR_FB && vendorRead) {
            return vendorRead(registers.features, lba28Of(*ata), ata->getTransferBlocks());
        }
        if (registers.command == ATA_READ_DMA) {
            return Reply::ok(Payload(512));
        }
        return Reply::fail(sxv::core::statuses::ataCommandProblem());
    }

    std::vector<AtaLogRead> logReads() const
    {
        std::vector<AtaLogRead> reads;
        for (std::size_t i = 0; i < script->sent.size(); ++i) {
            const auto* ata = script->sent[i].ata();
            // The reader's preliminary one-sector read of log 0 is not part of the log.
            if (ata->getCurrentTaskFile().command == ATA_READ_LOG_EXT && ata->getCurrentTaskFile().lbaLow != 0) {
                reads.push_back({ata->getCurrentTaskFile().lbaLow, pageOf(*ata), ata->getTransferBlocks()});
            }
        }
        return reads;
    }

    std::vector<const SentCommand*> vendorCommands() const
    {
        std::vector<const SentCommand*> found;
        for (const SentCommand& sent : script->sent) {
            if (sent.ata()->getCurrentTaskFile().command == ATA_VENDOR_FB) {
                found.push_back(&sent);
            }
        }
        return found;
    }
};

} // namespace drivelogtest
