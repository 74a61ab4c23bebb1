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


class ScanPairs(unittest.TestCase):
    def test_the_scan_drive_set_boots_and_each_pair_names_its_disk(self):
        sizes = {d["serial"]: d["size_mib"] for d in bench.SCAN_DRIVES}
        self.assertEqual([1024, 256, 2048], [d["size_mib"] for d in bench.SCAN_DRIVES])
        self.assertEqual(["ata"] * 3, [d["kind"] for d in bench.SCAN_DRIVES])
        with tempfile.TemporaryDirectory() as work:
            for d in bench.SCAN_DRIVES:
                run_vm.check_drive(d)
            run_vm.qemu_drive_args(work, bench.SCAN_DRIVES)
        tool, peer = bench.SCAN_PAIRS["readscan"]
        self.assertEqual(1024, sizes[tool.split(" -tavlossd ")[1].split()[0]])
        self.assertIn("FullScan=true", tool)
        # The first SATA disk is /dev/sda; coreutils' dd reads it directly at the scan's size.
        self.assertTrue(peer.startswith("coreutils-dd if=/dev/sda "))
        self.assertIn(" iflag=direct", peer)
        self.assertIn(" bs=%d " % (256 * 512), peer)
        self.assertEqual(bench.SCAN_BYTES, 1024 * 1024 * 1024)
        large, small = bench.SCAN_PAIRS["rss"]
        self.assertEqual(2048, sizes[large.split(" -tavlossd ")[1].split()[0]])
        self.assertEqual(256, sizes[small.split(" -tavlossd ")[1].split()[0]])

    def test_the_machine_gets_coreutils_dd_and_a_longer_command_limit(self):
        self.assertEqual("dd", run_vm.RENAMED_TOOLS["coreutils-dd"])
        self.assertNotEqual("busybox", os.path.basename(os.path.realpath(run_vm.which_program("dd"))))
        self.assertGreater(bench.SCAN_COMMAND_TIMEOUT, run_vm.COMMAND_TIMEOUT)
        self.assertIn("$(cat /vm/command-timeout)", run_vm.INIT_SCRIPT)

    def test_runs_alternate_which_side_goes_first(self):
        commands, slots = bench.alternate(["readscan", "rss"], bench.SCAN_PAIRS, 2)
        self.assertEqual(10, len(commands))
        self.assertEqual([("readscan", "tool"), ("readscan", "peer"), ("readscan", "startup"), ("rss", "tool"),
                          ("rss", "peer"), ("readscan", "peer"), ("readscan", "tool"), ("readscan", "startup"),
                          ("rss", "peer"), ("rss", "tool")], slots)
        self.assertIn("coreutils-dd", commands[1])
        self.assertIn(bench.SCAN_STARTUP, commands[2])


class Figures(unittest.TestCase):
    def test_scan_rates_are_megabytes_per_second_of_the_whole_disk(self):
        sample = {"tool": [(10.0, 50000), (8.0, 52000), (12.0, 51000)], "peer": [(2.0, 1000), (2.0, 1100)]}
        f = bench.scan_rates(sample)
        self.assertEqual(10.0, f["tool_s"])
        self.assertEqual(2.0, f["peer_s"])
        self.assertEqual(round(1024 * 1024 * 1024 / 10.0 / 1e6, 1), f["tool_mb_s"])
        self.assertEqual(round(1024 * 1024 * 1024 / 2.0 / 1e6, 1), f["peer_mb_s"])
        self.assertEqual(0.2, f["ratio"])
        self.assertEqual(52000, f["tool_rss_kib"])
        self.assertNotIn("scan_mb_s", f)
        sample["startup"] = [(2.0, 48000), (1.0, 48000), (3.0, 48000)]
        f = bench.scan_rates(sample)
        self.assertEqual(2.0, f["startup_s"])
        self.assertEqual(round(1024 * 1024 * 1024 / 8.0 / 1e6, 1), f["scan_mb_s"])
        self.assertEqual(0.25, f["scan_ratio"])

    def test_rss_compares_the_highest_peaks(self):
        f = bench.rss_figures({"tool": [(30.0, 60000), (31.0, 61000)], "peer": [(4.0, 55000), (4.2, 50000)]})
        self.assertEqual(61000, f["large_rss_kib"])
        self.assertEqual(55000, f["small_rss_kib"])
        self.assertEqual(round(61000 / 55000, 2), f["ratio"])

    def test_both_sides_of_the_rss_pair_must_succeed_and_dd_is_not_judged(self):
        summary = {"results": [{"stdout": "3.0 50000 0\n", "command": "a"}, {"stdout": "2.0 900 1\n", "command": "b"}]}
        samples = {}
        bench.collect(summary, [("readscan", "tool"), ("readscan", "peer")], samples)
        self.assertEqual([(2.0, 900)], samples["readscan"]["peer"])
        with self.assertRaises(ValueError):
            bench.collect(summary, [("rss", "tool"), ("rss", "peer")], {})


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
