// The drive-log readers over the logs a drive hands back: the event log, the assert log,
// the telemetry log and the panic log (its headers through the SCT transport), chosen by
// the variant bits of the first input byte.
#include <cstdint>
#include <memory>
#include <string>

#include "core/AttributeList.h"
#include "core/Properties.h"
#include "core/xml/XmlElement.h"
#include "features/assert_log/AssertLog.h"
#include "features/event_log/EventLog.h"
#include "features/panic_logs/PanicLog.h"
#include "features/telemetry/Telemetry.h"
#include "tests/fuzz/FuzzDrive.h"

namespace {

void write(const std::unique_ptr<sxv::core::xml::XmlObject>& xml)
{
    std::string text;
    if (xml)
        xml->serializeTo(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace sxv::features;
    fuzzdrive::Drive drive(data, size);

    switch (drive.variant() % 4) {
    case 0: {
        event_log::EventLog log(drive.device);
        if (log.readEventLog().succeeded())
            write(log.getXml());
        break;
    }
    case 1: {
        // The assert log is read only from a drive that reports itself asserted.
        featuretest::setText(*drive.device, sxv::core::properties::ErrorString(), "ASSERT");
        assert_log::AssertLog log(drive.device);
        if (log.readAssertLog().succeeded())
            write(log.getXml());
        break;
    }
    case 2: {
        featuretest::setFlag(*drive.device, sxv::core::properties::TelemetryLogSupported(), true);
        telemetry::Telemetry log(drive.device);
        if (log.readTelemetryData().succeeded()) {
            sxv::core::AttributeList properties;
            (void)log.getProperties(properties);
            (void)log.getRawData();
        }
        break;
    }
    default: {
        // The panic log is read through the SCT transport of the LSI controller family.
        featuretest::setFlag(*drive.device, sxv::core::properties::LSI(), true);
        panic_log::PanicLog log(drive.device);
        if (log.readPanicLogHeaders().succeeded()) {
            std::unique_ptr<sxv::core::xml::XmlObject> headers;
            (void)log.getParsedLogHeaders(headers);
            write(headers);
            // The log itself is a fixed 47 MB read that is kept as it comes, not decoded:
            // too slow for a fuzz run and nothing in it for the fuzzer to find.
        }
        break;
    }
    }
    return 0;
}
