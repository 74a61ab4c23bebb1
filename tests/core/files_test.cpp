#include "core/Files.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>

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
