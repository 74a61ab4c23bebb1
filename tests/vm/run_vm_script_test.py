#!/usr/bin/env python3
"""The parts of scripts/vm/run-vm.py that need no virtual machine: reading the result
port, and turning a drive set into QEMU options."""

import base64
import importlib.util
import os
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


if __name__ == "__main__":
    unittest.main()
