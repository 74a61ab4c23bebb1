// The erase features as a fault run reaches them: forced, on a system that uses none of the
// drive, and without waiting for the drive between polls.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Status.h"
#include "features/format/ATASanitize.h"
#include "features/format/ATASecureErase.h"
#include "features/format/NVMeFormat.h"
#include "tests/support/EraseFakes.h"

namespace faultinjection {

// A system whose disks hold nothing the running system uses, so an erase goes on to the drive.
inline const erasetest::FakeSystem& idleSystem()
{
    static erasetest::FakeSystem system;
    static const bool made = [] {
        system.addDisk("nvme0n1", "259:0");
        system.addDisk("sda", "8:0");
        system.addGenericNode("sg0", "sda");
        return true;
    }();
    (void)made;
    return system;
}

template <typename Erase>
sxv::core::Status erase(const std::shared_ptr<sxv::core::Device>& device)
{
    Erase feature(device);
    feature.setForce(true);
    feature.setSystemRoot(idleSystem().root);
    feature.setSleeper([](uint32_t) {});
    return feature.format();
}

} // namespace faultinjection
