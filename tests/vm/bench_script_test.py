#!/usr/bin/env python3
"""The parts of scripts/bench/bench.py that need no virtual machine: the drive sets it boots
and the figures it reads back from the machine."""

import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "bench", "bench.py")

sys.dont_write_bytecode = True
loader_spec = importlib.util.spec_from_file_location("bench", SCRIPT)
bench = importlib.util.module_from_spec(loader_spec)
loader_spec.loader.exec_module(bench)
run_vm = bench.load_run_vm()


class DriveSets(unittest.TestCase):
    def test_every_size_boots_within_the_controllers_limits(self):
        for n in (1, 4, 5, 16):
            drives = bench.drive_set(n, run_vm)
            self.assertEqual(n, len(drives))
            kinds = [d["kind"] for d in drives]
            self.assertLessEqual(kinds.count("ata"), bench.MAX_ATA, n)
            self.assertLessEqual(kinds.count("scsi"), run_vm.MAX_SCSI_DISKS, n)
            serials = [d["serial"] for d in drives]
            self.assertEqual(len(serials), len(set(serials)), n)
            with tempfile.TemporaryDirectory() as work:
                for d in drives:
                    run_vm.check_drive(d)
                run_vm.qemu_drive_args(work, drives)

    def test_the_smart_pair_names_the_first_sata_disk(self):
        first_ata = [d for d in bench.drive_set(4, run_vm) if d["kind"] == "ata"][0]
        tool, peer = bench.PAIRS["smart"]
        self.assertTrue(tool.endswith(" " + first_ata["serial"]))
        self.assertTrue(peer.endswith("/dev/sg0"))


class Figures(unittest.TestCase):
    def test_requests_per_node_are_the_highest_number_seen(self):
        lines, counts = bench.parse_counts("120\nRequest 1 to /dev/sg0\nRequest 1 to /dev/nvme0n1\n"
                                           "Request 2 to /dev/sg0\nRequest 10 to /dev/sg0\n"
                                           "Request 3 to /dev/sg0\n")
        self.assertEqual(120, lines)
        self.assertEqual({"/dev/sg0": 10, "/dev/nvme0n1": 1}, counts)

    def test_a_failing_tool_run_is_refused_and_a_reference_findings_code_is_not(self):
        self.assertEqual((0.42, 48000), bench.parse_time("0.42 48000 0\n", "pelmora", True))
        self.assertEqual((0.17, 20000), bench.parse_time("0.17 20000 4\n", "smartctl", False))
        with self.assertRaises(ValueError):
            bench.parse_time("Command exited with non-zero status 2\n0.05 9000 2\n", "pelmora", True)
        with self.assertRaises(ValueError):
            bench.parse_time("", "pelmora", True)


if __name__ == "__main__":
    unittest.main()
