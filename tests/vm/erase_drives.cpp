// "delete -force" against a real kernel and QEMU's emulated disks, in one boot of
// scripts/vm/run-vm.py: the NVMe namespace is refused while a file system on it is
// mounted, or when a partition's file system was unmounted lazily while a file on it
// is open, and formatted once it is not, partition and all (a block written before reads back as zeros
// and nvme-cli sees the same namespace afterwards); the SATA disk, which has neither
// the ATA security nor the sanitize feature set, is refused with the sanitize check's
// status.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "tests/vm/VmBoot.h"

namespace {

using boost::property_tree::ptree;

const char NVME_SERIAL[] = "PHKV71230045480AGN";
const char SATA_SERIAL[] = "BTGP812300AB480";

// A block far beyond what the small file system below writes.
const char CHECK_BLOCK[] = "2000000";
const char PATTERN[] = "PELMORA-ERASE-CHECK";

const std::string READ_BLOCK = std::string("echo 3 > /proc/sys/vm/drop_caches; dd if=/dev/nvme0n1 bs=512 skip=") +
                               CHECK_BLOCK + " count=1 2>/dev/null";

// Every command line of the boot, by name, in the order they run.
const std::vector<std::pair<std::string, std::string>> COMMANDS = {
    {"write", std::string("printf ") + PATTERN + " | dd of=/dev/nvme0n1 bs=512 seek=" + CHECK_BLOCK +
                  " conv=notrunc,fsync 2>/dev/null; " + READ_BLOCK + " | head -c 19"},
    {"namespace before", "nvme id-ns /dev/nvme0n1 -o json"},
    {"mount", "mkfs.minix /dev/nvme0n1 >/dev/null && mkdir -p /mnt/disk && mount -t minix /dev/nvme0n1 /mnt/disk "
              "&& echo mounted"},
    {"delete mounted", std::string("pelmora delete -force -output json -tavlossd ") + NVME_SERIAL},
    {"after refusal", READ_BLOCK + " | head -c 19"},
    {"unmount", "umount /mnt/disk && echo unmounted"},
    // One partition (sectors 2048 to 264191, far below the checked block) in an MBR, read
    // in by the kernel: the table zeroed, then its type 83h, first sector and size, and
    // the signature, each byte where it belongs.
    {"partition", "put() { printf \"$1\" | dd of=/dev/nvme0n1 bs=1 seek=$2 conv=notrunc 2>/dev/null; }; "
                  "dd if=/dev/zero of=/dev/nvme0n1 bs=1 seek=446 count=64 conv=notrunc 2>/dev/null && "
                  "put '\\203' 450 && put '\\010' 455 && put '\\004' 460 && put '\\125\\252' 510 && sync && "
                  "blockdev --rereadpt /dev/nvme0n1 && n=0 && "
                  "while [ ! -b /dev/nvme0n1p1 ] && [ $n -lt 300 ]; do sleep 0.1; n=$((n+1)); done && "
                  "[ -b /dev/nvme0n1p1 ] && echo partitioned"},
    // A file system on the partition, with a file on it held open by this command's shell
    // (fd 3) while it is unmounted lazily: it leaves the mount table but keeps the partition.
    {"delete lazily unmounted",
     std::string("mkfs.minix /dev/nvme0n1p1 >/dev/null && mount -t minix /dev/nvme0n1p1 /mnt/disk && "
                 "echo kept > /mnt/disk/held && exec 3< /mnt/disk/held && umount -l /mnt/disk && "
                 "! grep -q nvme0n1 /proc/self/mountinfo && echo 'lazily unmounted' >&2 && "
                 "pelmora delete -force -output json -tavlossd ") +
         NVME_SERIAL},
    {"after lazy refusal", READ_BLOCK + " | head -c 19"},
    {"delete nvme", std::string("pelmora delete -force -output json -tavlossd ") + NVME_SERIAL},
    // The bytes read, then the bytes that are not zero.
    {"after erase", READ_BLOCK + " | wc -c; " + READ_BLOCK + " | tr -d '\\000' | wc -c"},
    {"namespace after", "nvme id-ns /dev/nvme0n1 -o json"},
    {"list after", "nvme list -o json"},
    {"delete sata", std::string("pelmora delete -force -output json -tavlossd ") + SATA_SERIAL},
};

using vmboot::CommandRun;
using vmboot::jsonText;
using vmboot::parseJson;

std::string jobJson(const std::string& commands)
{
    return vmboot::jobOf({vmboot::catalogueSataDisk(SATA_SERIAL),
                          "{\"kind\": \"nvme\", \"serial\": " + jsonText(NVME_SERIAL) + ", \"size_mib\": 1536}"},
                         commands);
}

const vmboot::NamedBoot& bed()
{
    static const vmboot::NamedBoot booted = vmboot::bootNamed(PELMORA_BIN, COMMANDS, jobJson, "erase");
    return booted;
}

const CommandRun& runOf(const std::string& name)
{
    return bed().of(name);
}

#define REQUIRE_BED() ASSERT_EQ(bed().failure, "") << "the virtual machine could not run"

// The erase's message in the tool's JSON: the drive's "Status" on success, the
// error description on failure.
std::string eraseMessage(const std::string& output)
{
    ptree document;
    if (!parseJson(output, document))
        return "(no JSON) " + output;
    std::string found = "(no message) " + output;
    std::function<void(const ptree&)> walk = [&](const ptree& tree) {
        for (const auto& entry : tree) {
            if (entry.first == "Status" || entry.first == "Error_Description")
                found = entry.second.data();
            walk(entry.second);
        }
    };
    walk(document);
    return found;
}

TEST(VmErase, TheNvmeNamespaceIsFormattedAndItsDataReadsBackAsZeros)
{
    REQUIRE_BED();
    ASSERT_EQ(PATTERN, runOf("write").out) << runOf("write").err;

    const CommandRun& erased = runOf("delete nvme");
    EXPECT_EQ(0, erased.exitCode) << erased.out << erased.err;
    EXPECT_EQ("Erasing drive...\n", erased.err);
    EXPECT_EQ("Delete successful.", eraseMessage(erased.out));
    std::istringstream count(runOf("after erase").out);
    std::string readBytes, nonZeroBytes;
    count >> readBytes >> nonZeroBytes;
    EXPECT_EQ("512", readBytes) << runOf("after erase").out;
    EXPECT_EQ("0", nonZeroBytes) << runOf("after erase").out << runOf("after erase").err;
}

TEST(VmErase, NvmeCliSeesTheSameNamespaceAfterTheFormat)
{
    REQUIRE_BED();
    ptree before, after, list;
    ASSERT_TRUE(parseJson(runOf("namespace before").out, before)) << runOf("namespace before").out;
    ASSERT_TRUE(parseJson(runOf("namespace after").out, after)) << runOf("namespace after").out;
    for (const char* field : {"nsze", "ncap", "nlbaf", "flbas", "dps"}) {
        EXPECT_EQ(before.get<std::string>(field, "?"), after.get<std::string>(field, "!")) << field;
    }
    ASSERT_TRUE(parseJson(runOf("list after").out, list)) << runOf("list after").out;
    // With a default, get_child hands back a reference to that default: a copy outlives it.
    const ptree devices = list.get_child("Devices", ptree());
    ASSERT_EQ(1u, devices.size());
    EXPECT_EQ(NVME_SERIAL, devices.begin()->second.get<std::string>("SerialNumber", ""));
    EXPECT_EQ("/dev/nvme0n1", devices.begin()->second.get<std::string>("DevicePath", ""));
}

TEST(VmErase, ADiskWithAMountedFileSystemIsRefusedWhateverForceSays)
{
    REQUIRE_BED();
    ASSERT_EQ("mounted\n", runOf("mount").out) << runOf("mount").err;
    const CommandRun& refused = runOf("delete mounted");
    EXPECT_NE(0, refused.exitCode) << refused.out;
    EXPECT_EQ("Error: Restricted feature on OS drive.", eraseMessage(refused.out));
    EXPECT_EQ(PATTERN, runOf("after refusal").out);
    EXPECT_EQ("unmounted\n", runOf("unmount").out) << runOf("unmount").err;
}

// Not in any mount table, yet the kernel still holds the partition for the file
// system: the erase's exclusive open of the namespace sees it and nothing is sent.
// Once the file is closed, the partitioned namespace is erased with "-force" (the
// "delete nvme" run above), so the hold itself stands in no erase's way.
TEST(VmErase, ALazilyUnmountedFileSystemStillInUseIsRefused)
{
    REQUIRE_BED();
    ASSERT_EQ("partitioned\n", runOf("partition").out) << runOf("partition").err;
    const CommandRun& refused = runOf("delete lazily unmounted");
    ASSERT_EQ(0u, refused.err.find("lazily unmounted\n")) << refused.err;
    EXPECT_NE(0, refused.exitCode) << refused.out;
    EXPECT_EQ("Error: Restricted feature on OS drive.", eraseMessage(refused.out));
    EXPECT_EQ(PATTERN, runOf("after lazy refusal").out);
}

TEST(VmErase, TheSataDiskWithoutSecurityOrSanitizeIsRefused)
{
    REQUIRE_BED();
    const CommandRun& refused = runOf("delete sata");
    EXPECT_NE(0, refused.exitCode) << refused.out;
    // Secure erase is refused for want of ATA security, so the front falls back on
    // sanitize, which QEMU's disk has not either; its refusal is the answer.
    EXPECT_EQ("Error: Sanitize command not supported on the selected device.", eraseMessage(refused.out));
}

} // namespace
