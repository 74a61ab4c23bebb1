#include "core/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <string>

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

    fs::path dir;
};

TEST_F(FilesTest, PayloadRoundTripKeepsEveryByteValue)
{
    uint8_t bytes[256];
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(files::writePayload(path("all.bin"), Payload(bytes, sizeof bytes), false));

    const Payload back = files::readPayload(path("all.bin"));
    ASSERT_NE(back.data(), nullptr);
    ASSERT_EQ(back.size(), 256u);
    EXPECT_TRUE(std::equal(bytes, bytes + 256, back.data()));

    uint64_t size = 0;
    ASSERT_TRUE(files::getSize(path("all.bin"), size));
    EXPECT_EQ(size, 256u);
}

TEST_F(FilesTest, AppendKeepsBothWritesTruncateOnlyTheLast)
{
    for (bool append : {true, false}) {
        const std::string file = path(append ? "append.bin" : "truncate.bin");
        ASSERT_TRUE(files::writePayload(file, Payload("ab", 2), append));
        ASSERT_TRUE(files::writePayload(file, Payload("cde", 3), append));
        EXPECT_EQ(bytesOf(file), append ? "abcde" : "cde");

        const std::string text = path(append ? "append.txt" : "truncate.txt");
        ASSERT_TRUE(files::writeText(text, "one\n", append));
        ASSERT_TRUE(files::writeText(text, "two\n", append));
        EXPECT_EQ(files::readText(text), append ? "one\ntwo\n" : "two\n");
    }
}

TEST_F(FilesTest, EmptyPayloadIsRefusedAfterTheFileIsTruncated)
{
    const std::string file = path("x.bin");
    ASSERT_TRUE(files::writeText(file, "old", false));
    EXPECT_FALSE(files::writePayload(file, Payload(), false));
    EXPECT_EQ(bytesOf(file), "");

    // A payload of size 0 that has a buffer is a valid, empty write.
    EXPECT_TRUE(files::writePayload(file, Payload(0u), false));
}

TEST_F(FilesTest, FailuresAnswerFalseEmptyTextOrEmptyPayload)
{
    EXPECT_FALSE(files::writePayload(missing(), Payload("a", 1), false));
    EXPECT_FALSE(files::writeText(missing(), "a", true));
    EXPECT_EQ(files::readText(missing()), "");
    EXPECT_EQ(files::readPayload(missing()).data(), nullptr);
    EXPECT_FALSE(files::exists(missing()));

    uint64_t size = 77;
    EXPECT_FALSE(files::getSize(missing(), size));
    EXPECT_EQ(size, 77u);
}

TEST_F(FilesTest, WriteThatCannotReachTheDiskIsReported)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(files::writeText("/dev/full", std::string(100000, 'x'), false));
    EXPECT_FALSE(files::writePayload("/dev/full", Payload(100000u), false));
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
    ASSERT_TRUE(files::writeText(path("t.txt"), text, false));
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
    for (const plantedtest::Planted& planted : plantedtest::allKinds()) {
        for (bool append : {false, true}) {
            SCOPED_TRACE(std::string(planted.name) + (append ? ", appending" : ""));
            const fs::path at = dir / "planted.log";
            const fs::path victim = dir / "victim.txt";
            fs::remove_all(at);
            if (!plantedtest::plant(planted.kind, at, victim)) {
                std::cout << "[ NOTE     ] " << planted.name << " cannot be made here; case left out\n";
                continue;
            }
            errno = 0;
            EXPECT_FALSE(write("planted.log", "written\n", append));
            EXPECT_NE(errno, 0);
            EXPECT_TRUE(plantedtest::unchanged(planted.kind, at, victim));
        }
    }
}

TEST_F(OpenForWriting, ANameThatIsNotOneComponentIsRefused)
{
    fs::create_directories(dir / "sub");
    for (const char* name : {"", ".", "..", "sub/x.log", "/x.log"}) {
        EXPECT_FALSE(write(name, "x", false)) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "sub" / "x.log"));
}

TEST_F(OpenForWriting, APathIsWalkedWithoutFollowingALinkedFolder)
{
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "linked");
    const std::string through = (dir / "linked" / "x.log").string();
    EXPECT_LT(files::openPathForWriting(through, false), 0);
    EXPECT_FALSE(fs::exists(dir / "real" / "x.log"));

    const int fd = files::openPathForWriting((dir / "real" / "x.log").string(), false);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(fs::exists(dir / "real" / "x.log"));
}
