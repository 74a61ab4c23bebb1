// The drive-log and nlog readers on their own, each under one fault at every request in turn.
// A reader that keeps partial results by design is judged per command; the others must fail as a
// whole when a command they sent failed.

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
#include "features/command_versions/CommandVersions.h"
#include "features/event_log/EventLog.h"
#include "features/nlog/Nlog.h"
#include "features/nlog_parser/NlogParser.h"
#include "features/panic_logs/PanicLog.h"
#include "features/sct/SCT.h"
#include "features/telemetry/Telemetry.h"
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

// Runs the steps in order and stops at the first that fails.
core::Status firstFailure(std::initializer_list<std::function<core::Status()>> steps)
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

// The nlog of a SATA drive as the drive keeps it, with events the parser reports.
const std::vector<uint8_t>& ataNlog()
{
    static const std::vector<uint8_t> image = nlogtest::ataNlogOf(
        {nlogtest::event(nlogtest::HEADER_0), nlogtest::event(nlogtest::HEADER_2, 1, 2, {3, 4}),
         nlogtest::event(nlogtest::HEADER_7, 5, 6, {7, 8, 9, 10, 11, 12, 13}), nlogtest::event(nlogtest::HEADER_1)});
    return image;
}

const FeatureRun FEATURES[] = {
    {"event log",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::TavloGen3SATA());
         features::event_log::EventLog log(device);
         return firstFailure({[&] { return log.canRun(); }, [&] { return log.readEventLog(); }});
     },
     true,
     ATA_LOG_PREAMBLE},
    {"event log, SMI drive",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::SMI());
         features::event_log::EventLog log(device);
         return firstFailure({[&] { return log.canRun(); }, [&] { return log.readEventLog(); }});
     },
     true},
    {"event log, LSI drive",
     {Kind::Ata},
     [](const Drive& device) {
         mark(device, core::properties::LSI());
         features::event_log::EventLog log(device);
         return firstFailure({[&] { return log.canRun(); }, [&] { return log.readEventLog(); }});
     },
     true,
     ATA_LOG_PREAMBLE},
    {"assert log",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::TavloGen3SATA());
         device->setAttributeValue(core::properties::ErrorString(), std::string("ASSERT_0001"));
         features::assert_log::AssertLog log(device);
         const core::Status status = firstFailure({[&] { return log.canRun(); }, [&] { return log.readAssertLog(); }});
         log.getXml();
         return status;
     },
     true,
     // The header read and the full read each start with the preamble.
     [](Kind kind, std::size_t request, std::size_t) {
         return kind == Kind::Ata && (request == 1 || request == 2 || request == 4 || request == 5);
     }},
    {"telemetry",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::SMI());
         features::telemetry::Telemetry telemetry(device);
         core::AttributeList properties;
         const core::Status status =
             firstFailure({[&] { return telemetry.canRun(); }, [&] { return telemetry.readTelemetryData(); },
                           [&] { return telemetry.getProperties(properties); }});
         telemetry.getRawData();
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
         return firstFailure({[&] { return log.canRun(); }, [&] { return log.readPanicLogHeaders(); },
                              [&] { return log.getParsedLogHeaders(headers); }});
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
         return firstFailure({[&] { return transport.canRun(); }, [&] { return transport.sendSCT(); }});
     },
     true},
    {"command versions",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::SMI());
         features::command_versions::CommandVersions versions(device);
         const core::Status status =
             firstFailure({[&] { return versions.canRun(); }, [&] { return versions.readCommandVersions(); }});
         versions.getData();
         return status;
     },
     true},
    {"nlog",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::TavloGen3SATA());
         features::nlog::Nlog nlog(device);
         const core::Status status = firstFailure({[&] { return nlog.canRun(); }, [&] { return nlog.readNlog(); }});
         nlog.getXml();
         return status;
     },
     true,
     ATA_LOG_PREAMBLE},
    {"nlog, a real image",
     {Kind::Ata},
     [](const Drive& device) {
         mark(device, core::properties::TavloGen3SATA());
         injector().logs[0xDF] = ataNlog();
         features::nlog::Nlog nlog(device);
         const core::Status status = firstFailure({[&] { return nlog.canRun(); }, [&] { return nlog.readNlog(); }});
         nlog.getXml();
         return status;
     },
     true,
     [](Kind, std::size_t request, std::size_t) {
         return request == 1 || request == 2 || request == 4 || request == 5;
     }},
    {"nlog parser, a real image",
     {Kind::Ata},
     [](const Drive& device) {
         mark(device, core::properties::TavloGen3SATA());
         injector().logs[0xDF] = ataNlog();
         features::nlog_parser::NlogParser parser(device);
         std::vector<core::Status> findings;
         return firstFailure({[&] { return parser.canRun(); }, [&] { return parser.parse(findings); }});
     },
     true,
     [](Kind, std::size_t request, std::size_t) {
         return request == 1 || request == 2 || request == 4 || request == 5;
     }},
    {"nlog parser",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         mark(device, core::properties::TavloGen3SATA());
         features::nlog_parser::NlogParser parser(device);
         std::vector<core::Status> findings;
         return firstFailure({[&] { return parser.canRun(); }, [&] { return parser.parse(findings); }});
     },
     true,
     ATA_LOG_PREAMBLE},
};

using LogFaults = FaultTest;

} // namespace

TEST_P(LogFaults, NoLogReaderTakesAFailedCommandForSuccess)
{
    sweep(FEATURES[GetParam()], single, "one fault");
}

INSTANTIATE_TEST_SUITE_P(EveryLogReader, LogFaults, ::testing::Range<std::size_t>(0, std::size(FEATURES)),
                         rowName(FEATURES));
