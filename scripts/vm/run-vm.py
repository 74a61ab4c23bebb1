#!/usr/bin/env python3
"""Boots the built tool in a QEMU virtual machine with emulated drives.

Debian's own kernel (the package that linux-image-amd64 depends on) boots under QEMU
with emulated NVMe, SATA (AHCI) and SCSI (LSI 53C895A) disks. The initramfs holds
busybox, the kernel's storage modules, the tool from the current build and the
reference disk tools (smartctl, nvme, sg3-utils), each with the shared libraries that
`ldd` lists. Its init script runs a list of shell command lines and hands back each
one's standard output, standard error and exit code over a second serial port, then
powers the machine off.

Two ways to use it:

  run-vm.py --job JOB.json [--out-dir DIR]
      JOB.json: {"drives": [...], "commands": ["pelmora show -tavlossd", ...]}, and
      optionally "command_timeout": the seconds one command may run (default 120) and
      "cpus": the machine's processors (default 1).
      Prints the results as JSON on standard output; with --out-dir, also writes
      DIR/<n>.out, DIR/<n>.err and DIR/<n>.rc for each command (n from 0) and
      DIR/summary.json.

  run-vm.py [--] ARGS...
      Boots the default drive set and runs `pelmora ARGS...` inside, printing its
      output as the tool printed it. Exits with the tool's exit code.

`run-vm.py --help` shows the job file's form, with an example (job_help() below): the
keys of a drive and the limits of its texts, and where each kind of drive appears inside.

Either way, --kernel bookworm (the default: Debian 12's 6.1) or --kernel trixie (Debian
13's 6.12) chooses the kernel. Each release's kernel package is fetched once into
${PELMORA_VM_CACHE:-/var/cache/pelmora-vm}; trixie's through a private apt configuration
kept there (apt-trixie/), from the Debian archive that the host's sources name
(PELMORA_VM_ARCHIVE overrides it).
"""

import argparse
import base64
import contextlib
import fcntl
import json
import lzma
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import textwrap
import time

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(os.path.dirname(SCRIPT_DIR))
DEFAULT_CACHE = os.environ.get("PELMORA_VM_CACHE", "/var/cache/pelmora-vm")

# The kernel modules the machine needs, in the order they are loaded; each one's own
# dependencies (the "depends=" of its .modinfo section) are loaded before it. The first
# two are the generic CRC providers that other modules look up through the crypto
# interface by algorithm name ("crc64-rocksoft" for T10 protection information on 6.1,
# "crc32c" for the ext4 and jbd2 checksums) rather than link to: no "depends=" names them,
# and with no modprobe in the machine nothing would load them on request. Built-in ones
# are left out.
MODULES = [
    "crc64_rocksoft_generic", "crc32c_generic",
    "nvme", "sd_mod", "sg", "ahci", "sym53c8xx", "minix",
    # A file system to mount on an emulated disk.
    "ext4",
]

# Programs copied into the machine, with the name they get in its /bin.
REFERENCE_TOOLS = ["smartctl", "nvme", "sg_inq", "sg_vpd", "sg_readcap", "sg_sat_identify", "sg_requests", "sg_raw",
                   "mkfs.minix"]
# Programs copied under another name: busybox keeps the short names, and its dd has no
# direct I/O, so coreutils' dd comes in beside it.
RENAMED_TOOLS = {"coreutils-dd": "dd"}

# The drive set of the demonstration: catalogue identities that the product rules know,
# and one disk of no family.
DEFAULT_DRIVES = [
    {"kind": "ata", "model": "TAVLO GPL0480S2AA1B", "serial": "BTGP812300AB480",
     "firmware": "G201TV10", "size_mib": 1024},
    {"kind": "ata", "model": "QEMU HARDDISK", "serial": "QM00005", "firmware": "2.5+",
     "size_mib": 512},
    {"kind": "scsi", "vendor": "TAVLO", "model": "NKP0480SAAA1B2", "serial": "SN0480S42",
     "firmware": "N210", "size_mib": 768},
    {"kind": "nvme", "serial": "PHKV71230045480AGN", "size_mib": 1536},
]

MARK = "@@PELMORA-VM"

# The machine's init. The command scripts sit in /vm/cmd/<n>.sh; everything meant for
# the host goes to the second serial port, base64-encoded so that the terminal layer
# cannot change a byte.
INIT_SCRIPT = r"""#!/bin/busybox sh
/bin/busybox mkdir -p /proc /sys /dev /tmp /sbin /usr/bin /usr/sbin
/bin/busybox mount -t proc proc /proc
/bin/busybox --install -s /bin
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
echo 1 > /proc/sys/kernel/printk
export PATH=/bin:/sbin:/usr/bin:/usr/sbin HOME=/root
mkdir -p /root
OUT=/dev/ttyS1
stty -F $OUT raw -echo 2>/dev/null
for m in $(cat /vm/modules); do
  insmod /vm/modules.d/$m.ko 2>/dev/null || echo "module $m not loaded"
done
# Wait until every expected disk has its node.
n=0
while [ $n -lt 300 ]; do
  sg=$(ls /dev/sg[0-9]* 2>/dev/null | wc -l)
  nv=$(ls /dev/nvme[0-9]*n1 2>/dev/null | wc -l)
  [ "$sg" -ge "$(cat /vm/expect-sg)" ] && [ "$nv" -ge "$(cat /vm/expect-nvme)" ] && break
  sleep 0.1
  n=$((n+1))
done
echo "MARK READY $(uname -r) sg=$sg nvme=$nv" > $OUT
i=0
while [ -f /vm/cmd/$i.sh ]; do
  cd /root
  # One command that hangs must not cost the results of the others.
  timeout -s KILL $(cat /vm/command-timeout) sh /vm/cmd/$i.sh > /tmp/out 2> /tmp/err < /dev/null
  rc=$?
  echo "MARK BEGIN $i" > $OUT
  echo "MARK STDOUT" > $OUT
  base64 /tmp/out > $OUT
  echo "MARK STDERR" > $OUT
  base64 /tmp/err > $OUT
  echo "MARK END $i $rc" > $OUT
  i=$((i+1))
done
echo "MARK DONE" > $OUT
sync
poweroff -f
""".replace("MARK", MARK)

# Seconds one command may run in the machine unless the job says otherwise ("command_timeout").
COMMAND_TIMEOUT = 120
# The machine's processors ("cpus") and a drive's size in MiB ("size_mib") unless the job
# says otherwise.
DEFAULT_CPUS = 1
DEFAULT_SIZE_MIB = 1024


class VmError(Exception):
    pass


def log(message):
    print("run-vm: " + message, file=sys.stderr, flush=True)


def run(args, **kwargs):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True, **kwargs)


# --- kernel ---------------------------------------------------------------------------

# The Debian releases whose kernel (the package that linux-image-amd64 depends on) the
# machine can boot: bookworm's 6.1 and trixie's 6.12. The host runs bookworm, so that
# kernel comes through the host's own package lists; another release's comes through a
# private apt configuration in the cache (its own sources list, package lists and package
# cache, handed to apt as options), so the host's sources stay as they are.
KERNEL_RELEASES = ("bookworm", "trixie")
HOST_RELEASE = "bookworm"
DEFAULT_KERNEL = HOST_RELEASE

# The keys that sign the Debian archive; the private sources list names them when present.
DEBIAN_KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"

# A file in each unpacked kernel's folder naming the release it came from, so that a
# fallback to an unpacked kernel takes one of the release asked for. Folders without it
# were unpacked before there was a choice: they hold the host release's kernel.
RELEASE_MARK = "debian-release"


def apt_options(apt_dir):
    """apt's options for the private configuration in `apt_dir`; none for the host's own."""
    if apt_dir is None:
        return []
    return ["-o", "Dir::Etc::sourcelist=" + os.path.join(apt_dir, "sources.list"),
            "-o", "Dir::Etc::sourceparts=/dev/null",
            "-o", "Dir::State::Lists=" + os.path.join(apt_dir, "lists"),
            "-o", "Dir::Cache=" + os.path.join(apt_dir, "cache")]


def kernel_package_name(apt_dir=None):
    """The kernel package that linux-image-amd64 depends on, from the package lists."""
    try:
        out = run(["apt-cache"] + apt_options(apt_dir) + ["depends", "linux-image-amd64"]).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    m = re.search(r"Depends:\s*(linux-image-[0-9][^\s]*)", out)
    return m.group(1) if m else None


def archive_from_targets(text):
    """The archive that serves the host release's main component, from the lines
    "URI RELEASE COMPONENT" of `apt-get indextargets`."""
    for line in text.splitlines():
        words = line.split()
        if len(words) == 3 and words[1] == HOST_RELEASE and words[2] == "main":
            return words[0]
    return None


def debian_archive():
    """The Debian archive to fetch another release from: PELMORA_VM_ARCHIVE, else the one
    that the host's own sources fetch its release from."""
    archive = os.environ.get("PELMORA_VM_ARCHIVE")
    if archive:
        return archive
    try:
        out = run(["apt-get", "indextargets", "--format", "$(REPO_URI) $(RELEASE) $(COMPONENT)"]).stdout
    except (OSError, subprocess.CalledProcessError):
        out = ""
    archive = archive_from_targets(out)
    if archive is None:
        raise VmError("the host's apt sources name no Debian archive for %s main; set PELMORA_VM_ARCHIVE"
                      % HOST_RELEASE)
    return archive


def sources_line(archive, release, keyring=DEBIAN_KEYRING):
    signed = " [signed-by=%s]" % keyring if os.path.exists(keyring) else ""
    return "deb%s %s %s main\n" % (signed, archive, release)


def private_apt(cache, release):
    """Sets up the private apt configuration for `release` in the cache; returns its folder."""
    apt_dir = os.path.join(cache, "apt-" + release)
    for folder in ("lists/partial", "cache/archives/partial"):
        os.makedirs(os.path.join(apt_dir, folder), exist_ok=True)
    sources = os.path.join(apt_dir, "sources.list")
    line = sources_line(debian_archive(), release)
    try:
        with open(sources) as fh:
            unchanged = fh.read() == line
    except OSError:
        unchanged = False
    if not unchanged:
        with open(sources, "w") as fh:
            fh.write(line)
    return apt_dir


def update_lists(apt_dir):
    log("updating the package lists" + (" of " + apt_dir if apt_dir else ""))
    try:
        run(["apt-get", "-q"] + apt_options(apt_dir) + ["update"], stdin=subprocess.DEVNULL)
    except (OSError, subprocess.CalledProcessError):
        pass  # the lists stay as they were: the look-up that follows tells whether they do


def unpacked_kernels(cache, release=HOST_RELEASE):
    """The unpacked kernels of `release` in the cache."""
    if not os.path.isdir(cache):
        return []
    found = []
    for d in sorted(os.listdir(cache)):
        if not d.startswith("linux-image-") or not os.path.isdir(os.path.join(cache, d, "boot")):
            continue
        try:
            with open(os.path.join(cache, d, RELEASE_MARK)) as fh:
                marked = fh.read().strip()
        except OSError:
            marked = HOST_RELEASE
        if marked == release:
            found.append(d)
    return found


@contextlib.contextmanager
def cache_lock(cache):
    """Holds the cache to this process while it fetches: test programs boot side by side,
    and two apt runs on the same private lists would stop each other."""
    try:
        fh = open(os.path.join(cache, ".fetch.lock"), "a")
    except OSError:
        # A cache this user cannot write to: nothing is fetched into it, so nothing to guard.
        yield
        return
    with fh:
        fcntl.flock(fh, fcntl.LOCK_EX)
        try:
            yield
        finally:
            fcntl.flock(fh, fcntl.LOCK_UN)


def fetch_kernel(cache, release=DEFAULT_KERNEL):
    """Returns the folder that the kernel package of `release` is unpacked in, fetching it
    when needed."""
    if release not in KERNEL_RELEASES:
        raise VmError("no kernel for %r: choose one of %s" % (release, ", ".join(KERNEL_RELEASES)))
    os.makedirs(cache, exist_ok=True)
    with cache_lock(cache):
        apt_dir = None if release == HOST_RELEASE else private_apt(cache, release)
        name = kernel_package_name(apt_dir)
        if name is None and apt_dir is not None:
            update_lists(apt_dir)  # the private lists start empty
            name = kernel_package_name(apt_dir)
        if name is None:
            have = unpacked_kernels(cache, release)
            if have:
                return os.path.join(cache, have[-1])
            raise VmError("cannot tell which kernel linux-image-amd64 of %s depends on (apt-get update?)"
                          % release)
        target = os.path.join(cache, name)
        if os.path.isdir(os.path.join(target, "boot")):
            return target
        download = tempfile.mkdtemp(prefix="download-", dir=cache)
        try:
            for attempt in range(2):
                try:
                    log("fetching " + name)
                    run(["apt-get"] + apt_options(apt_dir) + ["download", name], cwd=download,
                        stdin=subprocess.DEVNULL)
                    break
                except subprocess.CalledProcessError as e:
                    if attempt == 1:
                        raise VmError("apt-get download %s failed: %s" % (name, e.stderr.strip()))
                    # The package lists may name a version the archive no longer holds.
                    update_lists(apt_dir)
                    name = kernel_package_name(apt_dir) or name
                    target = os.path.join(cache, name)
            debs = [f for f in os.listdir(download) if f.endswith(".deb")]
            if len(debs) != 1:
                raise VmError("expected one kernel package, found %r" % debs)
            unpack = tempfile.mkdtemp(prefix="unpack-", dir=cache)
            run(["dpkg", "-x", os.path.join(download, debs[0]), unpack])
            with open(os.path.join(unpack, RELEASE_MARK), "w") as fh:
                fh.write(release + "\n")
            # Rename into place last, so that an interrupted fetch leaves no half a kernel.
            if os.path.isdir(target):
                shutil.rmtree(unpack)
            else:
                os.rename(unpack, target)
        finally:
            shutil.rmtree(download, ignore_errors=True)
        return target


def kernel_files(kernel_dir):
    """The kernel image and its modules folder (lib/modules/VERSION, under usr/ since trixie)."""
    boot = os.path.join(kernel_dir, "boot")
    images = [f for f in os.listdir(boot) if f.startswith("vmlinuz-")]
    if len(images) != 1:
        raise VmError("no single kernel image in " + boot)
    version = images[0][len("vmlinuz-"):]
    for prefix in ("lib", os.path.join("usr", "lib")):
        modules = os.path.join(kernel_dir, prefix, "modules", version)
        if os.path.isdir(modules):
            return os.path.join(boot, images[0]), modules
    raise VmError("no modules folder for %s in %s" % (version, kernel_dir))


# Module files as the kernel packages ship them: plain, or xz-compressed (trixie).
MODULE_SUFFIXES = (".ko", ".ko.xz")


def module_key(name):
    """A module's name as the kernel compares it: "-" and "_" are the same."""
    return name.replace("-", "_")


def read_module(path):
    """A module file's ELF image; busybox's insmod takes only the plain form."""
    with open(path, "rb") as fh:
        data = fh.read()
    if path.endswith(".xz"):
        try:
            data = lzma.decompress(data)
        except lzma.LZMAError as e:
            raise VmError("cannot decompress %s: %s" % (path, e))
    return data


def elf_section(data, name):
    """The contents of the section called `name` in a little-endian 64-bit ELF image
    (every module of an amd64 kernel), or None when it has none."""
    if len(data) < 64 or data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise VmError("not a little-endian 64-bit ELF file")
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)

    def header(index):
        start = shoff + index * shentsize
        if shentsize < 64 or index >= shnum or start + 64 > len(data):
            raise VmError("ELF section header %d lies outside the file" % index)
        name_offset, = struct.unpack_from("<I", data, start)
        offset, size = struct.unpack_from("<QQ", data, start + 0x18)
        if offset + size > len(data):
            raise VmError("ELF section %d lies outside the file" % index)
        return name_offset, data[offset:offset + size]

    _, names = header(shstrndx)
    for index in range(shnum):
        name_offset, contents = header(index)
        end = names.find(b"\0", name_offset)
        if name_offset < len(names) and end >= 0 and names[name_offset:end] == name.encode():
            return contents
    return None


def module_depends(path):
    """The modules named by "depends=" in the .modinfo section of the module at `path`."""
    info = elf_section(read_module(path), ".modinfo")
    if info is None:
        raise VmError("no .modinfo section in " + path)
    for entry in info.split(b"\0"):
        if entry.startswith(b"depends="):
            return [module_key(m) for m in entry[len(b"depends="):].decode().split(",") if m]
    return []


def load_order(wanted, files, builtin, depends_of):
    """The modules to load for `wanted`, each after those it depends on: `files` maps the
    modules that exist as files, `builtin` holds those built into the kernel (left out),
    `depends_of` gives a module's dependencies."""
    order = []

    def visit(name, chain):
        key = module_key(name)
        if key in order:
            return
        if key in chain:
            raise VmError("kernel modules depend on each other in a circle: " + " -> ".join(chain + [key]))
        if key not in files:
            if key in builtin:
                return
            raise VmError("kernel module %s not found" % name)
        for dependency in depends_of(key):
            visit(dependency, chain + [key])
        order.append(key)

    for name in wanted:
        visit(name, [])
    return order


def find_modules(modules_dir, wanted=MODULES):
    """The modules of `wanted` and those they depend on, in load order, each with its file."""
    files = {}
    for root, _, names in os.walk(modules_dir):
        for f in names:
            for suffix in MODULE_SUFFIXES:
                if f.endswith(suffix):
                    files[module_key(f[:-len(suffix)])] = os.path.join(root, f)
    builtin = set()
    builtin_list = os.path.join(modules_dir, "modules.builtin")
    if os.path.exists(builtin_list):
        with open(builtin_list) as fh:
            for line in fh:
                builtin.add(module_key(os.path.basename(line.strip())[:-3]))
    try:
        order = load_order(wanted, files, builtin, lambda key: module_depends(files[key]))
    except VmError as e:
        raise VmError("%s (in %s)" % (e, modules_dir))
    return [(key, files[key]) for key in order]


# --- initramfs ------------------------------------------------------------------------

def shared_libraries(program):
    """The files that the dynamic loader needs to run `program`: `ldd`'s list."""
    listing = subprocess.run(["ldd", program], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             universal_newlines=True)
    if listing.returncode != 0:
        return []  # a static program ("not a dynamic executable") needs none
    out = listing.stdout
    libs = []
    for line in out.splitlines():
        line = line.strip()
        m = re.match(r"\S+ => (/\S+)", line) or re.match(r"(/\S+) \(0x", line)
        if m:
            libs.append(m.group(1))
    return libs


def copy_program(root, program, destination, strip=False):
    """Copies a program and its libraries into the tree at `root`."""
    target = os.path.join(root, destination.lstrip("/"))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if strip:
        run(["strip", "--strip-debug", "-o", target, program])
    else:
        shutil.copy2(program, target)
    os.chmod(target, 0o755)
    for lib in shared_libraries(program):
        lib_target = os.path.join(root, lib.lstrip("/"))
        if not os.path.exists(lib_target):
            os.makedirs(os.path.dirname(lib_target), exist_ok=True)
            shutil.copyfile(os.path.realpath(lib), lib_target)
            os.chmod(lib_target, 0o755)


def which(name):
    path = shutil.which(name, path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
    if path is None:
        raise VmError("%s is not installed (run scripts/setup.sh)" % name)
    return path


def which_program(name):
    """The host's own program `name`, never a busybox link (coreutils' dd, say)."""
    for folder in ("/usr/bin", "/bin", "/usr/sbin", "/sbin"):
        path = os.path.join(folder, name)
        if os.access(path, os.X_OK) and os.path.basename(os.path.realpath(path)) != "busybox":
            return path
    raise VmError("%s is not installed (run scripts/setup.sh)" % name)


def build_initramfs(work, tool, modules, drives, commands, command_timeout=COMMAND_TIMEOUT):
    root = os.path.join(work, "root")
    os.makedirs(os.path.join(root, "bin"))
    os.makedirs(os.path.join(root, "vm", "modules.d"))
    os.makedirs(os.path.join(root, "vm", "cmd"))
    busybox = "/bin/busybox"
    if not os.path.exists(busybox):
        raise VmError("busybox is not installed (run scripts/setup.sh)")
    shutil.copy2(busybox, os.path.join(root, "bin", "busybox"))
    copy_program(root, tool, "/bin/pelmora", strip=True)
    for name in REFERENCE_TOOLS:
        copy_program(root, which(name), "/bin/" + name)
    for name, program in sorted(RENAMED_TOOLS.items()):
        copy_program(root, which_program(program), "/bin/" + name)
    names = []
    for name, path in modules:
        with open(os.path.join(root, "vm", "modules.d", name + ".ko"), "wb") as fh:
            fh.write(read_module(path))
        names.append(name)
    with open(os.path.join(root, "vm", "modules"), "w") as fh:
        fh.write("\n".join(names) + "\n")
    sg_count = sum(1 for d in drives if d["kind"] in ("ata", "scsi"))
    nvme_count = sum(1 for d in drives if d["kind"] == "nvme")
    with open(os.path.join(root, "vm", "expect-sg"), "w") as fh:
        fh.write("%d\n" % sg_count)
    with open(os.path.join(root, "vm", "expect-nvme"), "w") as fh:
        fh.write("%d\n" % nvme_count)
    with open(os.path.join(root, "vm", "command-timeout"), "w") as fh:
        fh.write("%d\n" % int(command_timeout))
    for i, command in enumerate(commands):
        with open(os.path.join(root, "vm", "cmd", "%d.sh" % i), "w") as fh:
            fh.write(command + "\n")
    init = os.path.join(root, "init")
    with open(init, "w") as fh:
        fh.write(INIT_SCRIPT)
    os.chmod(init, 0o755)
    image = os.path.join(work, "initramfs.cpio")
    listing = subprocess.run(["find", "."], cwd=root, check=True, stdout=subprocess.PIPE).stdout
    with open(image, "wb") as out:
        subprocess.run(["cpio", "--quiet", "-o", "-H", "newc"], cwd=root, input=listing,
                       stdout=out, check=True)
    return image


# --- QEMU -----------------------------------------------------------------------------

def qemu_text(value):
    """A value for a QEMU -device option: a comma in it would start another option."""
    value = str(value)
    if any(ord(c) < 0x20 or ord(c) > 0x7e for c in value):
        raise VmError("drive text %r holds a character QEMU cannot take" % value)
    return value.replace(",", ",,")


DRIVE_LIMITS = {
    "ata": {"model": 40, "serial": 20, "firmware": 8},
    "scsi": {"vendor": 8, "model": 16, "serial": 36, "firmware": 4},
    "nvme": {"serial": 20},
}


def check_drive(drive):
    kind = drive.get("kind")
    if kind not in DRIVE_LIMITS:
        raise VmError("drive kind must be ata, scsi or nvme: %r" % drive)
    for key in drive:
        if key not in ("kind", "size_mib") and key not in DRIVE_LIMITS[kind]:
            raise VmError("a %s drive takes no %s" % (kind, key))
    for key, limit in DRIVE_LIMITS[kind].items():
        if len(str(drive.get(key, ""))) > limit:
            raise VmError("%s %s longer than %d characters: %r" % (kind, key, limit, drive[key]))


MAX_SCSI_DISKS = 7


def qemu_drive_args(work, drives):
    # SATA disks first, then SCSI, then NVMe: the order the modules bring them up in.
    ordered = ([d for d in drives if d["kind"] == "ata"] + [d for d in drives if d["kind"] == "scsi"] +
               [d for d in drives if d["kind"] == "nvme"])
    args = []
    if any(d["kind"] == "ata" for d in drives):
        args += ["-device", "ahci,id=ahci0"]
    if any(d["kind"] == "scsi" for d in drives):
        # The SCSI disks hang off an emulated LSI 53C895A. QEMU's disks keep the sense data
        # of a failed command for a later REQUEST SENSE; behind virtio-scsi, which hands
        # sense data over with the status, it stays there and the next REQUEST SENSE a
        # program sends reports that old failure. This controller's Linux driver fetches
        # the sense data with a REQUEST SENSE of its own, which clears it, as a real disk
        # does once it has returned its sense data.
        if sum(1 for d in drives if d["kind"] == "scsi") > MAX_SCSI_DISKS:
            raise VmError("at most %d SCSI disks" % MAX_SCSI_DISKS)
        args += ["-device", "lsi53c895a,id=scsi0"]
    ata_port = 0
    scsi_lun = 0
    for i, d in enumerate(ordered):
        image = os.path.join(work, "disk%d.img" % i)
        with open(image, "wb") as fh:
            fh.truncate(int(d.get("size_mib", DEFAULT_SIZE_MIB)) * 1024 * 1024)
        args += ["-drive", "if=none,id=disk%d,format=raw,file=%s" % (i, qemu_text(image))]
        props = []
        if d["kind"] == "ata":
            props = ["ide-hd", "bus=ahci0.%d" % ata_port, "drive=disk%d" % i]
            ata_port += 1
            for key, prop in (("model", "model"), ("serial", "serial"), ("firmware", "ver")):
                if key in d:
                    props.append("%s=%s" % (prop, qemu_text(d[key])))
        elif d["kind"] == "scsi":
            props = ["scsi-hd", "bus=scsi0.0", "channel=0", "scsi-id=%d" % scsi_lun, "lun=0",
                     "drive=disk%d" % i]
            scsi_lun += 1
            for key, prop in (("vendor", "vendor"), ("model", "product"), ("firmware", "ver"),
                              ("serial", "serial")):
                if key in d:
                    props.append("%s=%s" % (prop, qemu_text(d[key])))
        else:
            props = ["nvme", "drive=disk%d" % i, "serial=%s" % qemu_text(d.get("serial", "NVME%d" % i))]
        args += ["-device", ",".join(props)]
    return args


def parse_results(text, count):
    """Reads the marked records of the result port into one record per command."""
    results = []
    ready = None
    done = False
    current = None
    section = None
    chunks = {"out": [], "err": []}
    for raw in text.splitlines():
        line = raw.strip("\r\n ")
        if line.startswith(MARK + " "):
            words = line.split()
            tag = words[1]
            if tag == "READY":
                ready = " ".join(words[2:])
            elif tag == "BEGIN":
                current = int(words[2])
                chunks = {"out": [], "err": []}
                section = None
            elif tag == "STDOUT":
                section = "out"
            elif tag == "STDERR":
                section = "err"
            elif tag == "END" and current is not None:
                results.append({
                    "index": current,
                    "exit_code": int(words[3]),
                    "stdout": base64.b64decode("".join(chunks["out"])).decode("utf-8", "replace"),
                    "stderr": base64.b64decode("".join(chunks["err"])).decode("utf-8", "replace"),
                })
                current = None
                section = None
            elif tag == "DONE":
                done = True
        elif section is not None and current is not None:
            chunks[section].append(line)
    return ready, done, results


def boot(job, tool, cache, timeout, keep=None, kernel_release=DEFAULT_KERNEL):
    drives = job.get("drives", [])
    commands = job.get("commands", [])
    for d in drives:
        check_drive(d)
    if not os.access(tool, os.X_OK):
        raise VmError("the tool is not built: " + tool)
    qemu = which("qemu-system-x86_64")
    kernel, modules_dir = kernel_files(fetch_kernel(cache, kernel_release))
    modules = find_modules(modules_dir)
    work = keep or tempfile.mkdtemp(prefix="pelmora-vm-")
    os.makedirs(work, exist_ok=True)
    started = time.time()
    try:
        initramfs = build_initramfs(work, tool, modules, drives, commands,
                                    job.get("command_timeout", COMMAND_TIMEOUT))
        console = os.path.join(work, "console.log")
        results_file = os.path.join(work, "results.txt")
        args = [qemu, "-machine", "pc", "-accel", "tcg", "-m", "1024", "-smp", str(int(job.get("cpus", DEFAULT_CPUS))),
                "-nodefaults", "-no-user-config", "-display", "none", "-no-reboot",
                "-kernel", kernel, "-initrd", initramfs,
                "-append", "console=ttyS0 panic=-1 quiet loglevel=3",
                "-serial", "file:" + console, "-serial", "file:" + results_file]
        args += qemu_drive_args(work, drives)
        try:
            subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=timeout, check=True)
        except subprocess.TimeoutExpired:
            raise VmError("the machine did not power off within %d s; console:\n%s" %
                          (timeout, tail(console)))
        except subprocess.CalledProcessError as e:
            raise VmError("qemu failed: %s" % e.stdout.decode("utf-8", "replace"))
        with open(results_file, "rb") as fh:
            text = fh.read().decode("utf-8", "replace")
        ready, done, results = parse_results(text, len(commands))
        if ready is None or not done or len(results) != len(commands):
            raise VmError("the machine ended before all commands ran (%d of %d); console:\n%s" %
                          (len(results), len(commands), tail(console)))
        for r in results:
            r["command"] = commands[r["index"]]
        return {"machine": ready, "seconds": round(time.time() - started, 1), "results": results}
    finally:
        if keep is None:
            shutil.rmtree(work, ignore_errors=True)


def tail(path, lines=40):
    try:
        with open(path, "rb") as fh:
            return "\n".join(fh.read().decode("utf-8", "replace").splitlines()[-lines:])
    except OSError:
        return "(no console output)"


def write_out_dir(out_dir, summary):
    os.makedirs(out_dir, exist_ok=True)
    for r in summary["results"]:
        base = os.path.join(out_dir, str(r["index"]))
        with open(base + ".out", "w") as fh:
            fh.write(r["stdout"])
        with open(base + ".err", "w") as fh:
            fh.write(r["stderr"])
        with open(base + ".rc", "w") as fh:
            fh.write("%d\n" % r["exit_code"])
    with open(os.path.join(out_dir, "summary.json"), "w") as fh:
        json.dump(summary, fh, indent=1)


def shell_quote(word):
    if re.match(r"^[A-Za-z0-9_./=:,+-]+$", word):
        return word
    return "'" + word.replace("'", "'\\''") + "'"


def job_help():
    """The job file's form for --help, worked out from what boot() reads: the drive kinds
    and their texts' limits (DRIVE_LIMITS), the defaults, the programs in the machine."""
    def indented(text):
        return textwrap.fill(text, width=88, initial_indent=" " * 19, subsequent_indent=" " * 19)

    limits = "; ".join("%s: %s" % (kind, ", ".join("%s %d" % item for item in texts.items()))
                       for kind, texts in DRIVE_LIMITS.items())
    texts = indented("its identity texts; the kinds take these, up to so many characters: %s. A SCSI "
                     "disk's model is its product text; QEMU fixes an NVMe controller's model and "
                     "firmware texts." % limits)
    commands = indented("a list of shell command lines, run one after another by sh in the machine: "
                        "the tool as pelmora, beside busybox's programs and " +
                        " ".join(REFERENCE_TOOLS + sorted(RENAMED_TOOLS)))
    example = ('{"drives": [\n' + ",\n".join("   " + json.dumps(d) for d in DEFAULT_DRIVES) + '\n ],\n'
               ' "commands": ["pelmora show -tavlossd", "pelmora show -smart -tavlossd 0", "smartctl -i /dev/sda"],\n'
               ' "command_timeout": %d,\n "cpus": %d}' % (COMMAND_TIMEOUT, DEFAULT_CPUS))
    return """\
The job file (--job) holds one JSON object; every key may be left out:

  drives           a list of the emulated drives (none when left out), each an object:
    kind           "ata" (a SATA disk), "scsi" (a SCSI disk) or "nvme" (an NVMe controller)
    size_mib       its size in MiB (default {size})
    model, serial, firmware, vendor
{texts}
  commands
{commands}
  command_timeout  the seconds one command may run before it is killed (default {timeout})
  cpus             the machine's processors (default {cpus})

Drives of one kind appear inside in the order given: the SATA disks first (/dev/sda,
/dev/sg0, ...), then the SCSI disks, then the NVMe controllers (/dev/nvme0, ...).
For example:

{example}

The results come out as JSON on standard output: "machine" (kernel and nodes found),
"seconds", and "results", one per command with its "command", "index", "exit_code",
"stdout" and "stderr".
""".format(size=DEFAULT_SIZE_MIB, texts=texts, commands=commands, timeout=COMMAND_TIMEOUT, cpus=DEFAULT_CPUS,
           example=example)


def read_job(parser, path):
    """The job file's object; a file that cannot be read, or holds no JSON object, ends the
    run as a wrong argument does (exit code 2), naming the file and the reason."""
    try:
        with open(path) as fh:
            job = json.load(fh)
    except OSError as e:
        parser.error("cannot read job file %s: %s" % (path, e.strerror or e))
    except ValueError as e:  # bad JSON (with its line and column), or bytes no text
        parser.error("job file %s is not valid JSON: %s" % (path, e))
    if not isinstance(job, dict):
        parser.error("job file %s holds no JSON object" % path)
    return job


def make_parser():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0], epilog=job_help(),
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--job", help="JSON file with the drives and the command lines to run")
    parser.add_argument("--out-dir", help="also write each command's output into this folder")
    parser.add_argument("--build-dir", default=os.path.join(REPO_DIR, "build"),
                        help="the build folder whose tool/pelmora runs inside (default: build)")
    parser.add_argument("--tool", help="the tool program to run inside (default: BUILD/tool/pelmora)")
    parser.add_argument("--cache", default=DEFAULT_CACHE, help="where the kernel package is kept")
    parser.add_argument("--kernel", choices=KERNEL_RELEASES, default=DEFAULT_KERNEL,
                        help="the Debian release whose kernel boots: bookworm (6.1) or trixie (6.12)"
                             " (default: %(default)s)")
    parser.add_argument("--timeout", type=int, default=300, help="seconds the machine may run")
    parser.add_argument("--keep", help="keep the machine's files (initramfs, logs) in this folder")
    parser.add_argument("args", nargs=argparse.REMAINDER,
                        help="without --job: the tool's arguments, run on the default drive set")
    return parser


def main(argv):
    parser = make_parser()
    options = parser.parse_args(argv)
    tool = options.tool or os.path.join(options.build_dir, "tool", "pelmora")
    tool_args = options.args[1:] if options.args[:1] == ["--"] else options.args

    try:
        if options.job:
            if tool_args:
                parser.error("give either --job or the tool's arguments")
            job = read_job(parser, options.job)
            summary = boot(job, tool, options.cache, options.timeout, options.keep, options.kernel)
            if options.out_dir:
                write_out_dir(options.out_dir, summary)
            json.dump(summary, sys.stdout, indent=1)
            sys.stdout.write("\n")
            return 0
        command = " ".join(["pelmora"] + [shell_quote(a) for a in tool_args])
        log("booting the default drive set and running: " + command)
        summary = boot({"drives": DEFAULT_DRIVES, "commands": [command]}, tool, options.cache,
                       options.timeout, options.keep, options.kernel)
        result = summary["results"][0]
        sys.stdout.write(result["stdout"])
        sys.stderr.write(result["stderr"])
        return result["exit_code"]
    except VmError as e:
        log(str(e))
        return 125


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
