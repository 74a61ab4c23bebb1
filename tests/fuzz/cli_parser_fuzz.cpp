// The command-line parser over the tool's own commands: arguments as a user types them
// (the input split at NUL bytes), lexed and parsed as one run does, then every candidate
// left is checked for its values. Nothing is run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/cli/cliframework/Parser.h"
#include "interfaces/cli/cliframework/ResultBase.h"
#include "tests/fuzz/CliFuzzSupport.h"
#include "tests/fuzz/FuzzDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::vector<cli::framework::CommandEntry> all = clifuzz::toolFramework()->buildCommands();
    static const cli::framework::Lexer lexer = cli::framework::Framework::lexerFor(all);

    std::vector<cli::framework::CommandEntry> candidates = all;
    const auto tokens = lexer.tokenize(fuzzdrive::arguments(data, size));
    cli::framework::Parser parser;
    std::unique_ptr<cli::framework::ResultBase> error(parser.parse(tokens, &candidates));
    if (error) {
        (void)error->output();
        return 0;
    }
    const cli::framework::ParsedCommand parsed = parser.getParsedCommand();
    for (const auto& candidate : candidates) {
        std::unique_ptr<cli::framework::ResultBase> check(parser.checkValues(candidate.commandSpec));
        if (check)
            (void)check->output();
    }
    for (const auto& target : parsed.targets) {
        (void)cli::framework::Parser::getTargetValues(parsed, target.first);
    }
    return 0;
}
