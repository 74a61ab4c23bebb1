/*
 * Reads a drive's native maximum LBA and sets a smaller maximum through ATA or NVMe commands. The
 * front MaxAddress picks MaxAddress_ATA or MaxAddress_NVMe when it is built, by the device's
 * command sets, runs its guard checks and forwards each call. The chosen object keeps the native
 * maximum it read in nativeMaxLBA, and its setMaxAddress bounds the new value by it. Until a read
 * succeeds the field is 0, and every value is refused. driveInUse gathers the drive's paths,
 * including the disk behind a SCSI generic node found through sysfs, and matches them against the
 * mounted sources.
 */
#include "features/max_address/MaxAddress.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "commands/ata/AtaCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/max_address/Properties.h"
#include "features/nvme_features/NVMeFeature.h"
#include "features/nvme_features/Properties.h"
#include "protocol_results/ata/AtaProtocolResult.h"

namespace sxv {
namespace features {
namespace max_address {

namespace {

namespace ata = commands::ata;
namespace nvme = commands::nvme;
namespace props = core::properties;

constexpr uint32_t LARGE_SECTOR_SIZE = 4096;
// Eight 512-byte units per 4096-byte sector; MaxAddress_NVMe::setMaxAddress uses it to turn an LBA
// in host sectors back into 512-byte units.
constexpr uint32_t UNITS_PER_LARGE_SECTOR = LARGE_SECTOR_SIZE / 512;

// Registers of a returned task file: error, count, LBA low, mid, high, device, status.
enum TaskFileRegister : int {
    LBA_LOW = 2,
    LBA_MID = 3,
    LBA_HIGH = 4,
    // In a 28-bit answer the low four bits of this register carry LBA bits 24-27.
    DEVICE = 5,
};

void logStatus(const core::Status& status)
{
    SXV_LOG_INFO << "Status: " << status.toString();
}

// Builds the LBA from the answer's task files. The current low, mid and high registers give bits
// 0-23. A 48-bit answer takes bits 24-47 from the previous task file. A 28-bit answer takes only
// bits 24-27, from the device register. For example, low 0xFF, mid 0xFF, high 0xFF and device 0x4E
// give 0x0EFFFFFF in 28-bit mode.
uint64_t lbaFromRegisters(const protocol_results::ata::ProtocolResult& registers, bool extended)
{
    const uint8_t* current = registers.getCurrentTaskFile();
    uint64_t lba = static_cast<uint64_t>(current[LBA_LOW]) | static_cast<uint64_t>(current[LBA_MID]) << 8 |
                   static_cast<uint64_t>(current[LBA_HIGH]) << 16;
    if (extended) {
        const uint8_t* previous = registers.getPreviousTaskFile();
        lba |= static_cast<uint64_t>(previous[LBA_LOW]) << 24 | static_cast<uint64_t>(previous[LBA_MID]) << 32 |
               static_cast<uint64_t>(previous[LBA_HIGH]) << 40;
    } else {
        // The upper four bits of the device register are not address bits, so they are masked off.
        lba |= static_cast<uint64_t>(current[DEVICE] & 0x0F) << 24;
    }
    return lba;
}

} // namespace

// ---------------------------------------------------------------------------

MaxAddressInterface::MaxAddressInterface(const std::shared_ptr<core::Device>& device)
    : Feature(), device(device), nativeMaxLBA(0)
{
}

MaxAddressInterface::~MaxAddressInterface() = default;

// Reports the stored maximum only once a read has left it above 0. Before that, out is left
// untouched and the call fails.
core::Status MaxAddressInterface::storedNativeMaxLBA(core::AttributeList& out) const
{
    if (nativeMaxLBA > MINIMUM_LBA_VALUE) {
        out.set(core::Attribute(properties::NativeMaxLBA(), nativeMaxLBA));
        return core::statuses::completedSuccessfully();
    }
    return statuses::failedToRetrieveData();
}

// ---------------------------------------------------------------------------

MaxAddress_ATA::MaxAddress_ATA(const std::shared_ptr<core::Device>& device)
    : MaxAddressInterface(device), use48BitCommands(false)
{
}

// Checks only that the device lists the ATA command set, and records the outcome as this object's
// status.
core::Status MaxAddress_ATA::canRun()
{
    SXV_LOG_SCOPE();
    const core::Status result = device->supportsCommandSet(ata::commandSetName)
                                    ? core::statuses::completedSuccessfully()
                                    : core::statuses::commandSetNotSupported();
    setStatus(result);
    logStatus(result);
    return result;
}

// Picks the command family. With accessible max address support it uses GET NATIVE MAX ADDRESS
// EXT. Otherwise it tries READ NATIVE MAX ADDRESS EXT and may fall back to the 28-bit command.
// use48BitCommands then decides both how the registers are parsed here and which SET MAX command
// setMaxAddress sends.
core::Status MaxAddress_ATA::readNativeMaxLBA()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        core::CommandResult record;
        if (device->getAttributes().getBool(props::AccessibleMaxAddressSupported())) {
            use48BitCommands = true;
            result = getAccessibleNativeMaxLBA(record);
        } else {
            record = device->sendCommand(ata::ReadNativeMaxAddressExtended());
            result = record.getStatus();
            // A successful 28-bit fallback leaves this false, so the answer is parsed with the
            // device register.
            use48BitCommands = result.succeeded();
            // A drive that refuses the 48-bit command is asked with the 28-bit one. An
            // answer whose upper registers did not come back is no refusal: the address lies
            // past 24 bits, perhaps past the 28 bits the 28-bit command can give (a drive that
            // large answers that command with its limit as if it were the maximum), so the
            // read fails instead.
            if (!use48BitCommands && result != core::statuses::noAtaReturnDescriptor()) {
                record = device->sendCommand(ata::ReadNativeMaxAddress());
                result = record.getStatus();
            }
        }
        // nativeMaxLBA changes only when a command succeeded and returned ATA registers; any
        // failure keeps the earlier value.
        if (result.succeeded()) {
            const auto* registers =
                dynamic_cast<const protocol_results::ata::ProtocolResult*>(record.getProtocolResult());
            if (registers != nullptr) {
                nativeMaxLBA = lbaFromRegisters(*registers, use48BitCommands);
                SXV_LOG_INFO << "Native max LBA = " << nativeMaxLBA;
            } else {
                result = core::statuses::noDriverProtocolResult();
            }
        }
    }
    setStatus(result);
    return result;
}

// Hands the whole command record back through result, so readNativeMaxLBA can parse its registers.
core::Status MaxAddress_ATA::getAccessibleNativeMaxLBA(core::CommandResult& result)
{
    SXV_LOG_SCOPE();
    result = device->sendCommand(ata::GetNativeMaxAddressExtended());
    const core::Status outcome = result.getStatus();
    setStatus(outcome);
    return outcome;
}

// The status of the preceding GET is ignored; only the status of the set is returned and recorded.
core::Status MaxAddress_ATA::setAccessibleMaxAddress(uint64_t lba)
{
    SXV_LOG_SCOPE();
    // The drive wants the native maximum read just before the set.
    device->sendCommand(ata::GetNativeMaxAddressExtended());
    ata::SetAccessibleMaxAddressExtended set;
    set.setLBA(lba);
    const core::Status outcome = device->sendCommand(set).getStatus();
    setStatus(outcome);
    return outcome;
}

// The new maximum must lie in 1..nativeMaxLBA. With a native maximum of 1000, the values 1000 and
// 1 pass, while 1001 and 0 return invalidMaxAddress with no command sent. The command family
// follows the one readNativeMaxLBA settled on.
core::Status MaxAddress_ATA::setMaxAddress(uint64_t lba)
{
    SXV_LOG_SCOPE();
    SXV_LOG_INFO << "LBA value given = " << lba;
    core::Status result = canRun();
    if (result.succeeded()) {
        if (lba > nativeMaxLBA || lba == MINIMUM_LBA_VALUE) {
            result = statuses::invalidMaxAddress();
        } else if (device->getAttributes().getBool(props::AccessibleMaxAddressSupported())) {
            result = setAccessibleMaxAddress(lba);
        } else if (use48BitCommands) {
            SXV_LOG_INFO << "Using 48-bit commands";
            // SET MAX must follow READ NATIVE MAX immediately; the read's own
            // outcome does not matter.
            device->sendCommand(ata::ReadNativeMaxAddressExtended());
            ata::SetMaxAddressExtended set;
            set.setValueVolatile(true);
            set.setLBA(lba);
            result = device->sendCommand(set).getStatus();
        } else {
            SXV_LOG_INFO << "Using 28-bit commands";
            device->sendCommand(ata::ReadNativeMaxAddress());
            ata::SetMaxAddress set;
            set.setValueVolatile(true);
            set.setLBA(static_cast<uint32_t>(lba));
            result = device->sendCommand(set).getStatus();
        }
    }
    setStatus(result);
    return result;
}

// Sends no command; it returns the value kept by the last successful read.
core::Status MaxAddress_ATA::getNativeMaxLBAProperty(core::AttributeList& out)
{
    return storedNativeMaxLBA(out);
}

// ---------------------------------------------------------------------------

MaxAddress_NVMe::MaxAddress_NVMe(const std::shared_ptr<core::Device>& device) : MaxAddressInterface(device) {}

// Checks only that the device lists the NVMe command set.
core::Status MaxAddress_NVMe::canRun()
{
    SXV_LOG_SCOPE();
    const core::Status result = device->supportsCommandSet(nvme::commandSetName)
                                    ? core::statuses::completedSuccessfully()
                                    : core::statuses::commandSetNotSupported();
    setStatus(result);
    logStatus(result);
    return result;
}

// The returned status is the status of sendGetFeature. nativeMaxLBA, though, is taken from the
// feature's properties whenever they hold the value, whatever that status was.
core::Status MaxAddress_NVMe::readNativeMaxLBA()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        // The vendor feature runs its own checks (a maker's NVMe drive) and turns the
        // drive's answer into host sectors.
        nvme_features::NVMeFeature_NativeMaxLBA feature(device);
        result = feature.sendGetFeature();
        core::AttributeList read;
        feature.readProperties(read);
        if (read.has(nvme_features::properties::NativeMaxLBA())) {
            nativeMaxLBA = read.getUInt64(nvme_features::properties::NativeMaxLBA());
            SXV_LOG_INFO << "Native max LBA = " << nativeMaxLBA;
        }
    }
    setStatus(result);
    return result;
}

// Uses the same 1..nativeMaxLBA bound as the ATA path. With 4096-byte sectors, an LBA of 1000 is
// sent as 8000. Any other sector size sends the LBA unchanged.
core::Status MaxAddress_NVMe::setMaxAddress(uint64_t lba)
{
    SXV_LOG_SCOPE();
    SXV_LOG_INFO << "LBA value given= " << lba;
    core::Status result = canRun();
    if (result.succeeded()) {
        if (lba > nativeMaxLBA || lba == MINIMUM_LBA_VALUE) {
            result = statuses::invalidMaxAddress();
        } else {
            uint64_t value = lba;
            if (device->getAttributes().getUInt32(props::SectorSize()) == LARGE_SECTOR_SIZE) {
                // Back to 512-byte units; cannot wrap: the native maximum was
                // divided by the same factor.
                value = lba * UNITS_PER_LARGE_SECTOR;
            }
            nvme_features::NVMeFeature_MaxLBA feature(device);
            result = feature.setMaxLBA(value);
        }
    }
    setStatus(result);
    return result;
}

core::Status MaxAddress_NVMe::getNativeMaxLBAProperty(core::AttributeList& out)
{
    return storedNativeMaxLBA(out);
}

// ---------------------------------------------------------------------------

std::vector<std::string> blockDevicesBehind(const std::string& devicePath, const std::string& rootDirectory)
{
    // A SCSI generic node: its disk is the block device of the same SCSI
    // device, and the disk's partitions lie in the disk's own folder.
    static const std::string DEV = "/dev/";
    // Stays empty for any path that is not directly a "/dev/sg..." node.
    std::vector<std::string> paths;
    if (devicePath.compare(0, DEV.size(), DEV) != 0) {
        return paths;
    }
    const std::string node = devicePath.substr(DEV.size());
    // Refuses "/dev/", nested paths such as "/dev/disk/sg0", and nodes not beginning with "sg".
    if (node.empty() || node.find('/') != std::string::npos || node.compare(0, 2, "sg") != 0) {
        return paths;
    }
    // Lists a folder's entries without "." and "..". A folder that cannot be opened gives no
    // names, and then the node maps to nothing.
    const auto list = [](const std::string& folder) {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    names.push_back(name);
                }
            }
            ::closedir(dir);
        }
        return names;
    };
    // For "/dev/sg0" with an empty root, this reads /sys/class/scsi_generic/sg0/device/block. An
    // entry "sda" there yields "/dev/sda".
    for (const std::string& disk : list(rootDirectory + "/sys/class/scsi_generic/" + node + "/device/block")) {
        paths.push_back(DEV + disk);
        for (const std::string& entry : list(rootDirectory + "/sys/class/block/" + disk)) {
            // Keeps only entries that begin with the disk name and are longer than it, such as
            // "sda1" under "sda". Entries named otherwise are skipped.
            if (entry.compare(0, disk.size(), disk) == 0 && entry.size() > disk.size()) {
                paths.push_back(DEV + entry);
            }
        }
    }
    return paths;
}

// Takes the first whitespace-separated field of each line as the source. A file that cannot be
// read gives an empty list.
std::vector<std::string> systemMountedSources()
{
    std::vector<std::string> sources;
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string source;
        if (fields >> source) {
            sources.push_back(source);
        }
    }
    return sources;
}

// The protocol object is chosen here, so the status after construction tells whether either
// command set was found.
MaxAddress::MaxAddress(const std::shared_ptr<core::Device>& device, MountedSources mountedSources,
                       std::string systemRoot)
    : MaxAddressInterface(device), mountedSources(std::move(mountedSources)), systemRoot(std::move(systemRoot))
{
    setMaxAddressObject();
}

MaxAddress::~MaxAddress() = default;

// ATA wins when the device lists both command sets. With neither, maxAddressObject stays null.
// Calling this again builds a fresh object whose stored native maximum is back at 0.
void MaxAddress::setMaxAddressObject()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    if (device->supportsCommandSet(ata::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        maxAddressObject = std::make_unique<MaxAddress_ATA>(device);
    } else if (device->supportsCommandSet(nvme::commandSetName)) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        maxAddressObject = std::make_unique<MaxAddress_NVMe>(device);
    } else {
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    logStatus(result);
}

// Stops at the first partition marked as holding the running system. Otherwise it collects the
// partition paths, the device path, the device's Path and any block devices behind a SCSI generic
// node. A path counts as in use only when it equals a mounted source exactly.
bool MaxAddress::driveInUse() const
{
    std::vector<std::string> paths;
    for (const core::Partition& partition : device->getPartitions()) {
        if (partition.getAttributes().getBool(props::OS())) {
            SXV_LOG_INFO << "The drive holds the running system.";
            return true;
        }
        paths.push_back(partition.getAttributes().getString(props::Path()));
    }
    const std::string devicePath = device->getAttributes().getString(props::DevicePath());
    paths.push_back(devicePath);
    paths.push_back(device->getAttributes().getString(props::Path()));
    for (const std::string& behind : blockDevicesBehind(devicePath, systemRoot)) {
        paths.push_back(behind);
    }
    // A drive known by no path cannot be matched to a mount: the list need not be read.
    const bool named = std::any_of(paths.begin(), paths.end(), [](const std::string& path) { return !path.empty(); });
    // An empty mountedSources function turns the mount check off.
    if (!mountedSources || !named) {
        return false;
    }
    // Empty paths are skipped, so an unset attribute can never match a source.
    for (const std::string& source : mountedSources()) {
        for (const std::string& path : paths) {
            if (!path.empty() && source == path) {
                SXV_LOG_INFO << path << " is mounted.";
                return true;
            }
        }
    }
    return false;
}

// The first failing check decides the status. Because driveInUse runs before the partition check,
// a mounted or system drive reports restrictedOnOsDrive rather than driveHasPartition. Whether a
// protocol object exists is not checked here.
core::Status MaxAddress::canRun()
{
    SXV_LOG_SCOPE();
    const core::AttributeList& attributes = device->getAttributes();
    core::Status result = core::statuses::completedSuccessfully();
    if (!attributes.getBool(props::Tavlo())) {
        result = statuses::driveNotFromMaker();
    } else if (!attributes.getString(props::ErrorString()).empty()) {
        result = statuses::disableLogicalState();
    } else if (attributes.getBool(props::RAID())) {
        result = statuses::raidVolume();
    } else if (attributes.getBool(props::RAIDMember())) {
        result = statuses::raidMember();
    } else if (driveInUse()) {
        result = statuses::restrictedOnOsDrive();
    } else if (device->checkPartitions() == core::statuses::deviceHasPartitions()) {
        result = statuses::driveHasPartition();
    }
    setStatus(result);
    logStatus(result);
    return result;
}

// Other canRun failures are returned without any command. Once reading goes ahead, the object's
// result replaces the canRun status, even a non-blocking failure.
core::Status MaxAddress::readNativeMaxLBA()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    // Reading changes nothing: it goes ahead on RAID members and on drives in use.
    const bool readable = result.succeeded() || result == statuses::driveHasPartition() ||
                          result == statuses::raidMember() || result == statuses::restrictedOnOsDrive();
    if (readable && maxAddressObject) {
        result = maxAddressObject->readNativeMaxLBA();
    } else if (readable) {
        // Neither command set: nothing can be read.
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    logStatus(result);
    return result;
}

// Every canRun failure blocks the change. The object still applies its own command set check and
// its 1..nativeMaxLBA bound.
core::Status MaxAddress::setMaxAddress(uint64_t lba)
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        result = maxAddressObject ? maxAddressObject->setMaxAddress(lba) : core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    return result;
}

// Without a protocol object no value was ever read, so this fails the same way an unread maximum
// does.
core::Status MaxAddress::getNativeMaxLBAProperty(core::AttributeList& out)
{
    if (!maxAddressObject) {
        return statuses::failedToRetrieveData();
    }
    return maxAddressObject->getNativeMaxLBAProperty(out);
}

// Names the converted element "Native Max LBA". The slot is written only when the stored maximum
// was available.
core::Status MaxAddress::getNativeMaxLBAXml(std::unique_ptr<core::xml::XmlElement>& element)
{
    core::AttributeList list;
    const core::Status result = getNativeMaxLBAProperty(list);
    if (result.succeeded()) {
        auto object = core::XmlConverter::attributeListToXml(list);
        (*object)[core::xml::tags::Name] = NATIVE_MAX_LBA_ELEMENT_NAME;
        element = std::move(object);
    }
    return result;
}

} // namespace max_address
} // namespace features
} // namespace sxv
