// A module directory of a test's own: made under the temporary folder with the modes a module
// directory must have, filled with copies of the stand-in modules under names that fix their
// listing order, and removed with everything in it.
#pragma once

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <boost/filesystem.hpp>

namespace fwtest {

class ModuleDirectory {
public:
    ModuleDirectory()
    {
        char pattern[] = "/tmp/fwmodules.XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
        ::chmod(path.c_str(), 0755);
    }
    ~ModuleDirectory()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path, ignored);
    }
    ModuleDirectory(const ModuleDirectory&) = delete;
    ModuleDirectory& operator=(const ModuleDirectory&) = delete;

    // Copies a module in under `name` (mode 0755) and returns the copy's path.
    std::string add(const std::string& module, const std::string& name, mode_t mode = 0755)
    {
        const std::string target = path + "/" + name;
        boost::filesystem::copy_file(module, target, boost::filesystem::copy_option::overwrite_if_exists);
        ::chmod(target.c_str(), mode);
        return target;
    }

    std::string path;
};

// A control function of a loaded module copy (the same copy the firmware update loaded).
template <typename Function>
Function moduleControl(const std::string& copy, const char* name)
{
    void* handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        handle = ::dlopen(copy.c_str(), RTLD_NOW);
    return handle ? reinterpret_cast<Function>(::dlsym(handle, name)) : nullptr;
}

} // namespace fwtest
