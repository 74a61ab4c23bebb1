// The help output: a usage summary of several commands, the detailed help of one, or
// the note that there is nothing to show. The text form is wrapped to the terminal.
#pragma once

#include <string>
#include <vector>

#include "interfaces/cli/cliframework/CommandSpec.h"
#include "interfaces/cli/cliframework/ResultBase.h"

namespace cli {
namespace framework {

// The window size of the terminal on standard input; 0 on success, -1 (both 0) when
// standard input is no terminal.
int getConsoleSize(int& columns, int& rows);

class HelpResult : public ResultBase {
public:
    HelpResult();
    ~HelpResult() override {}

    void push_back(const CommandSpec& command);
    int getCount() const;
    bool getShowFull() const;
    void setShowFull(bool value);
    void setShouldWrap(bool value);

    std::string outputText() const override;
    std::string outputXml() const override;
    std::string outputEsxXml() const override;
    std::string outputJson() const override;
    std::string outputCSV() const override;

    std::string listToString(const std::vector<CommandPart>& parts, bool isProperty, int indent, int width) const;
    static std::string listToXml(const std::string& list, const std::string& item,
                                 const std::vector<CommandPart>& parts);
    static std::string listToJson(const std::string& list, const std::vector<CommandPart>& parts);
    static std::string listToCSV(const std::string& list, const std::vector<CommandPart>& parts);
    static std::string partToString(const CommandPart& part, bool isProperty);
    // The text cut into lines of at most `width` characters, each indented and ended by
    // a line break; width 0 (or wrapping off) gives the text unchanged, a negative width
    // sets no limit.
    std::string writeWrapped(int indent, int width, const std::string& text) const;
    // The first line of the text for the width; never empty for a non-empty text.
    static std::string wrapLine(const std::string& text, int width);

private:
    std::vector<CommandSpec> commands;
    bool showFull = false;
    bool shouldWrap = true;
};

} // namespace framework
} // namespace cli
