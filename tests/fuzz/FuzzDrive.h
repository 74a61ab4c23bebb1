// The drive a fuzz target talks to: every command goes to one scripted path that answers
// with the fuzz input, as a drive would hand it over.
//
// The first input byte chooses how the drive looks and answers (see Mode); the rest is the
// drive's data. A read is answered with the bytes at the offset the command asks for (a log
// page and offset, an LBA) and as many as it transfers, zeros past the end of the data; in
// the raw mode every read gets the whole data whatever its length, as a driver that does
// not size its transfers would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/Status.h"
#include "tests/support/FeatureFakes.h"

namespace fuzzdrive {

using featuretest::Reply;
using sxv::core::Payload;

// Bits of the first input byte.
namespace mode {
constexpr uint8_t NVME = 0x01;       // an NVMe drive, else an ATA drive
constexpr uint8_t RAW = 0x02;        // every read gets the whole data, any length
constexpr uint8_t FAIL_EMPTY = 0x04; // reads past the end of the data fail
// Bits 3-4: the controller family the readers choose their logs by.
enum class Family : uint8_t { Gen3Sata = 0, Smi = 1, Lsi = 2, None = 3 };
inline Family family(uint8_t m)
{
    return static_cast<Family>((m >> 3) & 3);
}
// The top three bits are left to each target (a variant to pick).
inline uint8_t variant(uint8_t m)
{
    return static_cast<uint8_t>(m >> 5);
}
} // namespace mode

class Drive {
public:
    Drive(const uint8_t* input, std::size_t size)
        : flags(size > 0 ? input[0] : 0),
          data(size > 1 ? Payload(input + 1, static_cast<uint32_t>(size - 1)) : Payload())
    {
        device = featuretest::makeDevice(script, {(flags & mode::NVME) ? "NVME" : "ATA"});
        namespace props = sxv::core::properties;
        featuretest::setFlag(*device, props::Tavlo(), true);
        featuretest::setFlag(*device, props::TavloNVMe(), (flags & mode::NVME) != 0);
        const mode::Family family = mode::family(flags);
        featuretest::setFlag(*device, props::TavloGen3SATA(), family == mode::Family::Gen3Sata && !nvme());
        featuretest::setFlag(*device, props::SMI(), family == mode::Family::Smi);
        featuretest::setFlag(*device, props::LSI(), family == mode::Family::Lsi);
        // The drive of no family has SMART switched off as well.
        featuretest::setFlag(*device, props::SMARTEnabled(), family != mode::Family::None);
        featuretest::setText(*device, props::DeviceStatus(), "Healthy");
        script->handler = [this](const sxv::core::Command& command) { return answer(command); };
    }
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    bool nvme() const { return (flags & mode::NVME) != 0; }
    uint8_t variant() const { return mode::variant(flags); }

    std::shared_ptr<featuretest::Script> script = std::make_shared<featuretest::Script>();
    std::shared_ptr<sxv::core::Device> device;

private:
    Reply answer(const sxv::core::Command& command)
    {
        // Keeps a long walk over a drive that always answers from growing without bound.
        if (++commands > 4096)
            return Reply::fail(sxv::core::Status(1, 5, "I/O error"));
        if (flags & mode::RAW)
            return Reply::ok(Payload(data.data(), data.size()));
        uint64_t offset = 0;
        uint64_t length = 0;
        if (const auto* ata = dynamic_cast<const sxv::commands::ata::Command*>(&command)) {
            const auto& registers = ata->getCurrentTaskFile();
            length = uint64_t(ata->getTransferBlocks()) * 512;
            if (registers.command == 0x2F) { // READ LOG EXT: the page
                offset = 512 * uint64_t(registers.lbaMid | (ata->getPreviousTaskFile().lbaMid << 8));
            } else if (registers.command == 0xFB) { // vendor read: the LBA
                offset = 512 * uint64_t(registers.lbaLow | (registers.lbaMid << 8) | (registers.lbaHigh << 16) |
                                        ((registers.device & 0x0F) << 24));
            }
        } else if (const auto* nvmeCommand = dynamic_cast<const sxv::commands::nvme::Command*>(&command)) {
            const auto* entry = nvmeCommand->getSubmissionQueueEntry();
            length = nvmeCommand->getTransferBytes();
            if (entry->opcode == 0x02) { // Get Log Page: the byte offset
                offset = entry->cdw12 | (uint64_t(entry->cdw13) << 32);
            } else if (entry->opcode == 0xD2) { // vendor log read: the offset in dwords
                offset = entry->cdw12 == 4 ? entry->cdw13 : 4 * uint64_t(entry->cdw13);
            }
        }
        if ((flags & mode::FAIL_EMPTY) && offset >= data.size() && length > 0) {
            return Reply::fail(sxv::core::Status(1, 5, "I/O error"));
        }
        // A transfer over 1 MiB is refused, as the drive's own limit would: the readers' caps
        // allow tens of megabytes, and copying those under the sanitizers only slows the
        // search down without reaching any more of the decoding.
        if (length > MAX_TRANSFER)
            return Reply::fail(sxv::core::Status(1, 22, "Invalid field"));
        // So does a drive that has already handed over a few megabytes: every run stays short.
        served += length;
        if (served > MAX_SERVED)
            return Reply::fail(sxv::core::Status(1, 5, "I/O error"));
        Payload reply(static_cast<uint32_t>(length));
        if (offset < data.size() && length > 0) {
            const uint64_t copied = std::min<uint64_t>(length, data.size() - offset);
            std::memcpy(reply.data(), data.data() + offset, static_cast<std::size_t>(copied));
        }
        return Reply::ok(reply);
    }

    static constexpr uint64_t MAX_TRANSFER = 1u << 20;
    static constexpr uint64_t MAX_SERVED = 4u << 20;

    uint8_t flags;
    Payload data;
    unsigned commands = 0;
    uint64_t served = 0;
};

// The arguments of a command line: the input split at NUL bytes.
inline std::vector<std::string> arguments(const uint8_t* input, std::size_t size)
{
    std::vector<std::string> result;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (input[i] == 0) {
            result.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(input[i]));
        }
    }
    if (!current.empty() || result.empty())
        result.push_back(current);
    return result;
}

} // namespace fuzzdrive
