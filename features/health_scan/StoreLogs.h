#pragma once

// The log store: saves one drive's identify data, internal logs, SMART data,
// defect lists and vendor data tables as files of raw bytes, with a short
// triage text, under "output/<time-stamp folder>/<serial folder>" of the
// working directory. It decodes nothing: each file holds exactly the bytes a
// source returned, and a source that yields nothing writes no file.
//
// Safety: the serial folder's name is the drive's serial number reduced to a
// safe character set, never ".", ".." or empty (a name from the drive's index
// stands in), and unique among the drives of one run (a suffix on a
// collision). Folders and files are opened by the rules of core::files (a link
// at "output" followed only where the kernel's protected_symlinks would, no
// file of another user's, no pseudo file). Inside the run's folder the serial
// folder and every file in it are made new: a name someone took first is
// refused and named. Every write is checked: the result names each file that
// could not be saved, or the serial folder that was taken ("NotSaved"), and
// fails with 10/168. A source that read only part of its
// data (an NVMe assert log with unreadable cores) has that part saved and the
// rest named ("NotSaved" "<file> core 1"), failing with 10/33, as does a run
// that saved none of the drive's data.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Payload.h"
#include "features/health_scan/HealthScanInterface.h"

namespace sxv {
namespace features {
namespace identify {
class Identify;
}
namespace panic_log {
class PanicLog;
}
namespace sct {
class SCT;
}
namespace telemetry {
class Telemetry;
}
namespace smart {
class SMART;
}
namespace health_scan {

// Names already given to serial folders in one run, shared by its log stores.
using TakenNames = std::set<std::string>;

// Suffixes of the drive log files.
extern const std::string TRIAGE_SUFFIX;

// The event log's file suffix, by the drive's controller marks and protocol.
std::string eventLogSuffix(const core::Device& device);

class StoreLogs : public HealthScanInterface {
public:
    explicit StoreLogs(const std::shared_ptr<core::Device>& device);
    StoreLogs(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~StoreLogs() override;

    void setFolderName(const std::string& name) { folderName = name; }
    // The names the run's other log stores took; without it, names are unique
    // only against this store.
    void setTakenNames(const std::shared_ptr<TakenNames>& names) { takenNames = names; }

    core::Status canRun() override;
    core::Status run(std::unique_ptr<core::xml::XmlObject>& output) override;

    // The serial folder's name this store uses (valid after run).
    const std::string& getSerialFolderName() const { return serialFolder; }

    core::Payload extractIdentify();
    core::Payload extractIdentifyController();
    core::Payload extractNlog();
    core::Payload extractEventLog();
    core::Payload extractAssertLog();
    core::Payload extractRDTTelemetry();
    core::Payload extractTelemetry();
    core::Payload extractPanicHeader();
    core::Payload extractPanicLog();
    core::Payload extractGrownDefectsCount();
    core::Payload extractGrownDefects();
    core::Payload extractMfgDefectsCount();
    core::Payload extractMfgDefects();
    core::Payload extractSystemLog();
    core::Payload extractCommandVersions();
    core::Payload extractEfuseLog();
    core::Payload extractSMARTHealthLog();
    core::Payload extractSMARTAttrLog();
    core::Payload extractSMARTThresholdsLog();
    core::Payload extractBlockInfoLog();
    core::Payload extractEraseCountLog();

    // The serial number reduced to the safe set; empty when nothing is left.
    static std::string fileSerialOf(const std::string& serialNumber);

private:
    struct FileEntry {
        std::string suffix;
        core::Payload (StoreLogs::*extract)();
    };

    std::vector<FileEntry> buildFileList() const;
    std::string buildTriageText() const;
    std::string chooseSerialFolder() const;
    core::Payload smartBuffer(const std::string& name);
    core::Payload telemetryBuffer(const std::string& name);
    core::Payload defects(uint16_t functionCode, uint32_t sectors, bool onePerPiece, uint8_t list);
    core::Payload vendorRead(uint8_t subCommand, uint32_t dwords, uint32_t reads);
    bool isNVMe() const;
    bool isATA() const;

    std::string folderName;
    std::string serialFolder;
    // Set by an extractor whose data lacks some parts (an assert log core that could not
    // be read): each part's name, listed as not saved beside the file.
    std::vector<std::string> missingParts;
    std::shared_ptr<TakenNames> takenNames;
    std::unique_ptr<identify::Identify> identify;
    std::unique_ptr<panic_log::PanicLog> panicLog;
    std::unique_ptr<sct::SCT> sct;
    std::unique_ptr<telemetry::Telemetry> telemetry;
    std::unique_ptr<smart::SMART> smart;
};

} // namespace health_scan
} // namespace features
} // namespace sxv
