/*
 * Turns a drive's nlog into at most one failure finding. The constructor picks the protocol parser
 * from the device attributes. parse runs canRun, has that parser decode the nlog into events, then
 * hands the events to checkFailures. Each event is looked up in one header-to-class map built from
 * the data rows and tested against the classes in the fixed order of FAILURE_CLASSES. The findings
 * that call added are then cut down to the first one in that order.
 */
#include "features/nlog_parser/NlogParser.h"

#include <unordered_map>

#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/nlog_parser/NlogHeaders.h"
#include "features/nlog_parser/NlogParsers.h"

namespace sxv {
namespace features {
namespace nlog_parser {

namespace {

// The failure classes in the order every event is tested, which is also the
// order of precedence among findings.
struct FailureClass {
    // Matched against the status of the data rows and, when reducing, against the code of each
    // finding.
    int32_t code;
    core::Status (*status)();
    const char* logText;
};

// The eight classifier methods index this array by position, check...Event 0 to 7, so moving a row
// changes what each of them tests as well as the precedence.
const FailureClass FAILURE_CLASSES[] = {
    {181, statuses::criticalErrorDisableLogical, "Header value for failed disable logical event: "},
    {182, statuses::criticalHardwareError, "Header value for failed hardware error event: "},
    {183, statuses::criticalNandError, "Header value for failed NAND error event: "},
    {184, statuses::criticalFirmwareError, "Header value for failed firmware error event: "},
    {185, statuses::dataLossLbaMismatch, "Header value for failed LBA mismatch event: "},
    {187, statuses::xorDisabling, "Header value for failed XOR disabling event: "},
    {186, statuses::dataLossNandError, "Header value for failed data loss NAND event: "},
    {180, statuses::dieOffline, "Header value for failed critical die event: "},
};
constexpr std::size_t FAILURE_CLASS_COUNT = sizeof(FAILURE_CLASSES) / sizeof(FAILURE_CLASSES[0]);

struct Membership {
    int32_t code;
    bool parameterNeeded;
};

// Event header -> its failure class, from the data rows.
const std::unordered_map<uint32_t, Membership>& failureMembers()
{
    // Built on the first call only. A header listed in more than one row keeps the row met first,
    // since emplace does not overwrite.
    static const std::unordered_map<uint32_t, Membership> members = [] {
        std::unordered_map<uint32_t, Membership> map;
        for (std::size_t r = 0; r < nlog_headers::nlogFailureRowCount; ++r) {
            const nlog_headers::NlogFailureRow& row = nlog_headers::nlogFailureRows[r];
            for (uint32_t member : row.members) {
                // Zero marks an unused member place, so it never becomes a key.
                if (member != 0) {
                    map.emplace(member, Membership{row.status, row.parameterNeeded});
                }
            }
        }
        return map;
    }();
    return members;
}

bool classify(std::size_t classIndex, const NlogEvent& event, std::vector<core::Status>& findings)
{
    const FailureClass& failure = FAILURE_CLASSES[classIndex];
    const auto& members = failureMembers();
    const auto found = members.find(event.header);
    // The header must be known and must belong to exactly this class. A header of another class
    // returns false here and is matched on that class's turn.
    if (found == members.end() || found->second.code != failure.code) {
        return false;
    }
    // Members of this kind announce one parameter word and count only when it is set.
    if (found->second.parameterNeeded && (event.parameters.size() != 1 || event.parameters[0] == 0)) {
        // An event with no parameter words, or with several, is rejected as well, even when one of
        // them is nonzero.
        return false;
    }
    findings.push_back(failure.status());
    return true;
}

} // namespace

NlogParser::NlogParser(const std::shared_ptr<core::Device>& device) : Feature(), device(device), nlogParserInterface()
{
    setNlogParserInterface();
}

NlogParser::~NlogParser() = default;

void NlogParser::setNlogParserInterface()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // Reset first, so that a drive with neither attribute is left with no parser and canRun
    // reports it.
    nlogParserInterface.reset();
    const core::AttributeList& attributes = device->getAttributes();
    // A drive with both attributes gets the ATA parser.
    if (attributes.getBool(core::properties::TavloGen3SATA())) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        nlogParserInterface = std::make_unique<ATANlogParser>(device);
    } else if (attributes.getBool(core::properties::TavloNVMe())) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        nlogParserInterface = std::make_unique<NVMeNlogParser>(device);
    } else {
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
}

core::Status NlogParser::canRun()
{
    SXV_LOG_SCOPE();
    // Without a parser the answer is command set not supported, and nothing is called through the
    // empty pointer.
    core::Status result = core::statuses::commandSetNotSupported();
    if (nlogParserInterface) {
        result = nlogParserInterface->canRun();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status NlogParser::parse(std::vector<core::Status>& findings)
{
    SXV_LOG_SCOPE();
    // A successful canRun also means a parser exists, which the convert call below relies on.
    core::Status result = canRun();
    if (!result.succeeded()) {
        return result;
    }
    NlogEventList events;
    result = nlogParserInterface->convert(events);
    // A failed decode returns before any classification, so findings stay as the caller passed
    // them.
    if (!result.succeeded()) {
        return result;
    }
    checkFailures(events, findings);
    return result;
}

bool NlogParser::checkDisableLogicalEvent(const NlogEvent& event, std::vector<core::Status>& findings)
{
    // Each classifier passes its fixed index into FAILURE_CLASSES; this one tests code 181.
    return classify(0, event, findings);
}
bool NlogParser::checkHardwareErrorEvent(const NlogEvent& event, std::vector<core::Status>& findings)
{
    return classify(1, event, findings);
}
bool NlogParser::checkNandErrorEvent(const NlogEvent& event, std::vector<core::Status>& findings)
{
    return classify(2, event, findings);
}
bool NlogParser::checkFirmwareErrorEvent(const NlogEvent& event, std::vector<core::Status>& findings)
{
    return classify(3, event, findings);
}
bool NlogParser::checkLbaMismatchEvent(const NlogEvent& event, std::vector<core::Status>& findings)
{
    return classify(4, event, findings);
}
bool NlogParser::checkXorDisablingEvent(const NlogEvent& event, std::vector<core::Status>& findings)
{
    return classify(5, event, findings);
}
bool NlogParser::checkDataLossNandEvent(const NlogEvent& event, std::vector<core::Status>& findings)
{
    return classify(6, event, findings);
}
bool NlogParser::checkCriticalDieEvent(const NlogEvent& event, std::vector<core::Status>& findings)
{
    return classify(7, event, findings);
}

void NlogParser::checkFailures(const NlogEventList& events, std::vector<core::Status>& findings)
{
    // Remembered so that the reduction below touches only what this call appends.
    const std::size_t before = findings.size();
    for (const NlogEvent& event : events) {
        for (std::size_t c = 0; c < FAILURE_CLASS_COUNT; ++c) {
            // Class c is the one its named classifier (check...Event) tests.
            if (classify(c, event, findings)) {
                SXV_LOG_INFO << FAILURE_CLASSES[c].logText << event.header;
                // At most one finding per event: the first matching class wins.
                break;
            }
        }
    }

    // One nlog finding per drive: of what this call added, the first class in
    // order of precedence. What the caller held before stays as it was.
    if (findings.size() - before < 2) {
        // Zero or one new finding needs no reduction.
        return;
    }
    // Example: if this call added 185, 181 and 185, the outer loop reaches code 181 before 185, so
    // only 181 is kept. If no added finding has the feature category and a class code, the loops
    // end without trimming and every finding stays.
    for (const FailureClass& failure : FAILURE_CLASSES) {
        for (std::size_t i = before; i < findings.size(); ++i) {
            if (findings[i].hasCategory(core::Status::CATEGORY_FEATURE) && findings[i].getCode() == failure.code) {
                const core::Status kept = findings[i];
                // Everything this call appended is dropped, then the chosen finding is put back,
                // so it lands right after the caller's earlier entries.
                findings.resize(before);
                findings.push_back(kept);
                return;
            }
        }
    }
}

} // namespace nlog_parser
} // namespace features
} // namespace sxv
