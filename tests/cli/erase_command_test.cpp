// The "delete" command as an operator meets it: the confirmation prompt, the
// "-force" option, and what reaches standard output in each output form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "tests/support/RunProgram.h"

namespace {

using testsupport::ProgramRun;
using testsupport::runBuiltProgram;

// True when part occurs anywhere in text; an empty part always matches, since find of an empty
// string returns 0.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// All of standard error expected from a prompted erase, compared exactly: the space before the
// first line break and the lack of a line break after the colon both count.
const std::string PROMPT = "WARNING! You have selected to erase the drive! This will delete all data on the drive. \n"
                           "Proceed with the erase? (Y|N): ";

// No drive 99 exists on any host the tests run on, so a confirmed erase
// reaches the job and fails there without touching a drive.
TEST(EraseCommand, ConfirmedOrForcedEraseSendsTheRequest)
{
    struct Case {
        const char* label;
        std::vector<std::string> args;
        const char* input; // null: standard input is /dev/null
        bool prompted;
    };
    const Case cases[] = {
        {"confirmed with y", {"delete", "-tavlossd", "99"}, "y\n", true},
        {"confirmed with a word that begins with Y", {"delete", "-tavlossd", "99"}, "Yes, erase it\n", true},
        {"forced", {"delete", "-force", "-tavlossd", "99"}, nullptr, false},
        {"forced, short form", {"delete", "-f", "-tavlossd", "99"}, nullptr, false},
    };
    for (const Case& c : cases) {
        const std::string input = c.input ? c.input : "";
        const ProgramRun result = runBuiltProgram(PELMORA_BIN, c.args, "", c.input ? &input : nullptr);
        // A forced erase must leave standard error empty, so the prompt is not merely unanswered
        // but never shown.
        EXPECT_EQ(c.prompted ? PROMPT : std::string(), result.err) << c.label;
        // In text form both the progress line and the job's failure go to standard output, in that
        // order.
        EXPECT_EQ("Erasing drive...\nError: Invalid drive identifier\n", result.out) << c.label;
        EXPECT_EQ(2, result.exitCode) << c.label;
    }
}

TEST(EraseCommand, DeclinedOrUnansweredPromptSendsNothing)
{
    // None of these begins with Y: "x" has no line break, "\n" is a bare line, and "" ends the
    // input at once; each counts as a refusal.
    for (const std::string answer : {"N\n", "no\n", "x", "\n", ""}) {
        const ProgramRun result = runBuiltProgram(PELMORA_BIN, {"delete", "-tavlossd", "99"}, "", &answer);
        EXPECT_EQ(PROMPT, result.err) << answer;
        EXPECT_EQ("Cancelled\n", result.out) << answer;
        EXPECT_FALSE(contains(result.out, "Erasing")) << answer;
        // A refusal is not a failure, so the status is 0.
        EXPECT_EQ(0, result.exitCode) << answer;
    }
}

TEST(EraseCommand, MachineReadableOutputStaysOneDocument)
{
    // "JSON" in capitals checks that the form's name is matched without regard to case.
    for (const std::string form : {"json", "nvmxml", "JSON"}) {
        const ProgramRun result =
            runBuiltProgram(PELMORA_BIN, {"delete", "-force", "-output", form, "-tavlossd", "99"});
        EXPECT_EQ(2, result.exitCode) << form;
        // With a machine-readable form the progress line moves to standard error, so standard
        // output holds the document alone.
        EXPECT_EQ("Erasing drive...\n", result.err) << form;
        EXPECT_FALSE(contains(result.out, "Erasing")) << form;
        std::istringstream document(result.out);
        boost::property_tree::ptree tree;
        // Any stray text beside the document makes the parser throw, which fails the case.
        if (form == "nvmxml") {
            EXPECT_NO_THROW(boost::property_tree::read_xml(document, tree)) << result.out;
        } else {
            EXPECT_NO_THROW(boost::property_tree::read_json(document, tree)) << result.out;
        }
    }
}

} // namespace
