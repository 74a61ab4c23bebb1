#pragma once

// The concrete nlog parsers: each knows how one layout of the nlog is cut
// into buffers or sections.

#include <memory>

#include "features/nlog_parser/NlogParserInterface.h"

namespace sxv {
namespace features {
namespace nlog_parser {

// Within word 4 of a section header, the byte of the first name character.
constexpr int FOURTH_BYTE_DWORD = 3;

// An ATA nlog: one image.
class ATANlogParser : public NlogParserInterface {
public:
    explicit ATANlogParser(const std::shared_ptr<core::Device>& device);
    ~ATANlogParser() override;

    core::Status canRun() override;
    core::Status convert(NlogEventList& events) override;
};

// An NVMe nlog: hands the work to the parser of the version the nlog carries.
class NVMeNlogParser : public NlogParserInterface {
public:
    explicit NVMeNlogParser(const std::shared_ptr<core::Device>& device);
    ~NVMeNlogParser() override;

    core::Status canRun() override;
    core::Status convert(NlogEventList& events) override;
    // Chooses the version parser for the nlog already held.
    core::Status setNlogParserInterface();

    NlogParserInterface* getNlogParserInterface() const { return nlogParserInterface.get(); }

private:
    std::unique_ptr<NlogParserInterface> nlogParserInterface;
};

// Version 2: a container whose section table points at one or two images.
class NVMeV2NlogParser : public NlogParserInterface {
public:
    explicit NVMeV2NlogParser(const std::shared_ptr<core::Device>& device);
    ~NVMeV2NlogParser() override;

    core::Status canRun() override;
    // Walks the sections the table describes (at most the two it has room
    // for); a section outside the nlog is skipped.
    core::Status convert(NlogEventList& events) override;
};

// Versions 3 and 4: sections back to back, each a header and a data area
// walked from its end towards its start.
class NVMeV3NlogParser : public NlogParserInterface {
public:
    explicit NVMeV3NlogParser(const std::shared_ptr<core::Device>& device);
    ~NVMeV3NlogParser() override;

    core::Status canRun() override;
    // The walk ends at a section whose header or data area runs past the end.
    core::Status convert(NlogEventList& events) override;
    void convertSpecificNlog(NlogEventList& events, const core::Payload& data, uint64_t offset) override;
    virtual int getHeaderSize();
};

class NVMeV4NlogParser : public NVMeV3NlogParser {
public:
    explicit NVMeV4NlogParser(const std::shared_ptr<core::Device>& device);
    ~NVMeV4NlogParser() override;

    int getHeaderSize() override;
};

} // namespace nlog_parser
} // namespace features
} // namespace sxv
