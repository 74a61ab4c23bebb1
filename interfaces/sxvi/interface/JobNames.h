/*
 * Defines the text constants the job interface matches requests against: one constant per job name
 * in namespace jobs, the request types, and the name of the properties child. All are inline
 * std::string variables, so each is one object shared by every translation unit that includes the
 * header. The job-name list is an X-macro, so the same list feeds the constants here and any other
 * expansion a file writes with its own X. Matching is plain string comparison, as in Job::run, so
 * a request must carry the exact spelling and case of a value.
 */
#pragma once

// The vocabulary of the job interface: the names under which jobs are
// registered and requested, the request types, and the name of a request's
// requested-properties object.
//
// They are inline variables, so a static initialiser in any file that
// includes this header sees them already built.

#include <string>

// X(Identifier, "value"): every job name the interface knows. Only some of
// them name a job class of this tool; the others are names only, kept so that
// requests written for other clients of the kit are recognised as such.
#define SXV_SXVI_JOB_NAMES(X)                                                                                          \
    X(BackgroundProcessing, "BackgroundProcessing")                                                                    \
    X(BridgeNlog, "BridgeNlog")                                                                                        \
    X(AssertLog, "AssertLog")                                                                                          \
    X(DIPM, "DIPM")                                                                                                    \
    X(Directives, "Directives")                                                                                        \
    X(DriveSelfTest, "DriveSelfTest")                                                                                  \
    X(EnduranceAnalyzer, "EnduranceAnalyzer")                                                                          \
    X(EnduranceManager, "EnduranceManager")                                                                            \
    X(EraseAssert, "EraseAssert")                                                                                      \
    X(ErrorRecoveryControl, "ErrorRecoveryControl")                                                                    \
    X(EventLog, "EventLog")                                                                                            \
    X(FirmwareActivate, "FirmwareActivate")                                                                            \
    X(FirmwareUpdate, "FirmwareUpdate")                                                                                \
    X(Format, "Format")                                                                                                \
    X(GPL, "GPL")                                                                                                      \
    X(HDATemperature, "HDATemperature")                                                                                \
    X(HealthMetrics, "HealthMetrics")                                                                                  \
    X(HealthScan, "HealthScan")                                                                                        \
    X(Identify, "Identify")                                                                                            \
    X(IEEE1667, "EnableEdrive")                                                                                        \
    X(TavloSSD, "TavloSSD")                                                                                            \
    X(LatencyTracking, "LatencyTracking")                                                                              \
    X(LedActivity, "LedActivity")                                                                                      \
    X(LowLevelFormat, "LowLevelFormat")                                                                                \
    X(MaxAddress, "MaxAddress")                                                                                        \
    X(NamespaceManagement, "NamespaceManagement")                                                                      \
    X(NCQSupport, "NCQSupport")                                                                                        \
    X(Nlog, "Nlog")                                                                                                    \
    X(NVMeAdminCommand, "NVMeAdminCommand")                                                                            \
    X(NVMeFeatures, "NVMeFeatures")                                                                                    \
    X(NVMeGetLog, "NVMeLog")                                                                                           \
    X(Optimizer, "Optimizer")                                                                                          \
    X(PartitionInformation, "PartitionInformation")                                                                    \
    X(Performance, "Performance")                                                                                      \
    X(PhyConfig, "PhyConfig")                                                                                          \
    X(PhyCounters, "PhyCounters")                                                                                      \
    X(PhySpeed, "PhySpeed")                                                                                            \
    X(PowerGovernor, "PowerGovernor")                                                                                  \
    X(PSIDRevert, "PSIDRevert")                                                                                        \
    X(SCTFeatureControl, "SCTFeatureControl")                                                                          \
    X(SecurityInformation, "SecurityInformation")                                                                      \
    X(SMART, "SMART")                                                                                                  \
    X(SpreadSpectrumClocking, "SpreadSpectrumClocking")                                                                \
    X(StandbyImmediate, "StandbyImmediate")                                                                            \
    X(SystemParser, "SystemParser")                                                                                    \
    X(TelemetryLog, "TelemetryLog")                                                                                    \
    X(ThermalThrottle, "ThermalThrottle")                                                                              \
    X(TimeToReady, "TimeToReady")                                                                                      \
    X(Trim, "Trim")                                                                                                    \
    X(WriteCache, "WriteCache")                                                                                        \
    X(WriteSame, "WriteSame")

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace jobs {
// Each entry X(Identifier, "value") becomes inline const std::string Identifier = "value"; inside
// namespace jobs, so X(Trim, "Trim") yields jobs::Trim holding "Trim". The macro is undefined
// right after use, leaving the name free for other expansions of the list.
#define SXV_SXVI_DEFINE_JOB_NAME(Identifier, Value) inline const std::string Identifier = Value;
// Two entries with the same identifier fail to compile as a redefinition, but two equal values
// compile and would give one request text two names. Some identifiers differ from their texts:
// jobs::IEEE1667 holds "EnableEdrive" and jobs::NVMeGetLog holds "NVMeLog". Code therefore
// compares against the constant and never writes the identifier out as a text. Adding a job name
// takes one line in the list.
SXV_SXVI_JOB_NAMES(SXV_SXVI_DEFINE_JOB_NAME)
#undef SXV_SXVI_DEFINE_JOB_NAME
} // namespace jobs

namespace xml {
namespace tags {

// The request types (the request's attribute "type").
namespace types {
// Job::run sends a request of this type to runMethod.
inline const std::string Method = "Method";
// Job::run has no branch for this type, so a request of this type ends there in invalidMethodType.
inline const std::string Parser = "Parser";
// Job::run sends a request of this type to getProperties, which writes into the output object.
inline const std::string GetProperties = "GetProperties";
// A request of this type needs exactly one selected device and exactly one requested property with
// a value before setProperty runs.
inline const std::string SetProperty = "SetProperty";
} // namespace types

namespace names {
// The child object of a request that lists the requested properties.
inline const std::string Properties = "Properties";
} // namespace names

} // namespace tags
} // namespace xml

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
