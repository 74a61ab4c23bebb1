#pragma once

// The nlog readers of the maker's NVMe drives. NVMeNlog reads the first block
// of log page 0, takes the nlog format's major version from it and creates the
// reader of that version.

#include <cstdint>
#include <memory>

#include "features/nlog/NlogInterface.h"

namespace sxv {
namespace features {
namespace nlog {

class NVMeNlog : public NlogInterface {
public:
    explicit NVMeNlog(const std::shared_ptr<core::Device>& device);
    ~NVMeNlog() override;

    // Reads the 4096-byte block at log page 0 and appends it to the nlog;
    // its first two bytes, or 0 when it could not be read.
    uint16_t getMajorVersion();
    void setNlogInterface();

    core::Status canRun() override;
    // The version reader's status and whatever data it holds, also on failure.
    core::Status readNlog() override;

    NlogInterface* getNlogInterface() const { return nlogInterface.get(); }

private:
    std::unique_ptr<NlogInterface> nlogInterface;
};

// Version 2: a 4096-byte container header followed by one or two images.
class NVMeV2Nlog : public NlogInterface {
public:
    explicit NVMeV2Nlog(const std::shared_ptr<core::Device>& device);
    ~NVMeV2Nlog() override;

    core::Status canRun() override;
    // Expects the container header in the nlog (given by NVMeNlog). A missing
    // header, a header size other than 1024 words, a total size below the
    // header or beyond the cap, more sections than the table holds, or a
    // section outside the data read give invalid nlog data.
    core::Status readNlog() override;
};

// Versions 3 and 4: sections, each read from its own log page as a header
// block and its data.
class NVMeV3Nlog : public NlogInterface {
public:
    explicit NVMeV3Nlog(const std::shared_ptr<core::Device>& device);
    ~NVMeV3Nlog() override;

    core::Status canRun() override;
    core::Status readNlog() override;
    // The section filter: a section of a dropped type becomes empty. Always true.
    bool filterNlog(core::Payload& section) override;
    // A copy of the part of a section's header block that the nlog keeps.
    virtual core::Payload getHeader(const core::Payload& block);

    int32_t getSectionGroups() const { return sectionGroups; }
    int32_t getSectionsPerGroup() const { return sectionsPerGroup; }

protected:
    virtual uint32_t headerSize() const;

private:
    int32_t sectionGroups;
    int32_t sectionsPerGroup;
};

class NVMeV4Nlog : public NVMeV3Nlog {
public:
    explicit NVMeV4Nlog(const std::shared_ptr<core::Device>& device);
    ~NVMeV4Nlog() override;

    core::Payload getHeader(const core::Payload& block) override;

protected:
    uint32_t headerSize() const override;
};

} // namespace nlog
} // namespace features
} // namespace sxv
