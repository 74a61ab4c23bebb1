// A firmware module stand-in. One source, built into one library per behaviour by the
// definitions CMakeLists.txt gives it:
//   MODULE_TYPE, MODULE_AUDIENCE, MODULE_DATE     its configuration (MODULE_DATE absent: no "Date")
//   NO_MODULE_TYPE                                no "ModuleType" at all
//   MAPPING_STATUS, MAPPING_PACKAGE, MAPPING_PPID, MAPPING_DESTINATION   its mapping
//   MAPPING_FAILS                                 the mapping export answers a failure
//   MAPPING_ASKS=<n>                              the mapping export first asks for n bytes
//   MAPPING_ALWAYS_TOO_SMALL                      ... and asks again on the second call
//   NO_MAPPING_EXPORT, NO_BINARY_EXPORT           the export is missing
// A test can add properties of its own to either answer, in the copy it loaded, through the
// controls at the end (a later property of the same name replaces an earlier one).
// Images by name: "small" 10 bytes, "big" 3000 bytes (needs a second call), "empty" none,
// "huge" asks for more than any image may be, "fail" a failing answer; any other name gives
// the name's own bytes repeated to 600 bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

#define TEXT2(x) #x
#define TEXT(x) TEXT2(x)

std::string lastMappingInput;
size_t lastMappingCapacity = 0;
int mappingCalls = 0;
int binaryCalls = 0;
std::string addedConfiguration;
std::string addedMapping;

int32_t answer(const std::string& text, uint8_t* output, size_t* outputLength)
{
    if (*outputLength < text.size()) {
        *outputLength = text.size();
        return 37;
    }
    std::memcpy(output, text.data(), text.size());
    *outputLength = text.size();
    return 0;
}

std::string property(const std::string& name, const std::string& type, const std::string& value)
{
    return "<Property category=\"attribute\" name=\"" + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
}

} // namespace

extern "C" {

int32_t GetFirmwareConfigurationAttributes(const uint8_t*, uint32_t, uint8_t* output, size_t* outputLength)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Object category=\"attributeList\">";
#ifndef NO_MODULE_TYPE
    text += property("ModuleType", "uint8", TEXT(MODULE_TYPE));
#endif
#ifdef MODULE_AUDIENCE
    text += property("Audience", "string", MODULE_AUDIENCE);
#endif
#ifdef MODULE_DATE
    text += property("Date", "uint64", TEXT(MODULE_DATE));
#endif
    text += addedConfiguration;
    text += "</Object>";
    return answer(text, output, outputLength);
}

#ifndef NO_MAPPING_EXPORT
int32_t GetTargetFirmwareMappingAttributes(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                                           size_t* outputLength)
{
    ++mappingCalls;
    lastMappingCapacity = *outputLength;
    lastMappingInput.assign(reinterpret_cast<const char*>(input), inputLength);
#ifdef MAPPING_FAILS
    return 5;
#else
    std::string text = "<Object>";
    text += property("Status", "uint64", TEXT(MAPPING_STATUS));
#ifdef MAPPING_PACKAGE
    text += property("Package", "vectorOfStrings", MAPPING_PACKAGE);
#endif
#ifdef MAPPING_PPID
    text += property("PPID", "string", MAPPING_PPID);
#endif
#ifdef MAPPING_DESTINATION
    text += property("Destination", "string", MAPPING_DESTINATION);
#endif
    text += addedMapping;
    text += "</Object>";
#ifdef MAPPING_ASKS
#ifdef MAPPING_ALWAYS_TOO_SMALL
    *outputLength = MAPPING_ASKS;
    return 37;
#else
    if (*outputLength < MAPPING_ASKS) {
        *outputLength = MAPPING_ASKS;
        return 37;
    }
#endif
#endif
    return answer(text, output, outputLength);
#endif
}
#endif

#ifndef NO_BINARY_EXPORT
int32_t GetTargetFirmwareBinary(const uint8_t* input, uint32_t inputLength, uint8_t* output, size_t* outputLength)
{
    ++binaryCalls;
    const std::string name(reinterpret_cast<const char*>(input), inputLength);
    if (name == "small")
        return answer(std::string(10, 's'), output, outputLength);
    if (name == "big")
        return answer(std::string(3000, 'b'), output, outputLength);
    if (name == "empty")
        return answer(std::string(), output, outputLength);
    if (name == "fail")
        return 5;
    if (name == "huge") {
        *outputLength = static_cast<size_t>(1) << 30;
        return 37;
    }
    std::string bytes;
    while (!name.empty() && bytes.size() < 600)
        bytes += name;
    return answer(bytes.substr(0, 600), output, outputLength);
}
#endif

// Controls for the tests, looked up in the same loaded copy.
const char* fake_module_last_mapping_input()
{
    return lastMappingInput.c_str();
}
size_t fake_module_last_mapping_capacity()
{
    return lastMappingCapacity;
}
int fake_module_mapping_calls()
{
    return mappingCalls;
}
int fake_module_binary_calls()
{
    return binaryCalls;
}
void fake_module_add_configuration_property(const char* name, const char* type, const char* value)
{
    addedConfiguration += property(name, type, value);
}
void fake_module_add_mapping_property(const char* name, const char* type, const char* value)
{
    addedMapping += property(name, type, value);
}

} // extern "C"
