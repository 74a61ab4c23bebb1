// The drive-log and nlog readers on their own, each under one fault at every request in turn.
// A reader that keeps partial results by design is judged per command; the others must fail as a
// whole when a command they sent failed.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "features/assert_log/AssertLog.h"
#include "features/assert_log/AssertLogRecords.h"
#include "features/command_versions/CommandVersions.h"
#include "features/event_log/ATAEventLog.h"
#include "features/event_log/EventLog.h"
#include "features/event_log/EventLogRecords.h"
#include "features/event_log/NVMeEventLog.h"
#include "features/nlog/Nlog.h"
#include "features/nlog_parser/NlogParser.h"
#include "features/nvme_get_log/NVMeGetLog.h"
#include "features/panic_logs/PanicLog.h"
#include "features/sct/SCT.h"
#include "features/telemetry/Telemetry.h"
#include "features/telemetry/TelemetryRecords.h"
#include "tests/fault_injection/FaultInjection.h"
#include "tests/support/NlogFixtures.h"

using namespace sxv;
using namespace faultinjection;

namespace {

// A log read from a SATA drive of the maker starts with a read of LBA 0 and a bare READ LOG EXT,
// whose answers do not matter.
const auto ATA_LOG_PREAMBLE = leading(2, {Kind::Ata});

using Drive = std::shared_ptr<core::Device>;

// Marks the drive as one of a family; the third-generation SATA mark only on an ATA drive, as
// discovery gives it.
void mark(const Drive& device, const core::Attribute& family)
{
    if (family.getKey() != core::properties::TavloGen3SATA().getKey() || device->supportsCommandSet("ATA")) {
        device->setAttribute(core::Attribute(family, true));
    }
}

// The nlog of a SATA drive as the drive keeps it, with events the parser reports.
const std::vector<uint8_t>& ataNlog()
{
    static const std::vector<uint8_t> image = nlogtest::ataNlogOf(
        {nlogtest::event(nlogtest::HEADER_0), nlogtest::event(nlogtest::HEADER_2, 1, 2, {3, 4}),
         nlogtest::event(nlogtest::HEADER_7, 5, 6, {7, 8, 9, 10, 11, 12, 13}), nlogtest::event(nlogtest::HEADER_1)});
    return image;
}

// Bytes that differ from one to the next, so that data read from the wrong place shows.
std::vector<uint8_t> counting(std::size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    }
    return bytes;
}

// With all-zero or all-ones data a log reader stops at its header, so every reader of a log
// with a header or a count is served a plausible log: its later reads are swept too.

// The maker's NVMe event log: its 4096-byte header, then the rest in three reads.
std::vector<uint8_t> nvmeEventLog()
{
    namespace el = features::event_log;
    std::vector<uint8_t> log = counting(el::NVME_EVENT_LOG_HEADER_BYTES + 2 * 4096 + 100, 3);
    putLe(log, offsetof(el::NVMeEventLogHeader, headerSizeDwords), el::NVME_EVENT_LOG_HEADER_DWORDS, 4);
    putLe(log, offsetof(el::NVMeEventLogHeader, logSizeDwords), log.size() / 4, 4);
    return log;
}

// The event logs of a drive with an SMI controller: a header (NVMe) or a count sector (ATA)
// saying three events, and the events.
constexpr uint16_t SMI_EVENTS = 3;

std::vector<Served> smiEventLogs()
{
    namespace el = features::event_log;
    std::vector<uint8_t> header = counting(el::SMI_NVME_EVENT_HEADER_BYTES, 5);
    header[offsetof(el::SMINVMeEventLogHeader, eventTransferUnits)] = 1;
    header[offsetof(el::SMINVMeEventLogHeader, eventCountHigh)] = uint8_t(SMI_EVENTS >> 8);
    header[offsetof(el::SMINVMeEventLogHeader, eventCountLow)] = uint8_t(SMI_EVENTS);
    std::vector<uint8_t> count = counting(el::VENDOR_UNIQUE_BLOCK_BYTES, 9);
    putLe(count, offsetof(el::SMIATAEventCountSector, eventCount), SMI_EVENTS, 2);
    return {nvmeVendorRead(el::SMI_NVME_EVENT_HEADER_SUBCOMMAND, header),
            nvmeVendorRead(el::SMI_NVME_EVENT_SUBCOMMAND, counting(4096, 11)),
            ataVendor(el::SMI_ATA_EVENT_COUNT_SUBCOMMAND, count),
            ataVendor(el::SMI_ATA_EVENT_SUBCOMMAND, counting(el::SMI_ATA_EVENT_SECTORS * 512, 13))};
}

// The NVMe assert log: a header naming two cores, the second's log longer than one read.
std::vector<uint8_t> nvmeAssertLog()
{
    namespace al = features::assert_log;
    std::vector<uint8_t> log = counting(al::NVME_ASSERT_LOG_HEADER_BYTES + 300 * 4 + 1100 * 4, 17);
    putLe(log, offsetof(al::NVMeAssertLogHeader, headerSize), al::NVME_ASSERT_LOG_HEADER_SIZE, 4);
    putLe(log, offsetof(al::NVMeAssertLogHeader, coreEntryCount), 2, 4);
    const uint32_t cores[][2] = {{1024, 300}, {1324, 1100}}; // offset and length, in dwords
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t entry = al::NVME_ASSERT_LOG_FIRST_ENTRY + i * sizeof(al::NVMeAssertCoreEntry);
        putLe(log, entry + offsetof(al::NVMeAssertCoreEntry, offsetDwords), cores[i][0], 4);
        putLe(log, entry + offsetof(al::NVMeAssertCoreEntry, lengthDwords), cores[i][1], 4);
    }
    return log;
}

// The host-initiated telemetry log: data area 1 ends at block 20, three reads of 4096 bytes.
std::vector<uint8_t> hostTelemetry()
{
    std::vector<uint8_t> log = counting(21 * features::telemetry::TELEMETRY_BLOCK_BYTES, 19);
    putLe(log, offsetof(features::telemetry::TelemetryHostInitiatedHeader, dataArea1LastBlock), 20, 2);
    putLe(log, offsetof(features::telemetry::TelemetryHostInitiatedHeader, dataArea2LastBlock), 0, 2);
    putLe(log, offsetof(features::telemetry::TelemetryHostInitiatedHeader, dataArea3LastBlock), 0, 2);
    return log;
}

// A version 2 NVMe nlog: the container, the events of the SATA image and a longer second section,
// read in two requests after the container.
const std::vector<uint8_t>& nvmeNlog()
{
    static const std::vector<uint8_t> image = [] {
        std::vector<nlogtest::Words> events;
        for (uint32_t i = 0; i < 300; ++i) {
            events.push_back(nlogtest::event(nlogtest::HEADER_2, i, i + 1, {i + 2, i + 3}));
        }
        nlogtest::V2Nlog nlog;
        nlog.sections = {ataNlog(), nlogtest::ataNlogOf(events)};
        return nlogtest::v2Bytes(nlog);
    }();
    return image;
}

// The nlog of either drive kind.
void serveNlog()
{
    injector().served = {ataLog(0xDF, ataNlog()), nvmeVendorLog(0, nvmeNlog())};
}

core::Status readEventLog(const Drive& device)
{
    features::event_log::EventLog log(device);
    const core::Status status = firstFailure({[&] { return log.canRun(); }, [&] { return log.readEventLog(); }});
    keep(log.getEventLogData());
    return status;
}

core::Status readNlog(const Drive& device)
{
    mark(device, core::properties::TavloGen3SATA());
    features::nlog::Nlog nlog(device);
    const core::Status status = firstFailure({[&] { return nlog.canRun(); }, [&] { return nlog.readNlog(); }});
    keep(nlog.getXml().get());
    return status;
}

core::Status parseNlog(const Drive& device)
{
    mark(device, core::properties::TavloGen3SATA());
    features::nlog_parser::NlogParser parser(device);
    std::vector<core::Status> findings;
    const core::Status status = firstFailure({[&] { return parser.canRun(); }, [&] { return parser.parse(findings); }});
    for (const core::Status& finding : findings) {
        keep(finding.toString());
    }
    return status;
}

// The header read and the full read of a SATA log each start with the preamble.
bool twoAtaPreambles(Kind kind, std::size_t request, std::size_t)
{
    return kind == Kind::Ata && (request == 1 || request == 2 || request == 4 || request == 5);
}

const FeatureRun FEATURES[] = {
    {"event log",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::TavloGen3SATA());
         injector().served = {nvmeVendorLog(features::event_log::NVME_EVENT_LOG_PAGE, nvmeEventLog())};
         return readEventLog(device);
     },
     true,
     ATA_LOG_PREAMBLE},
    {"event log, SMI drive",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         // A drive with the SMI controller is not one of the maker's own NVMe drives, whose log
         // would be read instead.
         device->setAttribute(core::Attribute(core::properties::TavloNVMe(), false));
         mark(device, core::properties::SMI());
         injector().served = smiEventLogs();
         return readEventLog(device);
     },
     true},
    {"event log, LSI drive",
     {Kind::Ata},
     [](const Drive& device) {
         mark(device, core::properties::LSI());
         return readEventLog(device);
     },
     true,
     ATA_LOG_PREAMBLE},
    {"assert log",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::TavloGen3SATA());
         device->setAttributeValue(core::properties::ErrorString(), std::string("ASSERT_0001"));
         injector().served = {nvmeVendorLog(features::assert_log::NVME_ASSERT_LOG_PAGE, nvmeAssertLog())};
         features::assert_log::AssertLog log(device);
         const core::Status status = firstFailure({[&] { return log.canRun(); }, [&] { return log.readAssertLog(); }});
         keep(log.getXml().get());
         return status;
     },
     true,
     twoAtaPreambles},
    // An NVMe drive keeps its two telemetry logs apart (either may be missing, and one that fails
    // part way is dropped) and has no telemetry properties: its run never succeeds as a whole, so
    // its reads are judged one by one.
    {"telemetry",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::SMI());
         device->setAttribute(core::Attribute(core::properties::TelemetryLogSupported(), true));
         injector().served = {nvmeLogPage(features::nvme_get_log::log_ids::RDT_TELEMETRY, counting(1024, 23)),
                              nvmeLogPage(features::nvme_get_log::log_ids::HOST_INITIATED_TELEMETRY, hostTelemetry())};
         features::telemetry::Telemetry telemetry(device);
         core::AttributeList properties;
         // The properties read the log again: what the first read gave is kept on its own.
         const core::Status status = firstFailure({[&] { return telemetry.canRun(); },
                                                   [&] {
                                                       const core::Status read = telemetry.readTelemetryData();
                                                       keep(telemetry.getRawData());
                                                       return read;
                                                   },
                                                   [&] { return telemetry.getProperties(properties); }});
         keep(telemetry.getRawData());
         keep(properties);
         return status;
     },
     true},
    {"panic log",
     {Kind::Ata},
     [](const Drive& device) {
         mark(device, core::properties::LSI());
         features::panic_log::PanicLog log(device);
         std::unique_ptr<core::xml::XmlObject> headers;
         // The full log is a fixed count of passes of thousands of SCT reads, each through the
         // transport the SCT runs here cover; the headers are what a fault can mislead.
         const core::Status status =
             firstFailure({[&] { return log.canRun(); }, [&] { return log.readPanicLogHeaders(); },
                           [&] { return log.getParsedLogHeaders(headers); }});
         keep(headers.get());
         return status;
     },
     true},
    {"SCT transport",
     {Kind::Ata},
     [](const Drive& device) {
         features::sct::SCT transport(device);
         transport.setActionCode(features::sct::DATA_TABLES);
         transport.setFunctionCode(1);
         transport.setSectors(3);
         transport.setTransferSize(2);
         const core::Status status =
             firstFailure({[&] { return transport.canRun(); }, [&] { return transport.sendSCT(); }});
         keep(transport.getDataBuffer());
         return status;
     },
     true},
    {"command versions",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::SMI());
         features::command_versions::CommandVersions versions(device);
         const core::Status status =
             firstFailure({[&] { return versions.canRun(); }, [&] { return versions.readCommandVersions(); }});
         keep(versions.getData());
         return status;
     },
     true},
    // Without an image the readers stop at the container or header.
    {"nlog", {Kind::Ata, Kind::Nvme}, readNlog, true, ATA_LOG_PREAMBLE},
    {"nlog, a real image",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         serveNlog();
         return readNlog(device);
     },
     true,
     twoAtaPreambles},
    {"nlog parser", {Kind::Ata, Kind::Nvme}, parseNlog, true, ATA_LOG_PREAMBLE},
    {"nlog parser, a real image",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         serveNlog();
         return parseNlog(device);
     },
     true,
     // Before decoding, the NVMe parser checks that an nlog reader can run, which asks for the
     // version once more: the nlog has been read by then.
     [](Kind kind, std::size_t request, std::size_t healthyTotal) {
         return twoAtaPreambles(kind, request, healthyTotal) || (kind == Kind::Nvme && request == healthyTotal);
     }},
};

using LogFaults = FaultTest;

} // namespace

TEST_P(LogFaults, NoLogReaderTakesAFailedCommandForSuccess)
{
    sweep(FEATURES[GetParam()], single, "one fault");
}

INSTANTIATE_TEST_SUITE_P(EveryLogReader, LogFaults, ::testing::Range<std::size_t>(0, std::size(FEATURES)),
                         rowName(FEATURES));
