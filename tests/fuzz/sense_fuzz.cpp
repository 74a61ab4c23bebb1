// The sense-data readers over any sense bytes a SCSI transfer returns: the parse of the
// main fields, the failure test, the descriptions, and the ATA registers read back out of
// an ATA PASS-THROUGH's sense data (first input byte: bit 0 for an extended command).
#include <cstdint>
#include <memory>
#include <string>

#include "command_paths/common/support/PathSupport.h"
#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"
#include "core/Payload.h"
#include "core/xml/XmlElement.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "protocol_results/scsi/ScsiProtocolResult.h"

using namespace sxv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool extended = (data[0] & 1) != 0;
    const core::Payload sense(data + 1, static_cast<uint32_t>(size - 1));

    const protocol_results::scsi::SenseData parsed(sense);
    (void)parsed.isWellFormed();
    (void)protocol_results::scsi::senseReportsFailure(parsed);
    (void)command_paths::support::senseStatus(parsed);
    (void)protocol_results::scsi::describeSenseData(sense);

    protocol_results::scsi::ProtocolResult result;
    result.setSenseData(sense);
    (void)result.describe();
    std::string text;
    if (const auto xml = result.describeXml())
        xml->serializeTo(text);

    protocol_results::ata::ProtocolResult registers;
    if (command_paths::ata::scsi_sg::readReturnedRegisters(sense, extended, registers) ==
        command_paths::ata::scsi_sg::RegisterReading::Read) {
        (void)registers.describe();
    }
    return 0;
}
