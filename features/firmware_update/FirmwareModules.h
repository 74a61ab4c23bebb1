#pragma once

// What the firmware update needs to know about its plug-in modules: the calling form of
// their exports, the answers of their mapping, the limits put on what they hand back, and
// the rule that decides which files may be loaded at all.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sxv {
namespace features {
namespace firmware_update {

// Every module export has this form. On entry *outputLength is the capacity of `output`;
// on return it is the number of bytes written (result 0) or needed (result
// MODULE_BUFFER_TOO_SMALL). Any other result is a failure.
extern "C" {
typedef int32_t (*FirmwareModuleFunction)(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                                          size_t* outputLength);
}

constexpr int32_t MODULE_SUCCESS = 0;
constexpr int32_t MODULE_BUFFER_TOO_SMALL = 37;

// The export names.
constexpr const char* CONFIGURATION_EXPORT = "GetFirmwareConfigurationAttributes";
constexpr const char* MAPPING_EXPORT = "GetTargetFirmwareMappingAttributes";
constexpr const char* BINARY_EXPORT = "GetTargetFirmwareBinary";

// The folder next to the program that holds the modules.
constexpr const char* MODULE_DIRECTORY_NAME = "FirmwareModules";
// The only module type this tool asks for.
constexpr int FIRMWARE_MODULE_TYPE = 0;

// The first call of an export gets a buffer of this size.
constexpr uint32_t MODULE_BUFFER_BYTES = 1024;
// A module decides how much it asks for; these bound what the tool will allocate for it.
// An attribute text longer than this is not an attribute text.
constexpr uint64_t MAX_MODULE_ATTRIBUTE_BYTES = 1024 * 1024;
// Far above any drive's firmware image, far below what would strain the host.
constexpr uint64_t MAX_FIRMWARE_IMAGE_BYTES = 64ull * 1024 * 1024;

// The mapping "Status" codes a module answers with (the feature status of the same code
// says what each one means to the operator).
namespace mapping_status {
constexpr int32_t CURRENT = 64;
constexpr int32_t UPDATE_AVAILABLE = 65;
constexpr int32_t UNSUPPORTED = 66;
constexpr int32_t PRE_PRODUCTION = 67;
constexpr int32_t CONTACT_SUPPORT = 68;
constexpr int32_t NOT_IN_OS = 69;
constexpr int32_t CONTACT_REPRESENTATIVE = 70;
constexpr int32_t NO_MODULE = 71;
constexpr int32_t OTHER_TOOL = 158;

// True for the answers a module may give about a drive it knows (64 to 70 and 158).
bool isModuleAnswer(int64_t code);
} // namespace mapping_status

// A module is code run with the tool's rights, so only a module put in place by root or by
// the user running the tool is loaded: the path must be absolute and name the entry itself,
// not a link, owned by root or the running user and not writable by group or others. A
// module directory must pass the same test as a directory. `reason` says why not.
bool isTrustedModuleFile(const std::string& path, std::string& reason);
bool isTrustedModuleDirectory(const std::string& path, std::string& reason);

} // namespace firmware_update
} // namespace features
} // namespace sxv
