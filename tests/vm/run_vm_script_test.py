#!/usr/bin/env python3
"""The parts of scripts/vm/run-vm.py that need no virtual machine: reading the result
port, turning a drive set into QEMU options, choosing and fetching the kernel (with apt
and dpkg stood in for), finding the kernel modules and their load order, and the job
file (its form in --help, and the errors for one that cannot be read)."""

import base64
import contextlib
import importlib.util
import inspect
import io
import json
import lzma
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "vm", "run-vm.py")

# Keep compiled files out of the source tree.
sys.dont_write_bytecode = True
loader_spec = importlib.util.spec_from_file_location("run_vm", SCRIPT)
run_vm = importlib.util.module_from_spec(loader_spec)
loader_spec.loader.exec_module(run_vm)

MARK = run_vm.MARK


def record(index, out, err, rc, line_end="\n"):
    lines = ["%s BEGIN %d" % (MARK, index), "%s STDOUT" % MARK]
    encoded = base64.b64encode(out).decode()
    # busybox wraps base64 at 76 columns
    lines += [encoded[i:i + 76] for i in range(0, len(encoded), 76)]
    lines.append("%s STDERR" % MARK)
    lines += [base64.b64encode(err).decode()] if err else []
    lines.append("%s END %d %d" % (MARK, index, rc))
    return line_end.join(lines) + line_end


class ResultPort(unittest.TestCase):
    def test_records_come_back_byte_for_byte_with_their_exit_codes(self):
        first = ("line one\r\nline two\n" + "x" * 200 + "\n").encode()
        text = ("%s READY 6.1.0 sg=3 nvme=1\n" % MARK + record(0, first, b"warning\n", 0) +
                record(1, b"", b"", 2) + "%s DONE\n" % MARK)
        ready, done, results = run_vm.parse_results(text, 2)
        self.assertEqual(ready, "6.1.0 sg=3 nvme=1")
        self.assertTrue(done)
        self.assertEqual([r["exit_code"] for r in results], [0, 2])
        self.assertEqual(results[0]["stdout"], first.decode())
        self.assertEqual(results[0]["stderr"], "warning\n")
        self.assertEqual(results[1]["stdout"], "")

    def test_terminal_line_ends_do_not_change_the_output(self):
        text = record(0, b"a\nb\n", b"", 0, line_end="\r\n") + "%s DONE\r\n" % MARK
        _, done, results = run_vm.parse_results(text, 1)
        self.assertTrue(done)
        self.assertEqual(results[0]["stdout"], "a\nb\n")

    def test_a_machine_that_stops_midway_is_seen_as_unfinished(self):
        cut = record(0, b"ok\n", b"", 0) + "%s BEGIN 1\n%s STDOUT\n" % (MARK, MARK)
        ready, done, results = run_vm.parse_results(cut, 2)
        self.assertIsNone(ready)
        self.assertFalse(done)
        self.assertEqual(len(results), 1)


class DriveOptions(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()

    def tearDown(self):
        for f in os.listdir(self.work):
            os.remove(os.path.join(self.work, f))
        os.rmdir(self.work)

    def devices(self, drives):
        args = run_vm.qemu_drive_args(self.work, drives)
        return [args[i + 1] for i in range(len(args) - 1) if args[i] == "-device"]

    def test_kinds_come_up_sata_then_scsi_then_nvme_whatever_the_order_given(self):
        devices = self.devices([
            {"kind": "nvme", "serial": "N1", "size_mib": 1},
            {"kind": "scsi", "vendor": "V", "model": "S1", "serial": "S", "firmware": "F", "size_mib": 1},
            {"kind": "ata", "model": "A1", "serial": "A", "firmware": "F", "size_mib": 1},
            {"kind": "ata", "model": "A2", "serial": "B", "firmware": "F", "size_mib": 1},
        ])
        disks = [d.split(",")[0] for d in devices if not d.startswith(("ahci,", "lsi53c895a,"))]
        self.assertEqual(disks, ["ide-hd", "ide-hd", "scsi-hd", "nvme"])
        self.assertIn("bus=ahci0.0", devices[2])
        self.assertIn("bus=ahci0.1", devices[3])
        self.assertIn("model=A1", devices[2])
        self.assertIn("product=S1", devices[4])
        self.assertIn("ver=F", devices[4])

    def test_a_comma_in_a_drive_text_cannot_add_an_option(self):
        devices = self.devices([{"kind": "ata", "model": "X,drive=other", "serial": "S", "size_mib": 1}])
        self.assertIn("model=X,,drive=other", devices[1])
        self.assertEqual(devices[1].count(",drive=disk0"), 1)

    def test_drive_texts_qemu_cannot_carry_are_refused(self):
        bad = [
            {"kind": "ata", "model": "A" * 41, "serial": "S"},
            {"kind": "scsi", "model": "P" * 17, "serial": "S"},
            {"kind": "nvme", "serial": "N", "model": "nvme takes no model"},
            {"kind": "usb", "serial": "S"},
        ]
        for drive in bad:
            with self.assertRaises(run_vm.VmError, msg=repr(drive)):
                run_vm.check_drive(drive)
        with self.assertRaises(run_vm.VmError):
            run_vm.qemu_text("line\nbreak")
        run_vm.check_drive({"kind": "ata", "model": "A" * 40, "serial": "S" * 20, "firmware": "F" * 8})


# --- the job file ---------------------------------------------------------------------

class JobFile(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.saved_boot = run_vm.boot

        def no_boot(*args, **kwargs):
            raise AssertionError("a job file that cannot be read must not boot the machine")
        run_vm.boot = no_boot

    def tearDown(self):
        run_vm.boot = self.saved_boot
        shutil.rmtree(self.work)

    def main(self, args):
        """run-vm.py's exit code, standard output and standard error for `args`."""
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            try:
                code = run_vm.main(args)
            except SystemExit as e:
                code = e.code
        return code, out.getvalue(), err.getvalue()

    def test_a_job_file_that_cannot_be_read_is_a_usage_error_naming_it(self):
        missing = os.path.join(self.work, "missing.json")
        cases = [
            ("missing", missing, None, "cannot read job file %s: No such file or directory" % missing),
            ("a folder", self.work, None, "cannot read job file %s: Is a directory" % self.work),
            ("cut short", "cut.json", '{"drives": [\n', r"job file \S*cut.json is not valid JSON: .*line 2 column 1"),
            ("a trailing comma", "comma.json", '{"commands": ["pelmora show"],}',
             r"job file \S*comma.json is not valid JSON: .*line 1 column 31"),
            ("no object", "list.json", '["pelmora show"]', r"job file \S*list.json holds no JSON object"),
        ]
        for label, name, content, message in cases:
            with self.subTest(label):
                path = os.path.join(self.work, name)
                if content is not None:
                    with open(path, "w") as fh:
                        fh.write(content)
                code, out, err = self.main(["--job", path])
                self.assertEqual(code, 2, err)
                self.assertEqual(out, "")
                # The program's name, then the reason: argparse's form, no traceback.
                self.assertRegex(err.splitlines()[-1], r"^\S+: error: " + (
                    re.escape(message) if content is None else message))

    def test_help_gives_every_key_that_boot_reads_and_an_example_that_holds(self):
        code, out, _ = self.main(["--help"])
        self.assertEqual(code, 0)
        job_keys = set(re.findall(r'job\.get\("(\w+)"', inspect.getsource(self.saved_boot)))
        self.assertEqual(job_keys, {"drives", "commands", "command_timeout", "cpus"})
        drive_keys = {"kind", "size_mib"} | {key for texts in run_vm.DRIVE_LIMITS.values() for key in texts}
        for key in job_keys | drive_keys:
            self.assertRegex(out, r"\n +(\w+, )*%s\b" % key, "the key %s starts a line of --help" % key)
        self.assertIn("(default %d)" % run_vm.COMMAND_TIMEOUT, out)
        # The example is a job the script takes, and shows every key of one.
        example, _ = json.JSONDecoder().raw_decode(out.split("For example:", 1)[1].lstrip())
        self.assertEqual(set(example), job_keys)
        for drive in example["drives"]:
            run_vm.check_drive(drive)
        self.assertEqual({d["kind"] for d in example["drives"]}, set(run_vm.DRIVE_LIMITS))


# --- kernel modules -------------------------------------------------------------------

def elf(sections):
    """A little-endian 64-bit ELF image holding `sections` ((name, contents) pairs) and
    their name table, laid out as a kernel module file is."""
    names = b"\0"
    name_offsets = []
    for name, _ in sections + [(".shstrtab", b"")]:
        name_offsets.append(len(names))
        names += name.encode() + b"\0"
    contents = [c for _, c in sections] + [names]
    body = b""
    offsets = []
    for c in contents:
        offsets.append(64 + len(body))
        body += c
    headers = b"\0" * 64  # section 0 is the null section
    for name_offset, offset, c in zip(name_offsets, offsets, contents):
        headers += struct.pack("<IIQQQQIIQQ", name_offset, 1, 0, 0, offset, len(c), 0, 0, 1, 0)
    shnum = len(contents) + 1
    header = (b"\x7fELF" + bytes([2, 1, 1]) + b"\0" * 9 +
              struct.pack("<HHIQQQIHHHHHH", 1, 62, 1, 0, 0, 64 + len(body), 0, 64, 0, 0, 64, shnum, shnum - 1))
    return header + body + headers


def module_image(name, depends):
    # A "depends=" outside .modinfo (a string in the code's data) must not be read.
    return elf([(".rodata", b"\0depends=decoy\0"),
                (".modinfo", b"license=GPL\0depends=%s\0name=%s\0" % (depends.encode(), name.encode()))])


# A modules tree laid out as trixie's: compressed modules, "-" in file names and in
# "depends=" where the module's own name has "_", and a dependency built into the kernel.
TRIXIE_LIKE = {
    "kernel/fs/ext4/ext4.ko.xz": "jbd2,crc16,mbcache",
    "kernel/fs/jbd2/jbd2.ko.xz": "",
    "kernel/lib/crc16.ko.xz": "",
    "kernel/fs/mbcache.ko.xz": "",
    "kernel/drivers/nvme/host/nvme.ko.xz": "nvme-core",
    "kernel/drivers/nvme/host/nvme-core.ko.xz": "nvme-auth,t10-pi",
    "kernel/drivers/nvme/common/nvme-auth.ko.xz": "",
    "kernel/drivers/scsi/sd_mod.ko.xz": "scsi_mod,scsi_common",
    "kernel/drivers/scsi/sg.ko.xz": "scsi_mod",
    "kernel/drivers/scsi/scsi_mod.ko.xz": "scsi_common",
    "kernel/drivers/scsi/scsi_common.ko.xz": "",
    "kernel/fs/minix/minix.ko.xz": "",
}
TRIXIE_BUILTIN = ["kernel/block/t10-pi.ko", "kernel/lib/crc64.ko"]


class KernelModules(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.work)

    def tree(self, modules, builtin=()):
        for path, depends in modules.items():
            name = os.path.basename(path).split(".")[0].replace("-", "_")
            image = module_image(name, depends)
            if path.endswith(".xz"):
                image = lzma.compress(image, format=lzma.FORMAT_XZ)
            full = os.path.join(self.work, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as fh:
                fh.write(image)
        with open(os.path.join(self.work, "modules.builtin"), "w") as fh:
            fh.write("".join(line + "\n" for line in builtin))
        return self.work

    def test_each_module_loads_once_after_everything_it_depends_on(self):
        modules = dict(TRIXIE_LIKE)
        # Plain and compressed modules side by side, as in bookworm's package and trixie's.
        modules["kernel/drivers/scsi/sg.ko"] = modules.pop("kernel/drivers/scsi/sg.ko.xz")
        root = self.tree(modules, TRIXIE_BUILTIN)
        found = run_vm.find_modules(root, ["crc64", "ext4", "nvme", "sd_mod", "sg"])
        order = [name for name, _ in found]
        self.assertEqual(sorted(order), sorted(["ext4", "jbd2", "crc16", "mbcache", "nvme", "nvme_core", "nvme_auth",
                                                "sd_mod", "sg", "scsi_mod", "scsi_common"]))
        depends = {os.path.basename(p).split(".")[0].replace("-", "_"): d for p, d in modules.items()}
        for position, name in enumerate(order):
            for dependency in filter(None, depends[name].replace("-", "_").split(",")):
                if dependency != "t10_pi":
                    self.assertIn(dependency, order[:position], "%s before %s" % (dependency, name))
        paths = dict(found)
        self.assertTrue(paths["sg"].endswith("/sg.ko"))
        self.assertTrue(paths["nvme_core"].endswith("/nvme-core.ko.xz"))
        # What goes into the machine is the plain module, whichever form the package ships.
        self.assertEqual(run_vm.read_module(paths["nvme_core"]), module_image("nvme_core", "nvme-auth,t10-pi"))
        self.assertEqual(run_vm.read_module(paths["sg"]), module_image("sg", "scsi_mod"))

    def test_a_missing_module_or_a_circle_is_refused(self):
        cases = [
            ("missing", {"a.ko": "b"}, "kernel module b not found"),
            ("asked for and missing", {}, "kernel module a not found"),
            ("circle", {"a.ko": "b", "b.ko": "c", "c.ko": "a"}, "circle: a -> b -> c -> a"),
        ]
        for label, modules, message in cases:
            with self.subTest(label):
                sub = os.path.join(self.work, label)
                for path, depends in modules.items():
                    os.makedirs(sub, exist_ok=True)
                    with open(os.path.join(sub, path), "wb") as fh:
                        fh.write(module_image(path[:-3], depends))
                os.makedirs(sub, exist_ok=True)
                with self.assertRaisesRegex(run_vm.VmError, message):
                    run_vm.find_modules(sub, ["a"])

    def test_depends_come_from_the_modinfo_section_alone(self):
        image = module_image("nvme", "nvme-core")
        self.assertEqual(run_vm.elf_section(image, ".rodata"), b"\0depends=decoy\0")
        self.assertIsNone(run_vm.elf_section(image, ".missing"))
        path = os.path.join(self.work, "nvme.ko.xz")
        with open(path, "wb") as fh:
            fh.write(lzma.compress(image, format=lzma.FORMAT_XZ))
        self.assertEqual(run_vm.module_depends(path), ["nvme_core"])
        # "depends=" present but empty: no dependencies.
        with open(path, "wb") as fh:
            fh.write(lzma.compress(module_image("minix", ""), format=lzma.FORMAT_XZ))
        self.assertEqual(run_vm.module_depends(path), [])

    def test_broken_module_files_are_refused_not_misread(self):
        image = module_image("nvme", "nvme-core")
        no_modinfo = elf([(".text", b"\x90" * 16)])
        header_far = bytearray(image)
        struct.pack_into("<Q", header_far, 0x28, len(image) + 4096)
        section_far = bytearray(image)
        # The first real section (.rodata) claims to run past the end of the file.
        shoff, = struct.unpack_from("<Q", image, 0x28)
        struct.pack_into("<Q", section_far, shoff + 64 + 0x20, len(image))
        cases = [
            ("not ELF", "nvme.ko", b"not a module at all" * 10),
            ("32-bit", "nvme.ko", image[:4] + b"\x01" + image[5:]),
            ("big-endian", "nvme.ko", image[:5] + b"\x02" + image[6:]),
            ("cut short", "nvme.ko", image[:len(image) - 100]),
            ("section headers past the end", "nvme.ko", bytes(header_far)),
            ("section past the end", "nvme.ko", bytes(section_far)),
            ("no .modinfo", "nvme.ko", no_modinfo),
            ("xz cut short", "nvme.ko.xz", lzma.compress(image, format=lzma.FORMAT_XZ)[:40]),
        ]
        for label, name, data in cases:
            with self.subTest(label):
                path = os.path.join(self.work, name)
                with open(path, "wb") as fh:
                    fh.write(data)
                with self.assertRaises(run_vm.VmError):
                    run_vm.module_depends(path)


# --- the kernel's release and its fetch -----------------------------------------------

INDEX_TARGETS = ("http://archive.example/debian-security/ bookworm-security main\n"
                 "http://archive.example/debian/ bookworm-updates main\n"
                 "http://archive.example/debian/ bookworm main\n"
                 "http://other.example/apt/ nodistro main\n")


class FakeApt:
    """Stands in for apt-get, apt-cache and dpkg: `kernels` maps the package lists' names
    (None: the host's own lists, or a private sources list's release) to the kernel
    package linux-image-amd64 depends on; a private configuration's lists are empty until
    its first update; `online` False makes every fetch fail."""

    def __init__(self, kernels, online=True):
        self.kernels = kernels
        self.online = online
        self.updated = set()
        self.calls = []

    @staticmethod
    def lists_of(args):
        for word in args:
            if word.startswith("Dir::Etc::sourcelist="):
                with open(word.split("=", 1)[1]) as fh:
                    return fh.read().split()[-2]  # "deb [...] URI RELEASE main"
        return None

    def __call__(self, args, cwd=None, **kwargs):
        self.calls.append(list(args))
        tool = os.path.basename(args[0])
        lists = self.lists_of(args)
        fail = subprocess.CalledProcessError(100, args, "", "E: failed")
        if tool == "apt-get" and "indextargets" in args:
            return subprocess.CompletedProcess(args, 0, INDEX_TARGETS, "")
        if tool == "apt-get" and "update" in args:
            if not self.online:
                raise fail
            self.updated.add(lists)
            return subprocess.CompletedProcess(args, 0, "", "")
        if tool == "apt-cache":
            if lists is not None and lists not in self.updated:
                raise fail
            if lists not in self.kernels:
                raise fail
            return subprocess.CompletedProcess(args, 0, "linux-image-amd64\n  Depends: %s\n" % self.kernels[lists], "")
        if tool == "apt-get" and "download" in args:
            if not self.online:
                raise fail
            with open(os.path.join(cwd, args[-1] + "_1_amd64.deb"), "w") as fh:
                fh.write("package")
            return subprocess.CompletedProcess(args, 0, "", "")
        if tool == "dpkg":
            version = os.path.basename(args[2]).split("_")[0][len("linux-image-"):]
            os.makedirs(os.path.join(args[3], "boot"))
            open(os.path.join(args[3], "boot", "vmlinuz-" + version), "w").close()
            os.makedirs(os.path.join(args[3], "usr", "lib", "modules", version))
            return subprocess.CompletedProcess(args, 0, "", "")
        raise AssertionError("unexpected command %r" % args)


class KernelChoice(unittest.TestCase):
    def setUp(self):
        self.cache = tempfile.mkdtemp()
        self.saved = (run_vm.run, run_vm.log, os.environ.pop("PELMORA_VM_ARCHIVE", None))
        run_vm.log = lambda message: None

    def tearDown(self):
        run_vm.run, run_vm.log, archive = self.saved
        if archive is not None:
            os.environ["PELMORA_VM_ARCHIVE"] = archive
        shutil.rmtree(self.cache)

    def release_of(self, folder):
        with open(os.path.join(folder, run_vm.RELEASE_MARK)) as fh:
            return fh.read().strip()

    def test_the_option_chooses_the_release_and_defaults_to_bookworm(self):
        parser = run_vm.make_parser()
        self.assertEqual(parser.parse_args(["--", "show"]).kernel, "bookworm")
        self.assertEqual(parser.parse_args(["--kernel", "trixie", "--", "show"]).kernel, "trixie")
        with open(os.devnull, "w") as quiet:
            saved, sys.stderr = sys.stderr, quiet
            try:
                with self.assertRaises(SystemExit):
                    parser.parse_args(["--kernel", "sid"])
            finally:
                sys.stderr = saved
        with self.assertRaises(run_vm.VmError):
            run_vm.fetch_kernel(self.cache, "sid")

    def test_trixie_comes_through_a_private_apt_configuration_in_the_cache(self):
        apt = FakeApt({None: "linux-image-6.1.0-9-amd64", "trixie": "linux-image-6.12.9+deb13-amd64"})
        run_vm.run = apt
        folder = run_vm.fetch_kernel(self.cache, "trixie")
        self.assertEqual(folder, os.path.join(self.cache, "linux-image-6.12.9+deb13-amd64"))
        self.assertEqual(self.release_of(folder), "trixie")
        private = os.path.join(self.cache, "apt-trixie")
        with open(os.path.join(private, "sources.list")) as fh:
            self.assertRegex(fh.read(), r"^deb (\[signed-by=\S+\] )?http://archive.example/debian/ trixie main\n$")
        apt_runs = [c for c in apt.calls if os.path.basename(c[0]) in ("apt-get", "apt-cache")
                    and "indextargets" not in c]
        self.assertTrue(apt_runs)
        for call in apt_runs:
            # Every apt run reads and writes the private folders only: the host's sources,
            # lists and cache stay as they are.
            self.assertIn("Dir::Etc::sourcelist=" + os.path.join(private, "sources.list"), call)
            self.assertIn("Dir::Etc::sourceparts=/dev/null", call)
            self.assertIn("Dir::State::Lists=" + os.path.join(private, "lists"), call)
            self.assertIn("Dir::Cache=" + os.path.join(private, "cache"), call)
        verbs = [next(w for w in c if w in ("update", "depends", "download")) for c in apt_runs]
        self.assertLess(verbs.index("update"), verbs.index("download"))
        # Once there, the kernel is not fetched again.
        apt.calls.clear()
        self.assertEqual(run_vm.fetch_kernel(self.cache, "trixie"), folder)
        self.assertFalse([c for c in apt.calls if "download" in c])
        # kernel_files finds trixie's modules under usr/lib.
        image, modules = run_vm.kernel_files(folder)
        self.assertEqual(modules, os.path.join(folder, "usr", "lib", "modules", "6.12.9+deb13-amd64"))

        # Bookworm, beside it in the same cache, comes from the host's own lists.
        apt.calls.clear()
        folder = run_vm.fetch_kernel(self.cache, "bookworm")
        self.assertEqual(folder, os.path.join(self.cache, "linux-image-6.1.0-9-amd64"))
        self.assertEqual(self.release_of(folder), "bookworm")
        for call in apt.calls:
            self.assertFalse([w for w in call if w.startswith("Dir::")], call)

    def test_without_the_archive_each_release_falls_back_to_its_own_unpacked_kernel(self):
        # A 6.1 folder from before the release mark, and a marked trixie one that sorts after it.
        os.makedirs(os.path.join(self.cache, "linux-image-6.1.0-9-amd64", "boot"))
        trixie = os.path.join(self.cache, "linux-image-6.12.9+deb13-amd64")
        os.makedirs(os.path.join(trixie, "boot"))
        with open(os.path.join(trixie, run_vm.RELEASE_MARK), "w") as fh:
            fh.write("trixie\n")
        run_vm.run = FakeApt({}, online=False)
        self.assertEqual(run_vm.fetch_kernel(self.cache, "bookworm"),
                         os.path.join(self.cache, "linux-image-6.1.0-9-amd64"))
        self.assertEqual(run_vm.fetch_kernel(self.cache, "trixie"), trixie)
        shutil.rmtree(trixie)
        with self.assertRaisesRegex(run_vm.VmError, "of trixie"):
            run_vm.fetch_kernel(self.cache, "trixie")

    def test_the_archive_is_the_one_the_host_fetches_its_own_release_from(self):
        self.assertEqual(run_vm.archive_from_targets(INDEX_TARGETS), "http://archive.example/debian/")
        self.assertIsNone(run_vm.archive_from_targets("http://archive.example/debian/ bookworm-updates main\n"))
        os.environ["PELMORA_VM_ARCHIVE"] = "http://mirror.example/debian"
        try:
            self.assertEqual(run_vm.debian_archive(), "http://mirror.example/debian")
        finally:
            del os.environ["PELMORA_VM_ARCHIVE"]
        run_vm.run = FakeApt({})
        self.assertEqual(run_vm.debian_archive(), "http://archive.example/debian/")
        keyring = os.path.join(self.cache, "keys.gpg")
        self.assertEqual(run_vm.sources_line("http://a/debian", "trixie", keyring), "deb http://a/debian trixie main\n")
        open(keyring, "w").close()
        self.assertEqual(run_vm.sources_line("http://a/debian", "trixie", keyring),
                         "deb [signed-by=%s] http://a/debian trixie main\n" % keyring)


if __name__ == "__main__":
    unittest.main()
