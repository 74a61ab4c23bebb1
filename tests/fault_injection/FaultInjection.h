// Fault injection under the one layer that calls ioctl: real command paths (SCSI generic ATA
// pass-through, SCSI generic and NVMe) sit on a connection whose ioctl answers like a healthy
// drive, except for the requests a plan picks, which get one fault. A feature is run once per
// placement of the faults, for every fault kind and for two kinds of healthy data, until a run
// ends before the first fault it was given. A command that met a fault must never come back as
// a success, and a feature judged as a whole must not report success over a command that failed.
// A transfer that ends short leaves the bytes it did not move poisoned: the command hands back
// no more than arrived, and the feature fails or gives a result that differs from its healthy
// run wherever it needed the bytes it missed (its healthy result under both data fills shows it
// did not). A read past a buffer is caught by the sanitizer build, a hang by the alarm.
#pragma once

#include <gtest/gtest.h>

#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"
#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"
#include "command_paths/linux/scsi/command_path_scsi_sg/CommandPath_SCSI_SG.h"
#include "connections/linux/connection_path/Connection_Path.h"
#include "core/Attribute.h"
#include "core/Command.h"
#include "core/CommandPath.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "core/Status.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"

namespace faultinjection {

using namespace sxv;

enum class Fault {
    SystemError,
    Timeout,
    Aborted,
    ShortTransfer,
    NoTransfer,
    EmptySense,
    MalformedSense,
    OverlongSense,
    IllegalRequest,
    GarbageStatus
};

struct FaultKind {
    const char* name;
    Fault fault;
    // A fault after which the drive's answer cannot be trusted: the command must fail. A short
    // transfer may still succeed, with fewer bytes.
    bool commandMustFail;
};

inline const FaultKind FAULT_KINDS[] = {
    {"EIO", Fault::SystemError, true},
    {"timeout", Fault::Timeout, true},
    // The host gave up on the command (after a controller reset, say).
    {"aborted by the host", Fault::Aborted, true},
    {"short transfer", Fault::ShortTransfer, false},
    {"nothing transferred", Fault::NoTransfer, false},
    {"check condition, empty sense", Fault::EmptySense, true},
    {"check condition, malformed sense", Fault::MalformedSense, true},
    {"check condition, sense longer than its buffer", Fault::OverlongSense, true},
    // A translation layer that refuses the pass-through itself: fixed-format sense, ILLEGAL
    // REQUEST, invalid command operation code, no registers.
    {"check condition, illegal request", Fault::IllegalRequest, true},
    {"garbage status", Fault::GarbageStatus, true},
};

// The NVMe drive answers every kind of bad sense data with the same completion (invalid field,
// below): one run of them covers all three.
inline bool repeatsOnNvme(Fault fault)
{
    return fault == Fault::MalformedSense || fault == Fault::OverlongSense;
}

// What a transfer that ended short leaves in the bytes it did not move: neither fill, so data
// taken from there cannot pass for the drive's.
constexpr uint8_t POISON = 0xA5;

// The native maximum LBA the drive reports (a 128 GB drive; it fits 28-bit addressing too).
constexpr uint64_t NATIVE_MAX_LBA = 250069679;

// More requests than any feature sends (the longest log, 64 MiB read 4 KiB at a time, takes
// 16,384): past it the drive answers EIO so a runaway loop ends.
constexpr std::size_t REQUEST_LIMIT = 20000;

// Where the faults of one run fall: the requests listed, and from the first of them on every
// `every`-th request as well when `every` is not 0.
struct Placement {
    std::vector<std::size_t> at;
    std::size_t every = 0;

    bool hits(std::size_t request) const
    {
        if (at.empty() || request < at.front()) {
            return false;
        }
        if (std::find(at.begin(), at.end(), request) != at.end()) {
            return true;
        }
        return every != 0 && (request - at.front()) % every == 0;
    }
    std::string describe() const
    {
        std::ostringstream text;
        text << "at request";
        for (std::size_t n : at) {
            text << " " << n;
        }
        if (every != 0) {
            text << " and every " << every << "th after";
        }
        return text.str();
    }
};

// The ATA registers a pass-through command block (12 or 16 bytes) carries.
struct AtaRegisters {
    uint8_t command = 0;
    uint8_t features = 0;
    uint16_t count = 0;
    uint64_t lba = 0;
};

inline bool ataRegistersOf(const sg_io_hdr_t* h, AtaRegisters& registers)
{
    const uint8_t* c = h->cmdp;
    if (c != nullptr && h->cmd_len == 16 && c[0] == 0x85) {
        registers.features = c[4];
        registers.count = static_cast<uint16_t>(c[6] | c[5] << 8);
        registers.lba = uint64_t(c[8]) | uint64_t(c[10]) << 8 | uint64_t(c[12]) << 16 | uint64_t(c[7]) << 24 |
                        uint64_t(c[9]) << 32 | uint64_t(c[11]) << 40;
        registers.command = c[14];
        return true;
    }
    if (c != nullptr && h->cmd_len == 12 && c[0] == 0xA1) {
        registers.features = c[3];
        registers.count = c[4];
        registers.lba = uint64_t(c[5]) | uint64_t(c[6]) << 8 | uint64_t(c[7]) << 16 | uint64_t(c[8] & 0x0F) << 24;
        registers.command = c[9];
        return true;
    }
    return false;
}

// A data-in request as the drive sees it: ATA registers through pass-through, or the NVMe
// command.
struct Request {
    const AtaRegisters* ata = nullptr;
    const nvme_admin_cmd* nvme = nullptr;
};

// An image the drive answers the requests it `asks` for with, each from its `offset` on;
// zeros past the end of the image.
struct Served {
    std::function<bool(const Request&)> asks;
    std::function<uint64_t(const Request&)> offset;
    std::vector<uint8_t> image;
};

// A general-purpose log read by READ LOG EXT: its pages of 512 bytes.
inline Served ataLog(uint8_t address, std::vector<uint8_t> image)
{
    return Served{
        [address](const Request& r) {
            return r.ata != nullptr && r.ata->command == 0x2F && (r.ata->lba & 0xFF) == address;
        },
        [](const Request& r) { return 512 * (((r.ata->lba >> 8) & 0xFF) | ((r.ata->lba >> 32) & 0xFF) << 8); },
        std::move(image)};
}

// The answer of a vendor command (0xFB) with its subcommand in the features register.
inline Served ataVendor(uint8_t subcommand, std::vector<uint8_t> image)
{
    return Served{[subcommand](const Request& r) {
                      return r.ata != nullptr && r.ata->command == 0xFB && r.ata->features == subcommand;
                  },
                  [](const Request&) { return uint64_t(0); }, std::move(image)};
}

// The answer of an NVMe vendor command by its opcode and dword 12 (a log page or subcommand),
// from dword 13 times `unit` bytes on.
inline Served nvmeVendor(uint8_t opcode, uint32_t dword12, uint64_t unit, std::vector<uint8_t> image)
{
    return Served{[opcode, dword12](const Request& r) {
                      return r.nvme != nullptr && r.nvme->opcode == opcode && r.nvme->cdw12 == dword12;
                  },
                  [unit](const Request& r) { return uint64_t(r.nvme->cdw13) * unit; }, std::move(image)};
}

// A vendor log read through the NVMe vendor read (opcode 0xD2): the offset in dwords.
inline Served nvmeVendorLog(uint32_t page, std::vector<uint8_t> image)
{
    return nvmeVendor(0xD2, page, 4, std::move(image));
}

// The answer of the NVMe vendor command 0xC2 (dword 13 names an event, not an offset).
inline Served nvmeVendorRead(uint32_t subcommand, std::vector<uint8_t> image)
{
    return nvmeVendor(0xC2, subcommand, 0, std::move(image));
}

// An NVMe log page read by GET LOG PAGE: the log identifier in dword 10, the byte offset in
// dwords 12 and 13.
inline Served nvmeLogPage(uint8_t id, std::vector<uint8_t> image)
{
    return Served{
        [id](const Request& r) { return r.nvme != nullptr && r.nvme->opcode == 0x02 && (r.nvme->cdw10 & 0xFF) == id; },
        [](const Request& r) { return uint64_t(r.nvme->cdw12) | uint64_t(r.nvme->cdw13) << 32; }, std::move(image)};
}

// Little-endian value of `width` bytes put at `at`, the image grown to hold it.
inline void putLe(std::vector<uint8_t>& image, std::size_t at, uint64_t value, std::size_t width)
{
    if (image.size() < at + width) {
        image.resize(at + width);
    }
    for (std::size_t i = 0; i < width; ++i) {
        image[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// No data moved: what a request that did not bring data in reports as arrived.
constexpr std::size_t NOT_DATA_IN = std::numeric_limits<std::size_t>::max();

struct Injector {
    std::size_t calls = 0;
    Placement placement;
    Fault fault = Fault::SystemError;
    uint8_t fill = 0;
    // Faults given so far; 0 when the run ended before the first.
    std::size_t injected = 0;
    // The requests that got them, and how many bytes of each reached the host (NOT_DATA_IN
    // when the fault moved no data in or the path cannot tell).
    std::vector<std::size_t> hit;
    std::vector<std::size_t> arrived;
    // Every command the device sent in the run, with whether it came back a success.
    std::vector<std::pair<std::string, bool>> sent;
    // What the drive answers data-in requests with where it does not answer the fill.
    std::vector<Served> served;
    // What the feature gave besides its status (see `keep`).
    std::string result;
    bool runaway = false;
};

inline Injector& injector()
{
    static Injector i;
    return i;
}

// ATA PASS-THROUGH (12 or 16) asking for the registers back (CK_COND).
inline bool asksForAtaRegisters(const sg_io_hdr_t* h)
{
    return h->cmdp != nullptr && h->cmd_len >= 12 && (h->cmdp[0] == 0x85 || h->cmdp[0] == 0xA1) &&
           (h->cmdp[2] & 0x20) != 0;
}

// The native maximum LBA, as the maker's NVMe drive reports it in the data of its vendor
// feature 0xC2 (in 512-byte units; the drive has 512-byte sectors).
inline const Served& nativeMaxFeature()
{
    static const Served served{
        [](const Request& r) { return r.nvme != nullptr && r.nvme->opcode == 0x0A && (r.nvme->cdw10 & 0xFF) == 0xC2; },
        [](const Request&) { return uint64_t(0); },
        [] {
            std::vector<uint8_t> value;
            putLe(value, 0, NATIVE_MAX_LBA, 8);
            return value;
        }()};
    return served;
}

// Fills a data-in buffer as the drive answers the request: a served image, else the fill.
inline void answer(const Request& request, uint8_t* buffer, std::size_t length)
{
    std::memset(buffer, injector().fill, length);
    std::vector<const Served*> images;
    for (const Served& served : injector().served) {
        images.push_back(&served);
    }
    images.push_back(&nativeMaxFeature());
    for (const Served* served : images) {
        if (served->asks(request)) {
            const uint64_t start = served->offset(request);
            for (std::size_t i = 0; i < length; ++i) {
                buffer[i] = start + i < served->image.size() ? served->image[start + i] : 0;
            }
            return;
        }
    }
}

// READ NATIVE MAX ADDRESS (EXT) and GET NATIVE MAX ADDRESS EXT: the registers carry the maximum.
inline bool readsNativeMax(const AtaRegisters& registers)
{
    return registers.command == 0x27 || registers.command == 0xF8 ||
           (registers.command == 0x78 && registers.features == 0x00);
}

inline void healthySg(sg_io_hdr_t* h)
{
    h->masked_status = 0;
    h->status = 0;
    h->host_status = 0;
    h->driver_status = 0;
    h->resid = 0;
    h->sb_len_wr = 0;
    AtaRegisters registers;
    const bool ata = ataRegistersOf(h, registers);
    if (h->dxfer_direction == SG_DXFER_FROM_DEV && h->dxferp != nullptr) {
        answer(Request{ata ? &registers : nullptr, nullptr}, static_cast<uint8_t*>(h->dxferp), h->dxfer_len);
    }
    if (asksForAtaRegisters(h)) {
        // As a SATA drive behind the SCSI layer answers: CHECK CONDITION with descriptor sense,
        // RECOVERED ERROR, "ATA pass-through information available", and the ATA Status Return
        // descriptor with the device ready and no error.
        uint8_t sense[] = {0x72, 0x01, 0x00, 0x1D, 0, 0, 0, 14, 0x09, 0x0C, 0x01,
                           0x00, 0x00, 0x00, 0,    0, 0, 0, 0,  0,    0x40, 0x50};
        if (ata && readsNativeMax(registers)) {
            // LBA 7:0, 15:8, 23:16 at bytes 15, 17, 19, 31:24 at 14 (and 27:24 in the device
            // register for the 28-bit command), 39:32 and 47:40 at 16 and 18.
            const uint64_t lba = NATIVE_MAX_LBA;
            sense[15] = uint8_t(lba);
            sense[17] = uint8_t(lba >> 8);
            sense[19] = uint8_t(lba >> 16);
            sense[14] = uint8_t(lba >> 24);
            sense[16] = uint8_t(lba >> 32);
            sense[18] = uint8_t(lba >> 40);
            sense[20] = uint8_t(0x40 | ((lba >> 24) & 0x0F));
        }
        const std::size_t copied = std::min<std::size_t>(sizeof(sense), h->mx_sb_len);
        if (h->sbp != nullptr && copied != 0) {
            std::memcpy(h->sbp, sense, copied);
            h->sb_len_wr = static_cast<unsigned char>(copied);
            h->masked_status = 0x01;
            h->status = 0x02;
            h->driver_status = 0x08; // sense data present
        }
    }
}

inline void checkCondition(sg_io_hdr_t* h, const std::vector<uint8_t>& sense, unsigned written)
{
    h->masked_status = 0x01;
    h->status = 0x02;
    h->host_status = 0;
    h->driver_status = 0x08; // sense data present
    h->resid = static_cast<int>(h->dxfer_len);
    const std::size_t copied = std::min<std::size_t>(sense.size(), h->mx_sb_len);
    if (copied != 0 && h->sbp != nullptr) {
        std::memcpy(h->sbp, sense.data(), copied);
    }
    h->sb_len_wr = static_cast<unsigned char>(written);
}

inline int faultySg(sg_io_hdr_t* h, Fault fault)
{
    switch (fault) {
    case Fault::SystemError: errno = EIO; return -1;
    case Fault::Timeout:
        h->masked_status = 0;
        h->status = 0;
        h->host_status = 0x03;   // the host timed the command out
        h->driver_status = 0x06; // driver timeout
        h->resid = static_cast<int>(h->dxfer_len);
        h->sb_len_wr = 0;
        return 0;
    case Fault::Aborted:
        healthySg(h);
        h->host_status = 0x05; // the command was aborted
        h->resid = static_cast<int>(h->dxfer_len);
        return 0;
    case Fault::ShortTransfer:
    case Fault::NoTransfer:
        healthySg(h);
        if (h->dxfer_direction == SG_DXFER_FROM_DEV && h->dxferp != nullptr) {
            const std::size_t arrived = fault == Fault::ShortTransfer ? h->dxfer_len / 2 : 0;
            std::memset(static_cast<uint8_t*>(h->dxferp) + arrived, POISON, h->dxfer_len - arrived);
            h->resid = static_cast<int>(h->dxfer_len - arrived);
        }
        return 0;
    case Fault::EmptySense: checkCondition(h, {}, 0); return 0;
    case Fault::MalformedSense:
        // Descriptor sense claiming far more descriptors than the three bytes written.
        checkCondition(h, {0x72, 0x0B, 0x00}, 3);
        return 0;
    case Fault::OverlongSense: {
        std::vector<uint8_t> sense(h->mx_sb_len, 0xFF);
        if (!sense.empty()) {
            sense[0] = 0x72;
        }
        checkCondition(h, sense, 0xFF);
        return 0;
    }
    case Fault::IllegalRequest:
        checkCondition(h, {0x70, 0x00, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x20, 0x00, 0, 0, 0, 0}, 18);
        return 0;
    case Fault::GarbageStatus:
        healthySg(h);
        h->masked_status = 0x7F;
        h->status = 0xFE;
        h->host_status = 0xFFFF;
        h->driver_status = 0xFFFF;
        return 0;
    }
    return 0;
}

inline int healthyNvme(nvme_admin_cmd* record)
{
    if (record->addr != 0 && record->data_len != 0) {
        answer(Request{nullptr, record}, reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(record->addr)),
               record->data_len);
    }
    record->result = 0;
    return 0;
}

inline int faultyNvme(nvme_admin_cmd* record, Fault fault)
{
    switch (fault) {
    case Fault::SystemError: errno = EIO; return -1;
    case Fault::Timeout: errno = EINTR; return -1;
    case Fault::Aborted: return 0x371; // path related status: command aborted by host
    case Fault::ShortTransfer:
    case Fault::NoTransfer:
        // The NVMe request has no residual: the drive may have filled part of the buffer and
        // the host cannot tell.
        healthyNvme(record);
        if (record->addr != 0 && record->data_len != 0) {
            const std::size_t arrived = fault == Fault::ShortTransfer ? record->data_len / 2 : 0;
            std::memset(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(record->addr)) + arrived, POISON,
                        record->data_len - arrived);
        }
        return 0;
    case Fault::EmptySense:
    case Fault::MalformedSense:
    case Fault::OverlongSense: return 0x4002;  // invalid field in command, do not retry
    case Fault::IllegalRequest: return 0x4001; // invalid command opcode, do not retry
    case Fault::GarbageStatus: record->result = 0xFFFFFFFF; return 0x7FFF;
    }
    return 0;
}

inline int faultIoctl(int, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    void* record = va_arg(arguments, void*);
    va_end(arguments);
    Injector& in = injector();
    ++in.calls;
    errno = 0;
    if (in.calls > REQUEST_LIMIT) {
        in.runaway = true;
        errno = EIO;
        return -1;
    }
    const bool faulty = in.placement.hits(in.calls);
    if (faulty) {
        ++in.injected;
        in.hit.push_back(in.calls);
    }
    if (request == SG_IO) {
        auto* h = static_cast<sg_io_hdr_t*>(record);
        if (faulty) {
            const int returned = faultySg(h, in.fault);
            const bool shortened = (in.fault == Fault::ShortTransfer || in.fault == Fault::NoTransfer) &&
                                   h->dxfer_direction == SG_DXFER_FROM_DEV && h->dxfer_len != 0;
            in.arrived.push_back(shortened ? h->dxfer_len - static_cast<std::size_t>(h->resid) : NOT_DATA_IN);
            return returned;
        }
        healthySg(h);
        return 0;
    }
    if (faulty) {
        in.arrived.push_back(NOT_DATA_IN);
    }
    if (request == NVME_IOCTL_ADMIN_CMD || request == NVME_IOCTL_IO_CMD) {
        auto* r = static_cast<nvme_admin_cmd*>(record);
        return faulty ? faultyNvme(r, in.fault) : healthyNvme(r);
    }
    errno = ENOTTY;
    return -1;
}

// What a command that met a fault came back with.
struct Outcome {
    std::string command;
    core::Status status;
    // The request that got the (first) fault.
    std::size_t request;
    // The bytes of it that reached the host (NOT_DATA_IN when that is not known), and how many
    // the command handed back as output.
    std::size_t arrived;
    std::size_t handedBack;
};

// Passes every command to the real path and keeps the result of each during which a fault
// was injected.
class RecordingPath : public core::CommandPath {
public:
    RecordingPath(const std::shared_ptr<core::CommandPath>& inner, std::vector<Outcome>& outcomes)
        : core::CommandPath(inner->getConnection(), inner->getName()), inner(inner), outcomes(outcomes)
    {
    }
    // The drive is no disk of the host: it has no partitions, and the host's sysfs is not read.
    core::Status checkPartitions() override { return core::statuses::deviceHasNoPartitions(); }
    std::unique_ptr<core::CommandPath> clone() const override
    {
        return std::make_unique<RecordingPath>(std::shared_ptr<core::CommandPath>(inner->clone()), outcomes);
    }
    core::CommandResult sendCommand(const core::Command& command, const core::Payload& data,
                                    core::AttributeList& options) override
    {
        const std::size_t before = injector().injected;
        // The time limit a feature set on the device's path is the real path's.
        inner->setTimeout(getTimeout());
        core::CommandResult result = inner->sendCommand(command, data, options);
        injector().sent.emplace_back(command.getCommandName(), result.getStatus().succeeded());
        if (injector().injected != before) {
            outcomes.push_back(Outcome{command.getCommandName(), result.getStatus(), injector().hit[before],
                                       injector().arrived[before], result.getOutputPayload().size()});
        }
        return result;
    }
    bool test(core::AttributeList& options) override { return inner->test(options); }

private:
    std::shared_ptr<core::CommandPath> inner;
    std::vector<Outcome>& outcomes;
};

enum class Kind { Ata, Nvme, Scsi };

inline const char* kindName(Kind kind)
{
    return kind == Kind::Ata ? "ATA" : kind == Kind::Nvme ? "NVMe" : "SCSI";
}

// A drive of the maker on the real path of its kind, every support flag the features ask
// about set.
inline std::shared_ptr<core::Device> makeDrive(Kind kind, std::vector<Outcome>& outcomes)
{
    auto node = std::make_shared<connections::path::Connection>(kind == Kind::Nvme ? "/dev/nvme0n1" : "/dev/sg0");
    node->setIoctlFunction(&faultIoctl);
    std::shared_ptr<core::CommandPath> real;
    if (kind == Kind::Ata) {
        real = std::make_shared<command_paths::ata::scsi_sg::CommandPath>(node);
    } else if (kind == Kind::Scsi) {
        real = std::make_shared<command_paths::scsi::sg::CommandPath>(node);
    } else {
        real = std::make_shared<command_paths::nvme::CommandPath>(node);
    }
    auto device = std::make_shared<core::Device>();
    device->addCommandPath(std::make_shared<RecordingPath>(real, outcomes));
    device->addCommandSet(kind == Kind::Ata ? "ATA" : kind == Kind::Nvme ? "NVME" : "SCSI", real->getName());
    const uint8_t tavlo[] = {1};
    device->setAttribute(core::Attribute(core::properties::Tavlo(), tavlo, 1));
    device->setAttribute(core::Attribute(core::properties::SMARTEnabled(), true));
    device->setAttribute(core::Attribute(core::properties::DeviceStatus(), std::string("Healthy")));
    device->setAttributeValue(core::properties::DevicePath(), node->getPath());
    device->setAttribute(core::Attribute(core::properties::SerialNumber(), std::string("FLT0001")));
    device->setAttribute(core::Attribute(core::properties::SectorSize(), uint32_t(512)));
    device->setAttribute(core::Attribute(core::properties::DownloadMicrocodePossible(), true));
    device->setAttribute(core::Attribute(core::properties::NamespaceId(), uint32_t(1)));
    device->setAttribute(core::Attribute(core::properties::NumLBAFormats(), uint16_t(1)));
    for (const core::Attribute& supported :
         {core::properties::SanitizeSupported(), core::properties::SanitizeBlockEraseSupported(),
          core::properties::SanitizeCryptoScrambleSupported(), core::properties::SecuritySupported()}) {
        device->setAttribute(core::Attribute(supported, true));
    }
    device->setAttribute(core::Attribute(core::properties::WriteCacheSupported(), true));
    if (kind == Kind::Nvme) {
        device->setAttribute(core::Attribute(core::properties::TavloNVMe(), true));
    }
    return device;
}

using FeatureFunction = std::function<core::Status(const std::shared_ptr<core::Device>&)>;

// Keeps what a run of a feature gave besides its status (data, XML, properties), so that a run
// that met a short transfer can be told from the healthy one.
inline void keep(const std::string& text)
{
    injector().result += text;
    injector().result += '\n';
}

// Data by its length and a digest: a log of megabytes is not copied once more per run.
inline void keep(const core::Payload& data)
{
    const std::string_view bytes = data.size() == 0
                                       ? std::string_view()
                                       : std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
    keep(std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string_view>{}(bytes)));
}

inline void keep(const core::xml::XmlElement* element)
{
    std::string text;
    if (element != nullptr) {
        element->serializeTo(text);
    }
    keep(text);
}

inline void keep(const core::AttributeList& properties)
{
    keep(core::XmlConverter::attributeListToXml(properties).get());
}

// Raw data by name (SMART, telemetry).
inline void keep(const std::map<std::string, core::Payload>& data)
{
    for (const auto& entry : data) {
        keep(entry.first);
        keep(entry.second);
    }
}

// Runs the steps in order and stops at the first that fails, as a job does.
inline core::Status firstFailure(std::initializer_list<std::function<core::Status()>> steps)
{
    core::Status status;
    for (const auto& step : steps) {
        status = step();
        if (!status.succeeded()) {
            return status;
        }
    }
    return status;
}

struct FeatureRun {
    const char* name;
    // Which drives the feature serves.
    std::vector<Kind> kinds;
    // Runs the feature to its end; the status is its outcome.
    FeatureFunction run;
    // Whether the outcome answers for every command: a feature that sends only commands it
    // needs must fail when one of them failed. Features that try optional commands or keep
    // partial results by design are judged per command only.
    bool outcomeAnswersForEveryCommand = false;
    // Requests whose failure the feature passes over by design, by their number in the run and
    // the count of requests a healthy run of the drive sends (a preamble whose answer does not
    // matter, a link reset that may go unanswered).
    std::function<bool(Kind kind, std::size_t request, std::size_t healthyTotal)> passesOver = nullptr;
    // Commands whose failure the feature passes over by design wherever they come (a read that
    // only clears a stale error before the real command, a standby after the work is done).
    std::vector<std::string> passedOverCommands = {};
    // What the commands a run sent must show, whatever failed: a state the feature changed on
    // the drive is put back. Empty when it holds, else what went wrong.
    std::function<std::string(const std::vector<std::pair<std::string, bool>>& sent)> putsBack = nullptr;
};

// After a successful `changed`, a `restore` is sent (`unless` a successful `settled` made the
// restore needless).
inline std::function<std::string(const std::vector<std::pair<std::string, bool>>&)>
followedBy(const std::string& changed, const std::string& restore, const std::string& settled = "")
{
    return [=](const std::vector<std::pair<std::string, bool>>& sent) {
        bool open = false;
        for (const auto& command : sent) {
            if (command.first == changed && command.second) {
                open = true;
            } else if (command.first == restore || (command.first == settled && command.second)) {
                open = false;
            }
        }
        return open ? changed + " succeeded and no " + restore + " followed" : std::string();
    };
}

// The first `count` requests of a run, on the drives of the kinds given.
inline std::function<bool(Kind, std::size_t, std::size_t)> leading(std::size_t count, std::vector<Kind> kinds)
{
    return [count, kinds](Kind kind, std::size_t request, std::size_t) {
        return request <= count && std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
}

// The last request of a run.
inline bool lastRequest(Kind, std::size_t request, std::size_t healthyTotal)
{
    return request == healthyTotal;
}

// A fault visits every request of a run up to this many; past it every request of the first and
// last few and a handful spread between, under one data fill only, so a long log read (megabytes
// moved and wiped per run) stays fast.
constexpr std::size_t DENSE_REQUESTS = 40;
constexpr std::size_t SAMPLED_EDGE = 5;
constexpr std::size_t SAMPLED_MIDDLE = 3;

// The request after n to put the first fault on.
inline std::size_t nextRequest(std::size_t n, std::size_t healthyTotal)
{
    if (healthyTotal <= DENSE_REQUESTS || n < SAMPLED_EDGE || n + SAMPLED_EDGE >= healthyTotal) {
        return n + 1;
    }
    const std::size_t step = healthyTotal / (SAMPLED_MIDDLE + 1);
    return std::min(n + step, healthyTotal - SAMPLED_EDGE);
}

// The name of a feature as a test name: its letters and digits.
inline std::string testName(const char* name)
{
    std::string text;
    for (const char* c = name; *c != 0; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            text += *c;
        }
    }
    return text;
}

// Names each test of a table of feature runs after its row.
template <std::size_t N>
auto rowName(const FeatureRun (&rows)[N])
{
    return [&rows](const ::testing::TestParamInfo<std::size_t>& info) { return testName(rows[info.param].name); };
}

// A plan places the faults of the n-th run (n = 1, 2, ...); the runs end with the first run
// that ended before its first fault.
using Plan = std::function<Placement(std::size_t n)>;

inline Placement single(std::size_t n)
{
    return Placement{{n}, 0};
}

// Runs the feature under the plan for every fault kind, both data fills and each drive kind it
// serves, checking every command that met a fault and, where it answers for them, the outcome.
inline void sweep(const FeatureRun& feature, const Plan& plan, const std::string& planName)
{
    for (Kind kind : feature.kinds) {
        // The runs (fault kind, first fault) in which a short transfer left the feature with its
        // healthy result under the zero fill: under the all-ones fill the same run must give its
        // healthy result too, or the feature took the bytes that never arrived for zeros.
        std::map<std::pair<Fault, std::size_t>, bool> healthyUnderZeros;
        for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF)}) {
            // A healthy run first: how many requests the drive gets, and what the feature gives.
            std::size_t healthyTotal = 0;
            std::string healthyResult;
            {
                std::vector<Outcome> outcomes;
                const std::shared_ptr<core::Device> device = makeDrive(kind, outcomes);
                injector() = Injector();
                injector().fill = fill;
                feature.run(device);
                ASSERT_FALSE(injector().runaway) << kindName(kind) << ", " << feature.name;
                healthyTotal = injector().calls;
                healthyResult = injector().result;
            }
            if (healthyTotal > DENSE_REQUESTS && fill != 0) {
                continue;
            }
            for (const FaultKind& fault : FAULT_KINDS) {
                if (kind == Kind::Nvme && repeatsOnNvme(fault.fault)) {
                    continue;
                }
                for (std::size_t n = 1;; n = nextRequest(n, healthyTotal)) {
                    const Placement placement = plan(n);
                    std::ostringstream where;
                    where << kindName(kind) << ", data " << int(fill) << ", " << feature.name << ", " << fault.name
                          << " " << placement.describe() << " (" << planName << ")";
                    std::vector<Outcome> outcomes;
                    const std::shared_ptr<core::Device> device = makeDrive(kind, outcomes);
                    injector() = Injector();
                    injector().placement = placement;
                    injector().fault = fault.fault;
                    injector().fill = fill;
                    const core::Device::CommandPathTimeouts timeouts = device->getCommandPathTimeouts();
                    const core::Status status = feature.run(device);
                    ASSERT_FALSE(injector().runaway) << where.str();
                    if (feature.putsBack) {
                        const std::string left = feature.putsBack(injector().sent);
                        EXPECT_TRUE(left.empty()) << where.str() << ": " << left;
                    }
                    // A longer limit set for a long command is put back on every way out.
                    EXPECT_TRUE(timeouts == device->getCommandPathTimeouts())
                        << where.str() << ": the command time limits were not restored";
                    if (injector().injected == 0) {
                        // The feature ended before its first fault; it must have reached the drive.
                        EXPECT_GT(n, 1u) << where.str() << ": the feature sent nothing (" << status.toString() << ")";
                        break;
                    }
                    // One command may take two faults when it sends a follow-up request itself.
                    ASSERT_FALSE(outcomes.empty()) << where.str();
                    ASSERT_LE(outcomes.size(), injector().injected) << where.str();
                    // Whether the feature answers for the command: not one it passes over by design.
                    const auto answersFor = [&](const Outcome& outcome) {
                        const auto& skipped = feature.passedOverCommands;
                        return std::find(skipped.begin(), skipped.end(), outcome.command) == skipped.end() &&
                               (!feature.passesOver || !feature.passesOver(kind, outcome.request, healthyTotal));
                    };
                    if (!fault.commandMustFail) {
                        // A transfer that ended short: the command hands back only what arrived,
                        // and the feature, where it answers for the command, fails or gives a
                        // result that shows the data it missed. (An NVMe drive reports no
                        // residual: there the poison is all a feature can go by.)
                        std::string shortened;
                        for (const Outcome& outcome : outcomes) {
                            if (outcome.arrived == NOT_DATA_IN) {
                                continue;
                            }
                            if (outcome.status.succeeded()) {
                                EXPECT_LE(outcome.handedBack, outcome.arrived)
                                    << where.str() << ": " << outcome.command
                                    << " handed back bytes that never arrived";
                            }
                            if (answersFor(outcome)) {
                                shortened = outcome.command;
                            }
                        }
                        if (!shortened.empty() && status.succeeded()) {
                            const bool healthy = healthyResult == injector().result;
                            const auto run = std::make_pair(fault.fault, n);
                            if (fill == 0) {
                                healthyUnderZeros[run] = healthy;
                            } else {
                                EXPECT_FALSE(healthyUnderZeros[run] && !healthy)
                                    << where.str() << ": the feature took the bytes " << shortened
                                    << " never brought in for zeros and reported success";
                            }
                        }
                        continue;
                    }
                    for (const Outcome& outcome : outcomes) {
                        EXPECT_FALSE(outcome.status.succeeded())
                            << where.str() << ": " << outcome.command << " reported success";
                    }
                    const bool judged = std::any_of(outcomes.begin(), outcomes.end(), answersFor);
                    if (feature.outcomeAnswersForEveryCommand && judged) {
                        EXPECT_FALSE(status.succeeded())
                            << where.str() << ": the feature reported success although " << outcomes[0].command
                            << " failed (" << outcomes[0].status.toString() << ")";
                    }
                }
            }
        }
    }
}

// One test per feature, each under its own time limit: a hang ends the program, which fails
// the test.
class FaultTest : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }
};

} // namespace faultinjection
