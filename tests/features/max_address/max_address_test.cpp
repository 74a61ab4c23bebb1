// The maximum-address feature against scripted drives: which commands the
// ATA and NVMe forms send, how the native maximum is put together from the
// returned registers or the Get Features answer, the range check of a new
// maximum, and the guards of the front (RAID, partitions, running system,
// mounted file systems, missing command sets).
#include "features/max_address/MaxAddress.h"

#include <gtest/gtest.h>

#include <scsi/sg.h>

#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"
#include "commands/ata/AtaCommands.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/max_address/Properties.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/command_paths/FakeIoctl.h"
#include "tests/support/DriveLogFakes.h"
#include "tests/support/EraseFakes.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
namespace fs = sxv::features::statuses;
namespace ma = sxv::features::max_address;
using ma::MaxAddress;

// ATA opcodes: the 28-bit and 48-bit forms of READ NATIVE MAX ADDRESS and SET MAX ADDRESS, and
// 0x78, whose features field picks a get (0) or a set (1) in the Accessible Max Address tests
// below.
constexpr int READ_NATIVE_MAX = 0xF8;
constexpr int READ_NATIVE_MAX_EXT = 0x27;
constexpr int SET_MAX = 0xF9;
constexpr int SET_MAX_EXT = 0x37;
constexpr int ACCESSIBLE_MAX = 0x78;

// Registers that carry a 48-bit LBA (or, for the 28-bit form, bits 24-27 in
// the device register).
std::shared_ptr<core::ProtocolResult> lbaRegisters(uint64_t lba)
{
    // For lba = 0x12345678AB the current bytes are 0xAB, 0x78, 0x56 and a device byte of 0x44
    // (0x40 with bits 24-27 = 4), and the previous bytes are 0x34, 0x12 and 0x00.
    auto result = std::make_shared<sxv::protocol_results::ata::ProtocolResult>();
    // Bytes 2 to 4 carry LBA bits 0-23, byte 5 is 0x40 with bits 24-27 in its low nibble, and byte
    // 6 is 0x50.
    uint8_t current[8] = {
        0, 0, uint8_t(lba), uint8_t(lba >> 8), uint8_t(lba >> 16), uint8_t(0x40 | ((lba >> 24) & 0x0F)), 0x50, 0};
    uint8_t previous[8] = {0, 0, uint8_t(lba >> 24), uint8_t(lba >> 32), uint8_t(lba >> 40), 0, 0, 0};
    result->setCurrentTaskFile(current);
    result->setPreviousTaskFile(previous);
    return result;
}

const sxv::commands::ata::Command& ataOf(const SentCommand& sent)
{
    return *sent.ata();
}

uint64_t lba48Of(const SentCommand& sent)
{
    const auto& current = sent.ata()->getCurrentTaskFile();
    const auto& previous = sent.ata()->getPreviousTaskFile();
    // Current low, mid and high give bits 0-23 and previous low, mid and high give bits 24-47, the
    // 48-bit register layout.
    return uint64_t(current.lbaLow) | uint64_t(current.lbaMid) << 8 | uint64_t(current.lbaHigh) << 16 |
           uint64_t(previous.lbaLow) << 24 | uint64_t(previous.lbaMid) << 32 | uint64_t(previous.lbaHigh) << 40;
}

// A scripted ATA drive. READ NATIVE MAX EXT fails when extendedFails is set. The two native-max
// reads and the 0x78 get (features 0) answer with registers carrying nativeMax. Every other
// command succeeds without registers. The handler reads these fields through this at call time.
struct AtaDrive : ::testing::Test {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<core::Device> device = makeDevice(script, {"ATA"});
    // 0x12345678AB needs more than 28 bits, so only the 48-bit path can report it.
    uint64_t nativeMax = 0x12345678ABull;
    bool extendedFails = false;
    // Returned by the front's mount-list callback each time it is called.
    std::vector<std::string> mounted;

    // A fresh drive, for tables of cases.
    void reset()
    {
        script = std::make_shared<Script>();
        device = makeDevice(script, {"ATA"});
        nativeMax = 0x12345678ABull;
        extendedFails = false;
        mounted.clear();
        SetUp();
    }
    void SetUp() override
    {
        setFlag(*device, props::Tavlo(), true);
        script->handler = [this](const core::Command& command) {
            const int opcode = ataOpcode(command);
            if (opcode == READ_NATIVE_MAX_EXT && extendedFails) {
                return Reply::fail(core::statuses::ataCommandProblem());
            }
            Reply reply = Reply::ok();
            if (opcode == READ_NATIVE_MAX || opcode == READ_NATIVE_MAX_EXT ||
                (opcode == ACCESSIBLE_MAX && ataFeatures(command) == 0)) {
                reply.registers = lbaRegisters(nativeMax);
            }
            return reply;
        };
    }
    MaxAddress front()
    {
        // The lambda returns mounted at call time, so changes made after the front is built still
        // count.
        return MaxAddress(
            device, [this] { return mounted; }, genericNodeSystem().root);
    }
    // The system's sysfs: SCSI generic node sg0 in front of disk sda, which holds sda1.
    static const erasetest::FakeSystem& genericNodeSystem()
    {
        // Function-local statics are built once on the first call and shared by every test; the
        // immediately invoked lambda fills the fake sysfs exactly once.
        static erasetest::FakeSystem system;
        static const bool made = [] {
            system.addDisk("sda", "8:0", {{"sda1", "8:1"}});
            system.addGenericNode("sg0", "sda");
            return true;
        }();
        (void)made;
        return system;
    }
    // Opcodes of all commands sent, in the order sent.
    std::vector<int> opcodes() const
    {
        std::vector<int> result;
        for (const SentCommand& sent : script->sent) {
            result.push_back(ataOpcode(*sent.command));
        }
        return result;
    }
};

TEST_F(AtaDrive, ExtendedReadGivesA48BitMaximumAndSetUsesTheExtendedPair)
{
    MaxAddress maxAddress = front();
    // A successful read stores the native maximum in the object, and both the property getter and
    // setMaxAddress rely on it.
    ASSERT_TRUE(maxAddress.readNativeMaxLBA().succeeded());
    core::AttributeList read;
    ASSERT_TRUE(maxAddress.getNativeMaxLBAProperty(read).succeeded());
    EXPECT_EQ(nativeMax, read.getUInt64(ma::properties::NativeMaxLBA()));

    // With the log cleared, opcodes() shows only what the set sends: a fresh EXT read, then SET
    // MAX ADDRESS EXT.
    script->sent.clear();
    ASSERT_TRUE(maxAddress.setMaxAddress(nativeMax).succeeded());
    ASSERT_EQ((std::vector<int>{READ_NATIVE_MAX_EXT, SET_MAX_EXT}), opcodes());
    EXPECT_EQ(nativeMax, lba48Of(script->sent[1]));
    // Bit 0 of the count register is 1 on the set.
    EXPECT_EQ(1, ataOf(script->sent[1]).getCurrentTaskFile().sectorCount & 1) << "value volatile";
}

TEST_F(AtaDrive, FallbackTo28BitReadKeepsDeviceBitsAndSetsWith28BitCommands)
{
    // The failing EXT read makes the front fall back to the 28-bit read; 0x0ABCDEF1 fits in 28
    // bits, with its top nibble 0xA carried in the device register.
    extendedFails = true;
    nativeMax = 0x0ABCDEF1;
    MaxAddress maxAddress = front();
    ASSERT_TRUE(maxAddress.readNativeMaxLBA().succeeded());
    core::AttributeList read;
    ASSERT_TRUE(maxAddress.getNativeMaxLBAProperty(read).succeeded());
    EXPECT_EQ(0x0ABCDEF1u, read.getUInt64(ma::properties::NativeMaxLBA()));

    script->sent.clear();
    ASSERT_TRUE(maxAddress.setMaxAddress(0x0ABCDEF0).succeeded());
    ASSERT_EQ((std::vector<int>{READ_NATIVE_MAX, SET_MAX}), opcodes());
    const auto& taskFile = ataOf(script->sent[1]).getCurrentTaskFile();
    // 0x0ABCDEF0 splits into low 0xF0, mid 0xDE, high 0xBC and 0x0A in the device register's low
    // nibble.
    EXPECT_EQ(0xF0, taskFile.lbaLow);
    EXPECT_EQ(0xDE, taskFile.lbaMid);
    EXPECT_EQ(0xBC, taskFile.lbaHigh);
    EXPECT_EQ(0x0A, taskFile.device & 0x0F);
}

// READ NATIVE MAX ADDRESS EXT in fixed-format sense whose upper LBA bytes are not zero: the
// path cannot tell the address. That is no refusal of the 48-bit command, so the 28-bit one
// (which answers at most its own limit on a large drive) is not asked, and nothing is stored.
TEST_F(AtaDrive, ExtendedReadWithoutItsUpperRegistersFailsWithoutFallingBack)
{
    // Every command fails with noAtaReturnDescriptor, which is not taken as a refusal: only the
    // EXT read goes out, its status comes back, and nothing is stored.
    script->handler = [](const core::Command&) { return Reply::fail(core::statuses::noAtaReturnDescriptor()); };
    MaxAddress maxAddress = front();
    EXPECT_EQ(core::statuses::noAtaReturnDescriptor(), maxAddress.readNativeMaxLBA());
    EXPECT_EQ((std::vector<int>{READ_NATIVE_MAX_EXT}), opcodes());
    core::AttributeList read;
    EXPECT_EQ(fs::failedToRetrieveData(), maxAddress.getNativeMaxLBAProperty(read));
    EXPECT_TRUE(read.empty());

    script->sent.clear();
    // With nothing stored, any set is refused before sending.
    EXPECT_EQ(fs::invalidMaxAddress(), maxAddress.setMaxAddress(0x1BF244AF));
    EXPECT_TRUE(script->sent.empty());
}

// A drive behind a SCSI generic node whose kernel answers in fixed-format sense (the SAT
// layout), read by the real pass-through path: it aborts READ NATIVE MAX ADDRESS EXT (ERROR 04h,
// STATUS 51h) with the flags byte given, and answers READ NATIVE MAX ADDRESS with 0ABCDEF1h.
// An abort is a refusal whatever the "upper nonzero" flags say, so the 28-bit read follows.
TEST(MaxAddressOverSg, AbortedExtendedReadFallsBackTo28BitWhateverItsUpperFlags)
{
    // SCOPED_TRACE tags each failure with the flags value that the EXT reply's sense carries.
    for (const uint8_t flags : {0x80, 0xA0, 0xC0, 0xE0}) {
        SCOPED_TRACE(static_cast<int>(flags));
        // The fake ioctl expects an sg_io_hdr_t argument; the reset(0) after the loop clears its
        // state for later tests.
        fake_ioctl::reset(sizeof(sg_io_hdr_t));
        std::vector<int> sent;
        fake_ioctl::state().respond = [&sent, flags](unsigned long, void* argument) {
            auto* h = static_cast<sg_io_hdr_t*>(argument);
            // An ATA PASS-THROUGH(16) CDB holds the ATA command in byte 14 and the 12-byte form
            // holds it in byte 9.
            const int opcode = h->cmd_len == 16 ? h->cmdp[14] : h->cmdp[9];
            sent.push_back(opcode);
            const std::vector<uint8_t> sense =
                opcode == READ_NATIVE_MAX_EXT
                    ? std::vector<uint8_t>{0xF0, 0x00, 0x0B, 0x04, 0x51, 0x40, 0x00, 0x0A, flags,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}
                    : std::vector<uint8_t>{0xF0, 0x00, 0x01, 0x00, 0x50, 0x4A, 0x00, 0x0A, 0x00,
                                           0xF1, 0xDE, 0xBC, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00};
            // SCSI status 0x02 is CHECK CONDITION, and masked_status is that value shifted right
            // by one.
            h->masked_status = 0x01;
            h->status = 0x02;
            h->driver_status = 0x08; // sense data present
            std::memcpy(h->sbp, sense.data(), sense.size());
            // sb_len_wr tells the path how many sense bytes were written.
            h->sb_len_wr = static_cast<unsigned char>(sense.size());
            return 0;
        };
        // The real SG pass-through path runs over the fake ioctl and is registered as the device's
        // ATA command set.
        auto path = std::make_shared<sxv::command_paths::ata::scsi_sg::CommandPath>(fake_ioctl::connection());
        auto device = std::make_shared<core::Device>();
        device->addCommandPath(path);
        device->addCommandSet("ATA", path->getName());
        setFlag(*device, props::Tavlo(), true);
        MaxAddress maxAddress(
            device, [] { return std::vector<std::string>(); }, AtaDrive::genericNodeSystem().root);

        const Status result = maxAddress.readNativeMaxLBA();
        EXPECT_EQ(Status(), result) << result.toString();
        // Each flags value leads to the same order: EXT first, then the 28-bit read.
        EXPECT_EQ((std::vector<int>{READ_NATIVE_MAX_EXT, READ_NATIVE_MAX}), sent);
        core::AttributeList read;
        EXPECT_TRUE(maxAddress.getNativeMaxLBAProperty(read).succeeded());
        EXPECT_EQ(0x0ABCDEF1u, read.getUInt64(ma::properties::NativeMaxLBA()));
    }
    fake_ioctl::reset(0);
}

TEST_F(AtaDrive, AccessibleMaxAddressDrivesUseOnlyThatFeatureSet)
{
    // With this flag only 0x78 is used: a get (features 0) for the read, then a second get and a
    // set (features 1) for setMaxAddress.
    setFlag(*device, props::AccessibleMaxAddressSupported(), true);
    MaxAddress maxAddress = front();
    ASSERT_TRUE(maxAddress.readNativeMaxLBA().succeeded());
    ASSERT_TRUE(maxAddress.setMaxAddress(1000).succeeded());
    ASSERT_EQ((std::vector<int>{ACCESSIBLE_MAX, ACCESSIBLE_MAX, ACCESSIBLE_MAX}), opcodes());
    EXPECT_EQ(0, ataFeatures(*script->sent[1].command)) << "GET NATIVE MAX ADDRESS EXT first";
    EXPECT_EQ(1, ataFeatures(*script->sent[2].command));
    // The new maximum travels in the 48-bit register layout.
    EXPECT_EQ(1000u, lba48Of(script->sent[2]));
}

TEST_F(AtaDrive, RangeCheckOfTheNewMaximum)
{
    struct Case {
        uint64_t lba;
        bool sent;
    };
    // A new maximum must be in the range 1 to the native maximum inclusive; 0, native + 1 and
    // UINT64_MAX are refused with invalidMaxAddress and send nothing. The table takes nativeMax's
    // default when it is built.
    for (const Case& c :
         {Case{0, false}, Case{nativeMax + 1, false}, Case{UINT64_MAX, false}, Case{1, true}, Case{nativeMax, true}}) {
        MaxAddress maxAddress = front();
        ASSERT_TRUE(maxAddress.readNativeMaxLBA().succeeded());
        // Cleared after the read so only the set's commands are counted.
        script->sent.clear();
        const Status result = maxAddress.setMaxAddress(c.lba);
        EXPECT_EQ(c.sent, result.succeeded()) << c.lba;
        if (!c.sent) {
            EXPECT_EQ(fs::invalidMaxAddress(), result) << c.lba;
            EXPECT_TRUE(script->sent.empty()) << c.lba;
        }
    }
}

TEST_F(AtaDrive, WithoutASuccessfulReadEverySetIsRefused)
{
    MaxAddress maxAddress = front();
    EXPECT_EQ(fs::invalidMaxAddress(), maxAddress.setMaxAddress(1));
    EXPECT_TRUE(script->sent.empty());
    core::AttributeList read;
    EXPECT_EQ(fs::failedToRetrieveData(), maxAddress.getNativeMaxLBAProperty(read));
    EXPECT_TRUE(read.empty());
}

TEST_F(AtaDrive, ReadWithoutReturnedRegistersFailsAndLeavesNoValue)
{
    // A success carrying no registers gives noDriverProtocolResult, and no value is stored.
    script->handler = [](const core::Command&) { return Reply::ok(); };
    MaxAddress maxAddress = front();
    EXPECT_EQ(core::statuses::noDriverProtocolResult(), maxAddress.readNativeMaxLBA());
    core::AttributeList read;
    EXPECT_EQ(fs::failedToRetrieveData(), maxAddress.getNativeMaxLBAProperty(read));
}

TEST_F(AtaDrive, ReadAnsweredZeroGivesNoProperty)
{
    // A read answering 0 succeeds, but 0 is kept as no value, so the property getter fails.
    nativeMax = 0;
    MaxAddress maxAddress = front();
    ASSERT_TRUE(maxAddress.readNativeMaxLBA().succeeded());
    core::AttributeList read;
    EXPECT_EQ(fs::failedToRetrieveData(), maxAddress.getNativeMaxLBAProperty(read));
    EXPECT_TRUE(read.empty());
}

// The front's guards: each refuses the set without sending; reading goes on
// where it changes nothing.
TEST_F(AtaDrive, GuardsOfTheFront)
{
    // One guard per row: the setup, the status the set must return, and whether the read may still
    // go out.
    struct Case {
        const char* name;
        std::function<void(AtaDrive&)> prepare;
        Status expected;
        bool readAllowed;
    };
    // Builds a partition with the given path, flagged as OS when os is true.
    auto partition = [](const std::string& path, bool os) {
        core::Partition p;
        p.getAttributes().set(core::Attribute(props::Path(), path));
        if (os) {
            p.getAttributes().set(core::Attribute(props::OS(), true));
        }
        return p;
    };
    // A foreign drive, an error string and a RAID volume block the read as well. A RAID member,
    // the running system, mounts, and a partition block only the set. Mounts are matched on the
    // partition path, the whole-disk path, or, through the fake sysfs, the disk behind the generic
    // node and that disk's partitions.
    const std::vector<Case> cases = {
        {"foreign drive", [](AtaDrive& d) { setFlag(*d.device, props::Tavlo(), false); }, fs::driveNotFromMaker(),
         false},
        {"error string", [](AtaDrive& d) { setText(*d.device, props::ErrorString(), "locked"); },
         fs::disableLogicalState(), false},
        {"RAID volume", [](AtaDrive& d) { setFlag(*d.device, props::RAID(), true); }, fs::raidVolume(), false},
        {"RAID member", [](AtaDrive& d) { setFlag(*d.device, props::RAIDMember(), true); }, fs::raidMember(), true},
        {"running system", [&](AtaDrive& d) { d.device->addPartition(partition("/dev/sdz1", true)); },
         fs::restrictedOnOsDrive(), true},
        {"mounted partition",
         [&](AtaDrive& d) {
             d.device->addPartition(partition("/dev/sdz1", false));
             // "proc" is not a device path, so the check must find the partition among other
             // entries.
             d.mounted = {"proc", "/dev/sdz1"};
         },
         fs::restrictedOnOsDrive(), true},
        {"mounted whole disk",
         [](AtaDrive& d) {
             setText(*d.device, props::DevicePath(), "/dev/sdz");
             d.mounted = {"/dev/sdz"};
         },
         fs::restrictedOnOsDrive(), true},
        {"unmounted partition", [&](AtaDrive& d) { d.device->addPartition(partition("/dev/sdz1", false)); },
         fs::driveHasPartition(), true},
        {"mounted disk behind its SCSI generic node",
         [](AtaDrive& d) {
             setText(*d.device, props::DevicePath(), "/dev/sg0");
             d.mounted = {"/dev/sda"};
         },
         fs::restrictedOnOsDrive(), true},
        {"mounted partition of the disk behind its SCSI generic node",
         [](AtaDrive& d) {
             setText(*d.device, props::DevicePath(), "/dev/sg0");
             d.mounted = {"/dev/sda1"};
         },
         fs::restrictedOnOsDrive(), true},
    };
    for (const Case& c : cases) {
        // The front is built after prepare so it sees the case's state.
        reset();
        c.prepare(*this);
        MaxAddress maxAddress = front();
        const Status read = maxAddress.readNativeMaxLBA();
        EXPECT_EQ(c.readAllowed, read.succeeded()) << c.name << ": " << read.toString();
        script->sent.clear();
        // A value of 1 is in range whenever a read succeeded, so a refusal here comes from the
        // guard.
        EXPECT_EQ(c.expected, maxAddress.setMaxAddress(1)) << c.name;
        EXPECT_TRUE(script->sent.empty()) << c.name;
    }
}

TEST(MaxAddressFront, NeitherCommandSetAnswers35)
{
    auto script = std::make_shared<Script>();
    auto device = makeDevice(script, {"SCSI"});
    setFlag(*device, props::Tavlo(), true);
    // A device with only a SCSI command set gets no protocol object: every call returns
    // commandSetNotSupported, while the property getter returns failedToRetrieveData.
    MaxAddress maxAddress(device, [] { return std::vector<std::string>(); });
    EXPECT_FALSE(maxAddress.hasObject());
    EXPECT_EQ(core::statuses::commandSetNotSupported(), maxAddress.getStatus());
    EXPECT_EQ(core::statuses::commandSetNotSupported(), maxAddress.readNativeMaxLBA());
    EXPECT_EQ(core::statuses::commandSetNotSupported(), maxAddress.setMaxAddress(100));
    core::AttributeList read;
    EXPECT_EQ(fs::failedToRetrieveData(), maxAddress.getNativeMaxLBAProperty(read));
    EXPECT_TRUE(script->sent.empty());
}

TEST(MaxAddressFront, NativeMaxLBAXmlCarriesItsName)
{
    auto script = std::make_shared<Script>();
    // Every command answers with registers carrying 777.
    script->handler = [](const core::Command&) {
        Reply reply = Reply::ok();
        reply.registers = lbaRegisters(777);
        return reply;
    };
    auto device = makeDevice(script, {"ATA"});
    setFlag(*device, props::Tavlo(), true);
    MaxAddress maxAddress(device, [] { return std::vector<std::string>(); });
    std::unique_ptr<core::xml::XmlElement> element;
    // Before any read, the XML getter fails and leaves element null.
    EXPECT_EQ(fs::failedToRetrieveData(), maxAddress.getNativeMaxLBAXml(element));
    EXPECT_EQ(nullptr, element);
    ASSERT_TRUE(maxAddress.readNativeMaxLBA().succeeded());
    ASSERT_TRUE(maxAddress.getNativeMaxLBAXml(element).succeeded());
    ASSERT_NE(nullptr, element);
    EXPECT_EQ("Native Max LBA", element->getAttribute("name"));
}

// NVMe: Get Features 0xC2 for the native maximum, Set Features 0xC1 for a new one.
struct NvmeDrive : ::testing::Test {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<core::Device> device = makeDevice(script, {"NVME"});
    // featureData is the Get Features data buffer, and the first 8 bytes of completion are a
    // second source for the value.
    Payload featureData = Payload(8);
    Payload completion = Payload(16);

    void reset()
    {
        script = std::make_shared<Script>();
        device = makeDevice(script, {"NVME"});
        featureData = Payload(8);
        completion = Payload(16);
        SetUp();
    }
    void SetUp() override
    {
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::TavloNVMe(), true);
        // Every command gets featureData and a completion entry built from completion.
        script->handler = [this](const core::Command&) {
            Reply reply = Reply::ok(featureData);
            auto result = std::make_shared<sxv::protocol_results::nvme::ProtocolResult>();
            result->setCompletionQueueEntry(completion);
            reply.registers = result;
            return reply;
        };
    }
    MaxAddress front()
    {
        return MaxAddress(device, [] { return std::vector<std::string>(); });
    }
    const sxv::commands::nvme::SubmissionQueueEntry& entry(std::size_t i) const
    {
        return *script->sent.at(i).nvme()->getSubmissionQueueEntry();
    }
};

TEST_F(NvmeDrive, NativeMaximumFromDataOrCompletionAndSectorSizeScaling)
{
    struct Case {
        const char* name;
        uint64_t data;
        uint32_t dataBytes;
        uint64_t completionValue;
        uint32_t sectorSize;
        bool ok;
        uint64_t expected;
    };
    // The value comes from the first 8 data bytes when 8 arrived and they are nonzero, otherwise
    // from the completion entry. It is divided by sectorSize / 512, so 8000 with 4096-byte sectors
    // gives 1000. When both sources are zero, the read succeeds but no value is stored.
    const Case cases[] = {
        {"from data", 8000, 8, 0, 512, true, 8000},
        {"4096-byte sectors count 512-byte units", 8000, 8, 0, 4096, true, 1000},
        {"from the completion entry", 0, 8, 0x100000002ull, 512, true, 0x100000002ull},
        {"short data is not read", 0xFFFF, 4, 5000, 512, true, 5000},
        // The Get went through; the value it brought is none, which the property says.
        {"nothing anywhere", 0, 8, 0, 512, false, 0},
    };
    for (const Case& c : cases) {
        reset();
        NvmeDrive& drive = *this;
        drive.featureData = Payload(c.dataBytes);
        // putLe writes only dataBytes bytes, so the 4-byte case leaves a short buffer.
        putLe(drive.featureData, 0, c.data, c.dataBytes);
        putLe(drive.completion, 0, c.completionValue, 8);
        drive.device->setAttribute(core::Attribute(props::SectorSize(), c.sectorSize));
        MaxAddress maxAddress = drive.front();
        const Status result = maxAddress.readNativeMaxLBA();
        EXPECT_TRUE(result.succeeded()) << c.name << ": " << result.toString();
        core::AttributeList read;
        const Status property = maxAddress.getNativeMaxLBAProperty(read);
        if (c.ok) {
            ASSERT_TRUE(property.succeeded()) << c.name;
            EXPECT_EQ(c.expected, read.getUInt64(ma::properties::NativeMaxLBA())) << c.name;
        } else {
            EXPECT_EQ(fs::failedToRetrieveData(), property) << c.name;
            EXPECT_TRUE(read.empty()) << c.name;
        }
        // A single Get Features (0x0A) for feature 0xC2 is sent in every case.
        ASSERT_EQ(1u, drive.script->sent.size());
        EXPECT_EQ(0x0A, drive.entry(0).opcode);
        EXPECT_EQ(0xC2u, drive.entry(0).cdw10 & 0xFF);
    }
}

TEST_F(NvmeDrive, SetSendsTheMaximumInDwords11And12ScaledBySectorSize)
{
    device->setAttribute(core::Attribute(props::SectorSize(), uint32_t(4096)));
    // 0x800000000 * 8 in 512-byte units reads as a native maximum of 0x800000000 4096-byte
    // sectors.
    putLe(featureData, 0, 0x800000000ull * 8, 8);
    MaxAddress maxAddress = front();
    ASSERT_TRUE(maxAddress.readNativeMaxLBA().succeeded());
    script->sent.clear();
    // 0x600000001 is within the native maximum; times 8 it is 0x3000000008, sent as cdw11 =
    // 0x00000008 and cdw12 = 0x30, with Set Features (0x09) for feature 0xC1.
    ASSERT_TRUE(maxAddress.setMaxAddress(0x600000001ull).succeeded());
    ASSERT_EQ(1u, script->sent.size());
    EXPECT_EQ(0x09, entry(0).opcode);
    EXPECT_EQ(0xC1u, entry(0).cdw10 & 0xFF);
    EXPECT_EQ(0u, entry(0).cdw10 >> 31) << "not saved";
    const uint64_t value = 0x600000001ull * 8;
    EXPECT_EQ(uint32_t(value), entry(0).cdw11);
    EXPECT_EQ(uint32_t(value >> 32), entry(0).cdw12);
}

TEST_F(NvmeDrive, OnlyTheMakersNVMeDrivesAreAsked)
{
    // Unlike latency tracking, an NVMe drive without this flag still gets an object, which answers
    // driveNotSupported without sending.
    setFlag(*device, props::TavloNVMe(), false);
    MaxAddress maxAddress = front();
    EXPECT_EQ(fs::driveNotSupported(), maxAddress.readNativeMaxLBA());
    EXPECT_TRUE(script->sent.empty());
}

TEST_F(NvmeDrive, FailedGetLeavesNoValue)
{
    // A failing Get returns its own status and stores nothing, so the set is refused.
    script->handler = [](const core::Command&) { return Reply::fail(core::statuses::ataCommandProblem()); };
    MaxAddress maxAddress = front();
    EXPECT_EQ(core::statuses::ataCommandProblem(), maxAddress.readNativeMaxLBA());
    EXPECT_EQ(fs::invalidMaxAddress(), maxAddress.setMaxAddress(1));

    // A Get the path answered without a completion entry is no answer either.
    reset();
    putLe(featureData, 0, 8000, 8);
    // A reply with data but no completion entry counts as no answer: noDriverProtocolResult, with
    // no stored value.
    script->handler = [this](const core::Command&) { return Reply::ok(featureData); };
    MaxAddress withoutEntry = front();
    EXPECT_EQ(core::statuses::noDriverProtocolResult(), withoutEntry.readNativeMaxLBA());
    core::AttributeList read;
    EXPECT_EQ(fs::failedToRetrieveData(), withoutEntry.getNativeMaxLBAProperty(read));
    EXPECT_EQ(fs::invalidMaxAddress(), withoutEntry.setMaxAddress(1));
}

TEST_F(NvmeDrive, TheValueGivenIsLoggedAsTheSetFeatureSendsIt)
{
    device->setAttribute(core::Attribute(props::SectorSize(), uint32_t(4096)));
    // 8000 in 512-byte units is 1000 sectors of 4096 bytes, so setting 1000 sends 8000.
    putLe(featureData, 0, 8000, 8);
    MaxAddress maxAddress = front();
    ASSERT_TRUE(maxAddress.readNativeMaxLBA().succeeded());
    drivelogtest::LogCapture log;
    ASSERT_TRUE(maxAddress.setMaxAddress(1000).succeeded());
    const std::string text = log.text(); // reading the log empties it
    // The two log lines differ in their spacing around "=", and each search matches its own format
    // exactly.
    EXPECT_NE(std::string::npos, text.find("LBA value given= 1000"));
    EXPECT_NE(std::string::npos, text.find("LBA value given = 8000"));
}

} // namespace
