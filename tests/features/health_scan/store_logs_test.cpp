// The log store on scripted drives: the file set (names, contents, order of
// the triage text), failed sources, refusals, hostile serial numbers, two
// drives with one serial, links and folders on the way, names taken in the new
// run folder and files that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

#include <boost/filesystem.hpp>

#include "commands/nvme/NvmeCommand.h"
#include "core/Properties.h"
#include "core/xml/Vocabulary.h"
#include "features/health_scan/SafeFiles.h"
#include "features/health_scan/StoreLogs.h"
#include "tests/support/DriveLogFakes.h"
#include "tests/support/FeatureFakes.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/PlantedFiles.h"

namespace {

using featuretest::Reply;
using sxv::core::Payload;
using sxv::core::Status;
using sxv::features::health_scan::StoreLogs;
namespace fs = boost::filesystem;
namespace props = sxv::core::properties;
namespace tags = sxv::core::xml::tags;
namespace hs = sxv::features::health_scan;

const std::string STAMP = "12-15-2026_17-05-03-00";

// Runs each test in a fresh working directory.
class InTempDir : public ::testing::Test {
protected:
    // Moves each test into its own uniquely named folder under the system temp directory, so the
    // relative "output" folder a run writes lands there and no test sees another's files.
    void SetUp() override
    {
        previous = fs::current_path();
        dir = fs::temp_directory_path() / fs::unique_path("storelogs-%%%%-%%%%");
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    // Steps back out before removing the folder, so the next test does not start inside a
    // directory that no longer exists.
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    fs::path previous;
    fs::path dir;
};

// An NVMe maker drive with the SMI mark: identify data per structure, the
// vendor-unique reads, and nothing else.
struct LogDrive {
    // Shared with the device: its handler answers each command, and tests read its sent list to
    // see which commands reached the drive.
    std::shared_ptr<featuretest::Script> script = std::make_shared<featuretest::Script>();
    std::shared_ptr<sxv::core::Device> device;
    // Keys built as cdw12 * 16 + cdw13 for vendor reads that must fail. For example, 0x48 * 16 + 1
    // fails only the read with cdw12 0x48 and cdw13 1.
    std::set<uint32_t> failingVendorPieces;
    // Run once, as the first command reaches the drive: the serial folder and the triage
    // text are made by then, the data files not yet. What it places there stands for what
    // another user could place while the run goes on.
    std::function<void()> duringRun;

    // The handler captures this, so a LogDrive must stay where it was built and not be copied or
    // moved while its device is in use. The namespace id starts at 1 unless a test overrides it.
    explicit LogDrive(const std::string& serial, std::vector<std::string> sets = {"NVME"})
    {
        device = featuretest::makeDevice(script, sets);
        featuretest::setFlag(*device, props::Tavlo(), true);
        featuretest::setFlag(*device, props::SMI(), true);
        featuretest::setText(*device, props::SerialNumber(), serial);
        featuretest::setText(*device, props::ModelNumber(), "TAVLO SSDPX 512G");
        featuretest::setText(*device, props::Firmware(), "F1R2");
        device->setAttribute(sxv::core::Attribute(props::NamespaceId(), uint32_t(1)));
        // The hook is moved out and cleared before it runs, so only the first command triggers it
        // and every later command goes straight to answer.
        script->handler = [this](const sxv::core::Command& command) {
            if (duringRun) {
                const std::function<void()> place = std::move(duringRun);
                duringRun = nullptr;
                place();
            }
            return answer(command);
        };
    }

    // Only NVMe commands are answered: opcode 0x06 gets 4096 bytes seeded 10 plus the low byte of
    // cdw10, and opcode 0xC2 gets exactly the requested length seeded cdw12 + cdw13. Any other
    // NVMe opcode fails, and other command sets get commandSetNotSupported.
    Reply answer(const sxv::core::Command& command)
    {
        const auto* nvme = dynamic_cast<const sxv::commands::nvme::Command*>(&command);
        if (nvme == nullptr)
            return Reply::fail(sxv::core::statuses::commandSetNotSupported());
        const auto* entry = nvme->getSubmissionQueueEntry();
        const uint32_t bytes = static_cast<uint32_t>(nvme->getTransferBytes());
        if (entry->opcode == 0x06)
            return Reply::ok(drivelogtest::pattern(4096, 10 + (entry->cdw10 & 0xFF)));
        // Because the seed is cdw12 + cdw13, a file read in pieces shows up as consecutive seeds.
        // The erase-info file expected below is three 8192-byte pieces seeded 0x48, 0x49 and 0x4A.
        if (entry->opcode == 0xC2) {
            if (failingVendorPieces.count(entry->cdw12 * 16 + entry->cdw13)) {
                return Reply::fail(sxv::core::statuses::nvmeCommandProblem());
            }
            return Reply::ok(drivelogtest::pattern(bytes, entry->cdw12 + entry->cdw13));
        }
        return Reply::fail(sxv::core::statuses::nvmeCommandProblem());
    }
};

// One run's outcome: its status, the name/value properties of the output node in order, and the
// captured standard error.
struct Stored {
    Status status;
    std::vector<std::pair<std::string, std::string>> properties;
    // What the run said on standard error.
    std::string said;
};

// Captures stderr only around run, checks the output node is named StoreLogs, and flattens its
// properties in order. Tests compare these vectors whole, so a Result entry must come first and
// NotSaved entries follow in write order.
Stored store(StoreLogs& logs)
{
    std::unique_ptr<sxv::core::xml::XmlObject> output(new sxv::core::xml::XmlObject());
    Stored s;
    ::testing::internal::CaptureStderr();
    s.status = logs.run(output);
    s.said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ("StoreLogs", output->getAttribute(tags::Name));
    for (const auto& p : output->properties)
        s.properties.emplace_back(p->getAttribute(tags::Name), p->getAttribute(tags::Value));
    return s;
}

// Lists only the direct entries of a folder, without recursing. A missing path or a non-folder
// gives an empty set, and a link to a folder is listed through, since is_directory and
// directory_iterator follow links.
std::set<std::string> filesIn(const fs::path& folder)
{
    std::set<std::string> names;
    if (!fs::is_directory(folder))
        return names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string contentOf(const fs::path& file)
{
    std::ifstream in(file.string(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Checks the size first, then each byte, turning each char into uint8_t so bytes above 0x7F
// compare equal to the payload.
bool sameBytes(const fs::path& file, const Payload& expected)
{
    const std::string text = contentOf(file);
    return text.size() == expected.size() && std::equal(text.begin(), text.end(), expected.data(),
                                                        [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

} // namespace

// Serial "AB*12" is filed under "AB12" (see safeName below), but the triage text keeps "AB*12".
// The two identify files carry seeds 10 and 11, so cdw10 was 0 for the namespace data and 1 for
// the controller data. The command-versions file is listed here, but its bytes are not checked.
TEST_F(InTempDir, TheFilesOfAnNVMeDriveHoldWhatTheSourcesReturned)
{
    LogDrive drive("AB*12");
    StoreLogs logs(drive.device);
    logs.setFolderName(STAMP);
    const Stored stored = store(logs);
    ASSERT_TRUE(stored.status.succeeded()) << stored.status.toString();
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Result", "Completed successfully."}}),
              stored.properties);

    const fs::path folder = fs::path("output") / STAMP / "AB12";
    EXPECT_EQ((std::set<std::string>{"AB12_LOG.txt", "AB12_IDENTIFY_NAMESPACE.bin", "AB12_IDENTIFY_CONTROLLER.bin",
                                     "AB12_EFUSE_LOG.bin", "AB12_BLOCK_INFO.bin", "AB12_ERASE_INFO.bin",
                                     "AB12_COMMAND_VERSIONS.bin"}),
              filesIn(folder));
    EXPECT_EQ("TRIAGE DATA SET:\nDrive Serial: AB*12\nModel Number: TAVLO SSDPX 512G\nFirmware: F1R2\nDrive Status: \n",
              contentOf(folder / "AB12_LOG.txt"));
    EXPECT_TRUE(sameBytes(folder / "AB12_IDENTIFY_NAMESPACE.bin", drivelogtest::pattern(4096, 10)));
    EXPECT_TRUE(sameBytes(folder / "AB12_IDENTIFY_CONTROLLER.bin", drivelogtest::pattern(4096, 11)));
    EXPECT_TRUE(sameBytes(folder / "AB12_EFUSE_LOG.bin", drivelogtest::pattern(512, 0x6F)));
    EXPECT_TRUE(sameBytes(folder / "AB12_BLOCK_INFO.bin", drivelogtest::pattern(2048, 0x59)));
    EXPECT_TRUE(sameBytes(folder / "AB12_ERASE_INFO.bin",
                          drivelogtest::concat({drivelogtest::pattern(8192, 0x48), drivelogtest::pattern(8192, 0x49),
                                                drivelogtest::pattern(8192, 0x4A)})));
}

// A drive whose namespace identifier discovery could not learn is asked for the
// namespace data of all namespaces; its answer is saved like any other.
TEST_F(InTempDir, ADriveWithoutAKnownNamespaceStillGetsItsNamespaceFile)
{
    LogDrive drive("NS01");
    // 0xFFFFFFFF replaces the id 1 set by LogDrive, so the identify request must carry that value
    // as its nsid.
    drive.device->setAttribute(sxv::core::Attribute(props::NamespaceId(), uint32_t(0xFFFFFFFF)));
    StoreLogs logs(drive.device);
    logs.setFolderName(STAMP);
    ASSERT_TRUE(store(logs).status.succeeded());

    const fs::path folder = fs::path("output") / STAMP / "NS01";
    EXPECT_TRUE(sameBytes(folder / "NS01_IDENTIFY_NAMESPACE.bin", drivelogtest::pattern(4096, 10)));
    // Collects the nsid of each opcode 0x06 command in send order. The controller request is
    // expected to carry nsid 0.
    std::vector<uint32_t> identifyNamespaces;
    for (const auto& sent : drive.script->sent) {
        if (sent.nvme() != nullptr && sent.nvme()->getSubmissionQueueEntry()->opcode == 0x06)
            identifyNamespaces.push_back(sent.nvme()->getSubmissionQueueEntry()->nsid);
    }
    // The namespace data, then the controller data.
    EXPECT_EQ((std::vector<uint32_t>{0xFFFFFFFF, 0}), identifyNamespaces);
}

TEST_F(InTempDir, AFailedSourceWritesNoFileAndTheOthersStillRun)
{
    LogDrive drive("SER1");
    // Fails only the second erase-info piece (cdw12 0x48, cdw13 1). The whole erase-info file is
    // then missing, while other vendor reads are still saved and the run still succeeds.
    drive.failingVendorPieces = {0x48 * 16 + 1};
    StoreLogs logs(drive.device);
    logs.setFolderName(STAMP);
    EXPECT_TRUE(store(logs).status.succeeded());
    const auto files = filesIn(fs::path("output") / STAMP / "SER1");
    EXPECT_EQ(0u, files.count("SER1_ERASE_INFO.bin"));
    EXPECT_EQ(1u, files.count("SER1_BLOCK_INFO.bin"));
    EXPECT_EQ(1u, files.count("SER1_EFUSE_LOG.bin"));
}

TEST_F(InTempDir, WithoutSmiTheVendorReadsAreNotSent)
{
    LogDrive drive("SER2");
    // SMI is cleared after construction. The run still succeeds on the identify data alone, and no
    // 0xC2 command may appear among those sent.
    featuretest::setFlag(*drive.device, props::SMI(), false);
    StoreLogs logs(drive.device);
    logs.setFolderName(STAMP);
    EXPECT_TRUE(store(logs).status.succeeded());
    for (const auto& sent : drive.script->sent)
        EXPECT_NE(0xC2, sent.nvme()->getSubmissionQueueEntry()->opcode);
}

TEST_F(InTempDir, ARunThatSavedNothingOfTheDriveIsNoSuccess)
{
    LogDrive drive("SER3");
    // Replacing the handler drops answer and duringRun, so every command fails. The triage text,
    // written before any command, is then the only file left.
    drive.script->handler = [](const sxv::core::Command&) {
        return Reply::fail(sxv::core::statuses::nvmeCommandProblem());
    };
    StoreLogs logs(drive.device);
    logs.setFolderName(STAMP);
    const Stored stored = store(logs);
    EXPECT_EQ(Status(10, 33, "Failed to retrieve data from selected device."), stored.status);
    EXPECT_EQ("Failed to retrieve data from selected device.", stored.properties.at(0).second);
    // The triage text is still there.
    EXPECT_EQ((std::set<std::string>{"SER3_LOG.txt"}), filesIn(fs::path("output") / STAMP / "SER3"));
}

TEST_F(InTempDir, RefusedDrivesGetNoFolder)
{
    // Each case sets the RAID, Tavlo and TavloRAID flags and expects the given status code.
    // setFolderName is not called, because a refused drive must stop before any folder is made or
    // any command is sent.
    struct Case {
        const char* name;
        bool raid, tavlo, tavloRaid;
        int code;
    };
    for (const Case& c :
         std::vector<Case>{{"RAID volume", true, true, false, 11}, {"another maker", false, false, false, 1}}) {
        SCOPED_TRACE(c.name);
        LogDrive drive("SER4");
        featuretest::setFlag(*drive.device, props::RAID(), c.raid);
        featuretest::setFlag(*drive.device, props::Tavlo(), c.tavlo);
        featuretest::setFlag(*drive.device, props::TavloRAID(), c.tavloRaid);
        StoreLogs logs(drive.device);
        EXPECT_EQ(c.code, store(logs).status.getCode());
        EXPECT_FALSE(fs::exists("output"));
        EXPECT_TRUE(drive.script->sent.empty());
    }
}

TEST_F(InTempDir, HostileSerialNumbersGiveSafeUniqueFolders)
{
    struct Case {
        std::string serial;
        std::string folder;
    };
    // Serials with nothing usable left fall back to "Drive_" plus the device Index (7, set below).
    // The others lose slashes, dots, leading dashes, spaces and non-printable bytes. For example,
    // "../../etc" becomes "etc" and "  SN 42 " becomes "SN42".
    const std::vector<Case> cases = {
        {"..", "Drive_7"},    {".", "Drive_7"},   {"", "Drive_7"},      {"a/b", "ab"},        {"-x", "x"},
        {"../../etc", "etc"}, {"*/*", "Drive_7"}, {"  SN 42 ", "SN42"}, {"\xff\x01ok", "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        // Clearing output for each case lets the check below find exactly one folder, this case's,
        // in the run folder.
        fs::remove_all("output");
        LogDrive drive(c.serial);
        drive.device->setAttribute(sxv::core::Attribute(props::Index(), int32_t(7)));
        StoreLogs logs(drive.device);
        logs.setFolderName(STAMP);
        EXPECT_TRUE(store(logs).status.succeeded());
        EXPECT_EQ(c.folder, logs.getSerialFolderName());
        EXPECT_EQ((std::set<std::string>{c.folder}), filesIn(fs::path("output") / STAMP));
        EXPECT_EQ(1u, filesIn(fs::path("output") / STAMP / c.folder).count(c.folder + "_LOG.txt"));
        // The triage text keeps the serial number as the drive reported it.
        EXPECT_NE(std::string::npos, contentOf(fs::path("output") / STAMP / c.folder / (c.folder + "_LOG.txt"))
                                         .find("Drive Serial: " + c.serial + "\n"));
    }
    // After every case, including "../../etc", the working directory holds only output, so no
    // serial led the run outside it.
    EXPECT_EQ((std::set<std::string>{"output"}), filesIn("."));
}

TEST_F(InTempDir, TwoDrivesWithOneSerialGetTwoFolders)
{
    // The shared TakenNames is what makes the second run see "SAME" as used and take "SAME_2". The
    // files inside that folder carry the suffixed name too.
    auto taken = std::make_shared<hs::TakenNames>();
    LogDrive first("SAME");
    LogDrive second("SAME");
    StoreLogs one(first.device);
    StoreLogs two(second.device);
    for (StoreLogs* logs : {&one, &two}) {
        logs->setFolderName(STAMP);
        logs->setTakenNames(taken);
        EXPECT_TRUE(store(*logs).status.succeeded());
    }
    EXPECT_EQ((std::set<std::string>{"SAME", "SAME_2"}), filesIn(fs::path("output") / STAMP));
    EXPECT_EQ(1u, filesIn(fs::path("output") / STAMP / "SAME_2").count("SAME_2_IDENTIFY_NAMESPACE.bin"));
}

// A link at "output" used to stop the scan although pointing it at another disk is a
// common set-up: it is followed now, as a link of the user's own in a path is. The run's
// folder is never a link, and a folder that others may write into is not used.
TEST_F(InTempDir, TheFoldersOnTheWay)
{
    const fs::path elsewhere = dir / "elsewhere";
    const std::string failed = "Failed to create directory.";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool written;     // into elsewhere, the rest refused with "Failed to create directory."
        std::string said; // why, on standard error
    };
    // Only a link to a plain folder is followed, and the files then land in
    // elsewhere/STAMP/LINKED. A file, a dangling link, a world-writable output (all_all is mode
    // 0777 whatever the umask), a link to a world-writable folder and a linked stamp folder are
    // all refused.
    const std::vector<Case> cases = {
        {"output is a link to another disk", [&elsewhere] { fs::create_directory_symlink(elsewhere, "output"); }, true,
         ""},
        {"output is a file", [] { std::ofstream("output") << "x"; }, false, "output: Not a directory"},
        {"output is a link to nowhere", [&elsewhere] { fs::create_directory_symlink(elsewhere / "gone", "output"); },
         false, "output: No such file or directory"},
        {"output may be written by others",
         [] {
             fs::create_directory("output");
             fs::permissions("output", fs::perms::all_all);
         },
         false, "output: a folder others may write into"},
        {"output leads to a folder others may write into",
         [&elsewhere] {
             // Permissions go on the target before the link is made, so the check must look at the
             // folder the link reaches, not at the link.
             fs::permissions(elsewhere, fs::perms::all_all);
             fs::create_directory_symlink(elsewhere, "output");
         },
         false, "output: a folder others may write into"},
        {"the stamp folder is a link",
         [&elsewhere] {
             fs::create_directory("output");
             // output itself is acceptable here; only the stamp folder below it, made in advance
             // as a link, must cause the refusal.
             fs::create_directory_symlink(elsewhere, fs::path("output") / STAMP);
         },
         false, "output/" + STAMP + ": a link, which is never followed at a folder the tool makes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with no output and an empty elsewhere, so one case's leftovers cannot
        // satisfy the next.
        fs::remove_all("output");
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        c.prepare();
        LogDrive drive("LINKED");
        StoreLogs logs(drive.device);
        logs.setFolderName(STAMP);
        const Stored stored = store(logs);
        // Standard error is either empty or exactly one "Error: cannot write <path>: <reason>"
        // line.
        EXPECT_EQ(c.said.empty() ? "" : "Error: cannot write " + c.said + "\n", stored.said);
        if (c.written) {
            EXPECT_TRUE(stored.status.succeeded()) << stored.status.toString();
            EXPECT_EQ(1u, filesIn(elsewhere / STAMP / "LINKED").count("LINKED_LOG.txt"));
        } else {
            // On refusal nothing reaches elsewhere and no command is sent, so folders are checked
            // before the drive is touched.
            EXPECT_EQ(Status(10, 194, failed), stored.status);
            EXPECT_EQ(failed, stored.properties.at(0).second);
            EXPECT_TRUE(filesIn(elsewhere).empty());
            EXPECT_TRUE(drive.script->sent.empty());
        }
    }
}

// Inside the run's new folder, anyone could make the serial folder first while the tool's
// folders followed the umask; it was reused and the drive's data written into files of
// theirs. A serial folder that is there already is taken: refused and named.
TEST_F(InTempDir, ASerialFolderTakenInTheNewRunFolderIsRefusedAndNamed)
{
    const fs::path run = fs::path("output") / STAMP;
    const fs::path elsewhere = dir / "elsewhere";
    struct Case {
        const char* name;
        std::function<void(const fs::path& at)> place;
    };
    const std::vector<Case> cases = {
        {"an empty folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a folder holding the empty files",
         [](const fs::path& at) {
             fs::create_directory(at);
             for (const char* name : {"SER7_LOG.txt", "SER7_IDENTIFY_NAMESPACE.bin"})
                 std::ofstream((at / name).string()).close();
             // Ownership is handed over only where the test process can act as another user;
             // elsewhere the files stay the tester's own and the case still runs.
             if (otherusers::canActAsOthers()) {
                 // As another user would leave them.
                 for (const fs::path& p : {at, at / "SER7_LOG.txt", at / "SER7_IDENTIFY_NAMESPACE.bin"})
                     otherusers::giveTo(p, otherusers::OTHER);
             }
         }},
        {"a link to another folder", [&elsewhere](const fs::path& at) { fs::create_directory_symlink(elsewhere, at); }},
        {"a file", [](const fs::path& at) { std::ofstream(at.string()) << "x"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("output");
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        // The run folder exists before the serial name is placed, so the placed thing is what the
        // run meets when it makes its serial folder.
        fs::create_directories(run);
        c.place(run / "SER7");
        // Snapshot taken through filesIn: a link shows elsewhere's empty contents, and a plain
        // file gives an empty set.
        const std::set<std::string> before = filesIn(run / "SER7");
        LogDrive drive("SER7");
        StoreLogs logs(drive.device);
        logs.setFolderName(STAMP);
        const Stored stored = store(logs);
        // NotSaved names the serial folder itself, not a file, since nothing inside it was
        // attempted.
        EXPECT_EQ(Status(10, 168, "Failed to write to file."), stored.status);
        EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Result", "Failed to write to file."},
                                                                    {"NotSaved", "SER7"}}),
                  stored.properties);
        EXPECT_EQ("Error: cannot write output/" + STAMP + "/SER7: a name taken already\n", stored.said);
        EXPECT_EQ(before, filesIn(run / "SER7"));
        EXPECT_TRUE(filesIn(elsewhere).empty());
        // Every placed file must still be empty, so no drive data went into it.
        for (const std::string& name : before)
            EXPECT_EQ(0u, fs::file_size(run / "SER7" / name)) << name;
        EXPECT_TRUE(drive.script->sent.empty());
    }
}

TEST_F(InTempDir, AFileThatCannotBeWrittenIsListedAndFailsTheRun)
{
    const fs::path folder = fs::path("output") / STAMP / "SER5";
    LogDrive drive("SER5");
    // Runs at the first command, after the serial folder and triage text exist: a folder takes the
    // efuse name and a link to dir/victim, which does not exist, takes the block-info name.
    drive.duringRun = [&] {
        fs::create_directories(folder / "SER5_EFUSE_LOG.bin");
        fs::create_symlink(dir / "victim", folder / "SER5_BLOCK_INFO.bin");
    };
    StoreLogs logs(drive.device);
    logs.setFolderName(STAMP);
    const Stored stored = store(logs);
    EXPECT_EQ(Status(10, 168, "Failed to write to file."), stored.status);
    // The two refusals are listed in the order the files are written, efuse before block info, and
    // standard error names them in that same order.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Result", "Failed to write to file."},
                                                                {"NotSaved", "SER5_EFUSE_LOG.bin"},
                                                                {"NotSaved", "SER5_BLOCK_INFO.bin"}}),
              stored.properties);
    EXPECT_EQ("Error: cannot write output/" + STAMP +
                  "/SER5/SER5_EFUSE_LOG.bin: a name taken already\n"
                  "Error: cannot write output/" +
                  STAMP + "/SER5/SER5_BLOCK_INFO.bin: a name taken already\n",
              stored.said);
    // Nothing went through the link.
    EXPECT_FALSE(fs::exists(dir / "victim"));
    // The erase-info file, written after the two refused names, still arrives.
    EXPECT_EQ(1u, filesIn(folder).count("SER5_ERASE_INFO.bin"));
}

// A FIFO planted at a name used to hold the run for ever, and a hard link had its
// target emptied and overwritten; an empty file another user made first in the new
// folder received the drive's data. Without a run folder the serial folder is reused and
// its files replaced, so the triage text's name can be planted beforehand; inside a new
// run folder a name is taken while the run goes on, and every file there is made new.
TEST_F(InTempDir, WhatIsPlantedAtAFileNameIsRefusedListedAndLeftAlone)
{
    using Place = plantedtest::Placement;
    // Each placement plants something at a path, possibly aimed at a second path, and reports
    // whether it could be made. Its unchanged check then confirms the run left it as it was.
    const std::vector<Place> places = plantedtest::allPlacements();
    // lchown changes the owner of the file itself; without that right, plant returns false and the
    // case is skipped.
    const Place otherUsersFile = {"an empty file of another user's",
                                  [](const fs::path& at, const fs::path&) {
                                      std::ofstream(at.string()).close();
                                      return otherusers::canActAsOthers() &&
                                             ::lchown(at.c_str(), otherusers::OTHER, otherusers::OTHER) == 0;
                                  },
                                  [](const fs::path& at, const fs::path&) {
                                      return fs::file_size(at) == 0
                                                 ? ::testing::AssertionSuccess()
                                                 : ::testing::AssertionFailure() << at << " was written";
                                  }};

    // With an empty folder name the serial folder is output/SER8, and it is planted before the
    // run, so even the triage text's name can be taken. In a new run folder, planting happens at
    // the first command, after the triage text exists, so only a data file's name is tried.
    const struct {
        const char* mode;
        std::string folderName;
        bool beforehand;
        std::vector<const char*> names;
    } modes[] = {
        {"no run folder", "", true, {"SER8_LOG.txt", "SER8_IDENTIFY_NAMESPACE.bin"}},
        {"a new run folder", STAMP, false, {"SER8_IDENTIFY_NAMESPACE.bin"}},
    };
    for (const auto& m : modes) {
        std::vector<Place> kinds = places;
        // The other-user empty file is tried only in the new run folder, where every file must be
        // made new.
        if (!m.beforehand)
            kinds.push_back(otherUsersFile);
        const fs::path folder =
            m.folderName.empty() ? fs::path("output") / "SER8" : fs::path("output") / STAMP / "SER8";
        for (const char* name : m.names) {
            for (const Place& place : kinds) {
                SCOPED_TRACE(std::string(m.mode) + ", " + name + ", " + place.name);
                fs::remove_all("output");
                const fs::path victim = dir / "victim.txt";
                bool planted = true;
                LogDrive drive("SER8");
                // Captures planted by reference; in the during-run mode it is set only inside
                // store, so it is read after the run.
                const auto plant = [&] { planted = place.plant(folder / name, victim); };
                if (m.beforehand) {
                    fs::create_directories(folder);
                    plant();
                } else {
                    drive.duringRun = plant;
                }
                StoreLogs logs(drive.device);
                logs.setFolderName(m.folderName);
                const Stored stored = store(logs);
                if (!planted) {
                    std::cout << "[ NOTE     ] " << place.name << " cannot be made here; case left out\n";
                    continue;
                }
                EXPECT_EQ(Status(10, 168, "Failed to write to file."), stored.status);
                EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Result", "Failed to write to file."},
                                                                            {"NotSaved", name}}),
                          stored.properties);
                // One line, naming the file.
                EXPECT_EQ(0u, stored.said.find("Error: cannot write " + (folder / name).string() + ": "))
                    << stored.said;
                EXPECT_EQ(1, std::count(stored.said.begin(), stored.said.end(), '\n')) << stored.said;
                EXPECT_TRUE(place.unchanged(folder / name, victim));
                // The run went on with the next file.
                EXPECT_TRUE(sameBytes(
                    folder / "SER8_ERASE_INFO.bin",
                    drivelogtest::concat({drivelogtest::pattern(8192, 0x48), drivelogtest::pattern(8192, 0x49),
                                          drivelogtest::pattern(8192, 0x4A)})));
            }
        }
    }
}

// One unreadable core used to lose the whole assert log.
TEST_F(InTempDir, AnAssertLogWithAnUnreadableCoreKeepsTheRestAndNamesTheCore)
{
    // ErrorString "ASSERT" makes the run write SER9_ASSERT.bin from page 2 of this drive.
    drivelogtest::NVMeLogDrive drive;
    featuretest::setText(*drive.device, props::SerialNumber(), "SER9");
    featuretest::setText(*drive.device, props::ErrorString(), "ASSERT");
    // The header lists three cores, each with an offset and a length of 10. Offsets count 4-byte
    // words, as coreLog shows: offset 1024 is byte 4096, just past the 4096-byte header, and
    // length 10 matches the 40-byte slice.
    const uint32_t offsets[] = {1024, 2048, 3072};
    Payload header = drivelogtest::pattern(4096, 21);
    featuretest::putLe(header, 4, 1024, 4);
    featuretest::putLe(header, 12, 3, 4);
    for (uint32_t i = 0; i < 3; ++i) {
        featuretest::putLe(header, 16 + 12 * i, offsets[i], 4);
        featuretest::putLe(header, 20 + 12 * i, 10, 4);
    }
    drive.pages[2] = drivelogtest::concat({header, drivelogtest::pattern(64 * 1024, 31)});
    // Fails only the vendor log read whose cdw13 is the second core's offset, 2048.
    drive.fails = [&offsets](const sxv::core::Command& command) {
        const auto* entry = drivelogtest::entryOf(command);
        return entry->opcode == drivelogtest::NVME_VENDOR_LOG_READ && entry->cdw13 == offsets[1];
    };
    const auto coreLog = [&drive](uint32_t offset) {
        return drivelogtest::slice(drive.pages.at(2), uint64_t(offset) * 4, 40);
    };

    StoreLogs logs(drive.device);
    logs.setFolderName(STAMP);
    const Stored stored = store(logs);
    // A failed read gives the retrieve-failure status rather than the write-failure one, and
    // NotSaved names the file and the core.
    EXPECT_EQ(Status(10, 33, "Failed to retrieve data from selected device."), stored.status);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"Result", "Failed to retrieve data from selected device."}, {"NotSaved", "SER9_ASSERT.bin core 1"}}),
              stored.properties);
    // Core 1 keeps its place as zeros: core 2 lies where the header's lengths put it.
    EXPECT_TRUE(sameBytes(fs::path("output") / STAMP / "SER9" / "SER9_ASSERT.bin",
                          drivelogtest::concat({header, coreLog(offsets[0]), Payload(40), coreLog(offsets[2])})));
}

// An empty folder name puts the serial folder straight into output. The run's status is not
// checked here.
TEST_F(InTempDir, WithoutAFolderNameTheSerialFolderLiesInOutput)
{
    LogDrive drive("SER6");
    StoreLogs logs(drive.device);
    logs.setFolderName("");
    store(logs);
    // No time-stamp folder: the serial folder lies directly in "output".
    EXPECT_EQ(1u, filesIn(fs::path("output") / "SER6").count("SER6_LOG.txt"));
}

TEST(SafeFiles, SafeNamesAndComponents)
{
    namespace sf = hs::safe_files;
    // Asterisks are dropped, a name of only dots becomes empty (StoreLogs then falls back to
    // Drive_<index>), and "-.x.y" loses its leading dash and dot but keeps the inner dot.
    EXPECT_EQ("AB12", sf::safeName("AB*12"));
    EXPECT_EQ("", sf::safeName(".."));
    EXPECT_EQ("x.y", sf::safeName("-.x.y"));
    EXPECT_TRUE(sf::isSafeComponent(STAMP));
    // Rejected: empty, ".", "..", a slash, a leading dash, a leading dot and a space. STAMP, made
    // of digits, dashes and underscores, passes.
    for (const char* bad : {"", ".", "..", "a/b", "-x", ".hidden", "a b"})
        EXPECT_FALSE(sf::isSafeComponent(bad)) << bad;
}

// The suffix depends on the command set and the SMI/LSI flags. NVMe with SMI gives _EVENT_LOG, and
// ATA with both gives _EVENT_ERROR_LOG. SCSI with SMI, or NVMe with neither, gives _EVENTDUMP. ATA
// with LSI alone gives _SSDEVENTLOG.
TEST(StoreLogsNames, TheEventLogFileFollowsTheControllerMarks)
{
    struct Case {
        std::vector<std::string> sets;
        bool smi, lsi;
        std::string suffix;
    };
    const std::vector<Case> cases = {
        {{"NVME"}, true, false, "_EVENT_LOG.bin"},  {{"ATA"}, true, true, "_EVENT_ERROR_LOG.bin"},
        {{"SCSI"}, true, false, "_EVENTDUMP.bin"},  {{"ATA"}, false, true, "_SSDEVENTLOG.bin"},
        {{"NVME"}, false, false, "_EVENTDUMP.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        // The device is built on a bare script and given no serial, so only the sets and the two
        // flags can decide the suffix.
        auto device = featuretest::makeDevice(std::make_shared<featuretest::Script>(), c.sets);
        featuretest::setFlag(*device, props::SMI(), c.smi);
        featuretest::setFlag(*device, props::LSI(), c.lsi);
        EXPECT_EQ(c.suffix, hs::eventLogSuffix(*device));
    }
}
