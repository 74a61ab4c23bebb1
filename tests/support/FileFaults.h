// What the disk answers, where a test cannot make the case by hand: files that read as lying
// on a pseudo file system (proc), without a mount, and a log file whose disk is full. Each
// stand-in holds for the life of its object.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Files.h"
#include "core/Logging.h"

namespace filefaults {

// statfs's f_type of proc.
constexpr uint64_t PROC_TYPE = 0x9fa0;

// The files and folders named read as lying on proc; everything else as the system says.
class PseudoFileSystemAt {
public:
    explicit PseudoFileSystemAt(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) {
            struct stat info;
            if (::lstat(path.c_str(), &info) == 0)
                marked.insert({info.st_dev, info.st_ino});
        }
        before = sxv::core::files::setFileSystemTypeQuery([this](int descriptor, uint64_t& type) {
            struct stat info;
            if (::fstatat(descriptor, "", &info, AT_EMPTY_PATH) != 0)
                return false;
            if (marked.count({info.st_dev, info.st_ino}) != 0) {
                type = PROC_TYPE;
                return true;
            }
            // Not proc: the type is the one of an ordinary disk (ext4).
            type = 0xef53;
            return true;
        });
    }
    ~PseudoFileSystemAt() { sxv::core::files::setFileSystemTypeQuery(before); }
    PseudoFileSystemAt(const PseudoFileSystemAt&) = delete;
    PseudoFileSystemAt& operator=(const PseudoFileSystemAt&) = delete;

private:
    std::set<std::pair<dev_t, ino_t>> marked;
    sxv::core::files::FileSystemTypeQuery before;
};

// Every write to the log file fails as on a full disk.
class FullLogDisk {
public:
    FullLogDisk()
        : before(sxv::core::global_logging::setFileLogWrite([](int, const char*, std::size_t) -> ssize_t {
              errno = ENOSPC;
              return -1;
          }))
    {
    }
    ~FullLogDisk() { sxv::core::global_logging::setFileLogWrite(before); }
    FullLogDisk(const FullLogDisk&) = delete;
    FullLogDisk& operator=(const FullLogDisk&) = delete;

private:
    sxv::core::global_logging::FileLogWrite before;
};

} // namespace filefaults
