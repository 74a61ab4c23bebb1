// Results of failed commands: the general error result and the one for a command
// identifier a feature does not serve.
#pragma once

#include <string>

#include "interfaces/cli/cliframework/ResultBase.h"

namespace cli {
namespace framework {

// The error code that marks a syntax error (and its label "Syntax Error").
constexpr int32_t SYNTAX_ERROR_CODE = 201;

class ErrorResult : public SimpleResult {
public:
    ErrorResult(int errorCode, const std::string& message, const std::string& description);
    explicit ErrorResult(const std::string& description);
    ~ErrorResult() override {}

    // "Syntax Error" for the code 201, else "Error".
    std::string getErrorString() const;

    std::string outputText() const override;
    std::string outputXml() const override;
    std::string outputEsxXml() const override;
    std::string outputJson() const override;
    std::string outputCSV() const override;

protected:
    // The plain form "[description: ]label: message"; logs it at level 0.
    std::string errorText() const;

    std::string description;
};

class NotImplementedErrorResult : public ErrorResult {
public:
    NotImplementedErrorResult(int commandSpecId, const std::string& featureName);
    ~NotImplementedErrorResult() override {}

    int getCommandSpecId() const;
    std::string getFeatureName() const;

private:
    int commandSpecId;
    std::string featureName;
};

} // namespace framework
} // namespace cli
