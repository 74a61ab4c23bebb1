#pragma once

// The feature through which the health scan judges a drive by its nlog: it
// decodes the nlog with the parser of the drive's protocol and turns the
// events of the failure classes into findings.

#include <memory>
#include <vector>

#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"
#include "features/nlog_parser/NlogParserInterface.h"

namespace sxv {
namespace features {
namespace nlog_parser {

class NlogParser : public Feature {
public:
    explicit NlogParser(const std::shared_ptr<core::Device>& device);
    ~NlogParser() override;

    // "TavloGen3SATA" first, then "TavloNVMe"; neither leaves no parser.
    void setNlogParserInterface();

    virtual core::Status canRun();
    // Decodes the nlog and adds at most one failure finding to `findings`;
    // on failure `findings` is left untouched.
    virtual core::Status parse(std::vector<core::Status>& findings);

    // Classifies the events; of the findings this call adds, only the first
    // in the classes' order of precedence stays. Findings the list held
    // before are never touched.
    void checkFailures(const NlogEventList& events, std::vector<core::Status>& findings);

    // One classifier per failure class: true, with the class's status
    // appended, when the event belongs to the class.
    bool checkDisableLogicalEvent(const NlogEvent& event, std::vector<core::Status>& findings);
    bool checkHardwareErrorEvent(const NlogEvent& event, std::vector<core::Status>& findings);
    bool checkNandErrorEvent(const NlogEvent& event, std::vector<core::Status>& findings);
    bool checkFirmwareErrorEvent(const NlogEvent& event, std::vector<core::Status>& findings);
    bool checkLbaMismatchEvent(const NlogEvent& event, std::vector<core::Status>& findings);
    bool checkXorDisablingEvent(const NlogEvent& event, std::vector<core::Status>& findings);
    bool checkDataLossNandEvent(const NlogEvent& event, std::vector<core::Status>& findings);
    bool checkCriticalDieEvent(const NlogEvent& event, std::vector<core::Status>& findings);

    NlogParserInterface* getNlogParserInterface() const { return nlogParserInterface.get(); }

private:
    std::shared_ptr<core::Device> device;
    std::unique_ptr<NlogParserInterface> nlogParserInterface;
};

} // namespace nlog_parser
} // namespace features
} // namespace sxv
