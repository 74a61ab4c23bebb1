/*
 * Finds, vets and calls the plug-in firmware modules. setAttributesFromModule walks each given
 * directory in sorted name order and loads only entries that pass trustedEntry's ownership and
 * permission checks. It then asks each module's configuration and mapping exports for XML
 * attribute text through callModule and retrieveMappingAttributes. A module whose type or audience
 * does not fit is counted as found but not chosen. Among the rest, the one with the latest build
 * date and an actionable mapping status wins, and its mapping replaces the member
 * mappingAttributes. The chosen connection is returned so getTargetFirmwareFromModules can later
 * pull each package image from that same module through its binary export.
 */
#include "features/firmware_update/FirmwareModules.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "connections/linux/connection_dll_linux/Connection_DLL_Linux.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"
#include "features/FeatureStatuses.h"
#include "features/firmware_update/FirmwareUpdate.h"
#include "features/firmware_update/Properties.h"

namespace sxv {
namespace features {
namespace firmware_update {

namespace mapping_status {
bool isModuleAnswer(int64_t code)
{
    // 71, NO_MODULE, falls outside both tests, so a module that answers it is treated by
    // setAttributesFromModule as giving an unknown status.
    return (code >= CURRENT && code <= CONTACT_REPRESENTATIVE) || code == OTHER_TOOL;
}
} // namespace mapping_status

namespace {

namespace props = features::firmware_update::properties;

// Shared test for module files and directories. Each failing check fills `reason` and returns at
// once, so only the first failed rule is reported; a true result leaves `reason` untouched.
bool trustedEntry(const std::string& path, bool directory, std::string& reason)
{
    // A relative path would be resolved against whatever the current working directory happens to
    // be.
    if (path.empty() || path[0] != '/') {
        reason = "not an absolute path";
        return false;
    }
    struct stat status;
    // lstat, not stat, so a symbolic link is examined itself rather than its target; the link
    // check just below depends on this.
    if (::lstat(path.c_str(), &status) != 0) {
        reason = "does not exist";
        return false;
    }
    if (S_ISLNK(status.st_mode)) {
        reason = "a link";
        return false;
    }
    // For a file, a device, pipe or socket fails here just as a directory does.
    if (directory ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode)) {
        reason = directory ? "not a directory" : "not a regular file";
        return false;
    }
    // Owner 0 is root; any other owner must equal the effective user id of the process.
    if (status.st_uid != 0 && status.st_uid != ::geteuid()) {
        reason = "not owned by root or the running user";
        return false;
    }
    // Only the group and other write bits are tested; the owner may write, and read and execute
    // bits are not checked.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = "writable by group or others";
        return false;
    }
    return true;
}

// The names in a directory, sorted, so that the choice among equal modules does not depend
// on the file system's order.
std::vector<std::string> listDirectory(const std::string& directory)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    // A directory that cannot be opened yields an empty list, so the caller simply finds no
    // modules there.
    if (dir == nullptr) {
        return names;
    }
    // readdir returns null at the end of the directory and also on error; both end the loop with
    // the names read so far.
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    // std::string ordering compares bytes, so "B.so" sorts before "a.so".
    std::sort(names.begin(), names.end());
    return names;
}

std::string joinPath(const std::string& directory, const std::string& name)
{
    // Avoids a doubled slash: "/opt/m/" with "x.so" and "/opt/m" with "x.so" both give
    // "/opt/m/x.so".
    if (!directory.empty() && directory.back() == '/') {
        return directory + name;
    }
    return directory + "/" + name;
}

// Calls a module export into a buffer the tool owns: a first call with MODULE_BUFFER_BYTES,
// a second with the size the module asked for when that is within `limit`. False on any
// failure; `output` then stays empty.
bool callModule(FirmwareModuleFunction function, const uint8_t* input, uint32_t inputLength, uint64_t limit,
                core::Payload& output)
{
    // Cleared first, so every false return below leaves `output` empty.
    output = core::Payload();
    size_t outputLength = MODULE_BUFFER_BYTES;
    core::Payload buffer(MODULE_BUFFER_BYTES);
    // outputLength goes in as the capacity and comes back as the bytes written, or, with
    // MODULE_BUFFER_TOO_SMALL, the bytes needed.
    int32_t result = function(input, inputLength, buffer.data(), &outputLength);
    if (result == MODULE_BUFFER_TOO_SMALL) {
        const uint64_t asked = outputLength;
        // A request of 0, or one above `limit`, is refused without allocating: with the 1 MiB
        // attribute limit, a module asking for 2097152 bytes gets no second call.
        if (asked == 0 || asked > limit) {
            SXV_LOG_WARNING << "Module asked for a buffer of " << asked << " bytes; the limit is " << limit << ".";
            return false;
        }
        // asked is at most `limit`, and both limits used in this file fit in 32 bits, so the cast
        // does not cut the size.
        buffer = core::Payload(static_cast<uint32_t>(asked));
        outputLength = static_cast<size_t>(asked);
        // There is no third attempt: a second MODULE_BUFFER_TOO_SMALL falls through to the failure
        // check below.
        result = function(input, inputLength, buffer.data(), &outputLength);
    }
    if (result != MODULE_SUCCESS) {
        return false;
    }
    // outputLength is the module's own report, so it is clamped to the buffer actually allocated;
    // a module that claims 5000 bytes written into the 1024-byte buffer yields 1024 bytes.
    const uint64_t written = std::min<uint64_t>(outputLength, buffer.size());
    output = core::Payload(buffer.data(), static_cast<uint32_t>(written));
    return true;
}

} // namespace

bool isTrustedModuleFile(const std::string& path, std::string& reason)
{
    return trustedEntry(path, false, reason);
}

bool isTrustedModuleDirectory(const std::string& path, std::string& reason)
{
    return trustedEntry(path, true, reason);
}

// Returns an empty list both when the call or parse fails and when a number is out of range. Only
// the out-of-range case fills `refused`, which is how callers tell a refused module from one that
// merely gave nothing.
std::unique_ptr<core::AttributeList> FirmwareUpdate::retrieveMappingAttributes(FirmwareModuleFunction function,
                                                                               const uint8_t* input,
                                                                               uint32_t inputLength,
                                                                               std::string& refused)
{
    refused.clear();
    core::Payload answer;
    // A null function leads to the same logged, empty result as a failed call.
    if (function != nullptr && callModule(function, input, inputLength, MAX_MODULE_ATTRIBUTE_BYTES, answer)) {
        const std::string text = core::strings::fromBytes(answer.data(), answer.size());
        std::unique_ptr<core::xml::XmlElement> tree = core::XmlConverter::toXml(text);
        // Only a top-level XML object is accepted; any other element, or a null tree, fails the
        // dynamic_cast and drops to the log and the empty list.
        if (auto object = dynamic_cast<core::xml::XmlObject*>(tree.get())) {
            // Read cut to the width of the type it is declared or asked for at, or read in
            // part, such a number would be another one than the module gave ("ModuleType" 256
            // taken for type 0, a "Date" of 4294967297 for 1: the choice of a module reads
            // only a date's first four bytes, whatever width its definition allows).
            static const core::property_table::Row DATE_AS_READ[] = {{"Date", "Date", "uint32", nullptr, nullptr}};
            const std::vector<core::property_table::Rows> readAs = {propertyRows(), {DATE_AS_READ, 1}};
            if (const core::xml::XmlProperty* unfit = core::XmlConverter::findNumberOutOfRange(*object, readAs)) {
                refused = core::XmlConverter::describeNumberOutOfRange(*unfit, readAs);
                return std::make_unique<core::AttributeList>();
            }
            return std::make_unique<core::AttributeList>(core::XmlConverter::toAttributeList(*object));
        }
    }
    SXV_LOG_INFO << "Failed to retreive attributes from the module";
    return std::make_unique<core::AttributeList>();
}

// Returns an empty Payload when the connection is missing or closed, the binary export is absent,
// or the call fails. The image name's bytes go in as length-delimited input.
core::Payload
FirmwareUpdate::getTargetFirmwareFromModules(std::string imageName,
                                             const std::shared_ptr<connections::common::dll::Connection>& module)
{
    core::Payload image;
    if (!module || !module->isOpen()) {
        return image;
    }
    auto function = reinterpret_cast<FirmwareModuleFunction>(module->loadFunction(BINARY_EXPORT));
    if (function == nullptr) {
        return image;
    }
    if (callModule(function, reinterpret_cast<const uint8_t*>(imageName.data()),
                   static_cast<uint32_t>(imageName.size()), MAX_FIRMWARE_IMAGE_BYTES, image)) {
        SXV_LOG_INFO << "Retrieved firmware binary. " << image.size() << " bytes.";
    } else {
        image = core::Payload();
    }
    return image;
}

// Returns the chosen module's connection, or null when no module qualified. Along the way it may
// rewrite mappingAttributes, whose Status then tells initialize whether any module was found at
// all.
std::shared_ptr<connections::common::dll::Connection>
FirmwareUpdate::setAttributesFromModule(const std::vector<std::string>& directories, int moduleType)
{
    SXV_LOG_SCOPE();
    std::shared_ptr<connections::common::dll::Connection> chosen;
    // Starts at 0 and is compared with a strict <, so a module dated 0 is never chosen, and
    // between equal dates the one met earlier in directory and name order is kept.
    uint32_t bestDate = 0;
    bool oemSeen = false;
    // The device's attributes are serialized once, and the same XML text is handed to every
    // mapping export.
    const std::string deviceXml = core::XmlConverter::attributeListToXml(device->getAttributes())->getXmlDocument();
    const std::string oem = device->getAttributes().getString(core::properties::OEM());
    const std::string targetAudience = properties.getString(props::TargetModuleAudience());

    for (const std::string& directory : directories) {
        SXV_LOG_DEBUG << "Module Directory = " << directory;
        std::string reason;
        if (!isTrustedModuleDirectory(directory, reason)) {
            struct stat status;
            // An untrusted directory is logged only when it exists, so a missing module folder is
            // passed over silently.
            if (::lstat(directory.c_str(), &status) == 0) {
                SXV_LOG_WARNING << "Module directory " << directory << " skipped: " << reason;
            }
            continue;
        }
        for (const std::string& name : listDirectory(directory)) {
            const std::string path = joinPath(directory, name);
            struct stat status;
            // Subdirectories are skipped quietly; other entries, links included, go on to the
            // trust check, which logs why they were refused.
            if (::lstat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) {
                continue;
            }
            if (!isTrustedModuleFile(path, reason)) {
                SXV_LOG_WARNING << "Firmware module " << path << " skipped: " << reason;
                continue;
            }
            SXV_LOG_DEBUG << "Firmware Module path: " << path;
            auto connection = std::make_shared<connections::dll::Connection>(path, true);
            connection->open();
            if (!connection->isOpen()) {
                continue;
            }
            auto configFunction =
                reinterpret_cast<FirmwareModuleFunction>(connection->loadFunction(CONFIGURATION_EXPORT));
            auto mappingFunction = reinterpret_cast<FirmwareModuleFunction>(connection->loadFunction(MAPPING_EXPORT));
            // A module must export both configuration and mapping; the binary export is looked up
            // later, and only on the chosen module.
            if (configFunction == nullptr || mappingFunction == nullptr) {
                continue;
            }
            SXV_LOG_DEBUG << "Found module: " << path;
            // From the first module found on, the answer is no longer "no module". A module
            // whose answers hold a number their types cannot hold is passed over as one that
            // fails the trust checks is: it does not count as found.
            const auto countModule = [&] {
                // Acts only while nothing is chosen, because a chosen module's mapping has already
                // replaced mappingAttributes and carries its own Status.
                if (!chosen) {
                    mappingAttributes->set(
                        core::Attribute(props::Status(), static_cast<uint32_t>(mapping_status::CURRENT)));
                }
            };
            std::string refused;
            std::unique_ptr<core::AttributeList> config =
                retrieveMappingAttributes(configFunction, nullptr, 0, refused);
            if (!refused.empty()) {
                SXV_LOG_WARNING << "Firmware module " << path << " skipped: its configuration's " << refused;
                continue;
            }
            core::Status verdict;
            // Checks run in order, so a module without ModuleType reports noFirmwareModule even if
            // its audience would also mismatch; an empty TargetModuleAudience option accepts any
            // audience.
            if (!config->has(props::ModuleType())) {
                verdict = statuses::noFirmwareModule();
            } else if (config->getUInt8(props::ModuleType()) != moduleType) {
                verdict = statuses::invalidFirmwareModuleType();
            } else if (!targetAudience.empty() && targetAudience != config->getString(props::Audience())) {
                verdict = statuses::invalidTargetAudience();
            }
            // A module failing a check still counts as found, moving Status from NO_MODULE to
            // CURRENT, but it never becomes a candidate.
            if (!verdict.succeeded()) {
                countModule();
                SXV_LOG_DEBUG << "Module " << path << " not considered: " << verdict.getMessage();
                continue;
            }
            std::unique_ptr<core::AttributeList> mapping =
                retrieveMappingAttributes(mappingFunction, reinterpret_cast<const uint8_t*>(deviceXml.data()),
                                          static_cast<uint32_t>(deviceXml.size()), refused);
            if (!refused.empty()) {
                SXV_LOG_WARNING << "Firmware module " << path << " skipped: its mapping's " << refused;
                continue;
            }
            countModule();
            // Read at uint32, the same width the DATE_AS_READ row vetted it at.
            const uint32_t date = config->getUInt32(props::Date());
            const bool oemMatch = core::strings::equals(oem, config->getString(props::Audience()), true);
            // oemSeen latches once any module names the drive's OEM as its audience.
            if (oemMatch) {
                oemSeen = true;
            }

            if (!mapping->has(props::Status())) {
                // A module that could not map the drive says nothing about it.
                SXV_LOG_INFO << "Module " << path << " gave no mapping for the drive.";
                continue;
            }
            const uint64_t mappingStatus = mapping->getUInt64(props::Status());
            SXV_LOG_INFO << "Temp FW Mapping Attribute Status = " << mappingStatus;
            // From then on, modules for other audiences are passed over, but one chosen earlier
            // stays. Example: A (other audience, date 5) is chosen, then B (OEM, date 3) sets
            // oemSeen but loses on date, so A remains chosen.
            if (!oemMatch && oemSeen) {
                continue;
            }
            // CURRENT means this module has nothing for the drive; Status already reads CURRENT
            // through countModule unless an earlier module was chosen.
            if (mappingStatus == static_cast<uint64_t>(mapping_status::CURRENT)) {
                continue;
            }
            if (!mapping_status::isModuleAnswer(static_cast<int64_t>(mappingStatus))) {
                SXV_LOG_INFO << "Module " << path << " answered an unknown mapping status.";
                continue;
            }
            if (bestDate < date) {
                // The whole mapping replaces mappingAttributes, so its Status and Package list
                // become the ones that initialize and canRun read.
                mappingAttributes = std::move(mapping);
                bestDate = date;
                chosen = connection;
                SXV_LOG_INFO << "Found module with build date: " << bestDate;
                SXV_LOG_INFO << "Loaded firmware update mapping attributes: ";
            }
        }
    }
    return chosen;
}

} // namespace firmware_update
} // namespace features
} // namespace sxv
