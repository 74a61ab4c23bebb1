#include "core/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Logging.h"
#include "tests/support/FileFaults.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/PlantedFiles.h"

namespace files = sxv::core::files;
namespace fs = boost::filesystem;
using sxv::core::Payload;

namespace {

class FilesTest : public ::testing::Test {
protected:
    FilesTest() : dir(fs::temp_directory_path() / fs::unique_path("files-%%%%-%%%%")) { fs::create_directories(dir); }
    ~FilesTest() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string missing() const { return (dir / "no-dir" / "file").string(); }

    static std::string bytesOf(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Writes `bytes` into `file` as the tool writes its files.
    static void put(const std::string& file, const std::string& bytes, bool append = false)
    {
        const int fd = files::openPathForWriting(file, append);
        ASSERT_GE(fd, 0) << file;
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    fs::path dir;
};

TEST_F(FilesTest, PayloadRoundTripKeepsEveryByteValue)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    put(path("all.bin"), bytes);

    const Payload back = files::readPayload(path("all.bin"));
    ASSERT_NE(back.data(), nullptr);
    ASSERT_EQ(back.size(), 256u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), back.data(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));

    uint64_t size = 0;
    ASSERT_TRUE(files::getSize(path("all.bin"), size));
    EXPECT_EQ(size, 256u);
}

TEST_F(FilesTest, AppendKeepsBothWritesEmptyingOnlyTheLast)
{
    for (bool append : {true, false}) {
        const std::string text = path(append ? "append.txt" : "empty.txt");
        put(text, "one\n", append);
        put(text, "two\n", append);
        EXPECT_EQ(files::readText(text), append ? "one\ntwo\n" : "two\n");
    }
}

TEST_F(FilesTest, FailuresAnswerFalseEmptyTextOrEmptyPayload)
{
    EXPECT_LT(files::openPathForWriting(missing(), false), 0);
    EXPECT_EQ(files::readText(missing()), "");
    EXPECT_EQ(files::readPayload(missing()).data(), nullptr);
    EXPECT_FALSE(files::exists(missing()));

    uint64_t size = 77;
    EXPECT_FALSE(files::getSize(missing(), size));
    EXPECT_EQ(size, 77u);
}

TEST_F(FilesTest, EmptyFileReadsAsPayloadOfSizeZero)
{
    const std::string file = path("empty");
    std::ofstream(file).close();
    const Payload payload = files::readPayload(file);
    EXPECT_NE(payload.data(), nullptr);
    EXPECT_EQ(payload.size(), 0u);
    EXPECT_TRUE(files::exists(file));
    EXPECT_EQ(files::readText(file), "");
}

// A file past the payload's 32-bit length used to be read as its size modulo 4 GiB, that
// is cut short without a word. The file here is sparse, so it costs no disk space.
TEST_F(FilesTest, FileLargerThanAPayloadIsRefusedNotCut)
{
    const std::string file = path("huge.bin");
    const uint64_t sizes[] = {(uint64_t(1) << 32) + 1, uint64_t(1) << 32};
    for (uint64_t size : sizes) {
        std::ofstream(file).close();
        fs::resize_file(file, size);

        uint64_t reported = 0;
        ASSERT_TRUE(files::getSize(file, reported));
        EXPECT_EQ(reported, size);

        const Payload payload = files::readPayload(file);
        EXPECT_EQ(payload.data(), nullptr) << size;
        EXPECT_EQ(payload.size(), 0u) << size;
    }
}

TEST_F(FilesTest, TextReadKeepsContentAsWritten)
{
    const std::string text = "line one\r\nline two\n\ttabbed\n";
    put(path("t.txt"), text);
    EXPECT_EQ(files::readText(path("t.txt")), text);
}

} // namespace

// ------------------------------------------------- opening a file the tool writes

class OpenForWriting : public FilesTest {
protected:
    // Opens `name` in the test folder as the tool opens what it writes, writes `text`
    // through it and closes it; false when the open is refused.
    bool write(const std::string& name, const std::string& text, bool append)
    {
        const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int fd = files::openForWriting(folder, name, append);
        ::close(folder);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return written;
    }
};

TEST_F(OpenForWriting, ARegularFileOfItsOwnIsCreatedEmptiedOrAppendedTo)
{
    ASSERT_TRUE(write("new.log", "first\n", false));
    EXPECT_EQ(bytesOf(path("new.log")), "first\n");
    ASSERT_TRUE(write("new.log", "second\n", true));
    EXPECT_EQ(bytesOf(path("new.log")), "first\nsecond\n");
    ASSERT_TRUE(write("new.log", "third\n", false));
    EXPECT_EQ(bytesOf(path("new.log")), "third\n");
}

// Each of these used to be written through, waited on for ever (a FIFO without a reader)
// or emptied (a hard link's target).
TEST_F(OpenForWriting, AnythingButARegularFileOfOneLinkIsRefusedUntouched)
{
    plantedtest::tryEachKind(dir / "planted.log", dir / "victim.txt", [this](bool append) {
        errno = 0;
        EXPECT_FALSE(write("planted.log", "written\n", append));
        EXPECT_NE(errno, 0);
    });
}

TEST_F(OpenForWriting, ANameThatIsNotOneComponentIsRefused)
{
    fs::create_directories(dir / "sub");
    for (const char* name : {"", ".", "..", "sub/x.log", "/x.log"}) {
        EXPECT_FALSE(write(name, "x", false)) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "sub" / "x.log"));
}

// ------------------------------------------- the rules on a machine other users share

namespace others = otherusers;

// The folders of a shared machine, in the test folder: "real" where links lead, "shared"
// world-writable and sticky as /tmp, "theirs" the same but another user's, "open"
// world-writable without the sticky bit.
class SharedMachine : public OpenForWriting {
protected:
    void SetUp() override
    {
        if (!others::canActAsOthers())
            GTEST_SKIP() << "needs root to give files to other users";
        others::makeFolder(dir / "real", 0755, 0);
        others::makeFolder(dir / "shared", 01777, 0);
        others::makeFolder(dir / "theirs", 01777, others::OTHER);
        others::makeFolder(dir / "open", 0777, 0);
    }

    // A file `name` in `folder` of `owner`'s, mode 0666, holding the victim's text.
    void placeFile(const fs::path& file, uid_t owner)
    {
        std::ofstream(file.string()) << plantedtest::VICTIM_TEXT;
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        others::giveTo(file, owner);
    }

    // The outcome of writing "written\n" through openPathForWriting: true when written.
    bool writePath(const fs::path& path)
    {
        errno = 0;
        const int fd = files::openPathForWriting(path.string(), false);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, "written\n", 8) == 8;
        ::close(fd);
        return written;
    }
};

// A link in the folder part of a path used to stop every path, /var/run/x.log and a home
// folder reached through a link among them. It is followed now, except where the kernel's
// fs.protected_symlinks would refuse it: in a world-writable sticky folder, owned neither
// by the tool's user (root here) nor by that folder's owner.
TEST_F(SharedMachine, ALinkInTheFolderPartIsFollowedUnlessAnotherUserPlacedItInASharedFolder)
{
    const uid_t root = 0;
    struct Case {
        const char* name;
        std::function<void()> place;
        const char* path; // from the test folder, the file name included
        bool followed;
        int error; // when refused
    };
    const std::vector<Case> cases = {
        {"root's link, as /var/run", [&] { others::makeLink(dir / "real", dir / "var-run", root); }, "var-run/x.log",
         true, 0},
        {"another user's link in a folder that is not shared",
         [&] { others::makeLink(dir / "real", dir / "home", others::OTHER); }, "home/x.log", true, 0},
        {"another user's link in a world-writable folder without the sticky bit",
         [&] { others::makeLink(dir / "real", dir / "open" / "link", others::OTHER); }, "open/link/x.log", true, 0},
        {"a relative link leading up and back", [&] { others::makeLink("../real/.", dir / "open" / "up", root); },
         "open/up/x.log", true, 0},
        {"root's link in a shared sticky folder",
         [&] { others::makeLink(dir / "real", dir / "shared" / "link", root); }, "shared/link/x.log", true, 0},
        {"the folder owner's link in their shared folder",
         [&] { others::makeLink(dir / "real", dir / "theirs" / "link", others::OTHER); }, "theirs/link/x.log", true, 0},
        {"another user's link in a shared sticky folder",
         [&] { others::makeLink(dir / "real", dir / "shared" / "link", others::OTHER); }, "shared/link/x.log", false,
         EACCES},
        {"a third user's link in another user's shared folder",
         [&] { others::makeLink(dir / "real", dir / "theirs" / "link", others::THIRD); }, "theirs/link/x.log", false,
         EACCES},
        {"root's link leading through another user's link in a shared folder",
         [&] {
             others::makeLink(dir / "real", dir / "shared" / "link", others::OTHER);
             others::makeLink(dir / "shared" / "link", dir / "var-run", root);
         },
         "var-run/x.log", false, EACCES},
        {"another user's link in a shared folder, deeper in the path",
         [&] {
             fs::create_directory(dir / "real" / "inner");
             others::makeLink(dir / "real", dir / "shared" / "link", others::OTHER);
         },
         "shared/link/inner/x.log", false, EACCES},
        {"links that lead to each other",
         [&] {
             others::makeLink(dir / "loop-b", dir / "loop-a", root);
             others::makeLink(dir / "loop-a", dir / "loop-b", root);
         },
         "loop-a/x.log", false, ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.place();
        const fs::path through = dir / c.path;
        const fs::path landed = dir / "real" / through.lexically_relative(dir).filename();
        EXPECT_EQ(writePath(through), c.followed);
        if (c.followed) {
            EXPECT_EQ(bytesOf(landed.string()), "written\n");
        } else {
            EXPECT_EQ(errno, c.error);
            EXPECT_FALSE(fs::exists(landed));
            EXPECT_FALSE(fs::exists(dir / "real" / "inner" / "x.log"));
        }
        for (const char* name : {"var-run", "home", "open/link", "open/up", "shared/link", "theirs/link", "loop-a",
                                 "loop-b", "real/x.log", "real/inner"})
            fs::remove_all(dir / name);
    }
}

// With fs.protected_regular at 0, as on this machine, another user's file in /tmp used to
// be written into. Nothing that the user or root owns is refused.
TEST_F(SharedMachine, AnotherUsersFileInASharedFolderIsRefusedBeforeAnythingIsWritten)
{
    const struct {
        const char* name;
        const char* file;
        uid_t owner;
        bool written;
    } cases[] = {
        {"another user's file in a shared sticky folder", "shared/pel.log", others::OTHER, false},
        {"a third user's file in another user's shared folder", "theirs/pel.log", others::THIRD, false},
        {"root's file in a shared sticky folder", "shared/pel.log", 0, true},
        {"the folder owner's file in their shared folder", "theirs/pel.log", others::OTHER, true},
        {"another user's file in a world-writable folder without the sticky bit", "open/pel.log", others::OTHER, true},
    };
    for (const auto& c : cases) {
        for (bool append : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (append ? ", appending" : ""));
            const fs::path file = dir / c.file;
            placeFile(file, c.owner);
            errno = 0;
            const int fd = files::openPathForWriting(file.string(), append);
            EXPECT_EQ(fd >= 0, c.written);
            if (fd >= 0) {
                EXPECT_EQ(::write(fd, "written\n", 8), 8);
                ::close(fd);
                EXPECT_EQ(bytesOf(file.string()), append ? plantedtest::VICTIM_TEXT + "written\n" : "written\n");
            } else {
                EXPECT_EQ(errno, EACCES);
                EXPECT_EQ(bytesOf(file.string()), plantedtest::VICTIM_TEXT);
            }
            fs::remove(file);
        }
    }
}

// The folder the runs write into. A link at it used to stop every scan, although pointing
// it at another disk is a common set-up; another user's folder in a shared folder and a
// folder others may write into were used, so that others could move or rewrite the run's
// files.
TEST_F(SharedMachine, TheOutputFolderIsFollowedOrRefusedByTheSameRulesAndMadeClosedToOthers)
{
    const uid_t root = 0;
    struct Case {
        const char* name;
        const char* in; // the folder "output" is opened in
        std::function<void(const fs::path& output)> place;
        const char* lands; // the folder a file made through it lands in; nullptr: refused
    };
    const std::vector<Case> cases = {
        {"missing: made", "real", [](const fs::path&) {}, "real/output"},
        {"the user's own", "real", [](const fs::path& at) { others::makeFolder(at, 0755, 0); }, "real/output"},
        {"root's in a shared sticky folder", "shared", [](const fs::path& at) { others::makeFolder(at, 0700, 0); },
         "shared/output"},
        {"the folder owner's in their shared folder", "theirs",
         [](const fs::path& at) { others::makeFolder(at, 0755, others::OTHER); }, "theirs/output"},
        {"root's link to a folder on another disk", "shared",
         [&](const fs::path& at) {
             others::makeFolder(dir / "disk" / "runs", 0755, 0);
             others::makeLink(dir / "disk" / "runs", at, root);
         },
         "disk/runs"},
        {"world-writable", "real", [](const fs::path& at) { others::makeFolder(at, 0777, 0); }, nullptr},
        {"group-writable", "real", [](const fs::path& at) { others::makeFolder(at, 0775, 0); }, nullptr},
        {"world-writable and sticky", "real", [](const fs::path& at) { others::makeFolder(at, 01777, 0); }, nullptr},
        {"another user's in a shared sticky folder", "shared",
         [](const fs::path& at) { others::makeFolder(at, 0755, others::OTHER); }, nullptr},
        {"another user's link in a shared sticky folder", "shared",
         [&](const fs::path& at) { others::makeLink(dir / "real", at, others::OTHER); }, nullptr},
        {"root's link to a world-writable folder", "real",
         [&](const fs::path& at) { others::makeLink(dir / "open", at, root); }, nullptr},
        {"root's link to another user's folder in a shared folder", "real",
         [&](const fs::path& at) {
             others::makeFolder(dir / "shared" / "runs", 0755, others::OTHER);
             others::makeLink(dir / "shared" / "runs", at, root);
         },
         nullptr},
        {"a link to nowhere", "real", [&](const fs::path& at) { others::makeLink(dir / "nowhere", at, root); },
         nullptr},
        {"a file", "real", [](const fs::path& at) { std::ofstream(at.string()) << "x"; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A umask that leaves everything open: what the tool makes must be closed anyway.
        const others::Umask open(0);
        c.place(dir / c.in / "output");
        const int in = ::open((dir / c.in).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        errno = 0;
        const int output = files::openFolder(in, "output", files::FolderUse::Output);
        ::close(in);
        EXPECT_EQ(output >= 0, c.lands != nullptr);
        if (output >= 0) {
            const int fd = files::createForWriting(output, "made.bin");
            EXPECT_GE(fd, 0);
            ::close(fd);
            ::close(output);
            EXPECT_TRUE(fs::exists(dir / c.lands / "made.bin"));
            EXPECT_EQ(others::modeOf(dir / c.lands / "made.bin"), 0644u);
            if (std::string(c.name) == "missing: made") {
                EXPECT_EQ(others::modeOf(dir / c.lands), 0755u);
            }
        } else {
            EXPECT_NE(errno, 0);
        }
        for (const char* name :
             {"real/output", "shared/output", "theirs/output", "disk", "shared/runs", "open/made.bin"})
            fs::remove_all(dir / name);
    }
}

// Inside a folder the tool has just made, a name someone else took first (before the
// umask closed such folders, anyone could) used to be reused: the drive's data went into
// files another user owned. Every folder and file there is made new.
TEST_F(SharedMachine, ATakenNameInsideANewFolderIsRefusedAndLeftAlone)
{
    const others::Umask open(0);
    const int run = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int made = files::openFolder(run, "run", files::FolderUse::MakeNew);
    ASSERT_GE(made, 0);
    EXPECT_EQ(others::modeOf(dir / "run"), 0755u);
    EXPECT_LT(files::openFolder(run, "run", files::FolderUse::MakeNew), 0);
    EXPECT_EQ(errno, EEXIST);
    ::close(run);

    using Taken = plantedtest::Placement;
    std::vector<Taken> taken = plantedtest::allPlacements();
    const auto sameText = [](const fs::path& at, const fs::path&) {
        return plantedtest::contentOf(at) == plantedtest::VICTIM_TEXT ? ::testing::AssertionSuccess()
                                                                      : ::testing::AssertionFailure() << at;
    };
    taken.push_back({"an empty file of another user's",
                     [this](const fs::path& at, const fs::path&) {
                         placeFile(at, others::OTHER);
                         std::ofstream(at.string(), std::ios::trunc).close();
                         return true;
                     },
                     [](const fs::path& at, const fs::path&) {
                         return fs::file_size(at) == 0 ? ::testing::AssertionSuccess()
                                                       : ::testing::AssertionFailure() << at << " was written";
                     }});
    taken.push_back({"a file of the tool's own user",
                     [this](const fs::path& at, const fs::path&) {
                         placeFile(at, 0);
                         return true;
                     },
                     sameText});

    for (const Taken& t : taken) {
        SCOPED_TRACE(t.name);
        const fs::path at = dir / "run" / "SER_LOG.txt";
        const fs::path victim = dir / "victim.txt";
        fs::remove_all(at);
        if (!t.plant(at, victim)) {
            std::cout << "[ NOTE     ] " << t.name << " cannot be made here; case left out\n";
            continue;
        }
        errno = 0;
        const int fd = files::createForWriting(made, "SER_LOG.txt");
        EXPECT_LT(fd, 0);
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(errno, EEXIST);
        EXPECT_TRUE(t.unchanged(at, victim));

        // A folder is not made over it either.
        errno = 0;
        const int folder = files::openFolder(made, "SER_LOG.txt", files::FolderUse::MakeNew);
        EXPECT_LT(folder, 0);
        if (folder >= 0)
            ::close(folder);
        EXPECT_EQ(errno, EEXIST);
    }

    const int fresh = files::createForWriting(made, "SER_IDENTIFY.bin");
    EXPECT_GE(fresh, 0);
    ::close(fresh);
    EXPECT_EQ(others::modeOf(dir / "run" / "SER_IDENTIFY.bin"), 0644u);
    ::close(made);
}

// The walk used to open every folder for reading, so a folder the user may search but not
// list (mode 0711) on the way stopped a run without root's rights. The user's own link and
// file in a shared folder are the user's to use.
TEST_F(SharedMachine, AUserWithoutRootsRightsPassesASearchOnlyFolderAndUsesWhatIsTheirs)
{
    others::makeFolder(dir / "search-only", 0711, 0);
    others::makeFolder(dir / "search-only" / "mine", 0755, others::OTHER);
    others::makeLink(dir / "search-only" / "mine", dir / "shared" / "my-link", others::OTHER);
    placeFile(dir / "shared" / "mine.log", others::OTHER);
    others::makeFolder(dir / "shared" / "my-output", 0755, others::OTHER);

    const auto writes = [](const fs::path& path) {
        return [path]() {
            const int fd = files::openPathForWriting(path.string(), false);
            if (fd < 0)
                return errno;
            const bool written = ::write(fd, "mine\n", 5) == 5;
            ::close(fd);
            return written ? 0 : 254;
        };
    };
    // The working folder may be the search-only one too.
    const auto outputFrom = [](const fs::path& folder, const std::string& name) {
        return [folder, name]() {
            if (::chdir(folder.c_str()) != 0)
                return errno;
            const int fd = files::openFolder(AT_FDCWD, name, files::FolderUse::Output);
            if (fd < 0)
                return errno;
            ::close(fd);
            return 0;
        };
    };
    EXPECT_EQ(others::runAs(others::OTHER, writes(dir / "search-only" / "mine" / "x.log")), 0);
    EXPECT_EQ(bytesOf((dir / "search-only" / "mine" / "x.log").string()), "mine\n");
    EXPECT_EQ(others::runAs(others::OTHER, writes(dir / "shared" / "my-link" / "y.log")), 0);
    EXPECT_EQ(bytesOf((dir / "search-only" / "mine" / "y.log").string()), "mine\n");
    EXPECT_EQ(others::runAs(others::OTHER, writes(dir / "shared" / "mine.log")), 0);
    EXPECT_EQ(bytesOf((dir / "shared" / "mine.log").string()), "mine\n");
    EXPECT_EQ(others::runAs(others::OTHER,
                            [this]() {
                                if (::chdir((dir / "shared").c_str()) != 0)
                                    return errno;
                                const int fd = files::openForWriting(AT_FDCWD, "mine.log", true);
                                if (fd < 0)
                                    return errno;
                                ::close(fd);
                                return 0;
                            }),
              0);
    EXPECT_EQ(others::runAs(others::OTHER, outputFrom(dir / "shared", "my-output")), 0);
    EXPECT_EQ(others::runAs(others::OTHER, outputFrom(dir / "shared", "my-link")), 0);
    EXPECT_EQ(others::runAs(others::OTHER, outputFrom(dir / "search-only" / "mine", "output")), 0);
    EXPECT_TRUE(fs::is_directory(dir / "search-only" / "mine" / "output"));

    // What root owns in the shared folder is refused to that user as to the kernel's rule.
    others::makeLink(dir / "search-only" / "mine", dir / "theirs" / "roots-link", 0);
    EXPECT_EQ(others::runAs(others::THIRD, writes(dir / "theirs" / "roots-link" / "z.log")), EACCES);
    EXPECT_FALSE(fs::exists(dir / "search-only" / "mine" / "z.log"));
}

// Writing a sysctl or sysfs file sets a value or removes a disk, and such files take a
// zero-length write, so that test let them through. The test process's own name is one:
// a write of nothing would rename it.
TEST_F(OpenForWriting, AFileOnAPseudoFileSystemIsRefusedBeforeAnythingIsWritten)
{
    const std::string before = bytesOf("/proc/self/comm");
    ASSERT_FALSE(before.empty());
    errno = 0;
    EXPECT_LT(files::openPathForWriting("/proc/self/comm", false), 0);
    EXPECT_EQ(errno, EPERM);

    const int proc = ::open("/proc/self", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(proc, 0);
    EXPECT_TRUE(files::onPseudoFileSystem(proc));
    for (bool append : {false, true}) {
        errno = 0;
        EXPECT_LT(files::openForWriting(proc, "comm", append), 0);
        EXPECT_EQ(errno, EPERM);
    }
    EXPECT_LT(files::createForWriting(proc, "comm"), 0);
    EXPECT_LT(files::openFolder(proc, "output", files::FolderUse::Output), 0);
    EXPECT_EQ(errno, EPERM);
    ::close(proc);
    EXPECT_EQ(bytesOf("/proc/self/comm"), before);

    // The test folder is an ordinary one.
    const int folder = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    EXPECT_FALSE(files::onPseudoFileSystem(folder));
    ::close(folder);
}

// Each check on a pseudo file system stands alone: the one on the folder keeps a file from
// being made or opened there at all, the one on the opened file is the only guard for a
// pseudo file bound into an ordinary folder, and the same holds for a folder. The file
// system's answer is given for the one file or folder named, the rest reading as a disk.
TEST_F(OpenForWriting, EachPseudoFileSystemCheckRefusesOnItsOwn)
{
    const fs::path existing = dir / "existing.log";
    const fs::path output = dir / "output";
    const auto openFile = [this](const std::string& name) {
        const int folder = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int fd = files::openForWriting(folder, name, false);
        ::close(folder);
        return fd;
    };
    const auto openOutput = [this]() {
        const int folder = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int fd = files::openFolder(folder, "output", files::FolderUse::Output);
        ::close(folder);
        return fd;
    };
    struct Case {
        const char* name;
        fs::path pseudo; // the one that reads as a pseudo file system
        std::function<int()> open;
        const char* reason;
        std::function<bool()> untouched;
    };
    const std::vector<Case> cases = {
        {"a file made in a pseudo folder", dir, [&] { return openFile("new.log"); }, "a file on a pseudo file system",
         [&] { return !fs::exists(dir / "new.log"); }},
        {"a pseudo file bound into an ordinary folder", existing, [&] { return openFile("existing.log"); },
         "a file on a pseudo file system", [&] { return bytesOf(existing.string()) == "kept\n"; }},
        {"a folder made in a pseudo folder", dir, openOutput, "a folder on a pseudo file system",
         [&] { return !fs::exists(output); }},
        {"a pseudo folder bound into an ordinary folder", output, openOutput, "a folder on a pseudo file system",
         [&] { return fs::is_empty(output); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(output);
        std::ofstream(existing.string()) << "kept\n";
        if (c.pseudo == output)
            fs::create_directory(output);
        const filefaults::PseudoFileSystemAt pseudo({c.pseudo.string()});
        errno = 0;
        const int fd = c.open();
        EXPECT_LT(fd, 0);
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(errno, EPERM);
        EXPECT_EQ(files::refusalReason(errno), c.reason);
        EXPECT_TRUE(c.untouched());
    }
}

// Every refusal was said as the same "Invalid debug LogFile given" or "Failed to create
// directory.", whichever rule or error of the system stopped it. The reason is the rule's
// words, or the system's text for what the system refused; a rule's errno that the system
// gives for another cause (EACCES) reads as the system's, not as the last rule's.
TEST_F(SharedMachine, EachRefusalGivesItsReason)
{
    const std::string tooLong(300, 'x');
    const auto inFolder = [this](const fs::path& folder, const std::function<int(int)>& open) {
        const int in = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int fd = open(in);
        const int error = errno;
        ::close(in);
        errno = error;
        return fd;
    };
    struct Case {
        const char* name;
        std::function<void()> place;
        std::function<int()> open;
        int error;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"another user's link in a shared sticky folder",
         [&] { others::makeLink(dir / "real", dir / "shared" / "link", others::OTHER); },
         [&] { return files::openPathForWriting((dir / "shared" / "link" / "x.log").string(), false); }, EACCES,
         "a link another user placed in a shared folder"},
        {"another user's file in a shared sticky folder", [&] { placeFile(dir / "shared" / "pel.log", others::OTHER); },
         [&] { return files::openPathForWriting((dir / "shared" / "pel.log").string(), true); }, EACCES,
         "a file another user placed in a shared folder"},
        {"another user's output folder in a shared sticky folder",
         [&] { others::makeFolder(dir / "shared" / "output", 0755, others::OTHER); },
         [&] {
             return inFolder(dir / "shared",
                             [](int in) { return files::openFolder(in, "output", files::FolderUse::Output); });
         },
         EACCES, "a folder another user placed in a shared folder"},
        {"an output folder made by hand under umask 002",
         [&] {
             const others::Umask groupWrites(002);
             fs::create_directory(dir / "real" / "output");
         },
         [&] {
             return inFolder(dir / "real",
                             [](int in) { return files::openFolder(in, "output", files::FolderUse::Output); });
         },
         EACCES, "a folder others may write into"},
        {"a pseudo file", [] {},
         [&] {
             const filefaults::PseudoFileSystemAt pseudo({(dir / "real").string()});
             return files::openPathForWriting((dir / "real" / "x.log").string(), false);
         },
         EPERM, "a file on a pseudo file system"},
        {"a FIFO at the name", [&] { ASSERT_EQ(::mkfifo((dir / "real" / "pipe.log").c_str(), 0600), 0); },
         [&] { return files::openPathForWriting((dir / "real" / "pipe.log").string(), false); }, EEXIST,
         "a FIFO, not a regular file"},
        {"a link at the name", [&] { others::makeLink(dir / "real" / "x.log", dir / "real" / "link.log", 0); },
         [&] { return files::openPathForWriting((dir / "real" / "link.log").string(), true); }, ELOOP,
         "a link, which is never followed at a file's name"},
        {"a folder at the name", [&] { fs::create_directory(dir / "real" / "folder.log"); },
         [&] { return files::openPathForWriting((dir / "real" / "folder.log").string(), false); }, EEXIST,
         "a folder, not a regular file"},
        {"a name taken in a folder just made", [&] { std::ofstream((dir / "real" / "taken.bin").string()) << "x"; },
         [&] { return inFolder(dir / "real", [](int in) { return files::createForWriting(in, "taken.bin"); }); },
         EEXIST, "a name taken already"},
        {"a missing folder", [] {},
         [&] { return files::openPathForWriting((dir / "real" / "gone" / "x.log").string(), false); }, ENOENT,
         "No such file or directory"},
        {"a name too long", [] {}, [&] { return files::openPathForWriting((dir / "real" / tooLong).string(), false); },
         ENAMETOOLONG, "File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.place();
        errno = 0;
        const int fd = c.open();
        const int error = errno;
        EXPECT_LT(fd, 0);
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(files::refusalReason(error), c.reason);
        for (const char* name : {"shared/link", "shared/pel.log", "shared/output", "real"})
            fs::remove_all(dir / name);
        others::makeFolder(dir / "real", 0755, 0);
    }

    // A folder the user may only read and search: the system's refusal, although a rule
    // with the same errno refused the call before.
    others::makeFolder(dir / "read-only", 0555, 0);
    others::makeLink(dir / "real", dir / "shared" / "link", others::OTHER);
    const fs::path refusedByRule = dir / "shared" / "link" / "x.log";
    const fs::path refusedBySystem = dir / "read-only" / "x.log";
    EXPECT_EQ(others::runAs(others::THIRD,
                            [&] {
                                if (files::openPathForWriting(refusedByRule.string(), false) >= 0 ||
                                    files::refusalReason(errno) != "a link another user placed in a shared folder")
                                    return 1;
                                if (files::openPathForWriting(refusedBySystem.string(), false) >= 0 || errno != EACCES)
                                    return 2;
                                return files::refusalReason(errno) == "Permission denied" ? 0 : 3;
                            }),
              0);
    EXPECT_FALSE(fs::exists(refusedBySystem));
}

// One line for every refused path, on standard error and in the tool's log alike.
TEST_F(OpenForWriting, ARefusalIsSaidOnStandardErrorAndInTheLog)
{
    namespace gl = sxv::core::global_logging;
    gl::setUp();
    gl::enableLogging();
    gl::enableStringLog();
    ::testing::internal::CaptureStderr();
    files::reportRefusal("output", "a folder others may write into");
    errno = 0;
    ASSERT_LT(files::openPathForWriting(missing(), false), 0);
    files::reportRefusal("no-dir/file", errno);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string logged = std::static_pointer_cast<std::stringstream>(gl::getStringLog())->str();
    gl::disableStringLog();
    gl::disableLogging();
    EXPECT_EQ(said, "Error: cannot write output: a folder others may write into\n"
                    "Error: cannot write no-dir/file: No such file or directory\n");
    EXPECT_NE(logged.find("[error] Files.cpp"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Error: cannot write output: a folder others may write into\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Error: cannot write no-dir/file: No such file or directory\n"), std::string::npos) << logged;
}
