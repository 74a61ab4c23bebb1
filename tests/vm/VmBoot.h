// One boot of scripts/vm/run-vm.py for a test program of the virtual-machine tier: the job
// (emulated drives and command lines) goes to the script, the machine runs the given tool
// (the built pelmora or a probe booted in its place), and what every command line printed
// comes back in the order the lines ran.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef BOOST_BIND_GLOBAL_PLACEHOLDERS
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#endif
#include <boost/filesystem.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "tests/support/RunProgram.h"

namespace vmboot {

struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The results of one boot, or why there are none.
struct Boot {
    std::string failure;
    std::vector<CommandRun> runs;
};

// Whether `kernel` (uname -r, "6.12.117+deb13-amd64") is of the series `version` ("6.12"):
// "6.1" is not "6.12".
inline bool kernelOfSeries(const std::string& kernel, const std::string& version)
{
    return kernel.compare(0, version.size() + 1, version + ".") == 0;
}

inline std::string readFile(const boost::filesystem::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `text` as a JSON string.
inline std::string jsonText(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The job of one boot: the drives (each a JSON object) and the command lines (commandList).
inline std::string jobOf(const std::vector<std::string>& drives, const std::string& commands)
{
    std::string list;
    for (const std::string& drive : drives)
        list += (list.empty() ? "" : ", ") + drive;
    return "{\"drives\": [" + list + "], \"commands\": " + commands + "}";
}

// The SATA disk of the maker's catalogue that the tool's tests boot with (256 MiB).
inline std::string catalogueSataDisk(const std::string& serial)
{
    return "{\"kind\": \"ata\", \"model\": \"TAVLO GPL0480S2AA1B\", \"serial\": " + jsonText(serial) +
           ", \"firmware\": \"G201TV10\", \"size_mib\": 256}";
}

// The command lines as the job's JSON array.
inline std::string commandList(const std::vector<std::string>& commands)
{
    std::string list = "[";
    const char* separator = "";
    for (const std::string& command : commands) {
        list += separator + jsonText(command);
        separator = ", ";
    }
    return list + "]";
}

inline std::string environment(const char* name)
{
    const char* value = ::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The Debian release whose kernel the machine boots (run-vm.py --kernel): CTest registers
// each test program once per kernel and names it in PELMORA_VM_KERNEL, and the kernel
// series it must run (uname -r) in PELMORA_VM_KERNEL_VERSION, so that a test meant for one
// kernel cannot pass on another. Empty (the script's default, unchecked) when the program
// runs on its own.
inline std::string kernelRelease()
{
    return environment("PELMORA_VM_KERNEL");
}

// Boots the machine once with `job` and `tool`; `commandCount` is how many command lines
// the job holds. `tag` names the temporary folder the results pass through.
inline Boot boot(const std::string& tool, const std::string& job, std::size_t commandCount, const std::string& tag)
{
    namespace fs = boost::filesystem;
    Boot b;
    std::string pattern = "/tmp/pelmora-vm-" + tag + "-XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr) {
        b.failure = "cannot make a temporary folder";
        return b;
    }
    const fs::path work(pattern);
    {
        std::ofstream file((work / "job.json").string());
        file << job;
    }
    const std::string script = std::string(PELMORA_SOURCE_DIR) + "/scripts/vm/run-vm.py";
    std::vector<std::string> args = {
        script,      "--tool", tool, "--job", (work / "job.json").string(), "--out-dir", (work / "out").string(),
        "--timeout", "300"};
    const std::string release = kernelRelease();
    if (!release.empty()) {
        args.push_back("--kernel");
        args.push_back(release);
    }
    const testsupport::ProgramRun run = testsupport::runProgram("/usr/bin/python3", args);
    if (run.exitCode != 0) {
        b.failure = "the machine did not run (exit " + std::to_string(run.exitCode) + "):\n" + run.err;
    } else {
        boost::property_tree::ptree summary;
        std::istringstream summaryText(readFile(work / "out" / "summary.json"));
        try {
            boost::property_tree::read_json(summaryText, summary);
        } catch (const boost::property_tree::json_parser_error&) {
        }
        // "<uname -r> sg=<n> nvme=<n>"
        const std::string machine = summary.get("machine", "");
        const std::string kernel = machine.substr(0, machine.find(' '));
        const std::string version = environment("PELMORA_VM_KERNEL_VERSION");
        if (!version.empty() && !kernelOfSeries(kernel, version))
            b.failure = "the machine ran kernel " + kernel + ", not " + version;
        for (std::size_t i = 0; i < commandCount; ++i) {
            const std::string base = (work / "out" / std::to_string(i)).string();
            CommandRun r;
            r.exitCode = std::stoi(readFile(base + ".rc"));
            r.out = readFile(base + ".out");
            r.err = readFile(base + ".err");
            b.runs.push_back(r);
        }
    }
    fs::remove_all(work);
    return b;
}

// A boot whose command lines have names: the results by name.
struct NamedBoot {
    std::string failure;
    std::map<std::string, CommandRun> runs;

    // The result of one named command; an empty one when the machine did not run.
    const CommandRun& of(const std::string& name) const
    {
        static const CommandRun none;
        if (!failure.empty())
            return none;
        return runs.at(name);
    }
};

// `commands` holds (name, command line) pairs; `jobFor` makes the job from the list of
// command lines (commandList above).
template <typename Commands, typename JobFor>
NamedBoot bootNamed(const std::string& tool, const Commands& commands, JobFor jobFor, const std::string& tag)
{
    std::vector<std::string> lines;
    for (const auto& command : commands)
        lines.push_back(command.second);
    const Boot b = boot(tool, jobFor(commandList(lines)), lines.size(), tag);
    NamedBoot named;
    named.failure = b.failure;
    std::size_t i = 0;
    for (const auto& command : commands) {
        if (i < b.runs.size())
            named.runs[command.first] = b.runs[i];
        ++i;
    }
    return named;
}

// Every line of `text` that is a JSON document, parsed; other lines are passed over.
inline std::vector<boost::property_tree::ptree> jsonLines(const std::string& text)
{
    std::vector<boost::property_tree::ptree> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream one(line);
        boost::property_tree::ptree tree;
        try {
            boost::property_tree::read_json(one, tree);
            lines.push_back(tree);
        } catch (const boost::property_tree::json_parser_error&) {
        }
    }
    return lines;
}

inline bool parseJson(const std::string& text, boost::property_tree::ptree& tree)
{
    std::istringstream in(text);
    try {
        boost::property_tree::read_json(in, tree);
    } catch (const boost::property_tree::json_parser_error&) {
        return false;
    }
    return true;
}

} // namespace vmboot
