// The erase and firmware-update features as a fault run reaches them: erases forced, on a
// system that uses none of the drive, and without waiting for the drive between polls; the
// update without waits, of two images.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "features/firmware_update/FirmwareUpdate.h"
#include "features/firmware_update/Properties.h"
#include "features/format/ATASanitize.h"
#include "features/format/ATASecureErase.h"
#include "features/format/NVMeFormat.h"
#include "tests/features/firmware_update/FirmwareFakes.h"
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

// The update's outcome answers for every command: the drive's revision stays put, so a sender
// that failed cannot be vouched for by a revision that moved.
inline sxv::core::Status updateFirmware(const std::shared_ptr<sxv::core::Device>& device)
{
    fwtest::NoWait noWait;
    auto revisions = std::make_shared<fwtest::RevisionIdentifier::Script>();
    revisions->revisions = {"OLD10100"};
    device->addProtocolIdentifier(fwtest::RevisionIdentifier(revisions));
    sxv::core::AttributeList options;
    options.set(sxv::core::Attribute(sxv::features::firmware_update::properties::FirmwareBinaryPayloads(),
                                     std::vector<sxv::core::Payload>{fwtest::image(1000), fwtest::image(600)}));
    sxv::features::firmware_update::FirmwareUpdate update(device, options);
    return update.updateFirmware();
}

} // namespace faultinjection
