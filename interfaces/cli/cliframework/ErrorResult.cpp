/*
 * Error results turn a failed command into text, XML, ESX, JSON or CSV output, each carrying the
 * error code and a message. Every format is built from errorText, which joins an optional
 * description, a label chosen from the code by getErrorString, and the message text. Because
 * errorText also writes the label and text to the logger at level 0, each rendering logs the error
 * once. NotImplementedErrorResult always uses code 3 and builds its message from a command
 * identifier and a feature name.
 */
#include "interfaces/cli/cliframework/ErrorResult.h"

#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/OutputEscaping.h"

namespace cli {
namespace framework {

ErrorResult::ErrorResult(int errorCode, const std::string& message, const std::string& description_)
    : SimpleResult(message), description(description_)
{
    CLI_TRACE("ErrorResult");
    setErrorCode(errorCode);
}

// Only a description is given, so the message is empty and the code is 1: a description "Bad
// input" renders in errorText as "Bad input: Error: ".
ErrorResult::ErrorResult(const std::string& description_) : SimpleResult(""), description(description_)
{
    CLI_TRACE("ErrorResult");
    setErrorCode(1);
}

std::string ErrorResult::getErrorString() const
{
    CLI_TRACE("getErrorString");
    // Only code 201 gets the syntax label; every other code, 0 included, is labelled "Error".
    return getErrorCode() == SYNTAX_ERROR_CODE ? "Syntax Error" : "Error";
}

std::string ErrorResult::errorText() const
{
    const std::string label = getErrorString();
    // The level is set before streaming so that the flush writes at level 0.
    logger.streamLevel = 0;
    logger.stream << label << text << "\n";
    logger.stream.flush();
    logger.flushStream();

    std::string out;
    // With description "Bad input", code 1 and text "x", the result is "Bad input: Error: x"; an
    // empty description drops the prefix.
    if (!description.empty())
        out += description + ": ";
    out += label + ": " + text;
    return out;
}

std::string ErrorResult::outputText() const
{
    CLI_TRACE("outputText");
    return errorText();
}

std::string ErrorResult::outputXml() const
{
    CLI_TRACE("outputXml");
    // The code goes in the attribute and the escaped plain text in the element body, giving for
    // code 201 roughly <ERROR_TEXT TYPE_TEXT="201">Syntax Error: …</ERROR_TEXT>.
    return "<" + ERROR_TEXT + " " + TYPE_TEXT + "=\"" + std::to_string(getErrorCode()) + "\">" +
           xmlEscape(errorText()) + "</" + ERROR_TEXT + ">\n";
}

std::string ErrorResult::outputEsxXml() const
{
    CLI_TRACE("outputEsxXml");
    // The ESX form is the plain text form with "ERROR: " in front.
    return "ERROR: " + outputText();
}

std::string ErrorResult::outputJson() const
{
    CLI_TRACE("outputJson");
    return "{\n\t\"" + ERROR_TEXT + "_" + TYPE_TEXT + "\":" + std::to_string(getErrorCode()) + ",\n\t\"" +
           ERROR_DESCRIPTION_TEXT + "\":\"" + jsonEscape(errorText()) + "\"\n}\n";
}

std::string ErrorResult::outputCSV() const
{
    CLI_TRACE("outputCSV");
    // Two rows of key, value and a trailing comma: the joined error-type key with the code, then
    // the description key with the plain text.
    return ERROR_TEXT + "_" + TYPE_TEXT + "," + std::to_string(getErrorCode()) + ",\n" + ERROR_DESCRIPTION_TEXT + "," +
           errorText() + ",\n";
}

NotImplementedErrorResult::NotImplementedErrorResult(int commandSpecId_, const std::string& featureName_)
    : ErrorResult(3, "", ""), commandSpecId(commandSpecId_), featureName(featureName_)
{
    CLI_TRACE("NotImplementedErrorResult");
    // The text is filled in after the base is built because it needs the members set in the
    // initializer list; the base gets an empty message.
    text = formatString("CommandSpecId %d of Feature %s is not supported in the current context.", commandSpecId,
                        featureName.c_str());
}

int NotImplementedErrorResult::getCommandSpecId() const
{
    CLI_TRACE("getCommandSpecId");
    return commandSpecId;
}

std::string NotImplementedErrorResult::getFeatureName() const
{
    CLI_TRACE("getFeatureName");
    return featureName;
}

} // namespace framework
} // namespace cli
