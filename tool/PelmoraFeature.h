// The tool's drive feature: its four drive commands (list drives, start a scan,
// secure erase, show SMART) turn a parsed command line into a job request, run
// it through the feature's own synchronous job interface and convert the reply
// into a printable result.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Status.h"
#include "core/System.h"
#include "core/xml/XmlElement.h"
#include "interfaces/cli/cliframework/CommandSpec.h"
#include "interfaces/cli/cliframework/ErrorResult.h"
#include "interfaces/cli/cliframework/FeatureBase.h"
#include "interfaces/cli/cliframework/ObjectResult.h"
#include "interfaces/cli/cliframework/Parser.h"
#include "interfaces/sxvi/interface/SXVInterface.h"

namespace plm {

// The drive-selection, log and scan targets of the drive commands.
extern const cli::framework::CommandPart TARGET_DEVICE;
extern const cli::framework::CommandPart TARGET_DEVICE_REQUIRED;
extern const cli::framework::CommandPart TARGET_LOG;
extern const cli::framework::CommandPart TARGET_SCAN;
extern const cli::framework::CommandPart TARGET_SMART;

// The properties the drive list asks for when no "-display" is given.
extern const std::vector<std::string> defaultDisplayProperties;

// The error codes the drive commands report themselves.
namespace error_codes {
constexpr int32_t INTERFACE_FAILURE = 1; // nothing in the mailbox for the job
constexpr int32_t JOB_FAILURE = 2;       // the job's status is a failure
constexpr int32_t BAD_LOG_FILE = 3;      // unusable "-log" file
constexpr int32_t BAD_SCAN_PROPERTY = 7; // bad value of a scan property
// The drives cannot be reached with the rights the tool runs with: neither root nor the
// pass-through capabilities, or the system refused a drive's node (sysexits' EX_NOPERM).
constexpr int32_t NO_PERMISSION = 77;
} // namespace error_codes

// The one line a drive command answers when the tool runs without the rights it needs.
extern const std::string NEEDS_ROOT;

// Root, or both capabilities the pass-through requests ask for (CAP_SYS_ADMIN for NVMe
// admin commands, CAP_SYS_RAWIO for raw SCSI and ATA commands): without them the kernel
// refuses the drives or their commands, and what could be listed would be wrong.
bool mayReachDrives(const sxv::core::Privileges& privileges);

// The error code of a failing job status: NO_PERMISSION for the system's refusal of a
// drive (core::isAccessRefused), else JOB_FAILURE.
int32_t errorCodeOf(const sxv::core::Status& status);

struct ConfirmationPrompt {
    std::string message;
    std::string question;
};

class PelmoraFeature : public cli::framework::FeatureBase {
public:
    // The command identifiers, in the order getPaths declares them.
    enum CommandId : cli::framework::CommandSpecId {
        SHOW_DEVICES = 0,
        START_SCAN = 1,
        SECURE_ERASE = 2,
        SHOW_SMART = 3,
    };

    PelmoraFeature();
    ~PelmoraFeature() override;

    PelmoraFeature(const PelmoraFeature&) = delete;
    PelmoraFeature& operator=(const PelmoraFeature&) = delete;

    cli::framework::ResultBase* run(cli::framework::CommandSpecId id,
                                    const cli::framework::ParsedCommand& command) override;
    void getPaths(std::vector<cli::framework::CommandSpec>& paths) override;

    // The job interface the commands run through. Jobs registered here replace
    // those of the same name, which is how tests look at the requests.
    sxv::interfaces::sxvi::SXVInterface& getInterface() { return *interface; }

    // Sets the kit's logging up for one command and opens the "-log" file when
    // the command names one; an error result when that file is unusable.
    cli::framework::ErrorResult* applyLogOption(const cli::framework::ParsedCommand& command);
    static void getDeviceSelection(const cli::framework::ParsedCommand& command, std::string& selection);

    // The drive commands; each returns a new result owned by the caller.
    cli::framework::ResultBase* showDevices(const std::string& jobName, const cli::framework::ParsedCommand& command);
    cli::framework::ResultBase* startScan(const cli::framework::ParsedCommand& command);
    cli::framework::ResultBase* secureErase(const cli::framework::ParsedCommand& command);
    // Null when the operator confirms on standard input, else the "Cancelled" result.
    static cli::framework::ResultBase* promptForConfirmation(const ConfirmationPrompt& prompt);

    // Runs the request and fills `reply` with the job's final reply; an error
    // result when the mailbox or the job's status reports a failure.
    cli::framework::ErrorResult* sendAndReceive(const sxv::core::xml::XmlObject& request,
                                                std::unique_ptr<sxv::core::xml::XmlObject>& reply);
    cli::framework::ErrorResult* receiveReply(sxv::interfaces::sxvi::JobId id,
                                              std::unique_ptr<sxv::core::xml::XmlObject>& reply);
    static cli::framework::ErrorResult* checkReplyStatus(const sxv::core::xml::XmlObject* reply,
                                                         sxv::core::Status& status);
    // The reply's output object as a result tree; an empty result when there is none.
    static cli::framework::ObjectResult* buildResult(const sxv::core::xml::XmlObject* reply);
    static cli::framework::ObjectResult* convertXmlObject(const sxv::core::xml::XmlObject& object);

private:
    // Sends the finished request and names the converted result; `listOfDrives` keeps the
    // drives of a list that a refused drive failed.
    cli::framework::ResultBase* finishCommand(const sxv::core::xml::XmlObject& request, const std::string& rootName,
                                              bool listOfDrives);

    std::string name;
    std::unique_ptr<sxv::interfaces::sxvi::SXVInterface> interface;
};

} // namespace plm
