#pragma once

// Erases an NVMe namespace with Format NVM: by default a cryptographic erase
// that keeps the namespace's LBA format, metadata and protection settings. Two
// product families on one kernel release need the maker's quick-format feature
// switched on around it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/format/Format.h"

namespace sxv {
namespace features {
namespace format {

constexpr int FORMAT_NVM_TIMEOUT_SECONDS = 7200;
constexpr uint8_t QUICK_FORMAT_FEATURE_ID = 0xE3;
constexpr uint32_t QUICK_FORMAT_ENABLE = 0x80;
// Seconds the quick format may take after Format NVM, asked every fifth second.
constexpr int QUICK_FORMAT_WAIT_SECONDS = 1880;
constexpr int QUICK_FORMAT_POLL_SECONDS = 5;
constexpr uint8_t DEFAULT_SECURE_ERASE_SETTING = 2;

class NVMeFormat : public Format {
public:
    explicit NVMeFormat(const std::shared_ptr<core::Device>& device);
    // Options the caller gave are kept as given, even out of range; the
    // missing ones take the namespace's current values.
    NVMeFormat(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~NVMeFormat() override;

    core::Status format() override;
    core::Status canRun() override;

    bool usesQuickFormat() const { return quickFormat; }

    // Where the kernel release for the quick-format decision comes from;
    // System::getVersion unless replaced.
    using ReleaseQuery = std::function<std::string()>;
    void setKernelReleaseQuery(const ReleaseQuery& query) { kernelRelease = query; }

private:
    void fillDefaults();
    // Finds the namespaces the Format NVM reaches beside the drive's own.
    core::Status findOtherNamespaces();
    core::Status enableQuickFormat();
    core::Status getQuickFormatStatus();

    bool quickFormat;
    ReleaseQuery kernelRelease;
    std::vector<std::string> otherNamespaces;
};

} // namespace format
} // namespace features
} // namespace sxv
