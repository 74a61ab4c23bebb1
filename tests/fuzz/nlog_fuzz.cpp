// The nlog walk over the logs a drive hands back: the reader and its filter, then the
// parser's walk of the events with its failure checks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/nlog/Nlog.h"
#include "features/nlog_parser/NlogParser.h"
#include "tests/fuzz/FuzzDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace sxv::features;
    fuzzdrive::Drive drive(data, size);

    nlog::Nlog reader(drive.device);
    if (reader.readNlog().succeeded()) {
        std::string text;
        if (const auto xml = reader.getXml())
            xml->serializeTo(text);
    }

    nlog_parser::NlogParser parser(drive.device);
    std::vector<sxv::core::Status> findings;
    (void)parser.parse(findings);
    return 0;
}
