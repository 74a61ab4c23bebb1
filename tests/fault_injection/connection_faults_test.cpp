// Fault injection under the one layer that calls ioctl: real command paths (SCSI generic ATA
// pass-through and NVMe) sit on a connection whose ioctl answers like a healthy drive, except
// that the N-th request gets one fault. Each feature is run for N = 1, 2, ... until a run ends
// without reaching N, for every fault kind and for two kinds of healthy data. A command that
// met a fault must never come back as a success; a read past a buffer is caught by the
// sanitizer build, a hang by the alarm.

#include <gtest/gtest.h>

#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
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
#include "features/firmware_update/FirmwareUpdate.h"
#include "features/firmware_update/Properties.h"
#include "features/format/ATASanitize.h"
#include "features/format/ATASecureErase.h"
#include "features/format/NVMeFormat.h"
#include "features/health_metrics/HealthMetrics.h"
#include "features/health_scan/HealthScan.h"
#include "features/identify/Identify.h"
#include "features/smart/SMART.h"
#include "features/write_cache/WriteCache.h"
#include "protocol_identifiers/protocol_identifier_ata/ProtocolIdentifier_ATA.h"
#include "protocol_identifiers/protocol_identifier_nvme/ProtocolIdentifier_NVME.h"
#include "protocol_identifiers/protocol_identifier_scsi/ProtocolIdentifier_SCSI.h"
#include "tests/features/firmware_update/FirmwareFakes.h"
#include "tests/support/EraseFakes.h"

using namespace sxv;

namespace {

enum class Fault {
    SystemError,
    Timeout,
    ShortTransfer,
    NoTransfer,
    EmptySense,
    MalformedSense,
    OverlongSense,
    GarbageStatus
};

struct FaultKind {
    const char* name;
    Fault fault;
    // A fault after which the drive's answer cannot be trusted: the command must fail. A short
    // transfer may still succeed, with fewer bytes.
    bool commandMustFail;
};

const FaultKind FAULT_KINDS[] = {
    {"EIO", Fault::SystemError, true},
    {"timeout", Fault::Timeout, true},
    {"short transfer", Fault::ShortTransfer, false},
    {"nothing transferred", Fault::NoTransfer, false},
    {"check condition, empty sense", Fault::EmptySense, true},
    {"check condition, malformed sense", Fault::MalformedSense, true},
    {"check condition, sense longer than its buffer", Fault::OverlongSense, true},
    {"garbage status", Fault::GarbageStatus, true},
};

// More requests than any feature sends: past it the drive answers EIO so a runaway loop ends.
const std::size_t REQUEST_LIMIT = 4000;

struct Injector {
    std::size_t calls = 0;
    std::size_t faultAt = 0; // 0: no fault
    Fault fault = Fault::SystemError;
    uint8_t fill = 0;
    bool injected = false;
    bool runaway = false;
};

Injector& injector()
{
    static Injector i;
    return i;
}

void healthySg(sg_io_hdr_t* h)
{
    h->masked_status = 0;
    h->status = 0;
    h->host_status = 0;
    h->driver_status = 0;
    h->resid = 0;
    h->sb_len_wr = 0;
    if (h->dxfer_direction == SG_DXFER_FROM_DEV && h->dxferp != nullptr) {
        std::memset(h->dxferp, injector().fill, h->dxfer_len);
    }
}

void checkCondition(sg_io_hdr_t* h, const std::vector<uint8_t>& sense, unsigned written)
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

int faultySg(sg_io_hdr_t* h, Fault fault)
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
    case Fault::ShortTransfer:
        healthySg(h);
        h->resid = static_cast<int>(h->dxfer_len / 2);
        return 0;
    case Fault::NoTransfer:
        healthySg(h);
        h->resid = static_cast<int>(h->dxfer_len);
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

int healthyNvme(nvme_admin_cmd* record)
{
    if (record->addr != 0 && record->data_len != 0) {
        std::memset(reinterpret_cast<void*>(static_cast<uintptr_t>(record->addr)), injector().fill, record->data_len);
    }
    record->result = 0;
    return 0;
}

int faultyNvme(nvme_admin_cmd* record, Fault fault)
{
    switch (fault) {
    case Fault::SystemError: errno = EIO; return -1;
    case Fault::Timeout: errno = EINTR; return -1;
    case Fault::ShortTransfer:
    case Fault::NoTransfer:
        // The NVMe request has no residual: the drive may still have filled part of the buffer.
        if (record->addr != 0 && record->data_len != 0) {
            std::memset(reinterpret_cast<void*>(static_cast<uintptr_t>(record->addr)), injector().fill,
                        fault == Fault::ShortTransfer ? record->data_len / 2 : 0);
        }
        record->result = 0;
        return 0;
    case Fault::EmptySense:
    case Fault::MalformedSense:
    case Fault::OverlongSense: return 0x4002; // invalid field in command, do not retry
    case Fault::GarbageStatus: record->result = 0xFFFFFFFF; return 0x7FFF;
    }
    return 0;
}

int faultIoctl(int, unsigned long request, ...)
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
    const bool faulty = in.calls == in.faultAt;
    in.injected = in.injected || faulty;
    if (request == SG_IO) {
        auto* h = static_cast<sg_io_hdr_t*>(record);
        if (faulty) {
            return faultySg(h, in.fault);
        }
        healthySg(h);
        return 0;
    }
    if (request == NVME_IOCTL_ADMIN_CMD || request == NVME_IOCTL_IO_CMD) {
        auto* r = static_cast<nvme_admin_cmd*>(record);
        return faulty ? faultyNvme(r, in.fault) : healthyNvme(r);
    }
    errno = ENOTTY;
    return -1;
}

// What a command that met the fault came back with.
struct Outcome {
    std::string command;
    core::Status status;
};

// Passes every command to the real path and keeps the result of the one during which the
// fault was injected.
class RecordingPath : public core::CommandPath {
public:
    RecordingPath(const std::shared_ptr<core::CommandPath>& inner, std::vector<Outcome>& outcomes)
        : core::CommandPath(inner->getConnection(), inner->getName()), inner(inner), outcomes(outcomes)
    {
    }
    core::Status checkPartitions() override { return inner->checkPartitions(); }
    std::unique_ptr<core::CommandPath> clone() const override
    {
        return std::make_unique<RecordingPath>(std::shared_ptr<core::CommandPath>(inner->clone()), outcomes);
    }
    core::CommandResult sendCommand(const core::Command& command, const core::Payload& data,
                                    core::AttributeList& options) override
    {
        const std::size_t before = injector().calls;
        core::CommandResult result = inner->sendCommand(command, data, options);
        const std::size_t faultAt = injector().faultAt;
        if (faultAt > before && faultAt <= injector().calls) {
            outcomes.push_back(Outcome{command.getCommandName(), result.getStatus()});
        }
        return result;
    }
    bool test(core::AttributeList& options) override { return inner->test(options); }

private:
    std::shared_ptr<core::CommandPath> inner;
    std::vector<Outcome>& outcomes;
};

enum class Kind { Ata, Nvme, Scsi };

std::shared_ptr<core::Device> makeDrive(Kind kind, std::vector<Outcome>& outcomes)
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

// A system whose disks hold nothing the running system uses, so an erase goes on to the drive.
const erasetest::FakeSystem& idleSystem()
{
    static erasetest::FakeSystem system;
    static const bool made = [] {
        system.addDisk("nvme0n1", "259:0");
        system.addDisk("sda", "8:0");
        system.addGenericNode("sg0", "sda");
        return true;
    }();
    (void)made;
    return system;
}

template <typename Erase>
core::Status erase(const std::shared_ptr<core::Device>& device)
{
    Erase feature(device);
    feature.setForce(true);
    feature.setSystemRoot(idleSystem().root);
    feature.setSleeper([](uint32_t) {});
    return feature.format();
}

struct FeatureRun {
    const char* name;
    // Which drives the feature serves.
    std::vector<Kind> kinds;
    // Runs the feature to its end; the status is its outcome.
    std::function<core::Status(const std::shared_ptr<core::Device>&)> run;
};

const FeatureRun FEATURES[] = {
    {"discovery",
     {Kind::Ata, Kind::Nvme, Kind::Scsi},
     [](const std::shared_ptr<core::Device>& device) {
         device->addProtocolIdentifier(protocol_identifiers::ata::ProtocolIdentifier());
         device->addProtocolIdentifier(protocol_identifiers::nvme::ProtocolIdentifier());
         device->addProtocolIdentifier(protocol_identifiers::scsi::ProtocolIdentifier());
         return device->runIdentifiers();
     }},
    {"identify",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::identify::Identify identify(device);
         if (device->supportsCommandSet("NVME")) {
             identify.setControllerNamespaceStructure(1); // the controller's data
         }
         const core::Status status = identify.identify();
         identify.getXml();
         return status;
     }},
    {"SMART",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::smart::SMART smart(device);
         const core::Status status = smart.readSmart();
         smart.getSmartAttributes();
         smart.getRawData();
         return status;
     }},
    {"health metrics",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::health_metrics::HealthMetrics health(device);
         core::AttributeList properties;
         return health.getHealthProperties(properties);
     }},
    {"health scan",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         features::health_scan::HealthScan scan(device);
         std::unique_ptr<core::xml::XmlObject> output;
         return scan.run(output);
     }},
    {"NVMe format",
     {Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) { return erase<features::format::NVMeFormat>(device); }},
    {"ATA secure erase",
     {Kind::Ata},
     [](const std::shared_ptr<core::Device>& device) { return erase<features::format::ATASecureErase>(device); }},
    {"ATA sanitize",
     {Kind::Ata},
     [](const std::shared_ptr<core::Device>& device) { return erase<features::format::ATASanitize>(device); }},
    {"firmware update",
     {Kind::Ata, Kind::Nvme},
     [](const std::shared_ptr<core::Device>& device) {
         fwtest::NoWait noWait;
         auto revisions = std::make_shared<fwtest::RevisionIdentifier::Script>();
         revisions->revisions = {"OLD10100", "NEW10200"};
         device->addProtocolIdentifier(fwtest::RevisionIdentifier(revisions));
         core::AttributeList options;
         options.set(core::Attribute(features::firmware_update::properties::FirmwareBinaryPayloads(),
                                     std::vector<core::Payload>{fwtest::image(1000), fwtest::image(600)}));
         features::firmware_update::FirmwareUpdate update(device, options);
         return update.updateFirmware();
     }},
    {"write cache",
     {Kind::Ata},
     [](const std::shared_ptr<core::Device>& device) {
         features::write_cache::WriteCache cache(device);
         return cache.enableWriteCache();
     }},
};

// One test per feature, each under its own time limit.
class ConnectionFaults : public ::testing::TestWithParam<std::size_t> {
protected:
    // A per-test time limit: a hang ends the program, which fails the test.
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }
};

} // namespace

TEST_P(ConnectionFaults, NoFeatureTakesAFailedCommandForSuccess)
{
    const FeatureRun& feature = FEATURES[GetParam()];
    for (Kind kind : {Kind::Ata, Kind::Nvme, Kind::Scsi}) {
        for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF)}) {
            {
                if (std::find(feature.kinds.begin(), feature.kinds.end(), kind) == feature.kinds.end()) {
                    continue;
                }
                for (const FaultKind& fault : FAULT_KINDS) {
                    for (std::size_t n = 1;; ++n) {
                        std::ostringstream where;
                        where << (kind == Kind::Ata    ? "ATA"
                                  : kind == Kind::Nvme ? "NVMe"
                                                       : "SCSI")
                              << ", data " << int(fill) << ", " << feature.name << ", " << fault.name << " at request "
                              << n;
                        std::vector<Outcome> outcomes;
                        const std::shared_ptr<core::Device> device = makeDrive(kind, outcomes);
                        injector() = Injector();
                        injector().faultAt = n;
                        injector().fault = fault.fault;
                        injector().fill = fill;
                        feature.run(device);
                        ASSERT_FALSE(injector().runaway) << where.str();
                        if (!injector().injected) {
                            // The feature ended before request n; it must have reached the drive.
                            EXPECT_GT(n, 1u) << where.str() << ": the feature sent nothing";
                            break;
                        }
                        ASSERT_EQ(1u, outcomes.size()) << where.str();
                        if (fault.commandMustFail) {
                            EXPECT_FALSE(outcomes[0].status.succeeded())
                                << where.str() << ": " << outcomes[0].command << " reported success";
                        }
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFeature, ConnectionFaults, ::testing::Range<std::size_t>(0, std::size(FEATURES)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             for (const char* c = FEATURES[info.param].name; *c != 0; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });
