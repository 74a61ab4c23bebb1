#pragma once

// The base of the nlog parsers: it fetches the drive's nlog through the nlog
// front and owns the backward walk that turns one ring buffer of the nlog
// into events, newest first.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace nlog_parser {

// One decoded nlog event.
struct NlogEvent {
    uint32_t header = 0;              // a member of the header table
    std::vector<uint32_t> parameters; // in the order the walk read them
    uint32_t bufferType = 0;          // type word of the buffer (or section) that held it
    uint32_t bufferWord4 = 0;         // word 4 of the buffer that held it (0 for sections)
    uint32_t firstWord = 0;           // the two words after the header in reading order
    uint32_t secondWord = 0;
    std::string bufferName; // four characters, zero bytes included
};

using NlogEventList = std::vector<NlogEvent>;

// A ring of `size` words starting `start` bytes into `data`. Positions run
// from 0 to size - 1; the walk's cursor uses -1 for the place below 0.
struct NlogRing {
    const core::Payload& data;
    uint64_t start;
    int64_t size;
};

class NlogParserInterface : public Feature {
public:
    explicit NlogParserInterface(const std::shared_ptr<core::Device>& device);
    ~NlogParserInterface() override;

    virtual core::Status canRun() = 0;
    virtual core::Status convert(NlogEventList& events) = 0;
    // Decodes the ring buffer that starts `offset` bytes into `data` and
    // appends its events. A buffer whose header or ring lies outside the data,
    // or whose write offset lies beyond its ring, adds nothing.
    virtual void convertSpecificNlog(NlogEventList& events, const core::Payload& data, uint64_t offset);

    // Reads the nlog through the nlog front; the nlog then shares the front's
    // bytes (empty when the read failed).
    core::Status retrieveNlogData();
    void setNlogData(const core::Payload& data) { nlogData = data; }
    const core::Payload& getNlogData() const { return nlogData; }

    // False for 0; otherwise whether the value is in the header table.
    static bool isNlogHeader(uint32_t value);
    static int nlogHeaderCount();

    // One step down the ring: 178 (end of buffer) when the cursor is at the
    // stop position, else the word at the cursor, which then moves down.
    static core::Status readPreviousDword(uint32_t& value, int64_t& cursor, const NlogRing& ring, int64_t stop,
                                          uint64_t& wordsRead);
    // Decodes one event downwards from its header: success, 178 when the
    // ring ended inside it, or 195 when it was dropped.
    static core::Status decodeNlogEvent(int64_t& cursor, const NlogRing& ring, int64_t stop, uint64_t& wordsRead,
                                        NlogEvent& event);

protected:
    // Walks the buffers of one nlog image (ATA nlog, version 2 section). The
    // walk ends at the first buffer that does not lie wholly in the image.
    void convertImage(NlogEventList& events, const core::Payload& image);

    std::shared_ptr<core::Device> device;
    core::Payload nlogData;
};

// The four characters of a name word, most significant byte first.
std::string nlogName(uint32_t word);

} // namespace nlog_parser
} // namespace features
} // namespace sxv
