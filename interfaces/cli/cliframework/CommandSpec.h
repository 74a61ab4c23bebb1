// The syntax of one command a feature offers: verb, options, targets and properties,
// with the one-line synopsis that help and error messages print.
#pragma once

#include <string>
#include <vector>

namespace cli {
namespace framework {

// One option, target or property of a command.
struct CommandPart {
    std::string name;
    bool required = false;
    std::string value; // hint for the value ("path"); empty when it takes none
    bool valueRequired = false;
    std::string description;
    std::string shortName; // "-a" beside "-all"; empty when there is none
    bool noValue = false;  // giving a value is a syntax error
    bool found = false;    // set by the parser on the candidates' working copies
};

typedef int CommandSpecId;

class CommandSpec {
public:
    CommandSpec();
    CommandSpec(int id, const std::string& name, const std::string& verb, const std::string& description);

    // Each returns the part as stored; a part whose name is already in its list is dropped
    // and the stored one returned.
    CommandPart& addOption(const CommandPart& part);
    CommandPart& addOption(const std::string& name, bool required, const std::string& value, bool valueRequired,
                           const std::string& description, const std::string& shortName = std::string());
    CommandPart& addTarget(const CommandPart& part);
    CommandPart& addTarget(const std::string& name, bool required, const std::string& value, bool valueRequired,
                           const std::string& description);
    CommandPart& addProperty(const CommandPart& part);
    CommandPart& addProperty(const std::string& name, bool required, const std::string& value, bool valueRequired,
                             const std::string& description);

    static std::string listToString(const std::vector<CommandPart>& parts, bool useEquals);
    std::string asStr() const;

    int id = 0;
    std::string name;
    std::string verb;
    std::vector<CommandPart> options;
    std::vector<CommandPart> targets;
    std::vector<CommandPart> properties;
    std::string description;

private:
    static CommandPart& addPart(std::vector<CommandPart>& list, const CommandPart& part);
};

} // namespace framework
} // namespace cli
