// Files, links and folders as other users of a shared machine leave them: folders shared
// the way /tmp is (world-writable and sticky), things owned by another user, and a run of
// the code under test as a user without root's rights. Giving a file to another user and
// changing user need root, which the unit tests have; a test that cannot make its case
// skips it.
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <boost/filesystem.hpp>

namespace otherusers {

namespace fs = boost::filesystem;

// Two users other than root (nobody, and the one below it).
constexpr uid_t OTHER = 65534;
constexpr uid_t THIRD = 65533;

// True when this process may give files away and change user.
inline bool canActAsOthers()
{
    return ::geteuid() == 0;
}

// Gives `path` (a link itself, not what it names) to `owner`.
inline void giveTo(const fs::path& path, uid_t owner)
{
    ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
}

// Makes the folder `path` with exactly `mode` (the umask left out) for `owner`.
inline void makeFolder(const fs::path& path, mode_t mode, uid_t owner)
{
    fs::create_directories(path);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    giveTo(path, owner);
}

// A link at `at` naming `target`, owned by `owner`.
inline void makeLink(const fs::path& target, const fs::path& at, uid_t owner)
{
    fs::create_symlink(target, at);
    giveTo(at, owner);
}

// Runs `body` in a child process that has become `user` (no root rights, no extra groups)
// and gives back what it returned (0 to 255), or -1 when the child could not change user
// or did not end normally.
inline int runAs(uid_t user, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0)
            ::_exit(255);
        ::_exit(body() & 0xFF);
    }
    if (child < 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

// Sets the umask for the life of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : before(::umask(mask)) {}
    ~Umask() { ::umask(before); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t before;
};

// The permission bits of `path` (not following a link).
inline mode_t modeOf(const fs::path& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

} // namespace otherusers
