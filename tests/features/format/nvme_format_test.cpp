/*
 * Covers NVMeFormat, the Format NVM erase of one NVMe namespace, against a scripted Drive and a
 * FakeSystem. The fixture identifies namespace 1 of /dev/nvme0n1 with its format geometry.
 * formatter() builds each run with the fake system root, a sleeper that returns at once and the
 * Observed callbacks. Tests read the sent submission queue entry, the command timeout and the
 * reported progress. Cases cover options judged against the namespace, refusal order, other
 * namespaces the format reaches, exclusive holds on every disk reached, and the quick-format path
 * that sets a feature before the format and polls it after.
 */
#include "features/format/NVMeFormat.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "features/format/Properties.h"
#include "features/product_identifiers/ProductNames.h"
#include "tests/support/EraseFakes.h"

namespace {

using namespace erasetest;
using sxv::features::format::NVMeFormat;
namespace props = sxv::core::properties;
namespace fprops = sxv::features::format::properties;
namespace cs = sxv::core::statuses;
namespace products = sxv::features::product_identifiers::tavlo_ssd::products;

struct NVMeFormatFixture : ::testing::Test {
    NVMeFormatFixture()
    {
        system.addDisk("nvme0n1", "259:0");
        device = makeDrive(drive, {"NVME"}, "/dev/nvme0n1");
        device->setAttribute(sxv::core::Attribute(props::NamespaceId(), static_cast<uint32_t>(1)));
        // The namespace as identified: format 1 of 0..3, metadata 1, PI type 1 at
        // the first bytes, DPC bits 0 and 3.
        device->setAttribute(sxv::core::Attribute(props::LBAFormat(), static_cast<uint16_t>(1)));
        device->setAttribute(sxv::core::Attribute(props::MetadataSetting(), static_cast<uint16_t>(1)));
        device->setAttribute(sxv::core::Attribute(props::ProtectionInformation(), static_cast<uint16_t>(1)));
        device->setAttribute(sxv::core::Attribute(props::ProtectionInformationLocation(), static_cast<uint16_t>(1)));
        // Three as the count allows formats 0 through 3, so LBAFormat 3 passes below and 4 is
        // refused with 28.
        device->setAttribute(sxv::core::Attribute(props::NumLBAFormats(), static_cast<uint16_t>(3)));
        device->setAttribute(sxv::core::Attribute(props::EndToEndDataProtCapabilities(), static_cast<uint16_t>(0x09)));
    }

    std::unique_ptr<NVMeFormat> formatter(const sxv::core::AttributeList& options = {})
    {
        auto feature = std::make_unique<NVMeFormat>(device, options);
        feature->setSystemRoot(system.root);
        // A no-op sleeper, so no wait takes time; quick() replaces it with one that adds up the
        // seconds.
        feature->setSleeper([](uint32_t) {});
        feature->setCallbacks(observed.callbacks());
        return feature;
    }

    // Every option built here is stored as a uint8_t, Force included, which the tests set to 1.
    static sxv::core::AttributeList option(const sxv::core::Attribute& key, uint8_t value)
    {
        sxv::core::AttributeList options;
        options.set(sxv::core::Attribute(key, value));
        return options;
    }

    FakeSystem system;
    std::shared_ptr<Drive> drive = std::make_shared<Drive>();
    std::shared_ptr<sxv::core::Device> device;
    Observed observed;
};

TEST_F(NVMeFormatFixture, WithoutOptionsTheNamespaceKeepsItsGeometryAndGetsACryptographicErase)
{
    Status result = formatter()->format();
    EXPECT_TRUE(result.succeeded()) << result.toString();
    ASSERT_EQ((std::vector<std::string>{"FormatNVM"}), drive->names());
    // The raw submission queue entry of the one sent command is checked: opcode, namespace and the
    // packed cdw10.
    const auto* entry = drive->sent[0].nvme()->getSubmissionQueueEntry();
    EXPECT_EQ(0x80, entry->opcode);
    EXPECT_EQ(1u, entry->nsid);
    // LBAF 1, MSET 1, PI 1, PIL 1, SES 2.
    EXPECT_EQ(0x1u | 0x10u | (1u << 5) | (1u << 8) | (2u << 9), entry->cdw10);
    // The format itself runs under 7200 while the command path's timeout is back to 5 afterwards,
    // so the long timeout covers that command only.
    EXPECT_EQ(7200, drive->sent[0].timeout);
    EXPECT_EQ(5, device->getCommandPath("scripted")->getTimeout());
    // Progress 10 comes before the checks: the refusals below stop there, while a sent format goes
    // on to 50 and 100.
    EXPECT_EQ((std::vector<int>{10, 50, 100}), observed.progress);
    ASSERT_EQ(2u, observed.statuses.size());
}

TEST_F(NVMeFormatFixture, OptionsAreJudgedAgainstTheNamespace)
{
    struct Case {
        sxv::core::Attribute key;
        uint8_t value;
        int code; // 0: passes
    };
    // With a count of 3 and capabilities 0x09, these pass: SES up to 2, LBAF up to 3, PI 0 or 1,
    // PIL 0 and MSET 1. The values past them give 27 to 31 in turn.
    const Case cases[] = {
        {fprops::SecureEraseSetting(), 0, 0},
        {fprops::SecureEraseSetting(), 1, 0},
        {fprops::SecureEraseSetting(), 2, 0},
        {fprops::SecureEraseSetting(), 3, 27},
        {fprops::LBAFormat(), 3, 0},
        {fprops::LBAFormat(), 4, 28},
        {fprops::ProtectionInformation(), 0, 0},
        {fprops::ProtectionInformation(), 1, 0},
        {fprops::ProtectionInformation(), 2, 29},
        {fprops::ProtectionInformation(), 4, 29},
        {fprops::ProtectionInformationLocation(), 0, 0},
        {fprops::ProtectionInformationLocation(), 2, 30},
        {fprops::MetadataSettings(), 1, 0},
        {fprops::MetadataSettings(), 2, 31},
    };
    // Each option is judged alone: a refused one sends nothing, and a passing one sends the single
    // format.
    for (const Case& c : cases) {
        drive->sent.clear();
        Status result = formatter(option(c.key, c.value))->format();
        EXPECT_EQ(c.code, result.getCode()) << c.key.getKey() << "=" << int(c.value);
        EXPECT_EQ(c.code == 0 ? 1u : 0u, drive->sent.size()) << c.key.getKey() << "=" << int(c.value);
    }

    // Without identify answers: only format 0, and every PI and PIL.
    device->removeAttribute(props::NumLBAFormats());
    device->removeAttribute(props::EndToEndDataProtCapabilities());
    // canRun judges the options without sending, so only its code is compared.
    EXPECT_EQ(0, formatter(option(fprops::LBAFormat(), 0))->canRun().getCode());
    EXPECT_EQ(28, formatter(option(fprops::LBAFormat(), 1))->canRun().getCode());
    // The device's own format is set to 0 before the PI and PIL options are tried. Without the
    // capabilities value, PI 3 and PIL 1 both pass, although PI 2 was refused above with it.
    device->setAttribute(sxv::core::Attribute(props::LBAFormat(), static_cast<uint16_t>(0)));
    EXPECT_EQ(0, formatter(option(fprops::ProtectionInformation(), 3))->canRun().getCode());
    EXPECT_EQ(0, formatter(option(fprops::ProtectionInformationLocation(), 1))->canRun().getCode());
}

TEST_F(NVMeFormatFixture, OnlyTheDrivesOwnNamespaceIsFormatted)
{
    // Each value differs from the device's own namespace 1, including 0 and all-ones, and each is
    // refused with 10/80 before any command.
    const uint32_t namespaces[] = {0xFFFFFFFF, 2, 0};
    for (uint32_t nsid : namespaces) {
        drive->sent.clear();
        sxv::core::AttributeList options;
        options.set(sxv::core::Attribute(fprops::NamespaceId(), nsid));
        Status result = formatter(options)->format();
        EXPECT_EQ(10, result.getCategory()) << nsid;
        EXPECT_EQ(80, result.getCode()) << nsid;
        EXPECT_TRUE(drive->sent.empty()) << nsid;
    }
    // A device whose namespace is unknown is not formatted at all.
    device->removeAttribute(props::NamespaceId());
    EXPECT_EQ(80, formatter()->format().getCode());
    EXPECT_TRUE(drive->sent.empty());
}

TEST_F(NVMeFormatFixture, RefusalsInTheirOrder)
{
    struct Case {
        const char* what;
        std::function<void(sxv::core::Device&)> setUp;
        int category;
        int code;
    };
    const Case cases[] = {
        {"not the maker's, with partitions",
         [](sxv::core::Device& d) {
             // The maker check comes first: a non-maker device with partitions gives 1, not 94.
             d.setAttribute(sxv::core::Attribute(props::Tavlo(), false));
             d.addPartition(sxv::core::Partition());
         },
         10, 1},
        {"disable-logical", [](sxv::core::Device& d) { d.setAttributeValue(props::ErrorString(), "E"); }, 10, 2},
        {"no NVMe", [](sxv::core::Device& d) { d.removeCommandSet("NVME"); }, 0, 35},
        {"system driver and Storage Space",
         [](sxv::core::Device& d) {
             // The driver path comes before Storage Space: with both set the result is 165 rather
             // than 13.
             d.setAttribute(sxv::core::Attribute(props::IsCommandPathNVMeMSFT(), true));
             d.setAttribute(sxv::core::Attribute(props::StorageSpaceMember(), true));
         },
         10, 165},
        {"RAID driver",
         [](sxv::core::Device& d) { d.setAttribute(sxv::core::Attribute(props::IsCommandPathNVMeMXQ(), true)); }, 10,
         165},
        {"Storage Space",
         [](sxv::core::Device& d) { d.setAttribute(sxv::core::Attribute(props::StorageSpaceMember(), true)); }, 10, 13},
        {"partitions", [](sxv::core::Device& d) { d.addPartition(sxv::core::Partition()); }, 10, 94},
    };
    for (const Case& c : cases) {
        drive->sent.clear();
        observed.progress.clear();
        auto saved = device;
        // formatter() reads the fixture's device, so it is swapped for a copy that setUp changes.
        // Restoring it afterwards keeps each case's change out of the next.
        device = std::make_shared<sxv::core::Device>(*saved);
        c.setUp(*device);
        Status result = formatter()->format();
        EXPECT_EQ(c.category, result.getCategory()) << c.what;
        EXPECT_EQ(c.code, result.getCode()) << c.what;
        EXPECT_TRUE(drive->sent.empty()) << c.what;
        // Progress stops at 10, so every refusal happens before the format's 50.
        EXPECT_EQ((std::vector<int>{10}), observed.progress) << c.what;
        device = saved;
    }
}

TEST_F(NVMeFormatFixture, ForceSkipsThePartitionCheckButNeverTheInUseCheck)
{
    sxv::core::AttributeList force;
    force.set(sxv::core::Attribute(fprops::Force(), true));
    device->addPartition(sxv::core::Partition());
    // With Force set, the partition no longer refuses.
    EXPECT_TRUE(formatter(force)->format().succeeded());

    drive->sent.clear();
    // A mount of the namespace's own number still refuses with 192 despite Force, and sends
    // nothing.
    system.mount("259:0", "/dev/nvme0n1", "/srv");
    EXPECT_EQ(192, formatter(force)->format().getCode());
    EXPECT_TRUE(drive->sent.empty());
}

// A controller of two namespaces. The format of the first reaches the second
// when the controller says so (Format NVM Attributes bit 0 for any format, bit
// 1 for a secure erase, and when it did not say), and then the second must be
// as free as the first: in use refuses whatever "Force" says, partitions need it.
TEST_F(NVMeFormatFixture, ANamespaceTheFormatReachesBesideItsOwnMustBeFreeToo)
{
    using Use = std::function<void(FakeSystem&)>;
    const Use free = [](FakeSystem&) {};
    const Use mounted = [](FakeSystem& s) { s.mount("259:5", "/dev/nvme0n2", "/srv"); };
    // Mounting 259:6, the second namespace's partition, as /dev/root can be caught by number only,
    // since that source names no node of the second namespace.
    const Use lazyRoot = [](FakeSystem& s) { s.mount("259:6", "/dev/root", "/"); };
    const Use swap = [](FakeSystem& s) { s.swap("/dev/nvme0n2"); };
    const Use volume = [](FakeSystem& s) { s.hold("nvme0n2/nvme0n2p1", "dm-0"); };
    // Removing the second namespace's sysfs entry makes it unknown, which refuses with 0/9 even
    // under Force.
    const Use unlisted = [](FakeSystem& s) { s.remove("/sys/class/block/nvme0n2"); };
    // Removing only its partition lets even an unforced format through.
    const Use unpartitioned = [](FakeSystem& s) { s.remove("/sys/class/block/nvme0n2/nvme0n2p1"); };
    struct Case {
        const char* what;
        int fna; // -1: the controller did not say
        uint8_t ses;
        bool force;
        Use second;
        int category; // -1: the format is sent
        int code;
    };
    // fna 0x00 keeps the format on the first namespace, so the mounted second does not matter. fna
    // 0x02 with SES 0 is sent too, because bit 1 only widens a secure erase.
    const Case cases[] = {
        {"format for one namespace", 0x00, 2, false, mounted, -1, 0},
        {"format for all, second mounted, forced", 0x01, 0, true, mounted, 10, 192},
        {"format for all, system on the second", 0x01, 0, true, lazyRoot, 10, 192},
        {"format for all, second is swap", 0x01, 2, true, swap, 10, 192},
        {"format for all, second under a volume", 0x01, 2, true, volume, 10, 192},
        {"secure erase for all, crypto erase", 0x02, 2, true, mounted, 10, 192},
        {"secure erase for all, user data erase", 0x02, 1, true, mounted, 10, 192},
        {"secure erase for all, no secure erase", 0x02, 0, true, mounted, -1, 0},
        {"controller did not say", -1, 2, true, mounted, 10, 192},
        {"format for all, second partitioned", 0x01, 2, false, free, 10, 94},
        {"format for all, second partitioned, forced", 0x01, 2, true, free, -1, 0},
        {"format for all, second bare", 0x01, 2, false, unpartitioned, -1, 0},
        {"format for all, second unknown to sysfs", 0x01, 2, true, unlisted, 0, 9},
        {"format for one, second partitioned", 0x00, 2, false, free, -1, 0},
    };
    for (const Case& c : cases) {
        FakeSystem twoNamespaces;
        twoNamespaces.addDisk("nvme0n1", "259:0");
        twoNamespaces.addDisk("nvme0n2", "259:5", {{"nvme0n2p1", "259:6"}});
        c.second(twoNamespaces);
        // The fixture's device is shared across cases, so the attribute is set or removed every
        // time.
        if (c.fna < 0) {
            device->removeAttribute(props::FormatNVMAttributes());
        } else {
            device->setAttribute(sxv::core::Attribute(props::FormatNVMAttributes(), static_cast<uint8_t>(c.fna)));
        }
        sxv::core::AttributeList options = option(fprops::SecureEraseSetting(), c.ses);
        options.set(sxv::core::Attribute(fprops::Force(), c.force));
        drive->sent.clear();
        auto feature = formatter(options);
        // Set after formatter() gave it the fixture's system, so the two-namespace system is the
        // one the checks read.
        feature->setSystemRoot(twoNamespaces.root);
        Status result = feature->format();
        if (c.category < 0) {
            EXPECT_TRUE(result.succeeded()) << c.what << ": " << result.toString();
            EXPECT_EQ((std::vector<std::string>{"FormatNVM"}), drive->names()) << c.what;
        } else {
            EXPECT_EQ(c.category, result.getCategory()) << c.what;
            EXPECT_EQ(c.code, result.getCode()) << c.what;
            EXPECT_TRUE(drive->sent.empty()) << c.what;
        }
    }
}

TEST_F(NVMeFormatFixture, EveryNodeTheFormatReachesIsHeldExclusivelyUntilItHasEnded)
{
    // Each namespace is its own disk here; nvme0n1's partition is never opened.
    system.addDisk("nvme0n1", "259:0", {{"nvme0n1p1", "259:1"}});
    system.addDisk("nvme0n2", "259:2");
    // Bit 0 set: the format reaches both namespaces, so both disks must be held.
    device->setAttribute(sxv::core::Attribute(props::FormatNVMAttributes(), static_cast<uint8_t>(1)));
    Opener opener(drive);
    // Force keeps nvme0n1's partition from refusing the format.
    auto feature = formatter(option(fprops::Force(), 1));
    feature->setNodeOpener(opener.calls());
    EXPECT_TRUE(feature->format().succeeded());
    // The namespaces' disks only: holding a disk holds its partitions, and the
    // kernel would refuse a partition's exclusive open beside it.
    EXPECT_EQ((std::vector<std::string>{"open /dev/nvme0n1 @0", "open /dev/nvme0n2 @0", "close /dev/nvme0n1 @1",
                                        "close /dev/nvme0n2 @1"}),
              opener.events);

    // Only its own namespace when the format stays there.
    device->setAttribute(sxv::core::Attribute(props::FormatNVMAttributes(), static_cast<uint8_t>(0)));
    // The sent list is not cleared, so this run counts from the first run's FormatNVM: open @1,
    // close @2.
    opener.events.clear();
    EXPECT_TRUE(feature->format().succeeded());
    EXPECT_EQ((std::vector<std::string>{"open /dev/nvme0n1 @1", "close /dev/nvme0n1 @2"}), opener.events);
}

// A file system unmounted lazily is in no mount table but still holds its
// device (or its partition, and so the disk): only the exclusive open sees it.
// Any disk the kernel will not give, for whatever reason, leaves the drive
// untouched.
TEST_F(NVMeFormatFixture, ANodeTheKernelWillNotGiveUpRefusesTheFormat)
{
    system.addDisk("nvme0n1", "259:0", {{"nvme0n1p1", "259:1"}});
    system.addDisk("nvme0n2", "259:2");
    // Both namespaces are reached, so either disk's refusal can stop the format.
    device->setAttribute(sxv::core::Attribute(props::FormatNVMAttributes(), static_cast<uint8_t>(1)));
    struct Case {
        const char* node;
        int error;
        int category;
        int code;
    };
    const Case cases[] = {
        {"/dev/nvme0n1", EBUSY, 10, 192},
        {"/dev/nvme0n2", EBUSY, 10, 192},
        {"/dev/nvme0n1", ENOENT, 0, 9},
        {"/dev/nvme0n2", EACCES, 0, 9},
    };
    for (const Case& c : cases) {
        Opener opener(drive);
        // Refusing one disk: EBUSY gives 10/192, any other error gives 0/9, and the format is
        // never sent.
        opener.refusals[c.node] = c.error;
        auto feature = formatter(option(fprops::Force(), 1));
        feature->setNodeOpener(opener.calls());
        Status result = feature->format();
        EXPECT_EQ(c.category, result.getCategory()) << c.node << " " << c.error;
        EXPECT_EQ(c.code, result.getCode()) << c.node << " " << c.error;
        EXPECT_TRUE(drive->sent.empty()) << c.node;
        // What was opened before the refusal is closed again.
        std::vector<std::string> opened = opener.nodes("open");
        // The refused open is recorded but never took hold, so it is dropped before comparing.
        // Refusing nvme0n2 leaves nvme0n1 to be closed; refusing nvme0n1 leaves nothing.
        opened.pop_back();
        EXPECT_EQ(opened, opener.nodes("close")) << c.node;
    }
}

TEST_F(NVMeFormatFixture, AFailedFormatKeepsItsStatusAndTheTimeoutsComeBack)
{
    // Every command fails, yet the failure code comes back unchanged, progress still reaches 100
    // and the timeout is restored.
    drive->handler = [](const sxv::core::Command&) { return Answer::fail(cs::nvmeCommandProblem()); };
    Status result = formatter()->format();
    EXPECT_EQ(cs::nvmeCommandProblem().getCode(), result.getCode());
    EXPECT_EQ(0, result.getCategory());
    EXPECT_EQ(5, device->getCommandPath("scripted")->getTimeout());
    EXPECT_EQ((std::vector<int>{10, 50, 100}), observed.progress);
}

TEST_F(NVMeFormatFixture, CallerOptionsStayAsGivenAndAreCopied)
{
    sxv::core::AttributeList options = option(fprops::SecureEraseSetting(), 1);
    auto feature = formatter(options);
    // Changing the caller's list after construction does not reach the feature, which still sends
    // SES 1 in cdw10 bits 9 to 11 rather than the refused 3.
    options.set(sxv::core::Attribute(fprops::SecureEraseSetting(), static_cast<uint8_t>(3)));
    EXPECT_TRUE(feature->format().succeeded());
    EXPECT_EQ(1u, (drive->sent[0].nvme()->getSubmissionQueueEntry()->cdw10 >> 9) & 7);
}

TEST_F(NVMeFormatFixture, QuickFormatOnlyForItsFamiliesOnItsKernel)
{
    // A current kernel is not the one that needs it: no feature commands.
    device->setAttributeValue(props::Product(), products::Detden);
    auto feature = formatter();
    feature->setKernelReleaseQuery([] { return std::string("6.1.0-58-amd64"); });
    EXPECT_TRUE(feature->format().succeeded());
    EXPECT_FALSE(feature->usesQuickFormat());
    EXPECT_EQ((std::vector<std::string>{"FormatNVM"}), drive->names());
}

// The two families on the kernel release that needs it: the quick format is
// switched on before Format NVM and polled every fifth second afterwards.
struct QuickFormatFixture : NVMeFormatFixture {
    QuickFormatFixture()
    {
        device->setAttributeValue(props::Product(), products::Gitbin);
        // GetFeatures answers dword0 1 while polls is below finishedAfter, then 0; setFailing
        // names one command to fail instead.
        drive->handler = [this](const sxv::core::Command& command) {
            Answer answer = Answer::ok();
            if (command.getCommandName() == "GetFeatures") {
                ++polls;
                // With finishedAfter 3, polls 1 and 2 answer 1 and the third answers 0. That gives
                // the three GetFeatures and the two five-second sleeps checked below.
                answer.dword0 = polls < finishedAfter ? 1 : 0;
            }
            if (command.getCommandName() == setFailing) {
                answer = Answer::fail(cs::nvmeCommandProblem());
            }
            return answer;
        };
    }

    std::unique_ptr<NVMeFormat> quick()
    {
        auto feature = formatter();
        // quick() pairs the fixture's family with the kernel release that turns on the quick
        // format, and adds up each sleep's seconds.
        feature->setKernelReleaseQuery([] { return std::string("3.10.0-327.el7.x86_64"); });
        feature->setSleeper([this](uint32_t seconds) {
            slept += seconds;
            sleptAt.push_back(static_cast<int>(drive->sent.size()));
        });
        return feature;
    }

    int polls = 0;
    int finishedAfter = 3;
    std::string setFailing;
    uint32_t slept = 0;
    std::vector<int> sleptAt;
};

TEST_F(QuickFormatFixture, SwitchedOnBeforeAndPolledEveryFifthSecondAfter)
{
    auto feature = quick();
    Status result = feature->format();
    EXPECT_TRUE(result.succeeded()) << result.toString();
    EXPECT_TRUE(feature->usesQuickFormat());
    ASSERT_EQ((std::vector<std::string>{"SetFeatures", "FormatNVM", "GetFeatures", "GetFeatures", "GetFeatures"}),
              drive->names());
    const auto* set = drive->sent[0].nvme()->getSubmissionQueueEntry();
    // The set and the get share the feature identifier in cdw10's low byte. The set carries 0x80
    // in cdw11 at namespace 0; the get carries nothing in cdw11.
    EXPECT_EQ(0xE3u, set->cdw10 & 0xFF);
    EXPECT_EQ(0x80u, set->cdw11);
    EXPECT_EQ(0u, set->nsid);
    const auto* get = drive->sent[2].nvme()->getSubmissionQueueEntry();
    EXPECT_EQ(0xE3u, get->cdw10 & 0xFF);
    EXPECT_EQ(0u, get->cdw11);
    // Asked at once, then after five and ten seconds; the poll runs under the long timeout.
    EXPECT_EQ(10u, slept);
    EXPECT_EQ(7200, drive->sent[4].timeout);
    EXPECT_EQ(5, device->getCommandPath("scripted")->getTimeout());
}

TEST_F(QuickFormatFixture, AFailedSwitchEndsWithoutAFormat)
{
    setFailing = "SetFeatures";
    Status result = quick()->format();
    EXPECT_EQ(10, result.getCategory());
    // A failed SetFeatures ends as 10/171, and the format is never sent.
    EXPECT_EQ(171, result.getCode());
    EXPECT_EQ((std::vector<std::string>{"SetFeatures"}), drive->names());
}

TEST_F(QuickFormatFixture, APollThatFailsOrNeverFinishesIsAFailure)
{
    setFailing = "GetFeatures";
    // A failing poll returns the command's own failure code, not 171.
    EXPECT_EQ(cs::nvmeCommandProblem().getCode(), quick()->format().getCode());

    setFailing.clear();
    drive->sent.clear();
    // polls is reset because the failed run above already counted one GetFeatures.
    polls = 0;
    // No poll ever reaches this limit, so the wait runs out. The run gives 171 after exactly
    // QUICK_FORMAT_WAIT_SECONDS of sleep and one poll per five of those seconds.
    finishedAfter = 1000000;
    Status result = quick()->format();
    EXPECT_EQ(171, result.getCode());
    EXPECT_EQ(static_cast<uint32_t>(sxv::features::format::QUICK_FORMAT_WAIT_SECONDS), slept);
    EXPECT_EQ(sxv::features::format::QUICK_FORMAT_WAIT_SECONDS / 5, polls);
    // The command path's timeout is restored even after a wait that ran out.
    EXPECT_EQ(5, device->getCommandPath("scripted")->getTimeout());
}

TEST_F(QuickFormatFixture, OtherKernelsAndFamiliesGoWithout)
{
    // First the quick-format family on another kernel, then another family on the quick kernel;
    // neither sends SetFeatures or GetFeatures.
    auto otherKernel = formatter();
    otherKernel->setKernelReleaseQuery([] { return std::string("6.1.0-58-amd64"); });
    EXPECT_TRUE(otherKernel->format().succeeded());
    device->setAttributeValue(props::Product(), products::Galdan);
    EXPECT_TRUE(quick()->format().succeeded());
    EXPECT_EQ((std::vector<std::string>{"FormatNVM", "FormatNVM"}), drive->names());
}

} // namespace
