// Property definitions of the feature, job and extra areas, the definitions
// they take over from other areas, and the shared feature constants.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "core/Attribute.h"
#include "core/Properties.h"
#include "core/PropertiesTable.h"
#include "features/FeatureConstants.h"
#include "features/endurance_analyzer/Properties.h"
#include "features/error_recovery_control/Properties.h"
#include "features/extra/Properties.h"
#include "features/firmware_update/Properties.h"
#include "features/format/Properties.h"
#include "features/health_metrics/Properties.h"
#include "features/health_scan/Properties.h"
#include "features/identify/Properties.h"
#include "features/latency_tracking/Properties.h"
#include "features/max_address/Properties.h"
#include "features/nvme_features/Properties.h"
#include "features/nvme_get_log/Properties.h"
#include "features/phy_config/Properties.h"
#include "features/phy_speed/Properties.h"
#include "features/power_governor/Properties.h"
#include "features/read_log/Properties.h"
#include "features/sct/Properties.h"
#include "features/smart/Properties.h"
#include "features/telemetry/Properties.h"
#include "features/write_cache/Properties.h"
#include "interfaces/sxvi/Properties.h"

namespace {

using sxv::core::Attribute;
namespace property_table = sxv::core::property_table;
namespace core = sxv::core;
namespace f = sxv::features;
namespace sxvi = sxv::interfaces::sxvi;

// Start-up code elsewhere copies these texts and definitions before main runs.
const std::string kNotFoundAtStartup = f::PROPERTY_NOT_FOUND;
// Each of these namespace-scope copies is made during dynamic initialisation of this test file,
// before any test body runs. If the constant or definition it reads had not been constructed yet,
// the copy would not hold the expected text, and the start-up order test at the end of the file
// would report it.
const std::string kDeleteTypeAtStartup = f::format::types::DELETE_TYPE;
// This calls a definition function during start-up rather than reading a plain constant, so
// whatever that function reads to build its attribute must already be initialised when this file's
// statics are set up.
const std::string kScanKeyAtStartup = sxvi::properties::Scan().getKey();
// This captures the long SMART display name, so start-up readiness is checked for a multi-word
// text and not only for a short key.
const std::string kSpareDisplayAtStartup = f::smart::properties::AvailableSpare().getDisplayName();

// Takes the text by value so the caller's string is left alone. Only the space character is
// removed; tabs and other whitespace stay. For example, "Windows Service Pack" becomes
// "WindowsServicePack", and "Log Address" becomes "LogAddress".
std::string withoutBlanks(std::string text)
{
    // std::remove shifts every non-blank character to the front and returns the new logical end.
    // erase then drops the leftover tail; without it the string would keep its old length with
    // stale characters at the end.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Compares two definitions field by field: key, display name, description and type. Failures
// therefore name the exact field that differs, and display name and description are checked even
// where attribute equality would not look at them. Only the second argument must hold no value;
// the expected one's size is not checked.
void expectSameDefinition(const Attribute& expected, const Attribute& actual)
{
    EXPECT_EQ(expected.getKey(), actual.getKey());
    EXPECT_EQ(expected.getDisplayName(), actual.getDisplayName());
    EXPECT_EQ(expected.getDescription(), actual.getDescription());
    EXPECT_EQ(expected.getType(), actual.getType());
    // The definition under test must come back empty, with no value attached, just as a freshly
    // made definition does.
    EXPECT_EQ(0u, actual.getSize());
}

// ---------------------------------------------------------------------------
// Every area's table

struct AreaCase {
    // Area name, used both as the printed parameter and as the test name suffix.
    const char* area;
    // Function returning the area's whole table of rows; called once per test run.
    property_table::Rows (*rows)();
    // Exact number of rows the area must have, so any added or dropped row fails the count check.
    std::size_t count;
};

// Google Test finds this overload by argument-dependent lookup and uses it to print the parameter
// in failure output. Without it, the struct would be printed as raw bytes.
void PrintTo(const AreaCase& c, std::ostream* os)
{
    *os << c.area;
}

class AreaTable : public ::testing::TestWithParam<AreaCase> {};

// Checks one area's table row by row, then across rows: function names are unique, a key repeats
// only with a different type, types come from a fixed set, keys and derived display names follow
// the blank rules, and each row builds an empty attribute with its own key.
TEST_P(AreaTable, RowsAreWellFormed)
{
    // The fifteen type names a row may use. Any row whose type string is not one of these fails
    // the membership check below.
    const std::set<std::string> knownTypes = {
        core::attribute_types::Boolean(),         core::attribute_types::Uint8(),
        core::attribute_types::Sint8(),           core::attribute_types::Uint16(),
        core::attribute_types::Sint16(),          core::attribute_types::Uint32(),
        core::attribute_types::Sint32(),          core::attribute_types::Uint64(),
        core::attribute_types::Sint64(),          core::attribute_types::String(),
        core::attribute_types::HexValue(),        core::attribute_types::BytePointer(),
        core::attribute_types::ListUint64(),      core::attribute_types::VectorOfStrings(),
        core::attribute_types::VectorOfPayloads()};
    // Two keys have a second definition of another type in the same area.
    const std::set<std::string> keysDefinedTwice = {"NamespaceStreamsAllocated", "StreamIdentifier"};

    // The table is fetched once and then walked; the count check and the per-row checks all use
    // this same copy.
    const property_table::Rows rows = GetParam().rows();
    // The first argument is the expected count, so a failure prints the listed number beside the
    // actual size.
    EXPECT_EQ(GetParam().count, rows.size());

    // Collects function names already seen, so a second row with the same function name is caught.
    std::set<std::string> functions;
    // Maps each key to the types it has been defined with. Using operator[] creates an empty set
    // the first time a key appears, so the first insert for any key always succeeds.
    std::map<std::string, std::set<std::string>> typesByKey;
    for (const property_table::Row& row : rows) {
        // Every failure inside this iteration is tagged with the row's function name, which
        // identifies the offending row among up to 135.
        SCOPED_TRACE(row.function);
        // set::insert reports false in .second when the name is already present, which is what
        // flags the duplicate.
        EXPECT_TRUE(functions.insert(row.function).second) << "duplicate function";
        // A repeated key is allowed only when its type is new for that key. The same key and type
        // appearing twice fails here. Keys that pass with several types are checked against the
        // allowed list after the loop.
        EXPECT_TRUE(typesByKey[row.key].insert(row.type).second) << "same key and type twice";
        // count returns 1 for a member of the set and 0 otherwise, so this fails for any unknown
        // type string.
        EXPECT_EQ(1u, knownTypes.count(row.type)) << row.type;

        // Keys are words of letters and digits (one host fact keeps its blanks),
        // and a function whose name is not its key is the key without blanks
        // or a second definition of the key.
        const std::string key = row.key;
        // The char is cast to unsigned char before std::isalnum, because passing a negative char
        // value other than EOF is undefined.
        EXPECT_TRUE(std::all_of(key.begin(), key.end(),
                                [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == ' '; }));
        // A function name that differs from its key must start with the key minus its blanks. find
        // returning 0 means a prefix match. For key "Windows Service Pack", the function
        // "WindowsServicePack" passes. For key "StreamIdentifier", a function
        // "StreamIdentifierByte" also passes.
        if (key != row.function) {
            EXPECT_EQ(0u, std::string(row.function).find(withoutBlanks(key)));
        }

        // The rule only inserts blanks; it never loses or changes a letter.
        if (row.displayName == nullptr) {
            // Applies only to rows that leave the display name to be derived. Stripping blanks
            // from both sides must give the same text. For example, a derived "Log Address" for
            // key "LogAddress" passes, since both reduce to "LogAddress", while a dropped or
            // changed letter would fail.
            EXPECT_EQ(withoutBlanks(key), withoutBlanks(property_table::displayNameOf(row)));
        }

        // Builds the runtime attribute from the row. The key must pass through unchanged, and no
        // value may be attached.
        const Attribute made = property_table::makeDefinition(row);
        EXPECT_EQ(key, made.getKey());
        EXPECT_EQ(0u, made.getSize());
    }
    // Runs after all rows are read, so every type a key was given has been collected. Any key with
    // more than one type must be one of the two keys allowed a second definition.
    for (const auto& entry : typesByKey) {
        if (entry.second.size() > 1) {
            EXPECT_EQ(1u, keysDefinedTwice.count(entry.first)) << entry.first;
        }
    }
}

// The name generator turns each case into a test named after its area. Google Test requires these
// names to be unique and made of letters, digits and underscores, which every area string here
// satisfies.
INSTANTIATE_TEST_SUITE_P(
    Areas, AreaTable,
    ::testing::Values(
        AreaCase{"sxvi", sxvi::propertyRows, 1}, AreaCase{"health_scan", f::health_scan::propertyRows, 10},
        AreaCase{"read_log", f::read_log::propertyRows, 7}, AreaCase{"nvme_get_log", f::nvme_get_log::propertyRows, 3},
        AreaCase{"telemetry", f::telemetry::propertyRows, 1}, AreaCase{"smart", f::smart::propertyRows, 24},
        AreaCase{"health_metrics", f::health_metrics::propertyRows, 28},
        AreaCase{"endurance_analyzer", f::endurance_analyzer::propertyRows, 1},
        AreaCase{"identify", f::identify::propertyRows, 1},
        AreaCase{"firmware_update", f::firmware_update::propertyRows, 14},
        AreaCase{"format", f::format::propertyRows, 10}, AreaCase{"nvme_features", f::nvme_features::propertyRows, 24},
        AreaCase{"phy_config", f::phy_config::propertyRows, 6}, AreaCase{"phy_speed", f::phy_speed::propertyRows, 1},
        AreaCase{"error_recovery_control", f::error_recovery_control::propertyRows, 2},
        AreaCase{"write_cache", f::write_cache::propertyRows, 2},
        AreaCase{"power_governor", f::power_governor::propertyRows, 3},
        AreaCase{"max_address", f::max_address::propertyRows, 6},
        AreaCase{"latency_tracking", f::latency_tracking::propertyRows, 2}, AreaCase{"sct", f::sct::propertyRows, 7},
        AreaCase{"extra", f::extra::propertyRows, 97}, AreaCase{"core", core::propertyRows, 135}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.area); });

// Walks every area's table and records each row that has a description as "area::key=description".
// The result must be exactly the three listed entries, so adding a description anywhere else, or
// removing one of these, fails.
TEST(AllAreas, OnlyThreeDefinitionsCarryADescription)
{
    // The same areas as the table test, keyed by the name used as the prefix below. The map's
    // sorted order does not matter, because results are gathered into a set.
    const std::map<std::string, property_table::Rows (*)()> areas = {
        {"sxvi", sxvi::propertyRows},
        {"health_scan", f::health_scan::propertyRows},
        {"read_log", f::read_log::propertyRows},
        {"nvme_get_log", f::nvme_get_log::propertyRows},
        {"telemetry", f::telemetry::propertyRows},
        {"smart", f::smart::propertyRows},
        {"health_metrics", f::health_metrics::propertyRows},
        {"endurance_analyzer", f::endurance_analyzer::propertyRows},
        {"identify", f::identify::propertyRows},
        {"firmware_update", f::firmware_update::propertyRows},
        {"format", f::format::propertyRows},
        {"nvme_features", f::nvme_features::propertyRows},
        {"phy_config", f::phy_config::propertyRows},
        {"phy_speed", f::phy_speed::propertyRows},
        {"error_recovery_control", f::error_recovery_control::propertyRows},
        {"write_cache", f::write_cache::propertyRows},
        {"power_governor", f::power_governor::propertyRows},
        {"max_address", f::max_address::propertyRows},
        {"latency_tracking", f::latency_tracking::propertyRows},
        {"sct", f::sct::propertyRows},
        {"extra", f::extra::propertyRows},
        {"core", core::propertyRows}};

    // A set compares regardless of insertion order, so the outcome does not depend on the order in
    // which areas or rows are visited.
    std::set<std::string> described;
    for (const auto& area : areas) {
        for (const property_table::Row& row : area.second()) {
            // A null description means the row carries none. Only rows with a non-null pointer are
            // recorded.
            if (row.description != nullptr)
                described.insert(area.first + "::" + row.key + "=" + row.description);
        }
    }
    // The area prefix keeps both "Temperature=Celsius" entries, one from smart and one from
    // health_metrics, as separate set elements. Without it they would collapse into one and the
    // count would be off.
    EXPECT_EQ((std::set<std::string>{"extra::DurationBase=Milliseconds", "health_metrics::Temperature=Celsius",
                                     "smart::Temperature=Celsius"}),
              described);
}

// ---------------------------------------------------------------------------
// Definitions whose texts or types are easy to get wrong

struct DefinitionCase {
    // Test name suffix for the case.
    const char* name;
    // Definition function under test; a fresh attribute is made on each call.
    Attribute (*definition)();
    // Expected key, compared exactly.
    const char* key;
    // Expected display name, compared character for character, including any leading blank.
    const char* displayName;
    // Expected type string, one of the names in the table test's known set.
    const char* type;
    // Expected description; most cases expect none, and only the two Celsius temperature cases and
    // DurationBase name a unit.
    const char* description;
};

// Printed through argument-dependent lookup, so failure output shows the case name rather than the
// struct's bytes.
void PrintTo(const DefinitionCase& c, std::ostream* os)
{
    *os << c.name;
}

class Definition : public ::testing::TestWithParam<DefinitionCase> {};

// Calls one definition function and checks its four texts and that it holds no value. Unlike the
// table test, this pins the exact display name, catching texts the derivation rule would not give,
// such as extra words or changed spelling.
TEST_P(Definition, HasExactTexts)
{
    const DefinitionCase& c = GetParam();
    // Bound to a local copy, so the checks below look at one returned object.
    const Attribute a = c.definition();
    EXPECT_EQ(c.key, a.getKey());
    EXPECT_EQ(c.displayName, a.getDisplayName());
    EXPECT_EQ(c.type, a.getType());
    EXPECT_EQ(c.description, a.getDescription());
    // A definition is only a description of a property. It must come back without a value,
    // whatever its type.
    EXPECT_EQ(0u, a.getSize());
}

// Texts are compared exactly, so these cases fix odd spellings as they stand. Examples include a
// display name starting with a blank, a key with blanks, a display name equal to its key, and two
// definitions sharing a key with different types.
INSTANTIATE_TEST_SUITE_P(
    Listed, Definition,
    ::testing::Values(
        // Job interface, scans and log readers.
        DefinitionCase{"sxvi_Scan", sxvi::properties::Scan, "Scan", "Scan", "boolean", ""},
        DefinitionCase{"health_scan_LBA", f::health_scan::properties::LBA, "LBA", "LBA", "list_uint64", ""},
        DefinitionCase{"health_scan_IncludeOS", f::health_scan::properties::IncludeOS, "IncludeOS", "Include OS",
                       "boolean", ""},
        DefinitionCase{"health_scan_Path", f::health_scan::properties::Path, "Path", "Path", "string", ""},
        DefinitionCase{"read_log_LogAddress", f::read_log::properties::LogAddress, "LogAddress", "Log Address", "uint8",
                       ""},
        DefinitionCase{"read_log_DWORDOffset", f::read_log::properties::DWORDOffset, "DWORDOffset", "DWORD Offset",
                       "uint32", ""},
        DefinitionCase{"nvme_get_log_NumDWORDs", f::nvme_get_log::properties::NumDWORDs, "NumDWORDs", "NumDWORDs",
                       "uint16", ""},
        DefinitionCase{"nvme_get_log_LogPageOffset", f::nvme_get_log::properties::LogPageOffset, "LogPageOffset",
                       "Log Page Offset", "uint64", ""},
        DefinitionCase{"telemetry_BackgroundProcessing", f::telemetry::properties::BackgroundProcessing,
                       "BackgroundProcessing", "Background Processing", "uint64", ""},
        // SMART and health metrics: long texts kept exactly, same keys with other types.
        DefinitionCase{"smart_AvailableSpare", f::smart::properties::AvailableSpare, "AvailableSpare",
                       "Available Spare Normalized percentage of the remaining spare capacity available", "uint8", ""},
        DefinitionCase{"smart_AvailableSpareThreshold", f::smart::properties::AvailableSpareThreshold,
                       "AvailableSpareThreshold", "Available Spare Threshold Percentage", "uint8", ""},
        DefinitionCase{"smart_AvailableSpareWarning", f::smart::properties::AvailableSpareWarning,
                       "AvailableSpareWarning", "Available Spare Space has fallen below the threshold", "boolean", ""},
        DefinitionCase{"smart_NumErrorInfoLogEntries", f::smart::properties::NumErrorInfoLogEntries,
                       "NumErrorInfoLogEntries", "Number of Error Info Log Entries", "hexValue", ""},
        DefinitionCase{"smart_ReadOnlyWarning", f::smart::properties::ReadOnlyWarning, "ReadOnlyWarning",
                       "Media is in a read-only mode", "boolean", ""},
        DefinitionCase{"smart_ReliabilityWarning", f::smart::properties::ReliabilityWarning, "ReliabilityWarning",
                       "Device reliability has degraded", "boolean", ""},
        DefinitionCase{"smart_TemperatureWarning", f::smart::properties::TemperatureWarning, "TemperatureWarning",
                       "Temperature has exceeded a critical threshold", "boolean", ""},
        DefinitionCase{"smart_VolatileMemoryWarning", f::smart::properties::VolatileMemoryWarning,
                       "VolatileMemoryWarning", "Volatile memory backup device has failed", "boolean", ""},
        DefinitionCase{"smart_Temperature", f::smart::properties::Temperature, "Temperature", "Temperature", "uint16",
                       "Celsius"},
        DefinitionCase{"smart_PowerOnHours", f::smart::properties::PowerOnHours, "PowerOnHours", "Power On Hours",
                       "hexValue", ""},
        DefinitionCase{"smart_IncludeNVMeSmartHealthLog", f::smart::properties::IncludeNVMeSmartHealthLog,
                       "IncludeNVMeSmartHealthLog", "Include NVMe Smart Health Log", "boolean", ""},
        DefinitionCase{"smart_ID", f::smart::properties::ID, "ID", "ID", "string", ""},
        DefinitionCase{"health_metrics_Temperature", f::health_metrics::properties::Temperature, "Temperature",
                       "Temperature", "sint32", "Celsius"},
        DefinitionCase{"health_metrics_AvailableSpare", f::health_metrics::properties::AvailableSpare, "AvailableSpare",
                       "Available Spare", "uint8", ""},
        DefinitionCase{"health_metrics_PowerOnHours", f::health_metrics::properties::PowerOnHours, "PowerOnHours",
                       "Power On Hours", "string", ""},
        DefinitionCase{"health_metrics_AverageNandEraseCycles", f::health_metrics::properties::AverageNandEraseCycles,
                       "AverageNandEraseCycles", "Average NAND Erase Cycles", "uint16", ""},
        DefinitionCase{"health_metrics_CrcErrorCount", f::health_metrics::properties::CrcErrorCount, "CrcErrorCount",
                       "CRC Error Count", "uint64", ""},
        DefinitionCase{"health_metrics_EndToEndErrorDetectionCount",
                       f::health_metrics::properties::EndToEndErrorDetectionCount, "EndToEndErrorDetectionCount",
                       "End-to-End Error Detection Count", "uint64", ""},
        DefinitionCase{"health_metrics_ErrorInfoLogEntries", f::health_metrics::properties::ErrorInfoLogEntries,
                       "ErrorInfoLogEntries", "Number of Error Info Log Entries", "string", ""},
        DefinitionCase{"health_metrics_MaxNandEraseCycles", f::health_metrics::properties::MaxNandEraseCycles,
                       "MaxNandEraseCycles", "Maximum NAND Erase Cycles", "uint16", ""},
        DefinitionCase{"health_metrics_MemoryBackupDeviceFailed",
                       f::health_metrics::properties::MemoryBackupDeviceFailed, "MemoryBackupDeviceFailed",
                       "MemoryBackupDeviceFailed", "boolean", ""},
        DefinitionCase{"health_metrics_MinNandEraseCycles", f::health_metrics::properties::MinNandEraseCycles,
                       "MinNandEraseCycles", "Minimum NAND Erase Cycles", "uint16", ""},
        DefinitionCase{"health_metrics_SMARTPrefail", f::health_metrics::properties::SMARTPrefail, "SMARTPrefail",
                       "SMARTPrefail", "string", ""},
        DefinitionCase{"health_metrics_SpecifiedPCBMaxOperatingTemp",
                       f::health_metrics::properties::SpecifiedPCBMaxOperatingTemp, "SpecifiedPCBMaxOperatingTemp",
                       "Specified PCB Maximum Operating Temperature", "uint64", ""},
        DefinitionCase{"health_metrics_SpecifiedPCBMinOperatingTemp",
                       f::health_metrics::properties::SpecifiedPCBMinOperatingTemp, "SpecifiedPCBMinOperatingTemp",
                       "Specified PCB Minimum Operating Temperature", "uint64", ""},
        DefinitionCase{"endurance_analyzer_EnduranceAnalyzer", f::endurance_analyzer::properties::EnduranceAnalyzer,
                       "EnduranceAnalyzer", "Endurance Analyzer", "string", ""},
        DefinitionCase{"identify_ControllerNamespaceStructure", f::identify::properties::ControllerNamespaceStructure,
                       "ControllerNamespaceStructure", "Controller Namespace Structure", "uint8", ""},
        // Firmware, format and configuration.
        DefinitionCase{"firmware_update_AdditionalModuleDirs", f::firmware_update::properties::AdditionalModuleDirs,
                       "AdditionalModuleDirs", "Additional Module Directories", "vectorOfStrings", ""},
        DefinitionCase{"firmware_update_FirmwareBinaryPayloads", f::firmware_update::properties::FirmwareBinaryPayloads,
                       "FirmwareBinaryPayloads", "Firmware Binary Payloads", "vectorOfPayloads", ""},
        DefinitionCase{"firmware_update_Status", f::firmware_update::properties::Status, "Status", "Status", "uint64",
                       ""},
        DefinitionCase{"format_LBAFormat", f::format::properties::LBAFormat, "LBAFormat", "LBA Format", "uint8", ""},
        DefinitionCase{"format_ProtectionInformationLocation", f::format::properties::ProtectionInformationLocation,
                       "ProtectionInformationLocation", "Protection Information Location", "uint8", ""},
        DefinitionCase{"format_Type", f::format::properties::Type, "Type", "Type", "string", ""},
        DefinitionCase{"format_Force", f::format::properties::Force, "Force", "Force", "boolean", ""},
        DefinitionCase{"nvme_features_TempThreshold", f::nvme_features::properties::TempThreshold, "TempThreshold",
                       "Temperature Threshold", "sint32", ""},
        DefinitionCase{"nvme_features_NativeMaxLBA", f::nvme_features::properties::NativeMaxLBA, "NativeMaxLBA",
                       "Native Max LBA", "uint64", ""},
        DefinitionCase{"nvme_features_Raw", f::nvme_features::properties::Raw, "Raw", "Raw", "uint64", ""},
        DefinitionCase{"nvme_features_NVMePowerState", f::nvme_features::properties::NVMePowerState, "NVMePowerState",
                       "NVMe Power State", "uint32", ""},
        DefinitionCase{"nvme_features_IOCompletionQueuesRequested",
                       f::nvme_features::properties::IOCompletionQueuesRequested, "IOCompletionQueuesRequested",
                       "IO Completion Queues Requested", "uint32", ""},
        DefinitionCase{"phy_config_AmplitudePreEmphasisD1", f::phy_config::properties::AmplitudePreEmphasisD1,
                       "AmplitudePreEmphasisD1", "Amplitude Pre-Emphasis D1", "uint16", ""},
        DefinitionCase{"phy_config_AmplitudePreEmphasisD4", f::phy_config::properties::AmplitudePreEmphasisD4,
                       "AmplitudePreEmphasisD4", "Amplitude Pre-Emphasis D4", "uint16", ""},
        DefinitionCase{"phy_config_SlewRateD2", f::phy_config::properties::SlewRateD2, "SlewRateD2", "Slew Rate D2",
                       "uint16", ""},
        DefinitionCase{"phy_speed_PhySpeed", f::phy_speed::properties::PhySpeed, "PhySpeed", "Phy Speed", "string", ""},
        DefinitionCase{"max_address_MaximumLBA", f::max_address::properties::MaximumLBA, "MaximumLBA", "Maximum LBA",
                       "string", ""},
        DefinitionCase{"max_address_NativeMaxLBA", f::max_address::properties::NativeMaxLBA, "NativeMaxLBA",
                       "Native Max LBA", "uint64", ""},
        DefinitionCase{"max_address_Native", f::max_address::properties::Native, "Native", "Native", "boolean", ""},
        DefinitionCase{"power_governor_PowerGovernorMode", f::power_governor::properties::PowerGovernorMode,
                       "PowerGovernorMode", "Power Governor Mode", "uint32", ""},
        DefinitionCase{"write_cache_WriteCacheState", f::write_cache::properties::WriteCacheState, "WriteCacheState",
                       "Write Cache State", "uint16", ""},
        DefinitionCase{"latency_tracking_LatencyStatisticsForReadCommands",
                       f::latency_tracking::properties::LatencyStatisticsForReadCommands,
                       "LatencyStatisticsForReadCommands", "Latency Statistics For Read Commands", "boolean", ""},
        DefinitionCase{"sct_Word47", f::sct::properties::Word47, "Word47", "Word 47", "boolean", ""},
        DefinitionCase{"sct_PLITestTimeInterval", f::sct::properties::PLITestTimeInterval, "PLITestTimeInterval",
                       "PLI Test Time Interval", "uint16", ""},
        // The extra area: odd texts, second definitions of a key, a key with blanks.
        DefinitionCase{"extra_MaxStreamsLimit", f::extra::properties::MaxStreamsLimit, "MaxStreamsLimit",
                       " Max Streams Limit", "uint16", ""},
        DefinitionCase{"extra_WindowsServicePack", f::extra::properties::WindowsServicePack, "Windows Service Pack",
                       "Windows Service Pack", "string", ""},
        DefinitionCase{"extra_StreamIdentifier", f::extra::properties::StreamIdentifier, "StreamIdentifier",
                       "Stream Identifier", "uint16", ""},
        DefinitionCase{"extra_StreamIdentifierByte", f::extra::properties::StreamIdentifierByte, "StreamIdentifier",
                       "Stream Identifier", "uint8", ""},
        DefinitionCase{"extra_NamespaceStreamsAllocated", f::extra::properties::NamespaceStreamsAllocated,
                       "NamespaceStreamsAllocated", "Namespace Streams Allocated", "uint16", ""},
        DefinitionCase{"extra_NamespaceStreamsAllocatedFlag", f::extra::properties::NamespaceStreamsAllocatedFlag,
                       "NamespaceStreamsAllocated", "Namespace Streams Allocated", "boolean", ""},
        DefinitionCase{"extra_DurationBase", f::extra::properties::DurationBase, "DurationBase", "Duration Base",
                       "uint32", "Milliseconds"},
        DefinitionCase{"extra_DirectoryPath", f::extra::properties::DirectoryPath, "DirectoryPath", "DirectoryPath",
                       "string", ""},
        DefinitionCase{"extra_IoOffMultiplier", f::extra::properties::IoOffMultiplier, "IoOffMultiplier",
                       "I/O Off Multiplier", "uint32", ""},
        DefinitionCase{"extra_IoOnMultiplier", f::extra::properties::IoOnMultiplier, "IoOnMultiplier",
                       "I/O On Multiplier", "uint32", ""},
        DefinitionCase{"extra_MultiPathIoCapabilities", f::extra::properties::MultiPathIoCapabilities,
                       "MultiPathIoCapabilities", "Multi Path IO Capabilities", "uint8", ""},
        DefinitionCase{"extra_NamespaceStreamsRequested", f::extra::properties::NamespaceStreamsRequested,
                       "NamespaceStreamsRequested", "NamespaceStreamsRequested", "uint16", ""},
        DefinitionCase{"extra_NumDWORDs", f::extra::properties::NumDWORDs, "NumDWORDs", "NumDWORDs", "uint16", ""},
        DefinitionCase{"extra_PRPEntry1", f::extra::properties::PRPEntry1, "PRPEntry1", "PRP Entry 1", "uint64", ""},
        DefinitionCase{"extra_PRPEntry2", f::extra::properties::PRPEntry2, "PRPEntry2", "PRP Entry 2", "uint64", ""},
        DefinitionCase{"extra_StartLBA", f::extra::properties::StartLBA, "StartLBA", "Starting LBA", "uint64", ""},
        DefinitionCase{"extra_StreamsDirectiveEnabled", f::extra::properties::StreamsDirectiveEnabled,
                       "StreamsDirectiveEnabled", "Stream Directive Enabled", "boolean", ""},
        DefinitionCase{"extra_TemperatureSensor1", f::extra::properties::TemperatureSensor1, "TemperatureSensor1",
                       "Temperature Sensor 1", "uint16", ""},
        DefinitionCase{"extra_TemperatureSensor8", f::extra::properties::TemperatureSensor8, "TemperatureSensor8",
                       "Temperature Sensor 8", "uint16", ""},
        DefinitionCase{"extra_TimeToReady", f::extra::properties::TimeToReady, "TimeToReady", "Time to Ready", "uint16",
                       ""},
        DefinitionCase{"extra_DWORD10", f::extra::properties::DWORD10, "DWORD10", "DWORD10", "uint32", ""},
        DefinitionCase{"extra_TotalLBAsRead", f::extra::properties::TotalLBAsRead, "TotalLBAsRead", "Total LBAs Read",
                       "uint64", ""},
        DefinitionCase{"extra_LBA", f::extra::properties::LBA, "LBA", "LBA", "uint64", ""},
        DefinitionCase{"extra_Raw", f::extra::properties::Raw, "Raw", "Raw", "boolean", ""},
        DefinitionCase{"extra_FreeSpacePercentage", f::extra::properties::FreeSpacePercentage, "FreeSpacePercentage",
                       "Free Space Percentage", "sint8", ""},
        DefinitionCase{"extra_Offset", f::extra::properties::Offset, "Offset", "Offset", "sint16", ""},
        DefinitionCase{"extra_SCSIController", f::extra::properties::SCSIController, "SCSIController",
                       "SCSI Controller", "vectorOfStrings", ""},
        DefinitionCase{"extra_OutputData", f::extra::properties::OutputData, "OutputData", "Output Data", "bytepointer",
                       ""},
        DefinitionCase{"extra_file", f::extra::properties::file, "file", "file", "string", ""},
        DefinitionCase{"extra_FeatureId", f::extra::properties::FeatureId, "FeatureId", "Feature Id", "uint8", ""}),
    [](const ::testing::TestParamInfo<DefinitionCase>& info) { return std::string(info.param.name); });

// Changes a returned definition and then calls the same function again. The second result must
// still show "Celsius" and hold no value, so each call must hand back an object independent of any
// earlier caller's edits.
TEST(DefinitionsWithDescription, StartFreshOnEveryCall)
{
    // A non-const copy, so it can be modified.
    Attribute changed = f::smart::properties::Temperature();
    // Overwrites the description that the next call must not inherit.
    changed.setDescription("Kelvin");
    // Attaches a value, which would make the size non-zero if the object were shared with the next
    // call.
    changed.setValue(uint16_t(300));

    // A separate call; if the function returned shared state, the edits above would show up here.
    const Attribute next = f::smart::properties::Temperature();
    EXPECT_EQ("Celsius", next.getDescription());
    EXPECT_EQ(0u, next.getSize());
}

// ---------------------------------------------------------------------------
// Definitions taken over from another area

struct AliasCase {
    // Test name suffix for the case.
    const char* name;
    // Function in one area that is expected to give the same definition as the owner.
    Attribute (*alias)();
    // Function whose definition counts as the reference, passed as the expected side.
    Attribute (*owner)();
};

void PrintTo(const AliasCase& c, std::ostream* os)
{
    *os << c.name;
}

class Alias : public ::testing::TestWithParam<AliasCase> {};

// The owner is passed as expected and the alias as actual, so a mismatch prints the owner's text
// as the reference, and the alias is the one required to hold no value.
TEST_P(Alias, ReturnsTheOwnersDefinitionUnchanged)
{
    expectSameDefinition(GetParam().owner(), GetParam().alias());
}

// Most cases pair a borrowed definition with its source area. The last group pairs definitions
// that each area defines itself but that must still match another area's texts and type exactly.
INSTANTIATE_TEST_SUITE_P(
    Listed, Alias,
    ::testing::Values(
        AliasCase{"nvme_get_log_NamespaceId", f::nvme_get_log::properties::NamespaceId, core::properties::NamespaceId},
        AliasCase{"identify_NamespaceId", f::identify::properties::NamespaceId, core::properties::NamespaceId},
        AliasCase{"format_NamespaceId", f::format::properties::NamespaceId, core::properties::NamespaceId},
        AliasCase{"health_metrics_DeviceStatus", f::health_metrics::properties::DeviceStatus,
                  core::properties::DeviceStatus},
        AliasCase{"health_metrics_EnduranceAnalyzer", f::health_metrics::properties::EnduranceAnalyzer,
                  f::endurance_analyzer::properties::EnduranceAnalyzer},
        AliasCase{"phy_config_PhyConfig", f::phy_config::properties::PhyConfig, core::properties::PhyConfig},
        AliasCase{"write_cache_WriteCacheEnabled", f::write_cache::properties::WriteCacheEnabled,
                  core::properties::WriteCacheEnabled},
        AliasCase{"extra_ControllerBusyTime", f::extra::aliases::ControllerBusyTime,
                  f::smart::properties::ControllerBusyTime},
        AliasCase{"extra_DataUnitsRead", f::extra::aliases::DataUnitsRead, f::smart::properties::DataUnitsRead},
        AliasCase{"extra_DataUnitsWritten", f::extra::aliases::DataUnitsWritten,
                  f::smart::properties::DataUnitsWritten},
        AliasCase{"extra_DIPMEnabled", f::extra::aliases::DIPMEnabled, core::properties::DIPMEnabled},
        AliasCase{"extra_eDriveSupported", f::extra::aliases::eDriveSupported, core::properties::eDriveSupported},
        AliasCase{"extra_HostReadCommands", f::extra::aliases::HostReadCommands,
                  f::smart::properties::HostReadCommands},
        AliasCase{"extra_HostWriteCommands", f::extra::aliases::HostWriteCommands,
                  f::smart::properties::HostWriteCommands},
        AliasCase{"extra_LBAFormat", f::extra::aliases::LBAFormat, f::format::properties::LBAFormat},
        AliasCase{"extra_NamespaceId", f::extra::aliases::NamespaceId, core::properties::NamespaceId},
        AliasCase{"extra_NVMeControllerID", f::extra::aliases::NVMeControllerID, core::properties::NVMeControllerID},
        AliasCase{"extra_OpalState", f::extra::aliases::OpalState, core::properties::OpalState},
        AliasCase{"extra_ProtectionInformation", f::extra::aliases::ProtectionInformation,
                  f::format::properties::ProtectionInformation},
        AliasCase{"extra_SecurityEnabled", f::extra::aliases::SecurityEnabled, core::properties::SecurityEnabled},
        AliasCase{"extra_SecurityFrozen", f::extra::aliases::SecurityFrozen, core::properties::SecurityFrozen},
        AliasCase{"extra_SecurityLocked", f::extra::aliases::SecurityLocked, core::properties::SecurityLocked},
        AliasCase{"extra_SecuritySupported", f::extra::aliases::SecuritySupported, core::properties::SecuritySupported},
        AliasCase{"extra_SSCEnabled", f::extra::aliases::SSCEnabled, core::properties::SSCEnabled},
        // Definitions of their own that happen to equal another area's.
        AliasCase{"extra_own_eDriveSupported", f::extra::properties::eDriveSupported,
                  f::extra::aliases::eDriveSupported},
        AliasCase{"error_recovery_control_ReadErrorRecoveryTimer",
                  f::error_recovery_control::properties::ReadErrorRecoveryTimer,
                  core::properties::ReadErrorRecoveryTimer},
        AliasCase{"health_scan_Path", f::health_scan::properties::Path, core::properties::Path},
        AliasCase{"extra_Path", f::extra::properties::Path, core::properties::Path},
        AliasCase{"core_EnduranceAnalyzer", core::properties::EnduranceAnalyzer,
                  f::endurance_analyzer::properties::EnduranceAnalyzer}),
    [](const ::testing::TestParamInfo<AliasCase>& info) { return std::string(info.param.name); });

// Shows that one key can mean different properties in different areas. Where the types differ, the
// attributes compare unequal, so lookups keyed on key and type keep them apart.
TEST(SameKeyInSeveralAreas, EachAreaKeepsItsOwnType)
{
    // Equal as attributes (key and type) only where the types agree.
    EXPECT_NE(core::properties::LBAFormat(), f::format::properties::LBAFormat());
    // The max_address definition is a string, while the core one is expected to differ in type.
    EXPECT_NE(core::properties::MaximumLBA(), f::max_address::properties::MaximumLBA());
    // A list_uint64 in health_scan against a uint64 in extra.
    EXPECT_NE(f::health_scan::properties::LBA(), f::extra::properties::LBA());
    // A uint16 in smart against a sint32 in health_metrics, even though key and description are
    // the same.
    EXPECT_NE(f::smart::properties::Temperature(), f::health_metrics::properties::Temperature());
    // Same area and key, but uint16 against uint8, the two allowed definitions of
    // StreamIdentifier.
    EXPECT_NE(f::extra::properties::StreamIdentifier(), f::extra::properties::StreamIdentifierByte());
    // These compare equal while the next check expects different display names, so attribute
    // equality must not look at display names.
    EXPECT_EQ(core::properties::NativeMaxLBA(), f::max_address::properties::NativeMaxLBA());
    EXPECT_NE(core::properties::NativeMaxLBA().getDisplayName(),
              f::max_address::properties::NativeMaxLBA().getDisplayName());
}

// ---------------------------------------------------------------------------
// Feature constants

struct ConstantCase {
    // Test name suffix for the case.
    const char* name;
    // Holds the address of the shared string rather than a copy, so the text is read only when the
    // test body runs, not when the case list is built.
    const std::string* constant;
    // Exact text the constant must hold.
    const char* value;
};

void PrintTo(const ConstantCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeatureConstant : public ::testing::TestWithParam<ConstantCase> {};

// Checks each shared constant against its literal text, so renaming a value used elsewhere as a
// string fails here.
TEST_P(FeatureConstant, HoldsExactText)
{
    // The pointer is dereferenced at test time, after all static initialisation has finished.
    EXPECT_EQ(GetParam().value, *GetParam().constant);
}

// Covers the not-found text, the format type names, the log names, the self-test modes and types,
// and the namespace management actions.
INSTANTIATE_TEST_SUITE_P(
    Listed, FeatureConstant,
    ::testing::Values(
        ConstantCase{"PROPERTY_NOT_FOUND", &f::PROPERTY_NOT_FOUND, "Property not found"},
        ConstantCase{"ATA_SANITIZE", &f::format::types::ATA_SANITIZE, "ATASanitize"},
        ConstantCase{"ATA_SECURE_ERASE", &f::format::types::ATA_SECURE_ERASE, "ATASecureErase"},
        ConstantCase{"DELETE_TYPE", &f::format::types::DELETE_TYPE, "Delete"},
        ConstantCase{"NVME_FORMAT", &f::format::types::NVME_FORMAT, "NVMeFormat"},
        ConstantCase{"ChangedNamespaceList", &f::nvme_get_log::log_names::ChangedNamespaceList, "ChangedNamespaceList"},
        ConstantCase{"CommandEffectsLog", &f::nvme_get_log::log_names::CommandEffectsLog, "CommandEffectsLog"},
        ConstantCase{"ErrorInfo", &f::nvme_get_log::log_names::ErrorInfo, "ErrorInfo"},
        ConstantCase{"FirmwareSlotInfo", &f::nvme_get_log::log_names::FirmwareSlotInfo, "FirmwareSlotInfo"},
        ConstantCase{"QueueMetrics", &f::nvme_get_log::log_names::QueueMetrics, "QueueMetrics"},
        ConstantCase{"SmartHealthInfo", &f::nvme_get_log::log_names::SmartHealthInfo, "SmartHealthInfo"},
        ConstantCase{"TemperatureStatistics", &f::nvme_get_log::log_names::TemperatureStatistics,
                     "TemperatureStatistics"},
        ConstantCase{"OFFLINE_MODE", &f::drive_self_test::constants::OFFLINE_MODE, "offline"},
        ConstantCase{"CAPTIVE_MODE", &f::drive_self_test::constants::CAPTIVE_MODE, "captive"},
        ConstantCase{"TEST_TYPE_SHORT", &f::drive_self_test::constants::TEST_TYPE_SHORT, "short"},
        ConstantCase{"TEST_TYPE_EXTENDED", &f::drive_self_test::constants::TEST_TYPE_EXTENDED, "extended"},
        ConstantCase{"TEST_TYPE_CONVEYANCE", &f::drive_self_test::constants::TEST_TYPE_CONVEYANCE, "conveyance"},
        ConstantCase{"TEST_TYPE_STATUS", &f::drive_self_test::constants::TEST_TYPE_STATUS, "status"},
        ConstantCase{"CREATE", &f::namespace_management::actions::CREATE, "create"},
        ConstantCase{"DELETE_ACTION", &f::namespace_management::actions::DELETE_ACTION, "delete"},
        ConstantCase{"ATTACH", &f::namespace_management::actions::ATTACH, "attach"},
        ConstantCase{"DETACH", &f::namespace_management::actions::DETACH, "detach"}),
    [](const ::testing::TestParamInfo<ConstantCase>& info) { return std::string(info.param.name); });

// Checks the copies taken during start-up. If any source constant or definition had not been
// initialised when this file's statics were built, the copy would differ from the expected text
// here, even though the direct constant tests above would pass.
TEST(StartupOrder, ConstantsAndDefinitionsAreReadyForOtherStaticInitialisers)
{
    EXPECT_EQ("Property not found", kNotFoundAtStartup);
    EXPECT_EQ("Delete", kDeleteTypeAtStartup);
    EXPECT_EQ("Scan", kScanKeyAtStartup);
    EXPECT_EQ("Available Spare Normalized percentage of the remaining spare capacity available",
              kSpareDisplayAtStartup);
}

} // namespace
