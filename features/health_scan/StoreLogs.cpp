/*
 * Gathers a drive's logs into files under output, an optional run folder, and a per-drive serial
 * folder. run checks the drive with canRun, opens that folder chain through safe_files, writes a
 * triage text file, then walks the table from buildFileList, calling each extract method through a
 * member pointer and saving each non-empty payload as the serial folder name plus the entry's
 * suffix. Extract methods report failure as an empty payload; extractAssertLog also fills
 * missingParts, which run clears before each entry and reads after it. The outcome goes into the
 * XML output as one Result property and one NotSaved property per lost file or part.
 */
#include "features/health_scan/StoreLogs.h"

#include <cerrno>

#include "commands/ata/AtaCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "core/Files.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/assert_log/AssertLog.h"
#include "features/command_versions/CommandVersions.h"
#include "features/event_log/EventLog.h"
#include "features/health_scan/Properties.h"
#include "features/health_scan/SafeFiles.h"
#include "features/identify/Identify.h"
#include "features/identify/NVMeIdentify.h"
#include "features/nlog/Nlog.h"
#include "features/panic_logs/PanicLog.h"
#include "features/read_log/ReadLog.h"
#include "features/sct/SCT.h"
#include "features/smart/SMART.h"
#include "features/telemetry/Telemetry.h"

namespace sxv {
namespace features {
namespace health_scan {

namespace {
namespace tags = core::xml::tags;
const std::string OUTPUT_FOLDER = "output";
const std::string STORE_LOGS_RESULT_NAME = "Result";
const std::string NOT_SAVED_NAME = "NotSaved";
const std::string INDEX_FOLDER_PREFIX = "Drive_";

constexpr uint16_t DEFECT_ACTION_CODE = 0xC603;
constexpr uint16_t DEFECT_COUNT_FUNCTION = 0;
constexpr uint16_t DEFECT_LIST_FUNCTION = 1;
constexpr uint32_t DEFECT_LIST_SECTORS = 172;
constexpr uint8_t GROWN_DEFECT_LIST = 1;
constexpr uint8_t MANUFACTURING_DEFECT_LIST = 0;

constexpr uint8_t SYSTEM_LOG_ADDRESS = 0xFB;
constexpr uint32_t SYSTEM_LOG_SECTORS = 0x10000;

constexpr uint8_t EFUSE_SUBCOMMAND = 0x6F;
constexpr uint32_t EFUSE_DWORDS = 128;
constexpr uint8_t BLOCK_INFO_SUBCOMMAND = 0x59;
constexpr uint32_t BLOCK_INFO_DWORDS = 512;
constexpr uint8_t ERASE_COUNT_SUBCOMMAND = 0x48;
constexpr uint32_t ERASE_COUNT_DWORDS = 2048;
constexpr uint32_t ERASE_COUNT_READS = 3;

std::string textOf(const core::AttributeList& attributes, const core::Attribute& property)
{
    return attributes.getString(property);
}
} // namespace

const std::string TRIAGE_SUFFIX = "_LOG.txt";

// SMI drives pick the name by command set, LSI drives get their own name, and an SMI drive with
// neither command set, like a drive with neither flag, falls back to "_EVENTDUMP.bin".
std::string eventLogSuffix(const core::Device& device)
{
    const core::AttributeList& attributes = device.getAttributes();
    if (isSet(attributes, core::properties::SMI())) {
        if (device.supportsCommandSet(commands::nvme::commandSetName))
            return "_EVENT_LOG.bin";
        if (device.supportsCommandSet(commands::ata::commandSetName))
            return "_EVENT_ERROR_LOG.bin";
        return "_EVENTDUMP.bin";
    }
    if (isSet(attributes, core::properties::LSI()))
        return "_SSDEVENTLOG.bin";
    return "_EVENTDUMP.bin";
}

StoreLogs::StoreLogs(const std::shared_ptr<core::Device>& device) : StoreLogs(device, core::AttributeList()) {}

StoreLogs::StoreLogs(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : HealthScanInterface(device, options)
{
    // The helpers live as long as the object, so settings changed on them and data they have read
    // carry over from one extract call to the next within a run.
    identify.reset(new identify::Identify(device));
    panicLog.reset(new panic_log::PanicLog(device));
    telemetry.reset(new telemetry::Telemetry(device));
    smart.reset(new smart::SMART(device));
    smart->setIncludeNVMeSmartHealthLog(true);
    sct.reset(new sct::SCT(device));
    // The action code is set once here; each defects call changes only the function code, sector
    // count, transfer size and parameter bytes.
    sct->setActionCode(DEFECT_ACTION_CODE);
}

StoreLogs::~StoreLogs()
{
    smart.reset();
    telemetry.reset();
    sct.reset();
    panicLog.reset();
    identify.reset();
}

bool StoreLogs::isNVMe() const
{
    return device->supportsCommandSet(commands::nvme::commandSetName);
}

bool StoreLogs::isATA() const
{
    return device->supportsCommandSet(commands::ata::commandSetName);
}

std::string StoreLogs::fileSerialOf(const std::string& serialNumber)
{
    // The serial comes from the drive, so it is reduced to safe characters and may come back
    // empty.
    return safe_files::safeName(serialNumber);
}

core::Status StoreLogs::canRun()
{
    SXV_LOG_SCOPE();
    // The status is stored as well as returned, so a refused drive's status stays visible after
    // run.
    const core::Status result = checkMakerDrive(*device);
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

std::string StoreLogs::chooseSerialFolder() const
{
    const core::AttributeList& attributes = device->getAttributes();
    // A serial that filters to nothing falls back to the drive index, for example "Drive_3" for
    // Index 3.
    std::string base = fileSerialOf(textOf(attributes, core::properties::SerialNumber()));
    if (base.empty()) {
        base = INDEX_FOLDER_PREFIX + std::to_string(attributes.getInt32(core::properties::Index()));
    }
    if (!takenNames)
        return base;
    std::string name = base;
    // Suffixes start at 2: with "AB12" and "AB12_2" already taken, the result is "AB12_3".
    for (unsigned suffix = 2; takenNames->count(name) != 0; ++suffix) {
        name = base + "_" + std::to_string(suffix);
    }
    return name;
}

std::vector<StoreLogs::FileEntry> StoreLogs::buildFileList() const
{
    const bool nvme = isNVMe();
    const std::string eventSuffix = eventLogSuffix(*device);
    // The order of entries is the order in which logs are read and written; entries that do not
    // apply to this drive return empty payloads and are skipped by run.
    return {
        {nvme ? "_IDENTIFY_NAMESPACE.bin" : "_IDENTIFY.bin", &StoreLogs::extractIdentify},
        {"_IDENTIFY_CONTROLLER.bin", &StoreLogs::extractIdentifyController},
        {"_NLOG_DRAM.bin", &StoreLogs::extractNlog},
        {eventSuffix, &StoreLogs::extractEventLog},
        {"_ASSERT.bin", &StoreLogs::extractAssertLog},
        {nvme ? "_NVME_LOGPAGE_0XC6_TELEMETRY.bin" : "_RDT_TELEMETRY.bin", &StoreLogs::extractRDTTelemetry},
        {"_TELEMETRY.bin", &StoreLogs::extractTelemetry},
        {"_PANICHEADER.bin", &StoreLogs::extractPanicHeader},
        {"_PANICLOG.bin", &StoreLogs::extractPanicLog},
        {"_GROWNDEFCOUNT.bin", &StoreLogs::extractGrownDefectsCount},
        {"_GROWNDEFECTS.bin", &StoreLogs::extractGrownDefects},
        {"_MFGDEFCOUNT.bin", &StoreLogs::extractMfgDefectsCount},
        {"_MFGDEFECTS.bin", &StoreLogs::extractMfgDefects},
        {"_SYSTEM_ELOG.bin", &StoreLogs::extractSystemLog},
        {"_COMMAND_VERSIONS.bin", &StoreLogs::extractCommandVersions},
        {"_EFUSE_LOG.bin", &StoreLogs::extractEfuseLog},
        {"_NVME_LOGPAGE_0X02_SMART.bin", &StoreLogs::extractSMARTHealthLog},
        {nvme ? "_NVME_LOGPAGE_0XCA_VENDOR_SMART.bin" : "_SMART_DATA.bin", &StoreLogs::extractSMARTAttrLog},
        {"_SMART_THRESHOLDS.bin", &StoreLogs::extractSMARTThresholdsLog},
        {"_BLOCK_INFO.bin", &StoreLogs::extractBlockInfoLog},
        {"_ERASE_INFO.bin", &StoreLogs::extractEraseCountLog},
    };
}

std::string StoreLogs::buildTriageText() const
{
    const core::AttributeList& attributes = device->getAttributes();
    // Raw attribute text is used here because it goes into the file's contents, not into a file
    // name.
    return "TRIAGE DATA SET:\n"
           "Drive Serial: " +
           textOf(attributes, core::properties::SerialNumber()) +
           "\nModel Number: " + textOf(attributes, core::properties::ModelNumber()) +
           "\nFirmware: " + textOf(attributes, core::properties::Firmware()) +
           "\nDrive Status: " + textOf(attributes, core::properties::ErrorString()) + "\n";
}

core::Status StoreLogs::run(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    // A null output is replaced, and the Result property is written even when canRun fails.
    if (!output)
        output = std::make_unique<core::xml::XmlObject>();
    core::Status result = canRun();
    std::vector<std::string> notSaved;

    if (result.succeeded()) {
        // Each level is opened inside the one before it. The run's folder is the one the
        // health-scan job has just made, so the serial folder in it is made new: a name
        // someone else took first is refused, never written into. `where` names the folder
        // last opened as the user finds it from the working folder, for the refusal's line.
        std::string where = OUTPUT_FOLDER;
        safe_files::Directory folder = safe_files::Directory::current().openOutputFolder(OUTPUT_FOLDER);
        // With no run folder name, the serial folder goes straight into output and may be reused;
        // with one, it must be created new.
        if (folder.isOpen() && !folderName.empty()) {
            where += "/" + folderName;
            folder = folder.openChild(folderName);
        }
        serialFolder = chooseSerialFolder();
        bool taken = false;
        if (folder.isOpen()) {
            where += "/" + serialFolder;
            safe_files::Directory serial =
                folderName.empty() ? folder.openChild(serialFolder) : folder.createChild(serialFolder);
            // errno is read right after createChild, before another call can change it; only
            // EEXIST under a run folder counts as taken, and other failures count as not made.
            taken = !serial.isOpen() && errno == EEXIST && !folderName.empty();
            folder = std::move(serial);
        }
        // Captured before the set insert and any logging, which could overwrite errno before
        // reportRefusal reads it.
        const int folderError = errno;
        // The name is recorded even when opening failed, so a later choice skips it.
        if (takenNames)
            takenNames->insert(serialFolder);
        if (!folder.isOpen())
            core::files::reportRefusal(where, folderError);
        // Saves one file, or says why it could not be saved and lists it.
        const auto save = [&](const std::string& name, const auto& bytes) {
            if (folder.writeFile(name, bytes))
                return true;
            const int error = errno;
            SXV_LOG_ERROR << "Could not save " << name;
            core::files::reportRefusal(where + "/" + name, error);
            notSaved.push_back(name);
            return false;
        };
        if (taken) {
            SXV_LOG_ERROR << "The folder " << serialFolder << " in " << OUTPUT_FOLDER << "/" << folderName
                          << " is taken already";
            notSaved.push_back(serialFolder);
            result = statuses::failedToWriteFile();
        } else if (!folder.isOpen()) {
            SXV_LOG_ERROR << "Cannot make the folder for " << serialFolder << " in " << OUTPUT_FOLDER << "/"
                          << folderName;
            result = statuses::failedToCreateDirectory();
        } else {
            // Saved first; if it fails, notSaved is non-empty and writeFailed below starts true.
            save(serialFolder + TRIAGE_SUFFIX, buildTriageText());

            size_t saved = 0;
            bool writeFailed = !notSaved.empty();
            bool partsMissing = false;
            for (const FileEntry& entry : buildFileList()) {
                // Cleared before each extract so the parts named afterwards belong to this entry
                // only.
                missingParts.clear();
                const core::Payload data = (this->*entry.extract)();
                // An empty payload means "not read or not applicable" and is not listed as not
                // saved.
                if (data.size() == 0)
                    continue;
                const std::string name = serialFolder + entry.suffix;
                if (save(name, data))
                    ++saved;
                else
                    writeFailed = true;
                // What was read is kept; the parts that could not be read are named.
                for (const std::string& part : missingParts) {
                    SXV_LOG_ERROR << "Saved " << name << " without its " << part;
                    notSaved.push_back(name + " " + part);
                    partsMissing = true;
                }
            }
            // A write failure takes precedence over missing parts; saved counts only log files, so
            // a run that saved just the triage file ends in failedToRetrieveData.
            if (writeFailed) {
                result = statuses::failedToWriteFile();
            } else if (partsMissing) {
                result = statuses::failedToRetrieveData();
            } else if (saved == 0) {
                SXV_LOG_ERROR << "No log of the drive could be read.";
                result = statuses::failedToRetrieveData();
            }
        }
    }

    (*output)[tags::Name] = properties::StoreLogs().getKey();
    auto property = std::make_unique<core::xml::XmlProperty>();
    (*property)[tags::Name] = STORE_LOGS_RESULT_NAME;
    (*property)[tags::Value] = result.getMessage();
    output->properties.push_back(std::move(property));
    for (const std::string& name : notSaved) {
        auto missing = std::make_unique<core::xml::XmlProperty>();
        (*missing)[tags::Name] = NOT_SAVED_NAME;
        (*missing)[tags::Value] = name;
        output->properties.push_back(std::move(missing));
    }

    setStatus(result);
    return result;
}

core::Payload StoreLogs::extractIdentify()
{
    SXV_LOG_SCOPE();
    if (!identify->identify().succeeded())
        return core::Payload();
    return identify->getIdentifyData();
}

core::Payload StoreLogs::extractIdentifyController()
{
    SXV_LOG_SCOPE();
    // These settings remain on the shared identify object after this call; extractIdentify comes
    // earlier in the file list, so it reads with the settings it was constructed with.
    identify->setNamespaceId(0);
    identify->setControllerNamespaceStructure(identify::nvme::structures::CONTROLLER_DATA);
    if (!identify->identify().succeeded())
        return core::Payload();
    return identify->getIdentifyData();
}

core::Payload StoreLogs::extractNlog()
{
    SXV_LOG_SCOPE();
    // A fresh reader per call, unlike the shared helpers, so nothing is cached between runs.
    nlog::Nlog reader(device);
    if (!reader.readNlog().succeeded())
        return core::Payload();
    return reader.getNlogData();
}

core::Payload StoreLogs::extractEventLog()
{
    SXV_LOG_SCOPE();
    event_log::EventLog reader(device);
    if (!reader.readEventLog().succeeded())
        return core::Payload();
    return reader.getEventLogData();
}

core::Payload StoreLogs::extractAssertLog()
{
    SXV_LOG_SCOPE();
    assert_log::AssertLog reader(device);
    // The partial log is kept only when missing cores are listed and some data was read; any other
    // failure gives an empty payload.
    if (!reader.readAssertLog().succeeded()) {
        // An NVMe assert log with unreadable cores still holds the header and the cores
        // that were read: saved, with the missing cores named.
        if (reader.getMissingCores().empty() || reader.getAssertLogData().size() == 0)
            return core::Payload();
        for (const uint32_t index : reader.getMissingCores())
            missingParts.push_back("core " + std::to_string(index));
    }
    return reader.getAssertLogData();
}

core::Payload StoreLogs::extractCommandVersions()
{
    SXV_LOG_SCOPE();
    command_versions::CommandVersions reader(device);
    if (!reader.readCommandVersions().succeeded())
        return core::Payload();
    return reader.getData();
}

core::Payload StoreLogs::extractSystemLog()
{
    SXV_LOG_SCOPE();
    read_log::ATAReadLog reader(device);
    reader.setLogAddress(SYSTEM_LOG_ADDRESS);
    reader.setSectorCount(SYSTEM_LOG_SECTORS);
    if (!reader.sendCommand().succeeded())
        return core::Payload();
    return reader.getLogData();
}

core::Payload StoreLogs::extractPanicHeader()
{
    SXV_LOG_SCOPE();
    if (!panicLog->readPanicLogHeaders().succeeded())
        return core::Payload();
    return panicLog->getPanicLogHeaders();
}

core::Payload StoreLogs::extractPanicLog()
{
    SXV_LOG_SCOPE();
    if (!panicLog->readPanicLog().succeeded())
        return core::Payload();
    return panicLog->getPanicLog();
}

core::Payload StoreLogs::smartBuffer(const std::string& name)
{
    // The first of the three SMART extracts triggers readSmart; later ones find raw data already
    // present and only look up their buffer by name, and if the read failed and left no data, each
    // later call tries again.
    if (!smart->canRun().succeeded())
        return core::Payload();
    if (smart->getRawData().empty() && !smart->readSmart().succeeded())
        return core::Payload();
    const auto buffers = smart->getRawData();
    const auto found = buffers.find(name);
    return found == buffers.end() ? core::Payload() : found->second;
}

core::Payload StoreLogs::telemetryBuffer(const std::string& name)
{
    if (!telemetry->canRun().succeeded())
        return core::Payload();
    // Same caching as smartBuffer: one telemetry read serves both the RDT and plain telemetry
    // entries.
    if (telemetry->getRawData().empty() && !telemetry->readTelemetryData().succeeded())
        return core::Payload();
    const auto buffers = telemetry->getRawData();
    const auto found = buffers.find(name);
    return found == buffers.end() ? core::Payload() : found->second;
}

core::Payload StoreLogs::extractRDTTelemetry()
{
    SXV_LOG_SCOPE();
    return telemetryBuffer("RDT_Telemetry");
}

core::Payload StoreLogs::extractTelemetry()
{
    SXV_LOG_SCOPE();
    return telemetryBuffer("Telemetry");
}

core::Payload StoreLogs::extractSMARTHealthLog()
{
    SXV_LOG_SCOPE();
    return smartBuffer("SMART_Health");
}

core::Payload StoreLogs::extractSMARTAttrLog()
{
    SXV_LOG_SCOPE();
    return smartBuffer("SMART_Attributes");
}

core::Payload StoreLogs::extractSMARTThresholdsLog()
{
    SXV_LOG_SCOPE();
    return smartBuffer("SMART_Thresholds");
}

core::Payload StoreLogs::defects(uint16_t functionCode, uint32_t sectors, bool onePerPiece, uint8_t list)
{
    core::Payload& parameters = sct->getParameterBlock();
    // The list selector goes in byte 0 and byte 1 is zeroed, so at least two bytes are required; a
    // shorter block gives an empty payload without sending anything.
    if (parameters.size() < 2)
        return core::Payload();
    sct->setFunctionCode(functionCode);
    sct->setSectors(sectors);
    // The transfer size set here stays on the shared sct object for every later defects call,
    // since it is never reset.
    if (onePerPiece)
        sct->setTransferSize(1);
    parameters.at(0) = list;
    parameters.at(1) = 0;
    if (!sct->sendSCT().succeeded())
        return core::Payload();
    return sct->getDataBuffer();
}

core::Payload StoreLogs::extractGrownDefectsCount()
{
    SXV_LOG_SCOPE();
    return defects(DEFECT_COUNT_FUNCTION, 1, false, GROWN_DEFECT_LIST);
}

core::Payload StoreLogs::extractGrownDefects()
{
    SXV_LOG_SCOPE();
    return defects(DEFECT_LIST_FUNCTION, DEFECT_LIST_SECTORS, false, GROWN_DEFECT_LIST);
}

core::Payload StoreLogs::extractMfgDefectsCount()
{
    SXV_LOG_SCOPE();
    return defects(DEFECT_COUNT_FUNCTION, 1, false, MANUFACTURING_DEFECT_LIST);
}

core::Payload StoreLogs::extractMfgDefects()
{
    SXV_LOG_SCOPE();
    return defects(DEFECT_LIST_FUNCTION, DEFECT_LIST_SECTORS, true, MANUFACTURING_DEFECT_LIST);
}

core::Payload StoreLogs::vendorRead(uint8_t subCommand, uint32_t dwords, uint32_t reads)
{
    // Only drives flagged SMI and speaking NVMe are read; every other drive gets an empty payload,
    // which run skips.
    if (!isSet(device->getAttributes(), core::properties::SMI()) || !isNVMe())
        return core::Payload();
    commands::nvme::VUReadCommand command;
    command.setSubCommand(subCommand);
    command.setNumberOfDwords(dwords);
    core::Payload all;
    for (uint32_t piece = 0; piece < reads; ++piece) {
        // The first read leaves dword 13 at its default, and each later read puts the read's index
        // there.
        if (piece > 0)
            command.setDword13(static_cast<uint8_t>(piece));
        // Each read gets a buffer of dwords * 4 bytes; for the erase count, 3 reads of 2048 dwords
        // are 8192 bytes each, 24576 in all.
        const core::CommandResult result = device->sendCommand(command, core::Payload(dwords * 4));
        // One failed read discards everything read before it, so a log is never saved with pieces
        // missing.
        if (!result.getStatus().succeeded())
            return core::Payload();
        all.append(result.getOutputPayload());
    }
    return all;
}

core::Payload StoreLogs::extractEfuseLog()
{
    SXV_LOG_SCOPE();
    return vendorRead(EFUSE_SUBCOMMAND, EFUSE_DWORDS, 1);
}

core::Payload StoreLogs::extractBlockInfoLog()
{
    SXV_LOG_SCOPE();
    return vendorRead(BLOCK_INFO_SUBCOMMAND, BLOCK_INFO_DWORDS, 1);
}

core::Payload StoreLogs::extractEraseCountLog()
{
    SXV_LOG_SCOPE();
    // The erase count is the only vendor log read in several pieces; the eFuse and block info logs
    // take one read each.
    return vendorRead(ERASE_COUNT_SUBCOMMAND, ERASE_COUNT_DWORDS, ERASE_COUNT_READS);
}

} // namespace health_scan
} // namespace features
} // namespace sxv
