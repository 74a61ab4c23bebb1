/*
 * Supplies printf-style formatting, ESX XML fragment builders, the output dispatch every result
 * shares, and SimpleResult, which writes one text in each output form. output() reads the stored
 * output type and calls the matching writer, and setOutputOption sets that type from the parsed
 * output option.
 */
#include "interfaces/cli/cliframework/ResultBase.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/OutputEscaping.h"

namespace cli {
namespace framework {

std::string formatString(const char* format, ...)
{
    if (format == nullptr)
        return std::string();
    va_list args;
    va_start(args, format);
    // The first vsnprintf consumes args, so the second pass needs this copy.
    va_list again;
    va_copy(again, args);
    // With a null buffer and size 0 this only measures the length, without the terminator; for 5
    // characters the buffer below gets 6.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        // Only the framework's own constant formats come here; an unformattable one
        // prints as nothing rather than as garbage.
        va_end(again);
        return std::string();
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    va_end(again);
    return std::string(buffer.data());
}

std::string esxString(const std::string& text)
{
    return ESX_STRING_START + xmlEscape(text) + ESX_STRING_END;
}

std::string esxField(const std::string& name, const std::string& content)
{
    // The name is escaped in attribute mode, so tabs and line feeds become character references.
    // The content is appended as given, so callers must escape it themselves.
    return formatString(ESX_FIELD_FORMAT.c_str(), xmlEscape(name, true).c_str()) + content + ESX_FIELD_END;
}

std::string esxStructureStart(const std::string& typeName)
{
    return formatString(ESX_STRUCTURE_FORMAT.c_str(), xmlEscape(typeName, true).c_str());
}

ResultBase::ResultBase()
{
    CLI_TRACE("ResultBase");
}

int32_t ResultBase::getErrorCode() const
{
    CLI_TRACE("getErrorCode");
    return errorCode;
}

void ResultBase::setErrorCode(int32_t code)
{
    CLI_TRACE("setErrorCode");
    errorCode = code;
}

int32_t ResultBase::getOutputType() const
{
    CLI_TRACE("getOutputType");
    return outputType;
}

void ResultBase::setOutputType(int32_t type)
{
    CLI_TRACE("setOutputType");
    outputType = type;
}

std::string ResultBase::output() const
{
    CLI_TRACE("output");
    // The cast sends any type not listed, negative ones included, to the empty default.
    switch (static_cast<uint32_t>(outputType)) {
    case OUTPUT_TEXT: return outputText();
    case OUTPUT_NVMXML: return outputXml();
    case OUTPUT_ESX: return outputEsxXml();
    case OUTPUT_TEXT_TABLE: return outputTextTable();
    case OUTPUT_JSON: return outputJson();
    case OUTPUT_CSV: return outputCSV();
    default: return std::string();
    }
}

bool ResultBase::setOutputOption(std::map<std::string, std::string> options)
{
    CLI_TRACE("setOutputOption");
    auto it = options.find(OPTION_OUTPUT.name);
    // A missing output option leaves the type unchanged and counts as success.
    if (it == options.end())
        return true;
    static const struct {
        const std::string* name;
        int32_t type;
    } forms[] = {
        {&OUTPUT_NAME_NVMXML, OUTPUT_NVMXML}, {&OUTPUT_NAME_TEXT, OUTPUT_TEXT}, {&OUTPUT_NAME_ESX, OUTPUT_ESX},
        {&OUTPUT_NAME_JSON, OUTPUT_JSON},     {&OUTPUT_NAME_CSV, OUTPUT_CSV},
    };
    // The value matches a form name ignoring case. An unknown value returns false and leaves the
    // type unchanged, and the text-table form is never chosen here.
    for (const auto& form : forms) {
        if (stringsIEqual(it->second, *form.name)) {
            setOutputType(form.type);
            return true;
        }
    }
    return false;
}

SimpleResult::SimpleResult(const std::string& text_) : text(text_) {}

namespace {
// JSON and CSV output turn each line feed into a space so the value stays on one line: "a\nb"
// becomes "a b". Text output keeps the line feeds.
std::string withoutLineFeeds(std::string text)
{
    for (auto& c : text) {
        if (c == '\n')
            c = ' ';
    }
    return text;
}
} // namespace

std::string SimpleResult::outputText() const
{
    CLI_TRACE("outputText");
    return text;
}

std::string SimpleResult::outputXml() const
{
    CLI_TRACE("outputXml");
    return "<" + RESULT_TEXT + ">" + xmlEscape(text) + "</" + RESULT_TEXT + ">\n";
}

std::string SimpleResult::outputEsxXml() const
{
    CLI_TRACE("outputEsxXml");
    return ESX_HEADER + esxString(text) + ESX_FOOTER;
}

std::string SimpleResult::outputJson() const
{
    CLI_TRACE("outputJson");
    // The JSON object has no trailing newline, while the CSV line below ends with one.
    return "{\n\t\"" + RESULT_TEXT + "\":\"" + jsonEscape(withoutLineFeeds(text)) + "\"\n}";
}

std::string SimpleResult::outputCSV() const
{
    CLI_TRACE("outputCSV");
    return RESULT_TEXT + "," + withoutLineFeeds(text) + ",\n";
}

} // namespace framework
} // namespace cli
