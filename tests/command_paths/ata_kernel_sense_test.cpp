// The ATA registers as Linux really returns them for ATA PASS-THROUGH through a SCSI
// generic node (sense bytes recorded from Debian's 6.1 and 6.12 kernels with an AHCI disk):
// fixed format carries only 18 bytes, in the older layout (registers in bytes 8-11) up to
// 6.9 and in the SAT layout (INFORMATION bytes 3-6, VALID set) from 6.10 on; descriptor
// format carries the ATA Status Return descriptor.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"
#include "core/Payload.h"
#include "core/Strings.h"
#include "protocol_results/ata/AtaProtocolResult.h"

namespace {

using sxv::command_paths::ata::scsi_sg::readReturnedRegisters;
using sxv::command_paths::ata::scsi_sg::RegisterReading;

sxv::core::Payload payloadOf(const std::vector<uint8_t>& bytes)
{
    return sxv::core::Payload(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Task file order: error, count, LBA low, LBA mid, LBA high, device, status, unused.
struct Case {
    const char* name;
    std::vector<uint8_t> sense;
    bool read;
    uint8_t current[8];
    uint8_t previous[8];
};

TEST(AtaKernelSense, RegistersComeOutOfWhatTheKernelSends)
{
    const Case cases[] = {
        // NOP, ATA PASS-THROUGH (12), CK_COND: aborted, ERR set. The kernel says 18 bytes;
        // LBA low (byte 17) is set here to show it is still read, LBA mid and high are cut.
        {"fixed, 18 bytes",
         {0x70, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x04, 0x41, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07},
         true,
         {0x04, 0x00, 0x07, 0x00, 0x00, 0x40, 0x41, 0x00},
         {}},
        // SMART RETURN STATUS, ATA PASS-THROUGH (16), CK_COND: the signature in LBA mid/high.
        {"descriptor, status return descriptor",
         {0x72, 0x01, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x0E, 0x09, 0x0C, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4F, 0x00, 0xC2, 0x00, 0x50},
         true,
         {0x00, 0x00, 0x00, 0x4F, 0xC2, 0x00, 0x50, 0x00},
         {}},
        // 6.12, the same aborted NOP: VALID set, ERROR 04h, STATUS 41h, DEVICE 40h at bytes 3-5
        // and bytes 8-11 zero; read in the older layout its STATUS would be 0.
        {"fixed SAT layout, aborted NOP (6.12)",
         {0xF0, 0x00, 0x0B, 0x04, 0x41, 0x40, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         true,
         {0x04, 0x00, 0x00, 0x00, 0x00, 0x40, 0x41, 0x00},
         {}},
        // SMART RETURN STATUS, ATA PASS-THROUGH (12), CK_COND, in both fixed layouts: the
        // signature comes back whole only in the SAT layout (the older one cuts LBA mid/high).
        {"fixed SAT layout, SMART RETURN STATUS (6.12)",
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x40, 0x00, 0x0A, 0x00, 0x00, 0x4F, 0xC2, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00},
         true,
         {0x00, 0x00, 0x00, 0x4F, 0xC2, 0x40, 0x50, 0x00},
         {}},
        {"fixed older layout, SMART RETURN STATUS (6.1)",
         {0x70, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x50, 0x40, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00},
         true,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x50, 0x00},
         {}},
        // A translation layer that fills INFORMATION but leaves VALID clear: still the SAT layout.
        {"fixed SAT layout without VALID",
         {0x70, 0x00, 0x01, 0x00, 0x51, 0xE0, 0x03, 0x0A, 0x00, 0x11, 0x22, 0x33},
         true,
         {0x00, 0x03, 0x11, 0x22, 0x33, 0xE0, 0x51, 0x00},
         {}},
        // VALID set with all-zero registers: bytes 8-11 are the flags and the LBA, never the
        // ERROR and STATUS (here an LBA low of 51h would read as an aborted command).
        {"fixed SAT layout, zero registers",
         {0xF0, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A, 0xE0, 0x51, 0x00, 0x00},
         true,
         {0x00, 0x00, 0x51, 0x00, 0x00, 0x00, 0x00, 0x00},
         {}},
        // The SAT layout cut before LBA 23:16 holds no complete register set.
        {"fixed SAT layout, 11 bytes",
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x40, 0x00, 0x0A, 0x00, 0x00, 0x4F},
         false,
         {},
         {}},
        // Too short to hold even the status register.
        {"fixed, cut before the status", {0x70, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x04, 0x41}, false, {}, {}},
        // Just the four register bytes: the LBA bytes are absent and read as zero.
        {"fixed, 12 bytes",
         {0x70, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x04, 0x51, 0xE0, 0x02},
         true,
         {0x04, 0x02, 0x00, 0x00, 0x00, 0xE0, 0x51, 0x00},
         {}},
        // Two additional sense bytes carry LBA mid and high.
        {"fixed, 20 bytes",
         {0x71, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x41,
          0x40, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33},
         true,
         {0x04, 0x01, 0x11, 0x22, 0x33, 0x40, 0x41, 0x00},
         {}},
        // EXTEND set: the high-order halves go to the previous task file.
        {"descriptor, extended",
         {0x72, 0x01, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x0E, 0x09, 0x0C, 0x01,
          0x04, 0xA1, 0x01, 0xA2, 0x02, 0xA3, 0x03, 0xA4, 0x04, 0xE0, 0x51},
         true,
         {0x04, 0x01, 0x02, 0x03, 0x04, 0xE0, 0x51, 0x00},
         {0x00, 0xA1, 0xA2, 0xA3, 0xA4, 0x00, 0x00, 0x00}},
        // The descriptor cut one byte before the status register is not read.
        {"descriptor, 21 bytes",
         {0x72, 0x01, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x0E, 0x09, 0x0C, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4F, 0x00, 0xC2, 0x00},
         false,
         {},
         {}},
        // A first descriptor other than ATA Status Return (here an information descriptor).
        {"descriptor, another descriptor first",
         {0x72, 0x01, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x0A, 0x80,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4F, 0x00, 0xC2, 0x00, 0x50},
         false,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sxv::protocol_results::ata::ProtocolResult registers;
        ASSERT_EQ(c.read, readReturnedRegisters(payloadOf(c.sense), false, registers) == RegisterReading::Read);
        if (c.read) {
            EXPECT_EQ(0, std::memcmp(c.current, registers.getCurrentTaskFile(), 8));
            EXPECT_EQ(0, std::memcmp(c.previous, registers.getPreviousTaskFile(), 8));
        }
    }
}

// Fixed format has no room for the high-order registers of a 48-bit command. The SAT layout's
// flags byte (byte 8: EXTEND, COUNT UPPER NONZERO, LBA UPPER NONZERO) says whether they were
// zero: only then does the reply of a successful command stand, with a zero previous task
// file. A failed command (ERR set) needs no upper registers. The older layout is read as
// before, its flags unread.
TEST(AtaKernelSense, UpperRegistersOfAnExtendedCommandInFixedFormat)
{
    struct ExtendedCase {
        std::string name;
        std::vector<uint8_t> sense;
        bool extended;
        RegisterReading reading;
        uint8_t current[8];
    };
    std::vector<ExtendedCase> cases = {
        // A 240 GB drive (max LBA 1BF244AFh) through a layer that honours D_SENSE=0: LBA 23:0
        // alone would make a native maximum of F244AFh, some 8 GB.
        {"READ NATIVE MAX ADDRESS EXT, LBA upper nonzero",
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x40, 0x00, 0x0A, 0xA0, 0xAF, 0x44, 0xF2, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00},
         true,
         RegisterReading::UpperRegistersUnknown,
         {}},
        // A sanitize in progress: its state bits lie in COUNT 15:8, progress 8000h in LBA 15:0.
        {"SANITIZE STATUS EXT, COUNT upper nonzero",
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x40, 0x00, 0x0A, 0xC0, 0x00, 0x80, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00},
         true,
         RegisterReading::UpperRegistersUnknown,
         {}},
        {"both upper nonzero flags without EXTEND",
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x40, 0x01, 0x0A, 0x60, 0x10, 0x20, 0x30},
         true,
         RegisterReading::UpperRegistersUnknown,
         {}},
        // An 8 GB drive (max LBA EE7C2Fh): EXTEND set, both flags clear, so LBA 47:24 is zero.
        {"READ NATIVE MAX ADDRESS EXT, EXTEND set and both flags clear",
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x40, 0x00, 0x0A, 0x80, 0x2F, 0x7C, 0xEE, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00},
         true,
         RegisterReading::Read,
         {0x00, 0x00, 0x2F, 0x7C, 0xEE, 0x40, 0x50, 0x00}},
        // The flags speak of the upper registers of a 48-bit command only.
        {"28-bit command, flags set",
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x40, 0x01, 0x0A, 0xE0, 0x10, 0x20, 0x30},
         false,
         RegisterReading::Read,
         {0x00, 0x01, 0x10, 0x20, 0x30, 0x40, 0x50, 0x00}},
        {"older layout, flags in byte 16",
         {0x70, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x50,
          0x40, 0x01, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x10, 0x20, 0x30},
         true,
         RegisterReading::Read,
         {0x00, 0x01, 0x10, 0x20, 0x30, 0x40, 0x50, 0x00}},
    };
    // A drive that aborts READ NATIVE MAX ADDRESS EXT (ERROR 04h, STATUS 51h): the abort is
    // all in the lower registers, so it stands whatever the flags say.
    for (const uint8_t flags : {0xA0, 0xC0, 0xE0}) {
        cases.push_back({"aborted 48-bit command, flags " + sxv::core::strings::toHexString(flags, 2) + "h",
                         {0xF0, 0x00, 0x0B, 0x04, 0x51, 0x40, 0x00, 0x0A, flags, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x00},
                         true,
                         RegisterReading::Read,
                         {0x04, 0x00, 0x00, 0x00, 0x00, 0x40, 0x51, 0x00}});
    }
    const uint8_t zero[8] = {};
    for (const ExtendedCase& c : cases) {
        SCOPED_TRACE(c.name);
        sxv::protocol_results::ata::ProtocolResult registers;
        const uint8_t untouched[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        registers.setCurrentTaskFile(untouched);
        registers.setPreviousTaskFile(untouched);
        ASSERT_EQ(c.reading, readReturnedRegisters(payloadOf(c.sense), c.extended, registers));
        if (c.reading == RegisterReading::Read) {
            EXPECT_EQ(0, std::memcmp(c.current, registers.getCurrentTaskFile(), 8));
            EXPECT_EQ(0, std::memcmp(zero, registers.getPreviousTaskFile(), 8));
        } else {
            // Nothing is handed out, least of all zeros for the upper registers.
            EXPECT_EQ(0, std::memcmp(untouched, registers.getCurrentTaskFile(), 8));
            EXPECT_EQ(0, std::memcmp(untouched, registers.getPreviousTaskFile(), 8));
        }
    }
}

} // namespace
