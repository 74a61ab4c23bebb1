// Things another user could place at a name the tool writes to: a link to a file of
// theirs, a link to nowhere, a FIFO, a hard link, a folder and a device node. Tests plant
// each kind at the name, run the writer and check that nothing was written through it,
// waited on or emptied.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

namespace plantedtest {

namespace fs = boost::filesystem;

enum class Kind { Link, DanglingLink, Fifo, HardLink, Folder, DeviceNode };

struct Planted {
    const char* name;
    Kind kind;
};

inline const std::vector<Planted>& allKinds()
{
    static const std::vector<Planted> kinds = {
        {"a link to another file", Kind::Link},
        {"a link to nowhere", Kind::DanglingLink},
        {"a FIFO", Kind::Fifo},
        {"a hard link to another file", Kind::HardLink},
        {"a folder", Kind::Folder},
        {"a device node", Kind::DeviceNode},
    };
    return kinds;
}

inline const std::string VICTIM_TEXT = "another user's data\n";

inline std::string contentOf(const fs::path& file)
{
    std::ifstream in(file.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Places `kind` at `at`. `victim` is a file elsewhere that the links name (written here
// with VICTIM_TEXT; a link to nowhere names `victim` with ".missing" added). False when
// this kind cannot be made here: a device node needs the right to make one.
inline bool plant(Kind kind, const fs::path& at, const fs::path& victim)
{
    std::ofstream(victim.string(), std::ios::binary) << VICTIM_TEXT;
    switch (kind) {
    case Kind::Link: fs::create_symlink(victim, at); return true;
    case Kind::DanglingLink: fs::create_symlink(victim.string() + ".missing", at); return true;
    case Kind::Fifo: return ::mkfifo(at.c_str(), 0600) == 0;
    case Kind::HardLink: fs::create_hard_link(victim, at); return true;
    case Kind::Folder: return fs::create_directory(at);
    case Kind::DeviceNode:
        // The numbers of /dev/null: harmless should anything reach it.
        return ::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    return false;
}

// Success when `at` still holds what was planted, unchanged, and the victim keeps its
// content (and nothing was made where the link to nowhere points).
inline ::testing::AssertionResult unchanged(Kind kind, const fs::path& at, const fs::path& victim)
{
    struct stat info;
    if (::lstat(at.c_str(), &info) != 0)
        return ::testing::AssertionFailure() << at << " is gone";
    bool same = false;
    switch (kind) {
    case Kind::Link: same = S_ISLNK(info.st_mode); break;
    case Kind::DanglingLink: same = S_ISLNK(info.st_mode) && !fs::exists(victim.string() + ".missing"); break;
    case Kind::Fifo: same = S_ISFIFO(info.st_mode); break;
    case Kind::HardLink: same = S_ISREG(info.st_mode) && info.st_nlink == 2; break;
    case Kind::Folder: same = S_ISDIR(info.st_mode) && fs::is_empty(at); break;
    case Kind::DeviceNode: same = S_ISCHR(info.st_mode); break;
    }
    if (!same)
        return ::testing::AssertionFailure() << at << " was replaced or changed";
    if (contentOf(victim) != VICTIM_TEXT)
        return ::testing::AssertionFailure() << "the file behind " << at << " was written";
    return ::testing::AssertionSuccess();
}

// Plants each kind in turn at `at` (the links naming `victim`) and runs `attempt` on it,
// emptying and appending, then checks that it was left as planted. A kind that cannot be
// made here is noted and left out, and so is every kind in `without`.
inline void tryEachKind(const fs::path& at, const fs::path& victim, const std::function<void(bool append)>& attempt,
                        const std::vector<Kind>& without = {})
{
    for (const Planted& planted : allKinds()) {
        if (std::find(without.begin(), without.end(), planted.kind) != without.end())
            continue;
        for (bool append : {false, true}) {
            SCOPED_TRACE(std::string(planted.name) + (append ? ", appending" : ""));
            fs::remove_all(at);
            if (!plant(planted.kind, at, victim)) {
                std::cout << "[ NOTE     ] " << planted.name << " cannot be made here; case left out\n";
                continue;
            }
            attempt(append);
            EXPECT_TRUE(unchanged(planted.kind, at, victim));
        }
    }
}

// A case of "what is at the name": how to place it and how to tell it was left alone.
// Tests that add cases of their own (another user's file, say) start from every planted kind.
struct Placement {
    const char* name;
    std::function<bool(const fs::path& at, const fs::path& victim)> plant;
    std::function<::testing::AssertionResult(const fs::path& at, const fs::path& victim)> unchanged;
};

inline std::vector<Placement> allPlacements()
{
    std::vector<Placement> placements;
    for (const Planted& planted : allKinds()) {
        const Kind kind = planted.kind;
        placements.push_back(
            {planted.name, [kind](const fs::path& at, const fs::path& victim) { return plant(kind, at, victim); },
             [kind](const fs::path& at, const fs::path& victim) { return unchanged(kind, at, victim); }});
    }
    return placements;
}

} // namespace plantedtest
