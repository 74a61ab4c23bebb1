#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/nvme/NvmeCommand.h"
#include "core/Payload.h"
#include "core/Status.h"

// Open-Channel SSD commands: the Geometry administration command and the vector chunk commands,
// which address their blocks through a list of LBAs and may carry a metadata buffer. They have
// their own command set so that a device never sends them down the ordinary NVMe path.
namespace sxv {
namespace commands {
namespace oc_ssd {

inline const std::string commandSetName = "OC_SSD";

// The most LBAs one vector command addresses (its NLB field is six bits, zero-based).
const std::size_t MAX_LBA_LIST_ENTRIES = 64;

class Command : public nvme::Command {
public:
    explicit Command(const std::string& commandName);
    ~Command() override;

    // Shares the metadata buffer.
    core::Payload getMetadata() const { return metadata; }
    // The command uses the given buffer; no bytes are copied.
    void setMetadata(const core::Payload& buffer) { metadata = buffer; }

    std::vector<uint64_t> getLBAList() const { return lbaList; }
    // Replaces the list and sets NLB (CDW12 5:0) to entries - 1; an empty list leaves CDW12
    // alone. A list longer than one command can address is refused and changes nothing.
    core::Status setLBAList(const std::vector<uint64_t>& list);
    std::vector<uint64_t> getDestinationLBAList() const { return destinationLbaList; }
    void setDestinationLBAList(const std::vector<uint64_t>& list) { destinationLbaList = list; }

    // Always an oc_ssd::Command. The clone gets its own copy of the metadata bytes and of both
    // lists, so reusing this command never changes what the clone recorded.
    std::unique_ptr<core::Command> clone() const override;
    // The NVMe description and one "Metadata Size" line.
    std::string describe() const override;
    // The NVMe description and the metadata payload.
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using nvme::Command::copyFrom;
    virtual void copyFrom(const Command& other);

protected:
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;

    void writeLimitedRetry(bool value);
    void writeNumberOfLogicalBlocks(uint8_t count);

private:
    core::Payload metadata;
    std::vector<uint64_t> lbaList;
    std::vector<uint64_t> destinationLbaList;
};

// Kind bases; each carries the NLB and limited-retry setters.
#define SXV_OC_SSD_KIND(Class)                                                                                         \
    class Class : public Command {                                                                                     \
    public:                                                                                                            \
        explicit Class(const std::string& commandName);                                                                \
        /* CDW12 bit 31. */                                                                                            \
        void setLimitedRetry(bool value) { writeLimitedRetry(value); }                                                 \
        /* Zero-based count into CDW12 5:0; the data phase moves count + 1 blocks. */                                  \
        void setNumberOfLogicalBlocks(uint8_t count) { writeNumberOfLogicalBlocks(count); }                            \
    };
SXV_OC_SSD_KIND(ReadCommand)
SXV_OC_SSD_KIND(WriteCommand)
SXV_OC_SSD_KIND(NonDataCommand)
#undef SXV_OC_SSD_KIND

// X(Class, kind base, opcode, administration command, fixed transfer bytes or 0): every class of
// the family, each named after its class. Geometry reads the 4096-byte geometry data structure.
#define SXV_OC_SSD_COMMANDS(X)                                                                                         \
    X(VectorChunkReset, NonDataCommand, 0x90, false, 0)                                                                \
    X(VectorChunkWrite, WriteCommand, 0x91, false, 0)                                                                  \
    X(VectorChunkRead, ReadCommand, 0x92, false, 0)                                                                    \
    X(VectorChunkCopy, NonDataCommand, 0x93, false, 0)                                                                 \
    X(Geometry, ReadCommand, 0xE2, true, 4096)

#define SXV_OC_SSD_CLASS(Class, Base, opcode, admin, transferBytes)                                                    \
    class Class : public Base {                                                                                        \
    public:                                                                                                            \
        Class();                                                                                                       \
    };
SXV_OC_SSD_COMMANDS(SXV_OC_SSD_CLASS)
#undef SXV_OC_SSD_CLASS

} // namespace oc_ssd
} // namespace commands
} // namespace sxv
