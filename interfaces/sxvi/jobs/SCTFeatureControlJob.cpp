/*
 * Reads and sets the SCT settings listed in SETTINGS, one FeatureControl per setting and drive,
 * each built fresh from the table's factory. getProperties walks every selected drive and every
 * wanted setting, reads its state and turns it into an attribute as the setting's Shown says.
 * Method and SetProperty both end in setSetting, which checks the request value, and for Method
 * the volatile flag, before any feature is built, so a bad request never reaches the drive. Method
 * takes the first setting key found in table order. SetProperty takes the one setting equal to the
 * given property and never passes a volatile flag.
 */
#include "interfaces/sxvi/jobs/SCTFeatureControlJob.h"

#include <functional>

#include "core/Logging.h"
#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "features/RequestValues.h"
#include "features/physical_sector_size/PhysicalSectorSize.h"
#include "features/pli_test_time_interval/PLITestTimeInterval.h"
#include "features/sct/Properties.h"
#include "features/sct/TemperatureLoggingInterval.h"
#include "features/word47/Word47.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace sp = features::sct::properties;
namespace rv = features::request_values;
using features::sct::feature_control::FeatureControl;

// Drives without this command set get no settings when the request names none; a named setting is
// read from any drive.
const std::string SCT_ATA_COMMAND_SET = "ATA";

// Used as the range failure for the temperature logging interval, whose range is the whole 16-bit
// span, 0 to 0xFFFF.
core::Status notASixteenBitValue()
{
    return core::statuses::invalidAttributeValueType();
}

// How a state read back is shown.
enum class Shown : uint8_t {
    State,      // as read
    SectorSize, // 512 for state 0, else 4096
    OnOff,      // false for 0, true for 1, nothing for any other state
};

// One setting: its property, the feature that keeps it, the whole range a
// request value may have (the feature narrows it further where it must), and
// how the state is shown. In the order a Method's keys are tried.
struct Setting {
    // Returns the attribute whose key identifies the setting in requests and answers.
    core::Attribute (*property)();
    // Builds a new feature object for one drive; each read or set gets its own.
    std::unique_ptr<FeatureControl> (*make)(const std::shared_ptr<core::Device>&);
    // Upper bound for readChecked; the lower bound is always 0.
    int64_t high;
    // Builds the status readChecked uses when the value fails its check.
    core::Status (*outOfRange)();
    Shown shown;
    // Set as the answer's description; null leaves none.
    const char* unit;
    // Read when the request names no property and the drive supports ATA.
    bool askedByDefault;
    // Logged with the state after every read, a failed one too; null: nothing.
    const char* readLine;
};

// One instantiation per feature type, so each table row can hold a plain function pointer.
template <class Concrete>
std::unique_ptr<FeatureControl> make(const std::shared_ptr<core::Device>& device)
{
    return std::make_unique<Concrete>(device);
}

// Order decides Method: a request carrying both PLITestTimeInterval and PhysicalSectorSize sets
// only the PLI interval. Word47 accepts only 0 or 1 and is read only when a request names it.
const Setting SETTINGS[] = {
    {sp::PLITestTimeInterval, make<features::pli_test_time_interval::PLITestTimeInterval>,
     features::pli_test_time_interval::MAX_INTERVAL, features::statuses::invalidPliTestInterval, Shown::State,
     "minutes", true, "PLI Test Time Value read = "},
    {sp::PhysicalSectorSize, make<features::physical_sector_size::PhysicalSectorSize>, 0xFFFF,
     features::statuses::invalidSectorSize, Shown::SectorSize, "bytes", true, nullptr},
    {sp::TemperatureLoggingInterval, make<features::temperature_logging_interval::TemperatureLoggingInterval>, 0xFFFF,
     notASixteenBitValue, Shown::State, "minute(s)", true, nullptr},
    {sp::Word47, make<features::word47::Word47>, 1, core::statuses::invalidAttributeValueType, Shown::OnOff, nullptr,
     false, nullptr},
};

// Sets one setting from a request property; with `volatileFlag` the state
// is not kept across power cycles.
core::Status setSetting(const Setting& setting, const core::Attribute& property,
                        const std::shared_ptr<core::Device>& device, const core::Attribute* volatileFlag)
{
    SXV_LOG_INFO << setting.property().getKey() << " Property given.";
    int64_t value = 0;
    // The value is held to 0..setting.high. Any failure, such as 70000 for the temperature logging
    // interval, returns before a feature exists.
    core::Status result = rv::readChecked(property, setting.property(), 0, setting.high, setting.outOfRange, value);
    bool isVolatile = false;
    // The flag is checked only after the value passes, and must itself be 0 or 1.
    if (result.succeeded() && volatileFlag != nullptr) {
        int64_t flag = 0;
        result =
            rv::readChecked(*volatileFlag, sp::VolatileFlag(), 0, 1, core::statuses::invalidAttributeValueType, flag);
        isVolatile = flag == 1;
    }
    if (!result.succeeded()) {
        return result;
    }
    auto feature = setting.make(device);
    // Without a flag, as on the SetProperty path, the feature's own default volatility stays
    // untouched.
    if (volatileFlag != nullptr) {
        feature->setVolatileFlag(isVolatile);
    }
    // For three rows the check above keeps the value within 0..0xFFFF, so the cast leaves it
    // whole.
    return feature->setValue(static_cast<uint16_t>(value));
}

} // namespace

SCTFeatureControlJob::SCTFeatureControlJob() : Job(jobs::SCTFeatureControl)
{
    // Request definitions come from the SCT property rows alone.
    setRequestDefinitions({features::sct::propertyRows()});
}

SCTFeatureControlJob::~SCTFeatureControlJob() = default;

std::unique_ptr<Job> SCTFeatureControlJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> SCTFeatureControlJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::SCTFeatureControl, xml::tags::types::SetProperty);
    // Describes four properties, in an order of its own that differs from SETTINGS.
    for (auto property :
         {sp::PhysicalSectorSize, sp::TemperatureLoggingInterval, sp::PLITestTimeInterval, sp::Word47}) {
        description->properties.push_back(core::XmlConverter::attributeToXml(property()));
    }
    return description;
}

core::Status SCTFeatureControlJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList requested = getRequestedProperties();
    // A request naming any property reads exactly those; an empty one falls back to each setting's
    // askedByDefault on ATA drives.
    const bool named = !requested.empty();
    for (const auto& device : getDevices()) {
        const bool ata = device->supportsCommandSet(SCT_ATA_COMMAND_SET);
        core::AttributeList out;
        for (const Setting& setting : SETTINGS) {
            const core::Attribute property = setting.property();
            // When properties are named the ATA check is skipped, so a non-ATA drive is still
            // asked.
            const bool wanted = named ? requested.has(property.getKey()) : (ata && setting.askedByDefault);
            if (!wanted) {
                continue;
            }
            auto feature = setting.make(device);
            uint16_t state = 0;
            const core::Status status = feature->readValue(state);
            // Logged whether or not the read succeeded, so a failed read logs state 0.
            if (setting.readLine != nullptr) {
                SXV_LOG_INFO << setting.readLine << state;
            }
            // The job's status is the first failure over all drives and settings. A failed setting
            // is still answered, with its message as text.
            job_helpers::keepFirstFailure(result, status);
            if (!status.succeeded()) {
                out.set(job_helpers::textProperty(property, status.getMessage()));
                continue;
            }
            core::Attribute answer;
            switch (setting.shown) {
            case Shown::State: answer = core::Attribute(property, state); break;
            case Shown::SectorSize:
                // Example: state 0 gives 512, while 1 or any other state gives 4096.
                answer = core::Attribute(property, static_cast<uint16_t>(state == 0 ? 512 : 4096));
                break;
            case Shown::OnOff:
                // A state such as 2 leaves the property out of the answer without any error.
                if (state > 1) {
                    continue;
                }
                answer = core::Attribute(property, state == 1);
                break;
            }
            if (setting.unit != nullptr) {
                answer.setDescription(setting.unit);
            }
            out.set(answer);
        }
        // Each drive's attributes are appended to output as their own group.
        job_helpers::appendProperties(*output, out);
    }
    return result;
}

core::Status SCTFeatureControlJob::runMethod(std::unique_ptr<core::xml::XmlObject>&)
{
    SXV_LOG_SCOPE();
    // Stays noDeviceSelected when there is no drive and also when there are two or more.
    core::Status result = features::statuses::noDeviceSelected();
    const DeviceList devices = getDevices();
    if (devices.size() == 1) {
        const auto& device = devices.front();
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*device);
        const core::AttributeList parameters =
            getRequest() ? core::XmlConverter::toAttributeList(*getRequest()) : core::AttributeList();
        auto volatileFlag = parameters.find(sp::VolatileFlag().getKey());
        // Returned when the request carries none of the setting keys.
        result = features::statuses::invalidProperty();
        for (const Setting& setting : SETTINGS) {
            auto given = parameters.find(setting.property().getKey());
            if (given != parameters.end()) {
                // Only the first key present in table order is set. The volatile flag goes along
                // only when the request carries it.
                result = setSetting(setting, given->second, device,
                                    volatileFlag == parameters.end() ? nullptr : &volatileFlag->second);
                break;
            }
        }
    }
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status SCTFeatureControlJob::setProperty(const core::Attribute& property)
{
    SXV_LOG_SCOPE();
    core::Status result = features::statuses::noDeviceSelected();
    // When soleDevice gives no device, noDeviceSelected is returned and nothing is set.
    const std::shared_ptr<core::Device> device = job_helpers::soleDevice(getDevices());
    if (device) {
        result = features::statuses::invalidProperty();
        for (const Setting& setting : SETTINGS) {
            // Matched against the whole attribute, not only its key. A property that matches no
            // row yields invalidProperty.
            if (property == setting.property()) {
                result = setSetting(setting, property, device, nullptr);
                break;
            }
        }
    }
    SXV_LOG_INFO << result.toString();
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
