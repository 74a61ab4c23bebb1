#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <new>

#include "core/Logging.h"

namespace sxv {
namespace core {
namespace files {

bool getSize(const std::string& path, uint64_t& size)
{
    std::ifstream in(path, std::ios::in | std::ios::binary | std::ios::ate);
    if (!in.is_open())
        return false;
    const std::streamoff end = in.tellg();
    size = end < 0 ? 0 : static_cast<uint64_t>(end);
    return true;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    if (!in.is_open())
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Payload readPayload(const std::string& path)
{
    std::ifstream in(path, std::ios::in | std::ios::binary | std::ios::ate);
    if (!in.is_open())
        return Payload();
    const std::streamoff end = in.tellg();
    // A payload's length is 32 bits; a larger file is refused rather than read in part.
    if (end < 0 || static_cast<uint64_t>(end) > std::numeric_limits<uint32_t>::max() ||
        static_cast<uint64_t>(end) > std::numeric_limits<std::size_t>::max())
        return Payload();
    const uint32_t length = static_cast<uint32_t>(end);

    Payload payload;
    try {
        payload = Payload(length);
    } catch (const std::bad_alloc&) {
        return Payload();
    }
    in.seekg(0, std::ios::beg);
    if (length > 0)
        in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(length));
    if (static_cast<uint64_t>(in.gcount()) < length)
        return Payload();
    return payload;
}

bool exists(const std::string& path)
{
    std::ifstream in(path);
    return in.is_open();
}

namespace rules {

// Links one path may pass through, as the kernel allows.
constexpr int MAX_LINKS = 40;
constexpr mode_t FOLDER_MODE = 0755;
constexpr mode_t FILE_MODE = 0644;

// File systems whose files are the kernel's (or a service's) interfaces: writing one sets
// a value, removes a device, loads a program. Magic numbers of statfs's f_type.
constexpr uint32_t PSEUDO_FILE_SYSTEMS[] = {
    0x00009fa0, // proc
    0x62656572, // sysfs
    0x64626720, // debugfs
    0x74726163, // tracefs
    0x73636673, // securityfs
    0x62656570, // configfs
    0x0027e0eb, // cgroup
    0x63677270, // cgroup2
    0xcafe4a11, // bpf
    0xde5e81e4, // efivarfs
    0x6165676c, // pstore
    0xf97cff8c, // selinuxfs
    0x43415d53, // smackfs
    0x5a3c69f0, // apparmorfs
    0x42494e4d, // binfmt_misc
    0x65735543, // fusectl
    0x19800202, // mqueue
    0x67596969, // rpc_pipefs
    0x6e667364, // nfsd
    0x07655821, // resctrl
    0x6c6f6f70, // binderfs
    0x00001cd1, // devpts
    0x00009fa2, // usbdevfs
    0x0a647361, // functionfs
    0xabba1974, // xenfs
    0x00009fa1, // openprom
};

// Why a write was refused, where a rule of the tool's and not the system refused it. Each
// rule sets its errno, as the callers knew it before the reasons were told apart, and says
// what was found in the words the user reads.
enum class Rule {
    None,
    NotOneName,
    LinkOfAnother,
    FileOfAnother,
    FolderOfAnother,
    OpenToOthers,
    PseudoFile,
    PseudoFolder,
    LinkAtFileName,
    LinkAtFolderName,
    Fifo,
    Device,
    Folder,
    Socket,
    HardLink,
    Taken,
    TooManyLinks,
};

struct RuleText {
    Rule rule;
    int error;
    const char* text;
};

const RuleText RULE_TEXTS[] = {
    {Rule::NotOneName, EINVAL, "not one file name"},
    {Rule::LinkOfAnother, EACCES, "a link another user placed in a shared folder"},
    {Rule::FileOfAnother, EACCES, "a file another user placed in a shared folder"},
    {Rule::FolderOfAnother, EACCES, "a folder another user placed in a shared folder"},
    {Rule::OpenToOthers, EACCES, "a folder others may write into"},
    {Rule::PseudoFile, EPERM, "a file on a pseudo file system"},
    {Rule::PseudoFolder, EPERM, "a folder on a pseudo file system"},
    {Rule::LinkAtFileName, ELOOP, "a link, which is never followed at a file's name"},
    {Rule::LinkAtFolderName, ENOTDIR, "a link, which is never followed at a folder the tool makes"},
    {Rule::Fifo, EEXIST, "a FIFO, not a regular file"},
    {Rule::Device, EEXIST, "a device, not a regular file"},
    {Rule::Folder, EEXIST, "a folder, not a regular file"},
    {Rule::Socket, EEXIST, "a socket, not a regular file"},
    {Rule::HardLink, EMLINK, "a file with more than one name (a hard link)"},
    {Rule::Taken, EEXIST, "a name taken already"},
    {Rule::TooManyLinks, ELOOP, "more than 40 links on the way"},
};

const RuleText* textOf(Rule rule)
{
    for (const RuleText& entry : RULE_TEXTS) {
        if (entry.rule == rule)
            return &entry;
    }
    return nullptr;
}

// The rule that refused the last opening routine to fail in this thread; None from the
// start of each routine, so that a rule never outlives the call it refused.
thread_local Rule lastRule = Rule::None;

void clearRule()
{
    lastRule = Rule::None;
}

int fail(int descriptor, int error)
{
    if (descriptor >= 0)
        ::close(descriptor);
    errno = error;
    return -1;
}

// Fails by `rule`: its errno, and its reason kept for refusalReason.
int refuse(int descriptor, Rule rule)
{
    lastRule = rule;
    const RuleText* entry = textOf(rule);
    return fail(descriptor, entry != nullptr ? entry->error : EPERM);
}

// The rule for what is at a name and is not a regular file.
Rule notRegular(const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return Rule::LinkAtFileName;
    if (S_ISDIR(info.st_mode))
        return Rule::Folder;
    if (S_ISFIFO(info.st_mode))
        return Rule::Fifo;
    if (S_ISSOCK(info.st_mode))
        return Rule::Socket;
    return Rule::Device;
}

bool isOneComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The kernel's test for protected_symlinks and protected_regular: in a world-writable
// sticky folder, an entry is the caller's to follow or write only when the caller or the
// folder's owner owns it.
bool placedByAnother(const struct stat& folder, const struct stat& entry)
{
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) == shared && entry.st_uid != ::geteuid() && entry.st_uid != folder.st_uid;
}

// 0 when `entry`, found in the open folder `folder` (which may be AT_FDCWD), may be
// followed or written; else closes `descriptor` and fails: by `rule` when another user
// placed it there, with the error of reading the folder's status when that fails.
int checkPlacement(int folder, const struct stat& entry, int descriptor, Rule rule)
{
    struct stat where;
    if (::fstatat(folder, ".", &where, 0) != 0)
        return fail(descriptor, errno);
    return placedByAnother(where, entry) ? refuse(descriptor, rule) : 0;
}

// The text of the link open (O_PATH | O_NOFOLLOW) at `link`; false with errno set.
bool linkText(int link, std::string& text)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(link, "", &buffer[0], buffer.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            text.assign(buffer, 0, static_cast<std::size_t>(length));
            return true;
        }
        if (buffer.size() >= 65536) {
            errno = ENAMETOOLONG;
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

int walkFolders(int start, const std::string& path, int& links);

// The folder `name` of the open folder `folder`, opened with O_PATH: a folder, or a link
// that the rule lets the tool follow to one. Nothing is read, so search permission is all
// a folder on the way needs.
int stepInto(int folder, const std::string& name, int& links)
{
    const int entry = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (entry < 0)
        return -1;
    struct stat info;
    if (::fstat(entry, &info) != 0)
        return fail(entry, errno);
    if (S_ISDIR(info.st_mode))
        return entry;
    if (!S_ISLNK(info.st_mode))
        return fail(entry, ENOTDIR);
    if (++links > MAX_LINKS)
        return refuse(entry, Rule::TooManyLinks);
    if (checkPlacement(folder, info, entry, Rule::LinkOfAnother) != 0)
        return -1;
    // Read through the descriptor just checked: the text belongs to the link whose owner
    // was looked at, whatever has happened to the name since.
    std::string target;
    if (!linkText(entry, target))
        return fail(entry, errno);
    ::close(entry);
    if (target.empty()) {
        errno = ENOENT;
        return -1;
    }
    return walkFolders(folder, target, links);
}

// The folder `path` names, from `start` (AT_FDCWD: the working folder) or from "/" when it
// is absolute, every component stepped into as stepInto does. "" names `start` itself.
int walkFolders(int start, const std::string& path, int& links)
{
    int folder = -1;
    if (!path.empty() && path[0] == '/')
        folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    else if (start == AT_FDCWD)
        folder = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    else
        folder = ::fcntl(start, F_DUPFD_CLOEXEC, 0);
    if (folder < 0)
        return -1;
    std::string::size_type begin = 0;
    while (begin < path.size()) {
        std::string::size_type end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(begin, end - begin);
        begin = end + 1;
        if (component.empty() || component == ".")
            continue;
        const int next = stepInto(folder, component, links);
        const int error = errno;
        ::close(folder);
        if (next < 0) {
            errno = error;
            return -1;
        }
        folder = next;
    }
    return folder;
}

// What openFile does with a file already at the name.
enum class Existing { Empty, Append, Refuse };

int openFile(int folder, const std::string& name, Existing existing)
{
    if (!isOneComponent(name))
        return refuse(-1, Rule::NotOneName);
    // Not even opened there: opening can have effects of its own on such a file system.
    if (onPseudoFileSystem(folder))
        return refuse(-1, Rule::PseudoFile);
    // Something already there that is not a regular file is not opened either: opening a
    // device can have effects of its own.
    struct stat before;
    if (::fstatat(folder, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0) {
        if (existing == Existing::Refuse)
            return refuse(-1, Rule::Taken);
        if (!S_ISREG(before.st_mode))
            return refuse(-1, notRegular(before));
    } else if (errno != ENOENT) {
        return -1;
    }

    // No O_TRUNC: the file is emptied only once it is known to be the tool's to empty.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                      (existing == Existing::Append ? O_APPEND : 0) | (existing == Existing::Refuse ? O_EXCL : 0);
    const int fd = ::openat(folder, name.c_str(), flags, FILE_MODE);
    if (fd < 0) {
        // Taken between the look above and the open.
        if (errno == EEXIST && existing == Existing::Refuse)
            return refuse(-1, Rule::Taken);
        if (errno == ELOOP)
            return refuse(-1, Rule::LinkAtFileName);
        return -1;
    }
    // Checked on what was opened, which is what will be written: the name may have been
    // taken between the look above and the open.
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return fail(fd, errno);
    if (!S_ISREG(info.st_mode))
        return refuse(fd, notRegular(info));
    if (info.st_nlink != 1)
        return refuse(fd, Rule::HardLink);
    if (checkPlacement(folder, info, fd, Rule::FileOfAnother) != 0)
        return -1;
    // Before any write, the zero-length one below included: some of these files act on a
    // write of nothing. This check alone guards a pseudo file bound into an ordinary folder.
    if (onPseudoFileSystem(fd))
        return refuse(fd, Rule::PseudoFile);
    if (::write(fd, "", 0) != 0)
        return fail(fd, errno);
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return fail(fd, errno);
    if (existing == Existing::Empty && ::ftruncate(fd, 0) != 0)
        return fail(fd, errno);
    return fd;
}

} // namespace rules

namespace {

FileSystemTypeQuery fileSystemTypeQuery;

bool fileSystemTypeOf(int descriptor, uint64_t& type)
{
    if (fileSystemTypeQuery)
        return fileSystemTypeQuery(descriptor, type);
    struct statfs info;
    const int found = descriptor == AT_FDCWD ? ::statfs(".", &info) : ::fstatfs(descriptor, &info);
    if (found != 0)
        return false;
    type = static_cast<uint64_t>(info.f_type);
    return true;
}

} // namespace

bool onPseudoFileSystem(int descriptor)
{
    uint64_t type = 0;
    if (!fileSystemTypeOf(descriptor, type))
        return true;
    for (const uint32_t pseudo : rules::PSEUDO_FILE_SYSTEMS) {
        if (static_cast<uint32_t>(type) == pseudo)
            return true;
    }
    return false;
}

FileSystemTypeQuery setFileSystemTypeQuery(FileSystemTypeQuery query)
{
    FileSystemTypeQuery before = std::move(fileSystemTypeQuery);
    fileSystemTypeQuery = std::move(query);
    return before;
}

int openForWriting(int folder, const std::string& name, bool append)
{
    rules::clearRule();
    return rules::openFile(folder, name, append ? rules::Existing::Append : rules::Existing::Empty);
}

int createForWriting(int folder, const std::string& name)
{
    rules::clearRule();
    return rules::openFile(folder, name, rules::Existing::Refuse);
}

int openPathForWriting(const std::string& path, bool append)
{
    rules::clearRule();
    const std::string::size_type slash = path.rfind('/');
    const std::string folders = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);

    int links = 0;
    const int folder = rules::walkFolders(AT_FDCWD, folders, links);
    if (folder < 0)
        return -1;
    const int fd = openForWriting(folder, fileName, append);
    const int error = errno;
    ::close(folder);
    errno = error;
    return fd;
}

int openFolder(int folder, const std::string& name, FolderUse use)
{
    rules::clearRule();
    if (!rules::isOneComponent(name))
        return rules::refuse(-1, rules::Rule::NotOneName);
    // Making a folder on such a file system can act too (a new cgroup, a trace instance).
    if (onPseudoFileSystem(folder))
        return rules::refuse(-1, rules::Rule::PseudoFolder);
    if (::mkdirat(folder, name.c_str(), rules::FOLDER_MODE) != 0) {
        if (errno != EEXIST)
            return -1;
        if (use == FolderUse::MakeNew)
            return rules::refuse(-1, rules::Rule::Taken);
    }

    int fd = -1;
    if (use == FolderUse::Output) {
        int links = 0;
        fd = rules::stepInto(folder, name, links);
    } else {
        fd = ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info;
        if (fd < 0) {
            // A link at the name fails as anything else that is not a folder does; it is
            // told apart for the reason alone.
            const int error = errno;
            if (error == ENOTDIR && ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode))
                return rules::refuse(-1, rules::Rule::LinkAtFolderName);
            return rules::fail(-1, error);
        }
        // Should O_PATH | O_NOFOLLOW open a link itself rather than fail, it is refused here.
        if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode))
            return rules::fail(fd, ENOTDIR);
    }
    if (fd < 0)
        return -1;

    struct stat info;
    if (::fstat(fd, &info) != 0)
        return rules::fail(fd, errno);
    // The folder's true parent: for a folder reached through a link, where the link led.
    struct stat where;
    if (::fstatat(fd, "..", &where, 0) != 0)
        return rules::fail(fd, errno);
    if (rules::placedByAnother(where, info))
        return rules::refuse(fd, rules::Rule::FolderOfAnother);
    if (use == FolderUse::Output && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return rules::refuse(fd, rules::Rule::OpenToOthers);
    if (onPseudoFileSystem(fd))
        return rules::refuse(fd, rules::Rule::PseudoFolder);
    return fd;
}

std::string refusalReason(int error)
{
    const rules::RuleText* entry = rules::textOf(rules::lastRule);
    if (entry != nullptr && entry->error == error)
        return entry->text;
    return std::strerror(error);
}

void reportRefusal(const std::string& path, const std::string& reason)
{
    const std::string line = "Error: cannot write " + path + ": " + reason;
    SXV_LOG_ERROR << line;
    std::cerr << line << std::endl;
}

void reportRefusal(const std::string& path, int error)
{
    reportRefusal(path, refusalReason(error));
}

} // namespace files
} // namespace core
} // namespace sxv
