// What a caller learns from a method job's description and builds its request from: the job's
// name and request type, and each parameter's key and type, in order. Every described parameter
// must read back as the typed property the job looks up, or a request built from the
// description would not be understood.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/firmware_update/Properties.h"
#include "features/format/Properties.h"
#include "features/max_address/Properties.h"
#include "interfaces/sxvi/interface/Job.h"
#include "interfaces/sxvi/interface/JobNames.h"
#include "interfaces/sxvi/jobs/FirmwareUpdateJob.h"
#include "interfaces/sxvi/jobs/FormatJob.h"
#include "interfaces/sxvi/jobs/HealthScanJob.h"
#include "interfaces/sxvi/jobs/MaxAddressJob.h"

namespace {

namespace sxvi = sxv::interfaces::sxvi;
namespace tags = sxv::core::xml::tags;
namespace fmt = sxv::features::format::properties;
namespace ma = sxv::features::max_address::properties;
namespace fw = sxv::features::firmware_update::properties;
using sxv::core::Attribute;

struct Parameter {
    const char* job;
    Attribute property;
    const char* type;
};

// The parameters of each job in the order its description gives them.
const Parameter PARAMETERS[] = {
    {"Format", fmt::Type(), "string"},
    {"Format", fmt::Force(), "boolean"},
    {"Format", fmt::CryptoErase(), "boolean"},
    {"Format", fmt::ReturnImmediately(), "boolean"},
    {"Format", fmt::EnhancedErase(), "boolean"},
    {"Format", fmt::LBAFormat(), "uint8"},
    {"Format", fmt::MetadataSettings(), "uint8"},
    {"Format", fmt::ProtectionInformation(), "uint8"},
    {"Format", fmt::ProtectionInformationLocation(), "uint8"},
    {"Format", fmt::SecureEraseSetting(), "uint8"},
    {"MaxAddress", ma::Capacity(), "uint64"},
    {"MaxAddress", ma::Value(), "uint64"},
    {"MaxAddress", ma::Native(), "boolean"},
    {"MaxAddress", ma::Percent(), "uint64"},
    {"FirmwareUpdate", fw::AdditionalModuleDirs(), "vectorOfStrings"},
    {"FirmwareUpdate", fw::FirmwareFile(), "string"},
    {"FirmwareUpdate", fw::TargetModuleAudience(), "string"},
    // The health scan takes its choices by the keys present in the request: it describes none.
};

const std::function<std::unique_ptr<sxvi::Job>()> JOBS[] = {
    [] { return std::make_unique<sxvi::FormatJob>(); },
    [] { return std::make_unique<sxvi::MaxAddressJob>(); },
    [] { return std::make_unique<sxvi::FirmwareUpdateJob>(); },
    [] { return std::make_unique<sxvi::HealthScanJob>(); },
};

TEST(JobDescriptions, MethodJobsDescribeTheTypedParametersTheyRead)
{
    for (const auto& make : JOBS) {
        const std::unique_ptr<sxvi::Job> job = make();
        const std::string name = job->getName();
        SCOPED_TRACE(name);
        const auto description = job->describeXml();
        ASSERT_NE(nullptr, description);
        EXPECT_EQ(name, description->getAttribute(tags::Name));
        EXPECT_EQ(sxvi::xml::tags::types::Method, description->getAttribute("type"));

        std::vector<const Parameter*> expected;
        for (const Parameter& parameter : PARAMETERS) {
            if (parameter.job == name) {
                expected.push_back(&parameter);
            }
        }
        ASSERT_EQ(expected.size(), description->properties.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& described = *description->properties[i];
            const std::string key = expected[i]->property.getKey();
            EXPECT_EQ(key, described.getAttribute(tags::Name)) << "parameter " << i;
            EXPECT_EQ(expected[i]->type, described.getAttribute(tags::Type)) << key;
            // A request that carries the described entry gives the job the property it asks for.
            const std::unique_ptr<Attribute> read = sxv::core::XmlConverter::toAttribute(described);
            ASSERT_NE(nullptr, read) << key;
            EXPECT_EQ(key, read->getKey());
            EXPECT_EQ(expected[i]->property.getType(), read->getType()) << key;
        }
    }
}

} // namespace
