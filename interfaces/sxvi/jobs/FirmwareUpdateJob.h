#pragma once

// The firmware update job "FirmwareUpdate". Method updates every selected drive, and every
// member drive behind a selected volume, once each, and answers one status object per drive
// (keyed by its serial number). GetProperties reports per drive whether an update is
// available ("FirmwareUpdateAvailable"); the drive-properties job asks it for that key.
// Every progress change of an update is also posted as a job reply.

#include <memory>

#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class FirmwareUpdateJob : public Job {
public:
    FirmwareUpdateJob();
    ~FirmwareUpdateJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;

    // The message a successful update is reported with.
    static const std::string& successMessage();
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
