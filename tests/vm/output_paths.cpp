// Where the tool writes, against a real kernel, in one boot of scripts/vm/run-vm.py: "-log"
// through a link such as Debian's /var/run, a home folder and a working folder reached
// through links, and a scan through an "output" link of root's to another file system are
// written; a sysctl file and a sysfs "delete" file are refused, the value and the disk kept.
// With the kernel's own fs.protected_regular and fs.protected_symlinks switched off, as on
// many hosts, a second user of the machine ("pel") places a file, a link and an "output"
// folder in shared sticky folders, and the tool refuses each; that user, without root's
// rights, writes a log through a folder it may search but not list.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/vm/VmBoot.h"

namespace {

const char SATA_SERIAL[] = "BTGP812300AB480";
const char REFUSED[] = "Error: Invalid debug LogFile given: ";

// The second user, and what every command that needs them runs first.
const std::string AS_PEL = "busybox su pel -s /bin/sh -c ";

// Every command line of the boot, by name, in the order they run.
const std::vector<std::pair<std::string, std::string>> COMMANDS = {
    {"setup",
     "mkdir -p /etc && printf 'root:x:0:0:root:/root:/bin/sh\\npel:x:1000:1000:pel:/tmp:/bin/sh\\n' > /etc/passwd &&"
     " printf 'root:x:0:\\npel:x:1000:\\n' > /etc/group &&"
     " echo 0 > /proc/sys/fs/protected_regular && echo 0 > /proc/sys/fs/protected_symlinks &&"
     " mkdir -m 1777 /tmp/shared && " +
         AS_PEL + "'id -u'"},
    // Debian's /var/run is a link of root's to /run.
    {"log through var run", "mkdir -p /run /var && rm -rf /var/run && ln -s /run /var/run &&"
                            " pelmora show -tavlossd -log /var/run/p.log > /dev/null; echo rc=$?;"
                            " grep -c 'CLI Arguments' /run/p.log"},
    {"log through linked home and working folder",
     "mkdir -p /data/home && ln -s /data/home /home2 && export HOME=/home2 && cd /home2 &&"
     " pelmora show -tavlossd -log ~/x.log > /dev/null; echo rc=$?;"
     " pelmora show -tavlossd -log \"$PWD/y.log\" > /dev/null; echo rc=$?; echo \"$PWD\";"
     " grep -l 'CLI Arguments' /data/home/x.log /data/home/y.log"},
    // A scan in a shared sticky folder whose "output" is root's link to another file
    // system, under a umask that leaves everything open: the run's folders and files land
    // there, closed to others.
    {"scan through output link",
     "mkdir -p /mnt/big && mount -t tmpfs tmpfs /mnt/big && mkdir -m 755 /mnt/big/runs &&"
     " mkdir -m 1777 /tmp/work && cd /tmp/work && ln -s /mnt/big/runs output && umask 000 &&"
     " pelmora start -scan Logs -tavlossd " +
         std::string(SATA_SERIAL) +
         " > /tmp/scan.out; echo rc=$?; grep -q 'Result : Completed successfully.' /tmp/scan.out && echo completed;"
         " cd /mnt/big/runs && stat -c '%a %n' */ */*/ */*/* | sed 's|^\\([0-7]*\\) [^/]*/|\\1 |' | sort -k2"},
    // Another user's file in a shared sticky folder, mode 0666.
    {"another user's log file",
     AS_PEL + "'echo theirs > /tmp/shared/pel.log && chmod 666 /tmp/shared/pel.log' &&"
              " pelmora show -tavlossd -log /tmp/shared/pel.log; echo rc=$?; cat /tmp/shared/pel.log"},
    // Another user's link in a shared sticky folder, in the folder part of "-log".
    {"another user's link in the log's folders",
     AS_PEL + "'ln -s /run /tmp/shared/run' && pelmora show -tavlossd -log /tmp/shared/run/q.log; echo rc=$?;"
              " [ -e /run/q.log ] || echo 'not written'"},
    // An "output" folder, and an "output" link, of another user's in a shared sticky folder.
    {"another user's output folder", "mkdir -m 1777 /tmp/shared2 && cd /tmp/shared2 && " + AS_PEL +
                                         "'mkdir -m 755 /tmp/shared2/output' && pelmora start -scan Logs -tavlossd " +
                                         SATA_SERIAL + "; echo rc=$?; ls -A output | wc -l"},
    {"another user's output link", "mkdir -m 1777 /tmp/shared3 && cd /tmp/shared3 && " + AS_PEL +
                                       "'mkdir -m 755 /tmp/shared/pel-runs && ln -s /tmp/shared/pel-runs "
                                       "/tmp/shared3/output' && pelmora start -scan Logs"
                                       " -tavlossd " +
                                       SATA_SERIAL + "; echo rc=$?; ls -A /tmp/shared/pel-runs | wc -l"},
    // The second user, without root's rights, through a folder it may search but not list.
    {"user through a search-only folder",
     "mkdir -m 711 /tmp/s711 && mkdir -m 755 /tmp/s711/pel && chown 1000:1000 /tmp/s711/pel && " + AS_PEL +
         "'cd /tmp && pelmora show -tavlossd -log /tmp/s711/pel/u.log > /dev/null; echo rc=$?';"
         " grep -c 'CLI Arguments' /tmp/s711/pel/u.log"},
    // Writing the sysctl file would set the host's domain name.
    {"log to sysctl", "before=$(cat /proc/sys/kernel/domainname);"
                      " pelmora show -tavlossd -log /proc/sys/kernel/domainname; echo rc=$?;"
                      " [ \"$(cat /proc/sys/kernel/domainname)\" = \"$before\" ] && echo kept"},
    // Writing the sysfs file would remove the disk from the system; last, so that no other
    // command misses the disk should it go.
    {"log to sysfs delete", "d=$(ls /sys/class/scsi_disk | tail -1); ls /sys/class/scsi_disk > /tmp/disks-before;"
                            " pelmora show -tavlossd -log /sys/class/scsi_disk/$d/device/delete; echo rc=$?; sleep 1;"
                            " ls /sys/class/scsi_disk | cmp -s /tmp/disks-before - && echo kept"},
};

using vmboot::CommandRun;
using vmboot::jsonText;

std::string jobJson(const std::string& commands)
{
    return vmboot::jobOf(
        {vmboot::catalogueSataDisk(SATA_SERIAL), "{\"kind\": \"scsi\", \"serial\": \"SCSIDEL001\", \"size_mib\": 64}"},
        commands);
}

const vmboot::NamedBoot& bed()
{
    static const vmboot::NamedBoot booted = vmboot::bootNamed(PELMORA_BIN, COMMANDS, jobJson, "paths");
    return booted;
}

const CommandRun& runOf(const std::string& name)
{
    return bed().of(name);
}

#define REQUIRE_BED()                                                                                                  \
    ASSERT_EQ(bed().failure, "") << "the virtual machine could not run";                                               \
    ASSERT_EQ(runOf("setup").out, "1000\n") << runOf("setup").err

// Links of root's and of the user's own in the folder part were refused with error 3,
// although dd of= and the shell write through them.
TEST(VmOutputPaths, LogThroughLinksOfTheUsersOwnIsWritten)
{
    REQUIRE_BED();
    EXPECT_EQ(runOf("log through var run").out, "rc=0\n1\n") << runOf("log through var run").err;
    const CommandRun& home = runOf("log through linked home and working folder");
    EXPECT_EQ(home.out, "rc=0\nrc=0\n/home2\n/data/home/x.log\n/data/home/y.log\n") << home.err;
}

// A link of root's at "output", in a shared sticky folder, to a folder on another file
// system: the scan used to fail with "Failed to create directory.". The run's folders and
// files are there, closed to others whatever the umask.
TEST(VmOutputPaths, AScanThroughAnOutputLinkOfRootsWritesItsFilesThere)
{
    REQUIRE_BED();
    const CommandRun& run = runOf("scan through output link");
    const std::string serial = SATA_SERIAL;
    ASSERT_EQ(run.out.substr(0, 15), "rc=0\ncompleted\n") << run.out << run.err;
    // Each folder and file with its mode, the run folder's name (the time stamp) left out.
    for (const std::string& line : std::vector<std::string>{
             "755 ", "755 " + serial + "/", "644 " + serial + "/" + serial + "_LOG.txt",
             "644 " + serial + "/" + serial + "_IDENTIFY.bin", "755 SystemInfo/", "644 SystemInfo/PLM_log.txt"}) {
        EXPECT_NE(run.out.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << run.out;
    }
    // Nothing of the run is open to others.
    std::istringstream lines(run.out.substr(15));
    std::string line;
    while (std::getline(lines, line))
        EXPECT_TRUE(line.substr(0, 4) == "755 " || line.substr(0, 4) == "644 ") << line;
}

// With fs.protected_regular at 0 another user's file in /tmp was written into, and with
// fs.protected_symlinks at 0 another user's link there was followed.
TEST(VmOutputPaths, AnotherUsersFileAndLinkInASharedFolderAreRefusedForTheLog)
{
    REQUIRE_BED();
    EXPECT_EQ(runOf("another user's log file").out, std::string(REFUSED) + "/tmp/shared/pel.log\nrc=3\ntheirs\n")
        << runOf("another user's log file").err;
    EXPECT_EQ(runOf("another user's link in the log's folders").out,
              std::string(REFUSED) + "/tmp/shared/run/q.log\nrc=3\nnot written\n")
        << runOf("another user's link in the log's folders").err;
}

// Another user's "output" in a shared sticky folder was used: that user could then move or
// rewrite the run's files.
TEST(VmOutputPaths, AnotherUsersOutputFolderOrLinkInASharedFolderStopsTheScan)
{
    REQUIRE_BED();
    for (const char* name : {"another user's output folder", "another user's output link"}) {
        SCOPED_TRACE(name);
        const CommandRun& run = runOf(name);
        EXPECT_NE(run.out.find("Failed to create directory."), std::string::npos) << run.out << run.err;
        EXPECT_NE(run.out.find("\nrc=2\n0\n"), std::string::npos) << run.out << run.err;
    }
}

// The walk opened every folder for reading, which a user without root's rights may not do
// in a folder of mode 0711.
TEST(VmOutputPaths, AUserPassesAFolderItMaySearchButNotList)
{
    REQUIRE_BED();
    const CommandRun& run = runOf("user through a search-only folder");
    EXPECT_NE(run.out.find("rc="), std::string::npos) << run.out << run.err;
    EXPECT_EQ(run.out.find("rc=3"), std::string::npos) << run.out << run.err;
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "1\n") << run.out << run.err;
}

// Both used to be written by a read-only "show": the sysctl file set the host's domain
// name, and the sysfs file removed a disk from the system (exit 74).
TEST(VmOutputPaths, ASysctlAndASysfsFileAreRefusedAndKept)
{
    REQUIRE_BED();
    EXPECT_EQ(runOf("log to sysctl").out, std::string(REFUSED) + "/proc/sys/kernel/domainname\nrc=3\nkept\n")
        << runOf("log to sysctl").err;
    const CommandRun& sysfs = runOf("log to sysfs delete");
    EXPECT_EQ(sysfs.out.find(std::string(REFUSED) + "/sys/class/scsi_disk/"), 0u) << sysfs.out << sysfs.err;
    EXPECT_NE(sysfs.out.find("/device/delete\nrc=3\nkept\n"), std::string::npos) << sysfs.out << sysfs.err;
}

} // namespace
