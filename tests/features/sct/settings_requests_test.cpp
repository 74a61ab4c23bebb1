// The drive settings read and set their values through the kit's own request
// classes, the SCT data table and feature control on Gen3 SATA drives and the
// NVMe feature on the maker's NVMe drives, so every request carries those
// classes' trace and log lines: the table id, the feature and function codes,
// the scopes of the sending operations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "features/latency_tracking/LatencyTracking.h"
#include "features/phy_config/PhyConfig.h"
#include "features/phy_speed/PhySpeed.h"
#include "features/power_governor/PowerGovernor.h"
#include "features/product_identifiers/ProductNames.h"
#include "tests/support/DriveLogFakes.h"
#include "tests/support/SctFakes.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
namespace features = sxv::features;
namespace products = sxv::features::product_identifiers::tavlo_ssd::products;

using Run = std::function<Status(const std::shared_ptr<core::Device>&)>;

// The requests of the settings, each on a drive of either protocol.
const Run readMode = [](const std::shared_ptr<core::Device>& d) {
    // Only the returned status is checked; the mode read into this local is thrown away, as are
    // the values the other read lambdas fill.
    uint32_t mode = 0;
    return features::power_governor::PowerGovernor(d).getMode(mode);
};
// Writes mode 1; on the SATA drive this request must log function code 1 and the write note, where
// the read logs function code 2.
const Run setMode = [](const std::shared_ptr<core::Device>& d) {
    return features::power_governor::PowerGovernor(d).setMode(1);
};
const Run readTracking = [](const std::shared_ptr<core::Device>& d) {
    bool enabled = false;
    return features::latency_tracking::LatencyTracking(d).isEnabled(enabled);
};
const Run switchTracking = [](const std::shared_ptr<core::Device>& d) {
    return features::latency_tracking::LatencyTracking(d).enable();
};

// One request under test: a label for failure messages, the request itself, and the log substrings
// it must produce.
struct Case {
    const char* name;
    Run run;
    // Each entry only has to appear somewhere in the captured text; order and repeats are not
    // checked, and an empty list checks only that the request succeeded.
    std::vector<std::string> logged;
};

// The capture is opened before the request runs, so every line the request writes is held for the
// checks below.
void expectLogged(const Case& c, const std::shared_ptr<core::Device>& device)
{
    SCOPED_TRACE(c.name);
    drivelogtest::LogCapture log;
    EXPECT_TRUE(c.run(device).succeeded());
    const std::string text = log.text(); // reading the log empties it
    // Because the capture is read only once, every expected line is searched in that same snapshot
    // rather than in whatever a second read would leave.
    for (const std::string& line : c.logged) {
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    }
}

TEST(SettingsRequests, GenThreeSataSettingsGoThroughDataTableAndFeatureControl)
{
    // The three reads go through the data table, each with its own table id; the mode and tracking
    // requests go through feature control, reads with function code 2 and writes with function
    // code 1.
    const Case cases[] = {
        {"PHY speed read",
         [](const std::shared_ptr<core::Device>& d) {
             double speed = 0;
             return features::phy_speed::PhySpeed(d).getPhySpeed(speed);
         },
         {"readDataTable: Entering", "Table Id = 49156"}},
        {"PHY configuration read",
         [](const std::shared_ptr<core::Device>& d) {
             std::unique_ptr<core::xml::XmlObject> element;
             return features::phy_config::PhyConfig(d).parse(element);
         },
         {"readDataTable: Entering", "Table Id = 49154"}},
        {"latency statistics",
         [](const std::shared_ptr<core::Device>& d) {
             std::unique_ptr<core::xml::XmlElement> element;
             return features::latency_tracking::LatencyTracking(d).getReadLatencyStatistics(element);
         },
         {"readDataTable: Entering", "Table Id = 49157"}},
        {"power governor mode read",
         readMode,
         {"sendFeatureControlSct: Entering", "Feature Code = 53249", "Function Code = 2"}},
        {"power governor mode set",
         setMode,
         {"sendFeatureControlSct: Entering", "Feature Code = 53249", "Function Code = 1", "Write Function specified"}},
        {"latency tracking state", readTracking, {"Feature Code = 55300", "Function Code = 2"}},
        {"latency tracking switched on", switchTracking, {"Feature Code = 55300", "Function Code = 1"}},
    };
    // A fresh drive per case keeps one request's log lines and device state out of the next.
    for (const Case& c : cases) {
        SctDrive drive;
        // The Kuttox_3 product name is set before the request, and each case's expected lines are
        // checked on a device prepared this way.
        setText(*drive.device, props::Product(), products::Kuttox_3);
        expectLogged(c, drive.device);
    }
}

// On NVMe the same four requests only need to show that reads reach the get-feature sender and
// writes reach the set-feature sender.
TEST(SettingsRequests, NvmeSettingsGoThroughTheNvmeFeature)
{
    const Case cases[] = {
        {"power governor mode read", readMode, {"sendGetFeature: Entering"}},
        {"power governor mode set", setMode, {"sendSetFeature: Entering"}},
        {"latency tracking state", readTracking, {"sendGetFeature: Entering"}},
        {"latency tracking switched on", switchTracking, {"sendSetFeature: Entering"}},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<Script>();
        // Built with only the NVME command set, then given the Tavlo and TavloNVMe flags and the
        // Sunpix product before any request runs.
        auto device = makeDevice(script, {"NVME"});
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::TavloNVMe(), true);
        setText(*device, props::Product(), products::Sunpix);
        // Every command, whatever it is, gets an ok reply whose registers carry nvmeCompletion(1),
        // so each request can return success.
        script->handler = [](const core::Command&) {
            Reply reply = Reply::ok();
            reply.registers = nvmeCompletion(1);
            return reply;
        };
        expectLogged(c, device);
    }
}

} // namespace
