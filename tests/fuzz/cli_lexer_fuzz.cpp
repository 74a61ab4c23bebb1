// The command-line lexer over the tool's own commands, with arguments as a user types them
// (the input split at NUL bytes). An input whose first byte has its top bit set stands for
// one argument of LONG_ARGUMENT bytes (the rest of the input repeated), so that every run
// also meets arguments far longer than the fuzzer's own inputs: splitting them must stay
// linear in their length.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "interfaces/cli/cliframework/Framework.h"
#include "interfaces/cli/cliframework/Lexer.h"
#include "tests/fuzz/CliFuzzSupport.h"
#include "tests/fuzz/FuzzDrive.h"

namespace {

constexpr std::size_t LONG_ARGUMENT = 100000;

std::vector<std::string> argumentsOf(const uint8_t* data, std::size_t size)
{
    if (size > 1 && (data[0] & 0x80) != 0) {
        std::string argument;
        argument.reserve(LONG_ARGUMENT);
        while (argument.size() < LONG_ARGUMENT) {
            argument.append(reinterpret_cast<const char*>(data + 1), size - 1);
        }
        argument.resize(LONG_ARGUMENT);
        return {argument};
    }
    return fuzzdrive::arguments(data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const cli::framework::Lexer lexer = clifuzz::toolLexer();
    const std::vector<std::string> arguments = argumentsOf(data, size);
    const std::vector<cli::framework::Token> tokens = lexer.tokenize(arguments);

    // Splitting loses and adds nothing: every comma becomes one comma token, and the
    // tokens' texts (names in their declared case) add up to the arguments' length.
    std::size_t commas = 0;
    std::size_t length = 0;
    for (const std::string& argument : arguments) {
        length += argument.size();
        for (char c : argument)
            commas += c == ',';
    }
    std::size_t commaTokens = 0;
    std::size_t tokenLength = 0;
    for (const auto& token : tokens) {
        if (token.text.empty())
            std::abort();
        tokenLength += token.text.size();
        commaTokens += token.type == cli::framework::TokenType::Comma;
    }
    if (commaTokens != commas || tokenLength != length)
        std::abort();
    return 0;
}
