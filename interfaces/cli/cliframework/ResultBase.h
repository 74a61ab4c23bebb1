// The base of every printable result, the shared output vocabulary, formatString and the
// simple one-text result.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace cli {
namespace framework {

enum OutputType : int32_t {
    OUTPUT_TEXT = 0,
    OUTPUT_NVMXML = 1,
    OUTPUT_ESX = 2,
    OUTPUT_TEXT_TABLE = 3,
    OUTPUT_JSON = 4,
    OUTPUT_CSV = 5,
};

// Output vocabulary shared by the result classes (inline, so ready before any static
// initialiser of an including source).
inline const std::string NO_RESULTS_TEXT = "No results";
inline const std::string ESX_XML_NAMESPACE = "http://www.vmware.com/Products/ESX/5.0/esxcli/";
inline const std::string ESX_HEADER = "<?xml version=\"1.0\"?><output xmlns=\"" + ESX_XML_NAMESPACE + "\">";
inline const std::string ESX_FOOTER = "</output>";
inline const std::string ESX_LIST_STRING_START = "<list type=\"string\">";
inline const std::string ESX_LIST_STRUCTURE_START = "<list type=\"structure\">";
inline const std::string ESX_LIST_END = "</list>";
inline const std::string ESX_STRING_START = "<string>";
inline const std::string ESX_STRING_END = "</string>";
inline const std::string ESX_STRUCTURE_KEYVALUE_START = "<structure typeName=\"KeyValue\">";
inline const std::string ESX_STRUCTURE_FORMAT = "<structure typeName=\"%s\">";
inline const std::string ESX_STRUCTURE_END = "</structure>";
inline const std::string ESX_FIELD_ATTRIBUTE_NAME_START = "<field name=\"Attribute Name\">";
inline const std::string ESX_FIELD_VALUE_START = "<field name=\"Value\">";
inline const std::string ESX_FIELD_FORMAT = "<field name=\"%s\">";
inline const std::string ESX_FIELD_END = "</field>";
inline const std::string OUTPUT_NAME_TEXT = "text";
inline const std::string OUTPUT_NAME_NVMXML = "nvmxml";
inline const std::string OUTPUT_NAME_ESX = "esx";
inline const std::string OUTPUT_NAME_JSON = "json";
inline const std::string OUTPUT_NAME_CSV = "csv";
inline const std::string RESULT_TEXT = "Result";
inline const std::string ERROR_TEXT = "Error";
inline const std::string ERROR_DESCRIPTION_TEXT = "Error_Description";
inline const std::string TYPE_TEXT = "Type";

// printf-style formatting into a string of any length.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ESX fragments with their texts escaped: a string element, and a named field holding one.
std::string esxString(const std::string& text);
std::string esxField(const std::string& name, const std::string& content);
std::string esxStructureStart(const std::string& typeName);

class ResultBase {
public:
    ResultBase();
    virtual ~ResultBase() {}

    virtual std::string outputText() const = 0;
    virtual std::string outputXml() const = 0;
    virtual std::string outputEsxXml() const = 0;
    virtual std::string outputTextTable() const { return outputText(); }
    virtual std::string outputJson() const = 0;
    virtual std::string outputCSV() const = 0;

    int32_t getErrorCode() const;
    void setErrorCode(int32_t code);
    int32_t getOutputType() const;
    void setOutputType(int32_t type);

    // The result in its output type; empty for a type outside 0 to 5.
    std::string output() const;

    // Applies the "-output" value of a parsed option map; false when it names no form.
    bool setOutputOption(std::map<std::string, std::string> options);

private:
    int32_t errorCode = 0;
    int32_t outputType = OUTPUT_TEXT;
};

// A result that carries one text.
class SimpleResult : public ResultBase {
public:
    explicit SimpleResult(const std::string& text);
    ~SimpleResult() override {}

    std::string outputText() const override;
    std::string outputXml() const override;
    std::string outputEsxXml() const override;
    std::string outputJson() const override;
    std::string outputCSV() const override;

protected:
    std::string text;
};

} // namespace framework
} // namespace cli
