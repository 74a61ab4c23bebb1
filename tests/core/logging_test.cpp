/*
 * Exercises the global logging facility through its public switches and the SXV_LOG macros,
 * reading records back from the in-memory string stream, from files in a per-test temporary
 * directory, or from a redirected std::clog. The fixture rebuilds one baseline before each test:
 * console and file detached, a default file name stored, setUp, then logging and the string stream
 * switched on at the trace threshold. TearDown detaches the file and string streams, switches
 * logging off and deletes the directory. The helpers readFile, linesOf and countOf turn captured
 * text into lines and occurrence counts for the assertions. Order of calls matters throughout,
 * since setUp leaves logging off and streams must be enabled after it.
 */
#include "core/Logging.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem.hpp>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileFaults.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/PlantedFiles.h"

namespace gl = sxv::core::global_logging;
namespace fs = boost::filesystem;
using boost::log::trivial::severity_level;

namespace {

// Reads the whole file in binary mode so the bytes, line endings included, reach the assertions
// unchanged.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits on '\n' with getline, so a final newline adds no empty element: "x\ny\n" gives {"x","y"},
// while "x\n\n" gives {"x",""}.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each search restarts one character after the previous hit, so overlapping matches all count:
// countOf("aaa", "aa") is 2.
std::size_t countOf(const std::string& text, const std::string& needle)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// Runs first (and, under CTest, in a process of its own): before the set-up, and whenever
// no stream is attached, a record is written nowhere, not even on the console.
TEST(LoggingWithoutStreams, RecordsGoNowhere)
{
    // Swapping std::clog's buffer catches anything a console stream would print; the old buffer
    // must be put back before the test ends.
    std::ostringstream console;
    std::streambuf* const old = std::clog.rdbuf(console.rdbuf());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    SXV_LOG(fatal) << "before set-up";
    gl::enableLogging();
    SXV_LOG(fatal) << "before set-up, logging on";
    // Set-up followed by enableLogging, but no stream enabled, so the record below has no
    // destination at all.
    gl::setUp();
    gl::enableLogging();
    SXV_LOG(fatal) << "after set-up, no stream";
    gl::disableLogging();
    // Captures end before the assertions so gtest's own output is not swallowed.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::clog.rdbuf(old);
    EXPECT_EQ(console.str(), "");
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

// Every test starts from the state the tool sets up before it runs a command: logging on,
// in-memory stream attached, threshold trace, no console and no file.
class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both are detached before setUp so a console or file left attached by an earlier test
        // does not receive this test's records.
        gl::disableConsoleLog();
        gl::disableFileLog();
        // With the file stream disabled this only stores the name and append mode; no file is
        // created until enableFileLog.
        gl::setFileLog("sxv.log", true);
        // setUp leaves logging off, so enableLogging and enableStringLog must come after it or
        // nothing is written.
        gl::setUp();
        gl::enableLogging();
        gl::enableStringLog();
        gl::setSeverityLevel(severity_level::trace);
        // Boost replaces each '%' with a random hex digit, giving every test its own directory.
        dir = fs::temp_directory_path() / fs::unique_path("logging-%%%%-%%%%");
        fs::create_directories(dir);
    }

    void TearDown() override
    {
        // The file stream is closed first so no open log file lies inside the directory when
        // remove_all deletes it.
        gl::disableFileLog();
        gl::disableStringLog();
        gl::disableLogging();
        fs::remove_all(dir);
    }

    // The static cast presumes getStringLog's shared pointer holds a std::stringstream; str()
    // returns all retained text regardless of any read position.
    static std::string stringLog() { return std::static_pointer_cast<std::stringstream>(gl::getStringLog())->str(); }

    fs::path dir;
};

TEST_F(LoggingTest, RecordLayoutIsTimeSeverityFileLineMethodText)
{
    // Captures the number of the log statement on the next line, which the record must carry.
    const int line = __LINE__ + 1;
    SXV_LOG(info) << "sent " << 42 << " commands";

    // Requires exactly one record: HH:MM:SS:microseconds, severity in brackets, bare file name,
    // line in parentheses, the enclosing function (gtest's TestBody), then the text and a single
    // newline.
    const std::regex layout(R"(^\d{2}:\d{2}:\d{2}:\d{6} \[info\] logging_test\.cpp\()" + std::to_string(line) +
                            R"(\) TestBody: sent 42 commands\n$)");
    EXPECT_TRUE(std::regex_match(stringLog(), layout)) << stringLog();
}

TEST_F(LoggingTest, TheTimeIsTheLocalTimeOfTheRecord)
{
    const auto before = boost::posix_time::microsec_clock::local_time();
    SXV_LOG(info) << "now";
    const auto after = boost::posix_time::microsec_clock::local_time();
    const std::string text = stringLog();
    // 15 characters is the length of the "HH:MM:SS:ffffff" stamp.
    ASSERT_GE(text.size(), 15u) << text;
    const auto field = [&text](std::size_t at, std::size_t length) {
        return static_cast<int64_t>(std::stoll(text.substr(at, length)));
    };
    // For "13:05:09:000123": ((13*60+5)*60+9)*1000000+123 = 47109000123 microseconds since
    // midnight.
    const int64_t micros = ((field(0, 2) * 60 + field(3, 2)) * 60 + field(6, 2)) * 1000000 + field(9, 6);
    const int64_t first = before.time_of_day().total_microseconds();
    const int64_t last = after.time_of_day().total_microseconds();
    // If the clock passed midnight between the two readings the window wraps, so the check is
    // skipped.
    if (last >= first) { // not across midnight
        EXPECT_TRUE(micros >= first && micros <= last) << text << " " << first << " " << last;
    }
}

TEST_F(LoggingTest, ThresholdPassesItsLevelAndAboveWithTheirNames)
{
    struct Case {
        severity_level threshold;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {severity_level::trace, {"trace", "debug", "info", "warning", "error", "fatal"}},
        {severity_level::info, {"info", "warning", "error", "fatal"}},
        {severity_level::error, {"error", "fatal"}},
        {severity_level::fatal, {"fatal"}},
    };
    for (const Case& c : cases) {
        gl::clearStringLog();
        gl::setSeverityLevel(c.threshold);
        EXPECT_EQ(gl::getSeverityLevel(), c.threshold);
        SXV_LOG_TRACE << "x";
        SXV_LOG_DEBUG << "x";
        SXV_LOG_INFO << "x";
        SXV_LOG_WARNING << "x";
        SXV_LOG_ERROR << "x";
        SXV_LOG_FATAL << "x";
        std::vector<std::string> shown;
        // Keeps the text between the first '[' and the first ']', which is the severity name.
        for (const std::string& l : linesOf(stringLog())) {
            const auto open = l.find('['), close = l.find(']');
            shown.push_back(l.substr(open + 1, close - open - 1));
        }
        // Each threshold must let through itself and every higher level, in emission order.
        EXPECT_EQ(shown, c.shown) << "threshold " << c.threshold;
    }
}

TEST_F(LoggingTest, SuppressedStatementBuildsNoText)
{
    int built = 0;
    auto expensive = [&built] {
        ++built;
        return std::string("text");
    };

    gl::setSeverityLevel(severity_level::info);
    // Below the threshold the streamed operand must not be evaluated at all, so built stays 0.
    SXV_LOG(debug) << expensive();
    EXPECT_EQ(built, 0);

    gl::setSeverityLevel(severity_level::trace);
    gl::disableLogging();
    // With logging off even a fatal statement skips evaluating its operand.
    SXV_LOG(fatal) << expensive();
    EXPECT_EQ(built, 0);

    gl::enableLogging();
    SXV_LOG(debug) << expensive();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(countOf(stringLog(), "TestBody: text"), 1u);
}

TEST_F(LoggingTest, StatementInsideUnbracedIfElseKeepsItsBranches)
{
    bool elseTaken = false;
    // If the macro expanded to a bare if, the else would bind to it and elseTaken would stay
    // false.
    if (false)
        SXV_LOG(info) << "then";
    else
        elseTaken = true;
    EXPECT_TRUE(elseTaken);
    EXPECT_EQ(stringLog(), "");
}

TEST_F(LoggingTest, LogScopeTracesEnteringWithLineAndExitingWithout)
{
    int line = 0;
    {
        line = __LINE__ + 1;
        // Writes an entering record now and an exiting record when the block closes.
        SXV_LOG_SCOPE();
        SXV_LOG(info) << "inside";
    }
    const auto lines = linesOf(stringLog());
    ASSERT_EQ(lines.size(), 3u) << stringLog();
    EXPECT_NE(lines[0].find("[debug] logging_test.cpp(" + std::to_string(line) + ") TestBody: Entering"),
              std::string::npos);
    EXPECT_NE(lines[1].find("TestBody: inside"), std::string::npos);
    // The exiting record carries the file name but no line number: after "] " it reads
    // "logging_test.cpp TestBody: Exiting".
    EXPECT_TRUE(lines[2].size() > 0 && lines[2].substr(lines[2].find(']') + 2) == "logging_test.cpp TestBody: Exiting")
        << lines[2];

    gl::clearStringLog();
    // At info neither scope record passes, so the second block leaves the log empty.
    gl::setSeverityLevel(severity_level::info);
    {
        SXV_LOG_SCOPE();
    }
    EXPECT_EQ(stringLog(), "");
}

TEST_F(LoggingTest, NothingIsWrittenAfterSetUpUntilLoggingIsSwitchedOn)
{
    // setUp switches logging off, so the enabled string stream still receives nothing until
    // enableLogging.
    gl::setUp();
    gl::enableStringLog();
    SXV_LOG(fatal) << "early";
    EXPECT_EQ(stringLog(), "");
    gl::enableLogging();
    SXV_LOG(fatal) << "late";
    EXPECT_EQ(countOf(stringLog(), "late"), 1u);
    EXPECT_EQ(countOf(stringLog(), "early"), 0u);
}

TEST_F(LoggingTest, SetUpResetsTheFilterButKeepsTheStoredLevel)
{
    gl::setSeverityLevel(severity_level::error);
    // setUp resets the filter to pass everything, yet getSeverityLevel still reports the stored
    // error level.
    gl::setUp();
    gl::enableLogging();
    gl::enableStringLog();
    EXPECT_EQ(gl::getSeverityLevel(), severity_level::error);
    SXV_LOG(trace) << "passes";
    EXPECT_EQ(countOf(stringLog(), "passes"), 1u);
}

TEST_F(LoggingTest, StreamsAttachOnceAndDetachedTextStaysReadable)
{
    gl::enableStringLog();
    // A second enable does not attach the stream twice, so each record appears once.
    gl::enableStringLog();
    SXV_LOG(info) << "once";
    EXPECT_EQ(countOf(stringLog(), "once"), 1u);

    gl::disableStringLog();
    EXPECT_FALSE(gl::isStringEnabled());
    SXV_LOG(info) << "unseen";
    // Text written before detaching stays in the stream and can still be read.
    EXPECT_EQ(countOf(stringLog(), "once"), 1u);
    EXPECT_EQ(countOf(stringLog(), "unseen"), 0u);

    gl::enableStringLog();
    SXV_LOG(info) << "again";
    // Re-enabling attaches to the same stream, so "once" and "again" give two lines.
    EXPECT_EQ(linesOf(stringLog()).size(), 2u);

    gl::clearStringLog();
    EXPECT_EQ(stringLog(), "");
}

TEST_F(LoggingTest, ConsoleLogWritesToTheStandardErrorLogStream)
{
    std::ostringstream console;
    std::streambuf* const old = std::clog.rdbuf(console.rdbuf());
    gl::enableConsoleLog();
    SXV_LOG(warning) << "shown";
    gl::disableConsoleLog();
    SXV_LOG(warning) << "hidden";
    std::clog.rdbuf(old);

    EXPECT_FALSE(gl::isConsoleEnabled());
    EXPECT_EQ(countOf(console.str(), "[warning] logging_test.cpp("), 1u) << console.str();
    EXPECT_EQ(countOf(console.str(), "shown"), 1u);
    EXPECT_EQ(countOf(console.str(), "hidden"), 0u);
    // Detaching the console leaves the other streams receiving.
    EXPECT_EQ(countOf(stringLog(), "hidden"), 1u); // other streams go on receiving
}

TEST_F(LoggingTest, StringLogIsReadThroughItsBuffer)
{
    SXV_LOG(info) << "first";
    std::ostringstream copy;
    // Reading through rdbuf copies the stored text without using str().
    copy << gl::getStringLog()->rdbuf();
    EXPECT_EQ(countOf(copy.str(), "first"), 1u);
}

TEST_F(LoggingTest, TextEndingInNewlineLeavesAnEmptyLine)
{
    SXV_LOG(info) << "a\nb\n";
    const auto lines = linesOf(stringLog());
    // The text's own two newlines plus the record's terminating newline give three lines, the last
    // empty.
    ASSERT_EQ(lines.size(), 3u) << stringLog();
    EXPECT_EQ(lines[1], "b");
    EXPECT_EQ(lines[2], "");
}

// A second set-up used to add a second sink; the streams still attached to the first one
// then received every record once more.
TEST_F(LoggingTest, RepeatedSetUpDoesNotDuplicateRecords)
{
    const fs::path file = dir / "debug.log";
    ASSERT_TRUE(gl::setFileLog(file.string(), false));
    ASSERT_TRUE(gl::enableFileLog());

    // Two set-ups in a row must still leave one path per stream, so each record reaches the file
    // and the string once.
    gl::setUp();
    gl::setUp();
    gl::enableLogging();
    gl::enableStringLog();
    gl::enableFileLog();
    SXV_LOG(info) << "single";

    EXPECT_EQ(countOf(readFile(file), "single"), 1u);
    EXPECT_EQ(countOf(stringLog(), "single"), 1u);
    EXPECT_TRUE(gl::isFileEnabled());
    EXPECT_TRUE(gl::isStringEnabled());
}

TEST_F(LoggingTest, EnabledFileStaysAttachedAcrossSetUp)
{
    const fs::path file = dir / "debug.log";
    gl::setFileLog(file.string(), false);
    ASSERT_TRUE(gl::enableFileLog());
    gl::setUp();
    gl::enableLogging();
    SXV_LOG(info) << "after";
    EXPECT_EQ(countOf(readFile(file), "after"), 1u);
    // The in-memory log was enabled, so its fresh stream is attached again.
    EXPECT_EQ(countOf(stringLog(), "after"), 1u);
    EXPECT_TRUE(gl::isFileEnabled());
}

TEST_F(LoggingTest, FileLogAppendsOrTruncatesOnEveryOpen)
{
    struct Case {
        bool append;
        std::size_t expectOld;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        const fs::path file = dir / (c.append ? "append.log" : "truncate.log");
        // The temporary stream writes "old line" and closes at the end of this statement.
        std::ofstream(file.string()) << "old line\n";

        gl::setFileLog(file.string(), c.append);
        ASSERT_TRUE(gl::enableFileLog());
        SXV_LOG(info) << "first";
        // A second enable reopens the file: in append mode "first" survives, in truncate mode it
        // and "old line" are gone.
        ASSERT_TRUE(gl::enableFileLog()); // reopens under the same mode
        SXV_LOG(info) << "second";
        const std::string text = readFile(file);
        EXPECT_EQ(countOf(text, "old line"), c.expectOld) << text;
        EXPECT_EQ(countOf(text, "first"), c.expectOld) << text;
        EXPECT_EQ(countOf(text, "second"), 1u) << text;

        // Through setFileLog while enabled the file is reopened at once, same mode.
        ASSERT_TRUE(gl::setFileLog(file.string(), c.append));
        SXV_LOG(info) << "third";
        // Reopening through setFileLog follows the same mode, so "second" survives only when
        // appending.
        EXPECT_EQ(countOf(readFile(file), "second"), c.expectOld);
        EXPECT_EQ(countOf(readFile(file), "third"), 1u);
        gl::disableFileLog();
    }
}

TEST_F(LoggingTest, SetFileLogWhileDisabledOnlyStoresTheName)
{
    const fs::path file = dir / "later.log";
    gl::disableFileLog();
    EXPECT_FALSE(gl::isFileEnabled());
    ASSERT_TRUE(gl::setFileLog(file.string(), false));
    SXV_LOG(info) << "not yet";
    // Storing the name creates no file.
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(gl::enableFileLog());
    SXV_LOG(info) << "now";
    EXPECT_EQ(countOf(readFile(file), "not yet"), 0u);
    EXPECT_EQ(countOf(readFile(file), "now"), 1u);
}

TEST_F(LoggingTest, SetFileLogWithEmptyNameClosesTheFile)
{
    const fs::path file = dir / "x.log";
    gl::setFileLog(file.string(), false);
    ASSERT_TRUE(gl::enableFileLog());
    // An empty name closes and disables the file stream; enableFileLog then fails for lack of a
    // name.
    gl::setFileLog("", false);
    EXPECT_FALSE(gl::isFileEnabled());
    EXPECT_FALSE(gl::enableFileLog());
    SXV_LOG(info) << "gone";
    EXPECT_EQ(countOf(readFile(file), "gone"), 0u);
}

// A log file that cannot be created used to be attached in its failed state, losing every
// record without a word; the caller now learns of it.
TEST_F(LoggingTest, UnopenableLogFileIsReported)
{
    // The parent directory does not exist, so opening this path fails.
    const std::string bad = (dir / "missing-dir" / "x.log").string();
    ASSERT_TRUE(gl::setFileLog(bad, false)); // only stored
    EXPECT_FALSE(gl::enableFileLog());
    EXPECT_FALSE(gl::isFileEnabled());

    const fs::path good = dir / "good.log";
    gl::setFileLog(good.string(), false);
    ASSERT_TRUE(gl::enableFileLog());
    // A failed reopen leaves the file stream disabled rather than attached to the old file.
    EXPECT_FALSE(gl::setFileLog(bad, true)); // reopening under the new name fails
    EXPECT_FALSE(gl::isFileEnabled());

    // The string stream keeps working after the file failure.
    SXV_LOG(info) << "still here";
    EXPECT_EQ(countOf(stringLog(), "still here"), 1u);
}

TEST_F(LoggingTest, StreamThatFailsIsSkippedWhileOthersGoOn)
{
    gl::setFileLog((dir / "full.log").string(), true);
    ASSERT_TRUE(gl::enableFileLog());
    // While this object is in scope the string stream must still get both records.
    const filefaults::FullLogDisk full;
    SXV_LOG(info) << "one";
    SXV_LOG(info) << "two";
    EXPECT_EQ(linesOf(stringLog()).size(), 2u);
    gl::disableFileLog();
}

// A log file on a full disk used to lose every record without a word.
TEST_F(LoggingTest, LostRecordsOfTheLogFileAreReported)
{
    const fs::path good = dir / "good.log";
    gl::setFileLog(good.string(), false);
    ASSERT_TRUE(gl::enableFileLog());
    SXV_LOG(info) << "kept";
    // fileLogFailed stays false while writes succeed, and after closing.
    EXPECT_FALSE(gl::fileLogFailed());
    gl::disableFileLog();
    EXPECT_FALSE(gl::fileLogFailed()); // closed: nothing more to lose

    gl::setFileLog((dir / "full.log").string(), false);
    ASSERT_TRUE(gl::enableFileLog());
    const filefaults::FullLogDisk full;
    EXPECT_FALSE(gl::fileLogFailed()); // nothing written yet
    SXV_LOG(info) << "lost";
    // A record the file could not take sets the failure flag.
    EXPECT_TRUE(gl::fileLogFailed());
    gl::disableFileLog();
}

// The file log opened by name used to follow a link at the name, write into a hard link's
// target or a device, and make the file with mode 0666, so that under a umask of 0 anyone
// could rewrite the log. It is opened as every file the tool writes is. (A FIFO would have
// held the open for ever; files_test covers it.)
TEST_F(LoggingTest, TheFileLogIsOpenedByTheRulesOfEveryFileTheToolWrites)
{
    // A umask of 0 removes nothing from the requested mode, so the check below sees the mode the
    // opener asks for: 0644.
    const otherusers::Umask open(0);
    const fs::path made = dir / "sxv.log";
    ASSERT_TRUE(gl::setFileLog(made.string(), true));
    ASSERT_TRUE(gl::enableFileLog());
    SXV_LOG(info) << "first";
    gl::disableFileLog();
    EXPECT_EQ(otherusers::modeOf(made), 0644u);
    // The default file is appended to.
    ASSERT_TRUE(gl::enableFileLog());
    SXV_LOG(info) << "second";
    gl::disableFileLog();
    EXPECT_EQ(countOf(readFile(made), "first"), 1u);
    EXPECT_EQ(countOf(readFile(made), "second"), 1u);

    const fs::path at = dir / "planted.log";
    // The callback runs with an append flag per planted case at `at`, and every enableFileLog must
    // fail.
    plantedtest::tryEachKind(at, dir / "victim.txt",
                             [&at](bool append) {
                                 gl::setFileLog(at.string(), append);
                                 EXPECT_FALSE(gl::enableFileLog());
                                 EXPECT_FALSE(gl::isFileEnabled());
                                 SXV_LOG(info) << "not for the planted file";
                             },
                             {plantedtest::Kind::Fifo});
}

// The in-memory log used to grow without limit over a long run.
TEST_F(LoggingTest, StringLogKeepsOnlyTheNewestText)
{
    const std::string filler(100, 'x');
    // Each record is longer than the 100-character filler, so limit/100 records already overflow;
    // 2000 more ensure trimming.
    const int records = static_cast<int>(gl::STRING_LOG_LIMIT / filler.size()) + 2000;
    for (int i = 0; i < records; ++i)
        SXV_LOG(info) << "#" << i << " " << filler;

    const std::string text = stringLog();
    EXPECT_LE(text.size(), gl::STRING_LOG_LIMIT);
    // After trimming, the kept text lies between half the limit and the limit.
    EXPECT_GT(text.size(), gl::STRING_LOG_LIMIT / 2);
    EXPECT_EQ(countOf(text, "#0 "), 0u);
    // The trailing space keeps "#12 " from matching "#123 ".
    EXPECT_EQ(countOf(text, "#" + std::to_string(records - 1) + " "), 1u);
    // Whole lines only: the kept text starts with a time stamp.
    EXPECT_TRUE(std::regex_search(text.substr(0, 20), std::regex(R"(^\d{2}:\d{2}:\d{2}:\d{6} )")));

    // Logging continues at the end after a trim.
    SXV_LOG(info) << "tail";
    // The last line must end in "tail", so records keep appending after a trim.
    EXPECT_EQ(linesOf(stringLog()).back().substr(linesOf(stringLog()).back().size() - 4), "tail");
}

TEST_F(LoggingTest, RecordsOfConcurrentThreadsNeverMixWithinALine)
{
    const int threads = 4, perThread = 200;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                SXV_LOG(info) << "thread " << t << " record " << i << " end";
        });
    for (auto& th : pool)
        th.join();

    const std::regex line(
        R"(^\d{2}:\d{2}:\d{2}:\d{6} \[info\] logging_test\.cpp\(\d+\) operator\(\): thread \d record \d+ end$)");
    const auto lines = linesOf(stringLog());
    // 4 threads of 200 records each must give 800 lines, none lost or merged.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
    for (const auto& l : lines)
        ASSERT_TRUE(std::regex_match(l, line)) << l;
}

TEST(LoggingNames, FileNameOf)
{
    // "core/" gives "." and "/" gives "/", so a trailing separator does not yield an empty name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/src/core/Device.cpp", "Device.cpp"},
        {"Device.cpp", "Device.cpp"},
        {"core/", "."},
        {"/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gl::fileNameOf(c.first), c.second) << c.first;
}

TEST(LoggingNames, RecordNamesPointIntoTheLiteralAndAgreeWithTheStringForms)
{
    // Worked out at compile time: a record builds no string for its source names.
    static_assert(gl::detail::recordFileName("/src/core/Device.cpp")[0] == 'D', "file name");
    // The static_asserts need both functions to run at compile time.
    static_assert(gl::detail::recordMethodName("sendCommand")[0] == 's', "method name");
    const char* const files[] = {"/src/core/Device.cpp", "Device.cpp", "a/b/c/ReadScan.cpp", __FILE__};
    for (const char* path : files)
        EXPECT_EQ(gl::fileNameOf(path), gl::detail::recordFileName(path)) << path;
    const char* const methods[] = {"scan", "Device::sendCommand", "sxv::core::DeviceManager::scan", "ends:"};
    for (const char* name : methods)
        EXPECT_EQ(gl::methodNameOf(name), gl::detail::recordMethodName(name)) << name;
    const char* path = "/x/y.cpp";
    // The returned pointer lies inside the argument: "/x/y.cpp" plus 3 is "y.cpp".
    EXPECT_EQ(path + 3, gl::detail::recordFileName(path));
}

TEST(LoggingNames, MethodNameOf)
{
    // Keeps what follows the last ':'; "ends:" has nothing after it and gives "".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"scan", "scan"},
        {"Device::sendCommand", "sendCommand"},
        {"sxv::core::DeviceManager::scan", "scan"},
        {"ends:", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gl::methodNameOf(c.first), c.second) << c.first;
}

} // namespace
