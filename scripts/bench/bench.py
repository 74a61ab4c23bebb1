#!/usr/bin/env python3
"""Times the tool beside the reference disk tools in one boot of the test machine.

    python3 scripts/bench/bench.py [--drives N] [--runs R] [--pairs list,smart,readscan,rss]
                                   [--build-dir DIR] [--json FILE]

Boots the virtual machine of scripts/vm/run-vm.py once with N emulated drives, runs every
pair's tool command and peer command R times each, alternately, and prints per pair the
median wall-clock seconds of both, the ratio tool/peer and the peak resident set size. One
more run of "show -tavlossd" with a debug log gives the commands the tool sent to each
drive (the connection layer numbers every request it passes to a node, "Request <n> to
<node>") and the length of that log.

Pairs:
  list      "show -tavlossd" vs "smartctl -i -H" on each SCSI generic node, "nvme list" and
            "nvme smart-log" on each controller (the same information)
  smart     "show -smart" vs "smartctl -A" on the first SATA disk (/dev/sg0; the tool picks
            it by serial number)
  readscan  "start -scan ReadScan FullScan=true" of the 1 GiB SATA disk vs a direct-I/O
            sequential read of it (coreutils dd iflag=direct) at the scan's transfer size;
            rates in MB/s
  rss       peak RSS of "start -scan ReadScan FullScan=true" on a 256 MiB and a 2 GiB disk

Not a timed test: figures under TCG emulation vary from machine to machine; compare the
ratios, which both sides of a pair share.
"""

import argparse
import importlib.util
import json
import os
import re
import statistics
import sys

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(os.path.dirname(SCRIPT_DIR))


def load_run_vm():
    loader_spec = importlib.util.spec_from_file_location("run_vm", os.path.join(REPO_DIR, "scripts", "vm", "run-vm.py"))
    module = importlib.util.module_from_spec(loader_spec)
    loader_spec.loader.exec_module(module)
    return module


# The AHCI controller has six ports and the SCSI controller takes seven disks; the rest of a
# large drive set are NVMe controllers.
MAX_ATA = 6


def drive_set(n, vm):
    """The demonstration's drives for n = 4; more drives of each kind in turn for larger n."""
    if n <= len(vm.DEFAULT_DRIVES):
        return [dict(d) for d in vm.DEFAULT_DRIVES[:n]]
    drives = [dict(d) for d in vm.DEFAULT_DRIVES]
    counts = {"ata": 2, "scsi": 1, "nvme": 1}
    kinds = ["ata", "scsi", "nvme"]
    i = 0
    while len(drives) < n:
        kind = kinds[i % 3]
        i += 1
        if kind == "ata" and counts["ata"] >= MAX_ATA:
            continue
        if kind == "scsi" and counts["scsi"] >= vm.MAX_SCSI_DISKS:
            continue
        counts[kind] += 1
        serial = "BENCH%s%02d" % (kind.upper(), len(drives))
        if kind == "ata":
            drives.append({"kind": "ata", "model": "QEMU HARDDISK", "serial": serial, "firmware": "2.5+",
                           "size_mib": 64})
        elif kind == "scsi":
            drives.append({"kind": "scsi", "vendor": "QEMU", "model": "QEMU HARDDISK", "serial": serial,
                           "firmware": "2.5+", "size_mib": 64})
        else:
            drives.append({"kind": "nvme", "serial": serial, "size_mib": 64})
    return drives


PEER_LIST = ("for d in /dev/sg[0-9]*; do smartctl -i -H $d; done; nvme list; "
             "for d in /dev/nvme[0-9]; do [ -e $d ] && nvme smart-log $d; done")

PAIRS = {
    "list": ("pelmora show -tavlossd", PEER_LIST),
    # The first SATA disk of the drive set is /dev/sg0.
    "smart": ("pelmora show -smart -tavlossd BTGP812300AB480", "smartctl -A /dev/sg0"),
}

TIME_FILE = "/tmp/bench-time"


def timed(command):
    """A command line that runs `command` quietly and prints its seconds, peak RSS (KiB) and exit code."""
    quoted = "'" + command.replace("'", "'\\''") + "'"
    return ("time -o %s -f '%%e %%M %%x' sh -c %s > /dev/null 2>&1; cat %s" % (TIME_FILE, quoted, TIME_FILE))


def parse_time(stdout, command, must_succeed):
    words = stdout.strip().split()
    # A failing tool command would time its error path, not the work. The reference tools'
    # exit codes carry findings (smartctl's status bits), so theirs are not judged.
    if len(words) < 3 or (must_succeed and words[-1] != "0"):
        raise ValueError("failed in the machine (%r): %s" % (command, stdout.strip()))
    return float(words[-3]), int(words[-2])


COUNT_LOG = "/tmp/bench-debug.log"
REQUEST = re.compile(r"Request (\d+) to (\S+)")


def counting_command():
    return ("pelmora show -tavlossd -log %s > /dev/null 2>&1; wc -l < %s; grep -o 'Request [0-9]* to [^ ]*' %s"
            % (COUNT_LOG, COUNT_LOG, COUNT_LOG))


def parse_counts(stdout):
    lines = stdout.splitlines()
    log_lines = int(lines[0].strip()) if lines and lines[0].strip().isdigit() else None
    counts = {}
    for line in lines[1:]:
        m = REQUEST.search(line)
        if m:
            counts[m.group(2)] = max(counts.get(m.group(2), 0), int(m.group(1)))
    return log_lines, counts


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--drives", type=int, default=4, help="emulated drives (default 4)")
    parser.add_argument("--runs", type=int, default=5, help="runs of each command (default 5)")
    parser.add_argument("--pairs", default="list,smart", help="pairs to time: list,smart")
    parser.add_argument("--build-dir", default=os.path.join(REPO_DIR, "build"))
    parser.add_argument("--cache", default=None, help="where the kernel package is kept")
    parser.add_argument("--json", help="also write the figures to this file")
    options = parser.parse_args(argv)

    vm = load_run_vm()
    pairs = [p for p in options.pairs.split(",") if p]
    for p in pairs:
        if p not in PAIRS:
            parser.error("unknown pair %r (known: %s)" % (p, ", ".join(sorted(PAIRS))))
    drives = drive_set(options.drives, vm)

    commands = []
    slots = []  # (pair, side) of each command
    for run in range(options.runs):
        for p in pairs:
            tool, peer = PAIRS[p]
            # Alternate which side goes first, so that neither always finds a warm cache.
            sides = [("tool", tool), ("peer", peer)] if run % 2 == 0 else [("peer", peer), ("tool", tool)]
            for side, command in sides:
                commands.append(timed(command))
                slots.append((p, side))
    commands.append(counting_command())
    slots.append(("count", None))

    tool = os.path.join(options.build_dir, "tool", "pelmora")
    cache = options.cache or vm.DEFAULT_CACHE
    try:
        summary = vm.boot({"drives": drives, "commands": commands}, tool, cache, timeout=1800)
    except vm.VmError as e:
        print("bench: " + str(e), file=sys.stderr)
        return 125

    samples = {}
    log_lines, counts = None, {}
    for result, (p, side) in zip(summary["results"], slots):
        if p == "count":
            log_lines, counts = parse_counts(result["stdout"])
            continue
        try:
            sample = parse_time(result["stdout"], result["command"], side == "tool")
        except ValueError as e:
            print("bench: " + str(e), file=sys.stderr)
            return 1
        samples.setdefault(p, {}).setdefault(side, []).append(sample)

    figures = {"drives": len(drives), "runs": options.runs, "pairs": {}, "requests_per_node": counts,
               "debug_log_lines": log_lines}
    print("bench: %d drives (%s), %d runs each, machine %s" %
          (len(drives), ", ".join(d["kind"] for d in drives), options.runs, summary["machine"]))
    print("%-8s %10s %10s %7s %12s %12s" % ("pair", "tool s", "peer s", "ratio", "tool RSS KiB",
                                            "peer RSS KiB"))
    for p in pairs:
        tool_s = statistics.median(s for s, _ in samples[p]["tool"])
        peer_s = statistics.median(s for s, _ in samples[p]["peer"])
        tool_rss = max(r for _, r in samples[p]["tool"])
        peer_rss = max(r for _, r in samples[p]["peer"])
        ratio = tool_s / peer_s if peer_s > 0 else float("inf")
        figures["pairs"][p] = {"tool_s": tool_s, "peer_s": peer_s, "ratio": round(ratio, 2),
                               "tool_rss_kib": tool_rss, "peer_rss_kib": peer_rss}
        print("%-8s %10.2f %10.2f %7.2f %12d %12d" % (p, tool_s, peer_s, ratio, tool_rss, peer_rss))
    print("requests per node in one \"show -tavlossd\" (debug log of %s lines):" % log_lines)
    for node in sorted(counts):
        print("  %-14s %d" % (node, counts[node]))
    if options.json:
        with open(options.json, "w") as fh:
            json.dump(figures, fh, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
