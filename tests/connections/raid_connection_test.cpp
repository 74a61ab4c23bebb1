/*
 * Tests the dynamic-library connection and the RAID library connection built on it, loading test
 * shared libraries whose paths come from the build. The main library exports ProcessLibCommand and
 * a set of control functions; FakeRaid reaches those through dlopen to script results and to read
 * back what the connection sent. Libraries load only when owned by root, so the fixture skips when
 * the built file is not; the refusal test loads nothing and always runs. The tests cover open and
 * close, symbol lookup, clones, the probe sent on open, and a failed probe or a missing entry
 * point.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "connections/common/connection_lsi/Connection_LSI.h"
#include "connections/linux/connection_dll_linux/Connection_DLL_Linux.h"
#include "core/Status.h"

using namespace sxv;
using connections::common::lsi::LsiLibraryCommand;
namespace fs = boost::filesystem;

namespace {

// The controls of the fake library, looked up in the same loaded copy the connection uses.
struct FakeRaid {
    void (*reset)();
    void (*setProbeResult)(int32_t);
    int (*probeCount)();
    int (*probeBufferWasZero)();
    uint32_t (*lastBlock)(uint8_t*, uint32_t);

    FakeRaid()
    {
        // RTLD_NOW resolves every symbol at load time; this handle also holds a reference of its
        // own to the library for as long as the process runs.
        void* handle = dlopen(FAKE_RAID_LIBRARY, RTLD_NOW);
        EXPECT_NE(nullptr, handle) << dlerror();
        reset = reinterpret_cast<void (*)()>(dlsym(handle, "fake_raid_reset"));
        setProbeResult = reinterpret_cast<void (*)(int32_t)>(dlsym(handle, "fake_raid_set_probe_result"));
        probeCount = reinterpret_cast<int (*)()>(dlsym(handle, "fake_raid_probe_count"));
        probeBufferWasZero = reinterpret_cast<int (*)()>(dlsym(handle, "fake_raid_probe_buffer_was_zero"));
        lastBlock = reinterpret_cast<uint32_t (*)(uint8_t*, uint32_t)>(dlsym(handle, "fake_raid_last_block"));
        // The library's globals outlive a single test in the same process, so each fixture starts
        // from a zero probe count and empty records.
        reset();
    }
};

// stat follows symbolic links, so this checks the owner of the file the path finally names; a
// missing file gives false.
bool rootOwned(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 && status.st_uid == 0;
}

class RaidConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rootOwned(FAKE_RAID_LIBRARY)) {
            GTEST_SKIP() << "the stand-in library must be owned by root to be loaded";
        }
    }
    FakeRaid fake;
};

} // namespace

TEST_F(RaidConnection, LibraryOpensOnceAndItsFunctionsResolve)
{
    connections::dll::Connection library(FAKE_RAID_LIBRARY);
    // close on a library that was never opened succeeds and does nothing.
    EXPECT_EQ(core::Status(), library.close()); // never opened: nothing to do
    ASSERT_EQ(core::Status(), library.open());
    EXPECT_TRUE(library.isOpen());
    void* handle = library.getHandle();
    // A second open keeps the first handle rather than loading again.
    EXPECT_EQ(core::Status(), library.open());
    EXPECT_EQ(handle, library.getHandle());
    void* entry = library.loadFunction("ProcessLibCommand");
    EXPECT_NE(nullptr, entry);
    // An unknown symbol yields nullptr, not an error status.
    EXPECT_EQ(nullptr, library.loadFunction("NoSuchFunction"));

    std::unique_ptr<core::Connection> copy = library.clone();
    auto& clone = dynamic_cast<connections::dll::Connection&>(*copy);
    EXPECT_FALSE(clone.isOpen());
    EXPECT_EQ(std::string(FAKE_RAID_LIBRARY), clone.getPath());
    // A closed clone returns nullptr without looking anything up.
    EXPECT_EQ(nullptr, clone.loadFunction("ProcessLibCommand")); // closed: no lookup at all

    EXPECT_EQ(core::Status(), library.close());
    EXPECT_FALSE(library.isOpen());
    // The library stays mapped: an address taken earlier is still callable.
    LsiLibraryCommand probe;
    // memset leaves the command type and code at 0, so calling the saved address makes a probe
    // with a zeroed 68-byte frame, which returns the scripted probe result, 0 after reset.
    std::memset(&probe, 0, sizeof(probe));
    std::vector<uint8_t> buffer(68, 0);
    probe.dataSize = 68;
    probe.data = buffer.data();
    EXPECT_EQ(0, reinterpret_cast<connections::common::lsi::ProcessLibCommandFunction>(entry)(&probe));
}

// Refusals load nothing, so they hold whoever owns the build tree.
TEST(RaidLibrary, OnlyRootOwnedLibrariesAtAbsolutePathsAreLoaded)
{
    struct Case {
        const char* name;
        std::string path;
    };
    // The copy is made writable by everyone, so it falls under the "writable by others" rule even
    // though its content matches a library that loads.
    const fs::path directory = fs::temp_directory_path() / fs::unique_path("raid-%%%%-%%%%");
    fs::create_directories(directory);
    const fs::path shared = directory / "libshared.so";
    fs::copy_file(FAKE_RAID_LIBRARY, shared);
    chmod(shared.c_str(), 0666);
    const fs::path workingDirectory = fs::current_path();
    // Changing into the library's own directory lets the bare file name resolve there, so the
    // relative case is refused for being relative, not for being missing.
    fs::current_path(fs::path(FAKE_RAID_LIBRARY).parent_path());
    const Case cases[] = {
        {"relative path", fs::path(FAKE_RAID_LIBRARY).filename().string()},
        {"writable by others", shared.string()},
        {"missing", (directory / "missing.so").string()},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        connections::dll::Connection library(c.path);
        const core::Status status = library.open();
        EXPECT_EQ(core::Status::CATEGORY_SYSTEM, status.getCategory()) << c.name;
        // Every refusal carries the same generic message in the system category.
        EXPECT_EQ("System error.", status.getMessage()) << c.name;
        EXPECT_FALSE(library.isOpen()) << c.name;
        EXPECT_EQ(nullptr, library.getHandle()) << c.name;
    }
    // The working directory is restored, because it is shared with every later test in the
    // process.
    fs::current_path(workingDirectory);
    fs::remove_all(directory);
}

TEST_F(RaidConnection, OpenLoadsTheEntryPointAndProbes)
{
    auto library = std::make_shared<connections::dll::Connection>(FAKE_RAID_LIBRARY);
    connections::common::lsi::Connection connection(library);
    LsiLibraryCommand block;
    std::memset(&block, 0, sizeof(block));
    // An unopened connection answers 28 without calling into the library, so the probe count stays
    // 0.
    EXPECT_EQ(28, connection.processLibCommand(&block)); // never opened: nothing is called
    EXPECT_EQ(0, fake.probeCount());

    // open resolves ProcessLibCommand and sends exactly one probe: type 0, code 0, and a 68-byte
    // frame filled with zeros.
    ASSERT_EQ(core::Status(), connection.open());
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(1, fake.probeCount());
    EXPECT_EQ(1, fake.probeBufferWasZero());
    uint8_t sent[sizeof(LsiLibraryCommand)] = {};
    ASSERT_EQ(sizeof(LsiLibraryCommand), fake.lastBlock(sent, sizeof(sent)));
    const LsiLibraryCommand& probe = *reinterpret_cast<const LsiLibraryCommand*>(sent);
    EXPECT_EQ(0, probe.commandType);
    EXPECT_EQ(0, probe.commandCode);
    EXPECT_EQ(68u, probe.dataSize);
    EXPECT_NE(nullptr, probe.data);
    // Fixes the command block's size at 32 bytes of fields plus one data pointer; a tightly packed
    // copy of sent depends on this.
    EXPECT_EQ(32u + sizeof(void*), sizeof(LsiLibraryCommand));

    EXPECT_EQ(core::Status(), connection.close());
    // close reports success on this connection yet leaves it open.
    EXPECT_TRUE(connection.isOpen());

    // A clone shares the library but resolves and probes on its own open.
    std::unique_ptr<core::Connection> copy = connection.clone();
    EXPECT_FALSE(copy->isOpen());
    ASSERT_EQ(core::Status(), copy->open());
    // The clone's own open sends a second probe through the library it shares.
    EXPECT_EQ(2, fake.probeCount());
}

TEST_F(RaidConnection, LibraryThatFailsTheProbeStaysUnusable)
{
    // A nonzero probe result makes open fail in the RAID library category with that same code.
    fake.setProbeResult(5);
    auto library = std::make_shared<connections::dll::Connection>(FAKE_RAID_LIBRARY);
    connections::common::lsi::Connection connection(library);
    const core::Status status = connection.open();
    EXPECT_EQ(core::Status(core::Status::CATEGORY_RAID_LIBRARY, 5, ""), status);
    EXPECT_EQ("LSI failure reported.", status.getMessage());
    EXPECT_FALSE(connection.isOpen());
    LsiLibraryCommand block;
    std::memset(&block, 0, sizeof(block));
    block.commandType = 6;
    EXPECT_EQ(28, connection.processLibCommand(&block));
    // After the failed open, processLibCommand calls nothing, so the only call made was the probe.
    EXPECT_EQ(1, fake.probeCount());
}

TEST_F(RaidConnection, LibraryWithoutTheEntryPoint)
{
    // This library has the same ownership rule, so the test is skipped when the file is not owned
    // by root.
    if (!rootOwned(FAKE_RAID_WITHOUT_ENTRY)) {
        GTEST_SKIP();
    }
    auto library = std::make_shared<connections::dll::Connection>(FAKE_RAID_WITHOUT_ENTRY);
    connections::common::lsi::Connection connection(library);
    // A library that loads but lacks ProcessLibCommand fails open with dllFunctionLoadFailed and
    // stays closed.
    EXPECT_EQ(core::statuses::dllFunctionLoadFailed(), connection.open());
    EXPECT_FALSE(connection.isOpen());
}
