/*
 * Changes or reports a drive's maximum addressable LBA. getProperties reads each selected drive's
 * native maximum. runMethod passes the request's parameters to runner; setProperty first turns one
 * "MaximumLBA" text into a single parameter and passes that. runner works on exactly one drive: it
 * reads the native maximum, lets newMaximum derive and check the new last LBA from the first
 * parameter present, sets it, and appends one status object.
 */
#include "interfaces/sxvi/jobs/MaxAddressJob.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "core/WideArithmetic.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/max_address/MaxAddress.h"
#include "features/max_address/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace ma = features::max_address;
namespace cx = core::xml;

// Replaces the plain success message so the client is told to power cycle the device after the
// change.
const std::string MAX_ADDRESS_POWER_CYCLE_MESSAGE = "Completed successfully. Please power cycle the device.";
const std::string PERCENT_SUFFIX = "%";
const std::string CAPACITY_SUFFIX = "GB";
// Used when the drive reports a sector size of 0, so the capacity division never divides by zero.
constexpr uint32_t DEFAULT_SECTOR_SIZE = 512;
constexpr uint64_t LARGEST_PERCENT = 100;

// Digits only, converted without wrapping; false for anything else (empty,
// signs, points, blanks, a number past 64 bits).
bool parseUnsigned(const std::string& text, uint64_t& value)
{
    // The digit check rejects text strtoull would otherwise accept: a leading blank, "+5", or
    // "-5", which strtoull would wrap to a huge value.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // strtoull does not clear errno on success, so errno is reset here to tell a real overflow
    // from an older error. For example, "18446744073709551616", one past the 64-bit maximum, gives
    // ERANGE.
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (errno == ERANGE || end != text.c_str() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           core::strings::equals(text.substr(text.size() - suffix.size()), suffix, true);
}

// The one parameter a "MaximumLBA" text stands for; false when the text is
// none of the forms or its number does not convert.
bool translateMaximumLBA(const std::string& text, core::Attribute& parameter)
{
    uint64_t number = 0;
    // The forms are tried in this order: the Native key, a "%" suffix, a "GB" suffix, then bare
    // digits. For example, "50%" gives Percent 50, "256GB" gives Capacity 256 and "1000" gives
    // Value 1000.
    if (core::strings::equals(text, ma::properties::Native().getKey(), true)) {
        parameter = core::Attribute(ma::properties::Native(), true);
        return true;
    }
    if (endsWith(text, PERCENT_SUFFIX)) {
        // The number must sit right against the suffix: "%" alone leaves an empty text and "50 %"
        // leaves "50 ", and both are refused.
        if (!parseUnsigned(text.substr(0, text.size() - PERCENT_SUFFIX.size()), number)) {
            return false;
        }
        parameter = core::Attribute(ma::properties::Percent(), number);
        return true;
    }
    if (endsWith(text, CAPACITY_SUFFIX)) {
        if (!parseUnsigned(text.substr(0, text.size() - CAPACITY_SUFFIX.size()), number)) {
            return false;
        }
        parameter = core::Attribute(ma::properties::Capacity(), number);
        return true;
    }
    if (!parseUnsigned(text, number)) {
        return false;
    }
    parameter = core::Attribute(ma::properties::Value(), number);
    return true;
}

// The new maximum LBA from the first parameter present, checked against the
// native maximum. Products are exact 128-bit values, so none wraps.
core::Status newMaximum(const core::AttributeList& parameters, const core::Device& device, uint64_t nativeMax,
                        uint64_t& lba)
{
    // lba is cleared first so that a refused request leaves 0, which runner logs.
    lba = 0;
    // A parameter of another type than its template's is not read as one.
    auto given = [&parameters](const core::Attribute& templ) {
        auto found = parameters.find(templ.getKey());
        return found != parameters.end() && found->second.getType() == templ.getType();
    };
    auto present = [&parameters](const core::Attribute& templ) { return parameters.has(templ.getKey()); };

    // Only the first parameter present, in the order Capacity, Native, Percent, Value, is used;
    // any others in the same request are ignored.
    if (present(ma::properties::Capacity())) {
        if (!given(ma::properties::Capacity())) {
            return features::statuses::invalidMaxAddressParameter();
        }
        const uint64_t capacity = parameters.getUInt64(ma::properties::Capacity());
        SXV_LOG_INFO << "Capacity parameter selected with value of: " << capacity;
        uint32_t sectorSize = device.getAttributes().getUInt32(core::properties::SectorSize());
        if (sectorSize == 0) {
            sectorSize = DEFAULT_SECTOR_SIZE;
        }
        // (nativeMax + 1) sectors, without wrapping when nativeMax is the largest value.
        core::wide::UInt128 nativeBytes = core::wide::multiply(nativeMax, sectorSize);
        // Adding one sector's bytes counts LBA 0, so a native maximum of 999 with 512-byte sectors
        // gives 512000 bytes. A low half smaller than sectorSize after the sum means it wrapped,
        // so the carry goes into the high half.
        nativeBytes.low += sectorSize;
        nativeBytes.high += nativeBytes.low < sectorSize ? 1 : 0;
        const core::wide::UInt128 wantedBytes = core::wide::multiply(capacity, MaxAddressJob::BYTES_PER_CAPACITY_UNIT);
        uint64_t sectors = 0;
        // The request is refused for a zero capacity, a capacity beyond the native bytes, a
        // division that reports failure, or a result under one whole sector.
        if (capacity == 0 || core::wide::less(nativeBytes, wantedBytes) ||
            !core::wide::divide(wantedBytes, sectorSize, sectors) || sectors == 0) {
            return core::statuses::invalidArguments();
        }
        // The last LBA of that many sectors.
        lba = sectors - 1;
    } else if (present(ma::properties::Native())) {
        SXV_LOG_INFO << "Native parameter selected with value: " << nativeMax;
        // Native needs no type check because its value is never read; its presence alone restores
        // the full native range.
        lba = nativeMax;
    } else if (present(ma::properties::Percent())) {
        if (!given(ma::properties::Percent())) {
            return features::statuses::invalidMaxAddressParameter();
        }
        const uint64_t percent = parameters.getUInt64(ma::properties::Percent());
        SXV_LOG_INFO << "Percent parameter selected with value: " << percent;
        // 0 would give LBA 0, and more than 100 would go past the native maximum.
        if (percent < 1 || percent > LARGEST_PERCENT) {
            return core::statuses::invalidArguments();
        }
        // percent is at most LARGEST_PERCENT, so the quotient fits.
        core::wide::divide(core::wide::multiply(nativeMax, percent), LARGEST_PERCENT, lba);
    } else if (present(ma::properties::Value())) {
        if (!given(ma::properties::Value())) {
            return features::statuses::invalidMaxAddressParameter();
        }
        lba = parameters.getUInt64(ma::properties::Value());
        SXV_LOG_INFO << "Value parameter selected with value of: " << lba;
        if (lba < MaxAddressJob::MINIMUM_VALUE_PARAMETER) {
            return core::statuses::invalidArguments();
        }
    } else {
        // A request naming none of the four parameters is refused.
        return core::statuses::invalidArguments();
    }
    return core::statuses::completedSuccessfully();
}

} // namespace

MaxAddressJob::MaxAddressJob() : Job(jobs::MaxAddress)
{
    setRequestDefinitions({ma::propertyRows()});
}

MaxAddressJob::~MaxAddressJob() = default;

std::unique_ptr<Job> MaxAddressJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> MaxAddressJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::MaxAddress, xml::tags::types::Method);
    for (const core::Attribute& parameter :
         {ma::properties::Capacity(), ma::properties::Value(), ma::properties::Native(), ma::properties::Percent()}) {
        description->properties.push_back(core::XmlConverter::attributeToXml(parameter));
    }
    return description;
}

core::Status MaxAddressJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    core::Status result = core::statuses::completedSuccessfully();
    core::AttributeList requested = getRequestedProperties();
    if (requested.empty()) {
        // A request naming no property is treated as asking for NativeMaxLBA.
        requested.set(ma::properties::NativeMaxLBA());
    }
    auto wanted = requested.find(ma::properties::NativeMaxLBA().getKey());
    if (wanted == requested.end()) {
        // When the request names only other properties, no drive is read and success is returned
        // with the output unchanged.
        return result;
    }
    const core::Attribute asked = wanted->second;
    for (const auto& device : getDevices()) {
        core::AttributeList out;
        ma::MaxAddress maxAddress(device);
        result = maxAddress.readNativeMaxLBA();
        if (result.succeeded()) {
            core::AttributeList read;
            result = maxAddress.getNativeMaxLBAProperty(read);
            auto found = read.find(asked.getKey());
            // If the status succeeds but the read list lacks the asked key, nothing is appended
            // for that drive.
            if (result.succeeded() && found != read.end()) {
                out.set(found->second);
            }
        }
        if (!result.succeeded()) {
            // A failed drive still appears, as a string property under the asked key holding the
            // failure message.
            out.set(job_helpers::textProperty(asked, result.getMessage()));
        }
        job_helpers::appendProperties(*output, out);
    }
    return result;
}

core::Status MaxAddressJob::runMethod(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::AttributeList parameters;
    if (getRequest()) {
        parameters = core::XmlConverter::toAttributeList(*getRequest());
    }
    const core::Status result = runner(output, std::make_unique<core::AttributeList>(parameters));
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status MaxAddressJob::setProperty(const core::Attribute& property)
{
    SXV_LOG_SCOPE();
    // The object exists only because runner needs one to append to; setProperty reports only the
    // status, and the object is dropped on return.
    auto output = std::make_unique<core::xml::XmlObject>();
    core::Status result = core::statuses::completedSuccessfully();
    core::Attribute parameter;
    // Any property other than MaximumLBA is refused before the drive is touched.
    if (property == ma::properties::MaximumLBA()) {
        if (!translateMaximumLBA(property.toString(), parameter)) {
            result = features::statuses::invalidMaxAddressParameter();
        }
    } else {
        result = features::statuses::invalidProperty();
    }
    if (result.succeeded()) {
        auto parameters = std::make_unique<core::AttributeList>();
        parameters->set(parameter);
        result = runner(output, parameters);
    }
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status MaxAddressJob::runner(std::unique_ptr<core::xml::XmlObject>& output,
                                   const std::unique_ptr<core::AttributeList>& parameters)
{
    SXV_LOG_SCOPE();
    const DeviceList devices = getDevices();
    // Zero or several drives are refused before anything is read, and unlike the later failures no
    // status object is appended.
    if (devices.size() != 1) {
        return features::statuses::noDeviceSelected();
    }
    const auto& device = devices.front();
    // The object is named by the raw family text, which may be empty; DEFAULT_FAMILY is not
    // applied here.
    const std::string family = device->getAttributes().getString(core::properties::ProductFamily());
    const std::string serial = job_helpers::serialNumberOf(*device);
    SXV_LOG_DEBUG << "Device SN = " << serial;

    ma::MaxAddress maxAddress(device);
    maxAddress.setCallbacks(getFeatureCallbacks());
    core::AttributeList read;
    core::Status result = maxAddress.readNativeMaxLBA();
    if (result.succeeded()) {
        result = maxAddress.getNativeMaxLBAProperty(read);
    }
    // Each step runs only after the previous one succeeded, so the maximum is set only once the
    // native value was read and the new value passed newMaximum.
    if (result.succeeded()) {
        const uint64_t nativeMax = read.getUInt64(ma::properties::NativeMaxLBA());
        uint64_t lba = 0;
        // A null parameter list is read as an empty one, which newMaximum refuses with invalid
        // arguments.
        result = newMaximum(parameters ? *parameters : core::AttributeList(), *device, nativeMax, lba);
        SXV_LOG_INFO << "Current max LBA value desired: " << lba;
        if (result.succeeded()) {
            result = maxAddress.setMaxAddress(lba);
        }
        if (result.succeeded()) {
            result.setMessage(MAX_ADDRESS_POWER_CYCLE_MESSAGE);
        }
    }
    // The status object is appended on success and on failure alike, so the client always sees
    // this drive's outcome.
    auto object = core::XmlConverter::statusToXml(result);
    (*object)[cx::tags::Name] = family;
    (*object)[cx::tags::Key] = serial;
    output->objects.push_back(std::move(object));
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
