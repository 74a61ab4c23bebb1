#pragma once

// The operating systems on which the drive's own driver stack refuses the ATA
// erase commands. The check stays so that a build for such a system refuses
// the erase up front; on Linux it never hits.

#include <string>

#include "core/System.h"

namespace sxv {
namespace features {
namespace format {

inline bool isWindowsEightOrNewer(const std::string& os)
{
    namespace names = core::operatingSystems;
    for (const std::string* name :
         {&names::Win8, &names::Server2012, &names::Win8p1, &names::Server2012R2, &names::Win10, &names::Server2016}) {
        if (os == *name) {
            return true;
        }
    }
    return false;
}

} // namespace format
} // namespace features
} // namespace sxv
