#pragma once

#include <memory>
#include <string>

#include "command_paths/linux/scsi/command_path_scsi_sg/CommandPath_SCSI_SG.h"
#include "core/Payload.h"

namespace sxv {
namespace protocol_results {
namespace ata {
class ProtocolResult;
}
} // namespace protocol_results

namespace command_paths {
namespace ata {
namespace scsi_sg {

inline const std::string commandPathName = "ata::scsi_sg";

// ATA commands through a SCSI generic node as SAT ATA PASS-THROUGH commands. The drive's
// registers come back inside the sense data (the CDB always asks for them) and become the
// record's ATA protocol result.
class CommandPath : public scsi::sg::CommandPath {
public:
    explicit CommandPath(const std::shared_ptr<core::Connection>& connection);
    ~CommandPath() override;

    std::unique_ptr<core::CommandPath> clone() const override;
    core::CommandResult sendCommand(const core::Command& command, const core::Payload& data,
                                    core::AttributeList& options) override;
    // A NOP must come back aborted (status bit 0 set): proof that the registers travel.
    bool test(core::AttributeList& options) override;
    using scsi::sg::CommandPath::copyFrom;
    virtual void copyFrom(const CommandPath& other);
};

// What readReturnedRegisters found in the sense data.
enum class RegisterReading {
    Read,                  // both task files are in the result
    NoRegisters,           // the sense data holds no complete register set
    UpperRegistersUnknown, // a successful 48-bit command in fixed format whose upper registers are not zero
};

// Reads the returned task files out of ATA PASS-THROUGH sense data: fixed format (70h/71h,
// in the SAT layout or the older Linux one, told apart by the data itself) or the ATA status
// return descriptor as the first descriptor of descriptor format (72h/73h). Fixed format
// cannot carry a 48-bit command's upper registers: the previous task file is zero, which the
// SAT layout's flags confirm with EXTEND set and both "upper nonzero" flags clear; with either
// of those flags set the upper registers are unknown and nothing is read, unless the returned
// STATUS has ERR set: a failed command's lower registers are read as they are, the previous
// task file zero.
// `result` is written only when the answer is Read.
RegisterReading readReturnedRegisters(const core::Payload& sense, bool extended,
                                      protocol_results::ata::ProtocolResult& result);

} // namespace scsi_sg
} // namespace ata
} // namespace command_paths
} // namespace sxv
