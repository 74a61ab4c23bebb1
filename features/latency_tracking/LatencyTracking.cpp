/*
 * Turns latency tracking on or off, reads its current state, and reports read and write latency
 * histograms as XML. ATA drives are served through SCT feature control and SCT data tables; NVMe
 * drives go through a latency tracking feature ID and latency log pages. LatencyTracking is the
 * front end callers use: its constructor picks the ATA or NVMe implementation, and each call runs
 * canRun, which forwards to that implementation's product check, before delegating. Both
 * implementations copy a packed record into bucket groups and share fillStatistics, so the XML has
 * the same shape for either protocol.
 */
#include "features/latency_tracking/LatencyTracking.h"

#include <cstring>
#include <string>
#include <vector>

#include "commands/ata/AtaCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/nvme_features/NVMeFeature.h"
#include "features/nvme_get_log/NVMeGetLog.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/sct/DataTable.h"
#include "features/sct/FeatureControl.h"

namespace sxv {
namespace features {
namespace latency_tracking {

namespace {

namespace props = core::properties;
namespace products = product_identifiers::tavlo_ssd::products;
namespace cx = core::xml;
using sct::feature_control::FeatureControl;

// The vendor feature that keeps an NVMe drive's tracking state: namespace 0, dword 11 0.
nvme_features::NVMeFeature nvmeTrackingFeature(const std::shared_ptr<core::Device>& device)
{
    // A new feature object is built on every call, so no feature state carries over between
    // isEnabled and setLatencyTracking.
    return nvme_features::NVMeFeature(device, nvme_features::feature_ids::LATENCY_TRACKING, 0, 0);
}

// These names become the root's name, chosen by the reads flag, and are what tell the read report
// from the write report.
const std::string READ_NAME = "Latency Statistics For Read Commands";
const std::string WRITE_NAME = "Latency Statistics For Write Commands";
// Dwords asked of a latency log page.
constexpr uint16_t LATENCY_LOG_DWORDS = 128;
// Single-bucket groups exist from this major version on.
constexpr uint16_t LAST_VERSION_WITHOUT_LONG_GROUPS = 3;

// Both protocols describe groups 1 and 2 the same way; the later groups differ and are written
// inline by each parser.
const char* const GROUP_1_DETAILS = "Range is 0-1ms. Step is 32us. Bucket size is 4 bytes. Total 32 buckets.";
const char* const GROUP_2_DETAILS = "Range is 1-32ms. Step is 1ms. Bucket size is 4 bytes. Total 31 buckets.";

// One group of buckets: its description and where its buckets are.
struct Group {
    // This points to a string literal, so a Group never owns its text.
    const char* details;
    // One bucket makes the group a single property of the root; more than one gives the group its
    // own object.
    std::vector<uint32_t> buckets;
};

// The buckets of a packed record's field, copied out so that nothing reads
// through a pointer to an unaligned member.
template <std::size_t N>
std::vector<uint32_t> bucketsOf(const uint32_t (&field)[N])
{
    // The vector is sized first, so memcpy copies exactly sizeof(field) bytes, which is N
    // four-byte buckets.
    std::vector<uint32_t> buckets(N);
    std::memcpy(buckets.data(), &field, sizeof(field));
    return buckets;
}

std::vector<uint32_t> bucketOf(uint32_t value)
{
    return std::vector<uint32_t>{value};
}

void logStatus(const core::Status& status)
{
    SXV_LOG_INFO << "Status: " << status.toString();
}

std::unique_ptr<cx::XmlProperty> nameValue(const std::string& name, const std::string& value)
{
    auto property = std::make_unique<cx::XmlProperty>();
    (*property)[cx::tags::Name] = name;
    (*property)[cx::tags::Value] = value;
    return property;
}

std::string groupName(std::size_t index)
{
    // Group names count from 1, so index 0 gives "Group 1".
    return "Group " + std::to_string(index + 1);
}

// Fills the root: versions, the description of every group, the single
// buckets, then one object per group of several buckets.
void fillStatistics(cx::XmlObject& root, bool reads, uint16_t major, uint16_t minor, const std::vector<Group>& groups)
{
    root[cx::tags::Name] = reads ? READ_NAME : WRITE_NAME;
    root.properties.push_back(nameValue("Major Version", std::to_string(major)));
    root.properties.push_back(nameValue("Minor Version", std::to_string(minor)));
    // Details are added for every group, single or not, so the properties always come in the same
    // order: versions, then details, then single buckets.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        root.properties.push_back(nameValue(groupName(i) + " Details", groups[i].details));
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].buckets.size() == 1) {
            root.properties.push_back(nameValue(groupName(i) + " Bucket", std::to_string(groups[i].buckets[0])));
        }
    }
    // Multi-bucket groups keep their original numbers. For example, with three multi-bucket groups
    // and three single ones, the objects are Groups 1 to 3 and the properties are "Group 4 Bucket"
    // to "Group 6 Bucket".
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].buckets.size() == 1) {
            continue;
        }
        auto object = std::make_unique<cx::XmlObject>();
        (*object)[cx::tags::Name] = groupName(i);
        (*object)[cx::tags::Key] = groupName(i);
        for (std::size_t b = 0; b < groups[i].buckets.size(); ++b) {
            object->properties.push_back(
                nameValue("Bucket " + std::to_string(b + 1), std::to_string(groups[i].buckets[b])));
        }
        root.objects.push_back(std::move(object));
    }
}

} // namespace

// ---------------------------------------------------------------------------

LatencyTrackingInterface::LatencyTrackingInterface(const std::shared_ptr<core::Device>& device)
    : Feature(), device(device)
{
}

LatencyTrackingInterface::~LatencyTrackingInterface() = default;

// enable and disable both go through the virtual setLatencyTracking, which each protocol class
// defines.
core::Status LatencyTrackingInterface::enable()
{
    return setLatencyTracking(true);
}

core::Status LatencyTrackingInterface::disable()
{
    return setLatencyTracking(false);
}

// ---------------------------------------------------------------------------

NVMeLatencyTracking::NVMeLatencyTracking(const std::shared_ptr<core::Device>& device) : LatencyTrackingInterface(device)
{
}

core::Status NVMeLatencyTracking::canRun()
{
    // The product must match one of six names exactly, or contain one further name.
    const std::string product = device->getAttributes().getString(props::Product());
    for (const std::string* exact : {&products::Sunpix, &products::Kulnur, &products::Sitmon, &products::Nomgon,
                                     &products::Sunpix_X8, &products::Nalzur}) {
        if (product == *exact) {
            return core::statuses::completedSuccessfully();
        }
    }
    if (core::strings::contains(product, products::Kalpik, true)) {
        return core::statuses::completedSuccessfully();
    }
    return statuses::driveNotSupported();
}

core::Status NVMeLatencyTracking::isEnabled(bool& enabled)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        nvme_features::NVMeFeature feature = nvmeTrackingFeature(device);
        status = feature.sendGetFeature();
        uint32_t value = 0;
        // enabled is written only when both the command and the Dword 0 read succeed; otherwise
        // the caller's value is left as it was.
        if (status.succeeded() && feature.getDword0(value)) {
            // Any value other than ENABLE_LATENCY_TRACKING counts as disabled, not only 0.
            enabled = value == ENABLE_LATENCY_TRACKING;
        }
    }
    return status;
}

core::Status NVMeLatencyTracking::setLatencyTracking(bool on)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        nvme_features::NVMeFeature feature = nvmeTrackingFeature(device);
        feature.setDwords(on ? ENABLE_LATENCY_TRACKING : 0, 0);
        status = feature.sendSetFeature();
    }
    // setStatus records the outcome of the last attempt, including a refusal by canRun.
    setStatus(status);
    return status;
}

core::Status NVMeLatencyTracking::getReadLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot)
{
    return parse(true, slot);
}

core::Status NVMeLatencyTracking::getWriteLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot)
{
    return parse(false, slot);
}

core::Status NVMeLatencyTracking::parse(bool reads, std::unique_ptr<core::xml::XmlElement>& slot)
{
    SXV_LOG_SCOPE();
    // The root is created up front and is always moved into slot, so the caller gets an object,
    // possibly empty, on every path.
    auto root = std::make_unique<cx::XmlObject>();
    core::Status status = canRun();
    if (status.succeeded()) {
        nvme_get_log::NVMeGetLog log(device,
                                     static_cast<uint8_t>(reads ? nvme_get_log::log_ids::LATENCY_LOGS_READS
                                                                : nvme_get_log::log_ids::LATENCY_LOGS_WRITES),
                                     LATENCY_LOG_DWORDS);
        // The log's own canRun runs as well; if it fails, nothing is sent and its status is
        // returned.
        status = log.canRun();
        if (status.succeeded()) {
            status = log.sendGetLogPage();
        }
        const core::Payload& data = log.getLogData();
        NvmeLatencyLog page;
        // A successful read with an empty payload leaves the root empty and the status successful.
        if (status.succeeded() && data.size() != 0) {
            // readRecord fails when the payload is shorter than the record, and that case is
            // reported as short data.
            if (core::readRecord(data, 0, page)) {
                std::vector<Group> groups = {
                    {GROUP_1_DETAILS, bucketsOf(page.group1)},
                    {GROUP_2_DETAILS, bucketsOf(page.group2)},
                    {"Range is 32ms-1s. Step is 32ms. Bucket size is 4 bytes. Total 31 buckets.",
                     bucketsOf(page.group3)},
                };
                // Major version 4 and later add three single-bucket groups; version 3 or lower
                // gives only the three multi-bucket groups.
                if (page.majorVersion > LAST_VERSION_WITHOUT_LONG_GROUPS) {
                    groups.push_back({"Range is 1s-2s (specifically 1024ms-2047ms).", bucketOf(page.group4)});
                    groups.push_back({"Range is 2s-4s (specifically 2048ms-4095ms).", bucketOf(page.group5)});
                    groups.push_back({"Range 4s+ (specifically 4096ms+).", bucketOf(page.group6)});
                }
                fillStatistics(*root, reads, page.majorVersion, page.minorVersion, groups);
            } else {
                SXV_LOG_ERROR << "The latency log holds " << data.size() << " bytes, fewer than " << sizeof(page);
                status = core::statuses::ioDataShort();
            }
        }
    }
    setStatus(status);
    slot = std::move(root);
    return status;
}

// ---------------------------------------------------------------------------

ATALatencyTracking::ATALatencyTracking(const std::shared_ptr<core::Device>& device) : LatencyTrackingInterface(device)
{
}

core::Status ATALatencyTracking::canRun()
{
    // The SCT feature control check runs first, and its refusal is returned unchanged. Product
    // names are matched only after it succeeds.
    core::Status status = FeatureControl(device, sct::LATENCY_TRACKING).canRun();
    if (status.succeeded()) {
        const std::string product = device->getAttributes().getString(props::Product());
        // The drive is refused unless its product name contains one of four names.
        status = statuses::driveNotSupported();
        for (const std::string* name :
             {&products::Kuttox_3, &products::Kuttox_10, &products::KuttoxSE_L95, &products::KuttoxSE_HD}) {
            if (core::strings::contains(product, *name, true)) {
                status = core::statuses::completedSuccessfully();
                break;
            }
        }
    }
    return status;
}

core::Status ATALatencyTracking::isEnabled(bool& enabled)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        uint16_t state = 0;
        FeatureControl control(device, sct::LATENCY_TRACKING);
        status = control.readValue(state);
        if (status.succeeded()) {
            // Only a 16-bit state equal to ENABLE_LATENCY_TRACKING counts as on, and enabled is
            // left untouched when the read fails.
            enabled = state == ENABLE_LATENCY_TRACKING;
        }
    }
    return status;
}

core::Status ATALatencyTracking::setLatencyTracking(bool on)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        FeatureControl control(device, sct::LATENCY_TRACKING);
        status = control.setValue(on ? ENABLE_LATENCY_TRACKING : 0);
    }
    setStatus(status);
    return status;
}

core::Status ATALatencyTracking::getReadLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot)
{
    return parse(true, slot);
}

core::Status ATALatencyTracking::getWriteLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot)
{
    return parse(false, slot);
}

core::Status ATALatencyTracking::parse(bool reads, std::unique_ptr<core::xml::XmlElement>& slot)
{
    SXV_LOG_SCOPE();
    auto root = std::make_unique<cx::XmlObject>();
    core::Status status = canRun();
    if (status.succeeded()) {
        core::Payload data;
        // The read and write tables differ only in the table that is chosen; the rest of the
        // parsing is shared.
        status =
            sct::data_table::readTable(device, reads ? sct::READ_LATENCY_TABLE : sct::WRITE_LATENCY_TABLE, 1, data);
        AtaLatencyTable table;
        if (status.succeeded() && data.size() != 0) {
            if (core::readRecord(data, 0, table)) {
                // The ATA table always has four multi-bucket groups and no single buckets,
                // whatever its version.
                const std::vector<Group> groups = {
                    {GROUP_1_DETAILS, bucketsOf(table.group1)},
                    {GROUP_2_DETAILS, bucketsOf(table.group2)},
                    {"Range is 32ms-260ms. Step is 8ms. Bucket size is 4 bytes. Total 28 buckets.",
                     bucketsOf(table.group3)},
                    {"Range is 260ms-2s. Step is 65ms. Bucket size is 4 bytes. Total 28 buckets.",
                     bucketsOf(table.group4)},
                };
                fillStatistics(*root, reads, table.majorVersion, table.minorVersion, groups);
            } else {
                // A drive with sectors smaller than the table.
                SXV_LOG_ERROR << "The latency table holds " << data.size() << " bytes, fewer than " << sizeof(table);
                status = core::statuses::ioDataShort();
            }
        }
    }
    setStatus(status);
    slot = std::move(root);
    return status;
}

// ---------------------------------------------------------------------------

LatencyTracking::LatencyTracking(const std::shared_ptr<core::Device>& device) : LatencyTrackingInterface(device)
{
    // The implementation is chosen once, at construction, and every later call uses that same
    // object.
    setObject();
}

LatencyTracking::~LatencyTracking() = default;

void LatencyTracking::setObject()
{
    SXV_LOG_SCOPE();
    core::Status status;
    // The reset comes first, so a failed choice leaves no implementation, and canRun then reports
    // commandSetNotSupported.
    latencyTrackingObject.reset();
    // ATA is checked before the NVMe attribute, so a drive that reports both is handled as ATA.
    if (device->supportsCommandSet(commands::ata::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        latencyTrackingObject = std::make_unique<ATALatencyTracking>(device);
    } else if (device->getAttributes().getBool(props::TavloNVMe())) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        latencyTrackingObject = std::make_unique<NVMeLatencyTracking>(device);
    } else {
        status = core::statuses::commandSetNotSupported();
    }
    setStatus(status);
    logStatus(status);
}

core::Status LatencyTracking::canRun()
{
    SXV_LOG_SCOPE();
    // Without an implementation the refusal comes from here.
    const core::Status status =
        latencyTrackingObject ? latencyTrackingObject->canRun() : core::statuses::commandSetNotSupported();
    setStatus(status);
    logStatus(status);
    return status;
}

core::Status LatencyTracking::isEnabled(bool& enabled)
{
    SXV_LOG_SCOPE();
    // Every delegating call goes through canRun first, which guarantees latencyTrackingObject is
    // non-null before it is used.
    core::Status status = canRun();
    if (status.succeeded()) {
        status = latencyTrackingObject->isEnabled(enabled);
    }
    setStatus(status);
    return status;
}

core::Status LatencyTracking::enable()
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        status = latencyTrackingObject->enable();
    }
    setStatus(status);
    return status;
}

core::Status LatencyTracking::disable()
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        status = latencyTrackingObject->disable();
    }
    setStatus(status);
    return status;
}

core::Status LatencyTracking::setLatencyTracking(bool on)
{
    // LatencyTracking defines its own enable and disable, so this call does not lead back into
    // itself.
    return on ? enable() : disable();
}

core::Status LatencyTracking::getReadLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot)
{
    const core::Status status = canRun();
    // The statistics calls do not store a status here; the implementation's parse stores it.
    return status.succeeded() ? latencyTrackingObject->getReadLatencyStatistics(slot) : status;
}

core::Status LatencyTracking::getWriteLatencyStatistics(std::unique_ptr<core::xml::XmlElement>& slot)
{
    const core::Status status = canRun();
    return status.succeeded() ? latencyTrackingObject->getWriteLatencyStatistics(slot) : status;
}

} // namespace latency_tracking
} // namespace features
} // namespace sxv
