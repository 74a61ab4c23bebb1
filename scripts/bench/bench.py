#!/usr/bin/env python3
"""Times the tool beside the reference disk tools in one boot of the test machine.

    python3 scripts/bench/bench.py [--drives N] [--runs R] [--pairs list,smart,readscan,rss]
                                   [--cpus C] [--build-dir DIR] [--json FILE]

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
            rates in MB/s, also less the tool's start-up ("show -tavlossd" of the same
            drive set, timed in each run)
  rss       peak RSS of "start -scan ReadScan FullScan=true" on a 256 MiB and a 2 GiB disk

The readscan and rss pairs run in a second boot with a drive set of their own (three
catalogued SATA disks of 1 GiB, 256 MiB and 2 GiB), so that the other pairs keep theirs.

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

# The read-scan pairs boot a drive set of their own, so that the list and smart pairs keep
# theirs: three catalogued SATA disks of 1 GiB, 256 MiB and 2 GiB (/dev/sda, sdb, sdc).
SCAN_MODEL = "TAVLO GPL0480S2AA1B"
SCAN_DRIVES = [
    {"kind": "ata", "model": SCAN_MODEL, "serial": "BTGP812300AB480", "firmware": "G201TV10", "size_mib": 1024},
    {"kind": "ata", "model": SCAN_MODEL, "serial": "BTGP812300AB256", "firmware": "G201TV10", "size_mib": 256},
    {"kind": "ata", "model": SCAN_MODEL, "serial": "BTGP812300AB2K0", "firmware": "G201TV10", "size_mib": 2048},
]
# A SATA disk is read 256 LBAs of 512 bytes at a time.
SCAN_TRANSFER = 256 * 512
SCAN_BYTES = 1024 * 1024 * 1024


def scan_command(serial):
    return "pelmora start -scan ReadScan -tavlossd %s FullScan=true" % serial


SCAN_PAIRS = {
    # Rates: both sides read all of the 1 GiB disk.
    "readscan": (scan_command("BTGP812300AB480"),
                 "coreutils-dd if=/dev/sda of=/dev/null bs=%d iflag=direct" % SCAN_TRANSFER),
    # Peak RSS: the 2 GiB disk (tool side) against the 256 MiB disk (peer side).
    "rss": (scan_command("BTGP812300AB2K0"), scan_command("BTGP812300AB256")),
}
# The tool's start-up and identification of the same drive set, timed beside each readscan
# run: the scan's own rate is the disk's bytes over the scan's time less this.
SCAN_STARTUP = "pelmora show -tavlossd BTGP812300AB480"
# A full scan of 2 GiB under emulation outlasts the machine's default limit for one command.
SCAN_COMMAND_TIMEOUT = 900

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


def alternate(pairs, table, runs):
    """Every pair's two commands, `runs` times, alternately; with the (pair, side) of each."""
    commands = []
    slots = []
    for run in range(runs):
        for p in pairs:
            tool, peer = table[p]
            # Alternate which side goes first, so that neither always finds a warm cache.
            sides = [("tool", tool), ("peer", peer)] if run % 2 == 0 else [("peer", peer), ("tool", tool)]
            if p == "readscan":
                sides.append(("startup", SCAN_STARTUP))
            for side, command in sides:
                commands.append(timed(command))
                slots.append((p, side))
    return commands, slots


def collect(summary, slots, samples):
    """Adds each timed result to samples[pair][side]; returns the counting run's figures."""
    log_lines, counts = None, {}
    for result, (p, side) in zip(summary["results"], slots):
        if p == "count":
            log_lines, counts = parse_counts(result["stdout"])
            continue
        # Both sides of the rss pair are the tool's.
        must_succeed = side in ("tool", "startup") or p == "rss"
        samples.setdefault(p, {}).setdefault(side, []).append(parse_time(result["stdout"], result["command"],
                                                                          must_succeed))
    return log_lines, counts


def scan_rates(sample):
    """The readscan pair's figures: median seconds and MB/s (10^6 bytes) of reading SCAN_BYTES."""
    tool_s = statistics.median(s for s, _ in sample["tool"])
    peer_s = statistics.median(s for s, _ in sample["peer"])
    tool_rate = SCAN_BYTES / tool_s / 1e6 if tool_s > 0 else float("inf")
    peer_rate = SCAN_BYTES / peer_s / 1e6 if peer_s > 0 else float("inf")
    figures = {"tool_s": tool_s, "peer_s": peer_s, "tool_mb_s": round(tool_rate, 1), "peer_mb_s": round(peer_rate, 1),
               "ratio": round(tool_rate / peer_rate, 2), "tool_rss_kib": max(r for _, r in sample["tool"])}
    if sample.get("startup"):
        startup_s = statistics.median(s for s, _ in sample["startup"])
        scan_s = tool_s - startup_s
        scan_rate = SCAN_BYTES / scan_s / 1e6 if scan_s > 0 else float("inf")
        figures.update({"startup_s": startup_s, "scan_mb_s": round(scan_rate, 1),
                        "scan_ratio": round(scan_rate / peer_rate, 2)})
    return figures


def rss_figures(sample):
    """The rss pair's figures: the highest peak RSS of each disk's scans and their ratio."""
    large = max(r for _, r in sample["tool"])
    small = max(r for _, r in sample["peer"])
    return {"large_rss_kib": large, "small_rss_kib": small, "ratio": round(large / small, 2) if small else float("inf"),
            "large_s": statistics.median(s for s, _ in sample["tool"]),
            "small_s": statistics.median(s for s, _ in sample["peer"])}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--drives", type=int, default=4, help="emulated drives (default 4)")
    parser.add_argument("--runs", type=int, default=5, help="runs of each command (default 5)")
    parser.add_argument("--pairs", default="list,smart", help="pairs to time: list,smart,readscan,rss")
    parser.add_argument("--build-dir", default=os.path.join(REPO_DIR, "build"))
    parser.add_argument("--cpus", type=int, default=1,
                        help="processors of the machine (default 1, as the vm tier's)")
    parser.add_argument("--cache", default=None, help="where the kernel package is kept")
    parser.add_argument("--json", help="also write the figures to this file")
    options = parser.parse_args(argv)

    vm = load_run_vm()
    pairs = [p for p in options.pairs.split(",") if p]
    for p in pairs:
        if p not in PAIRS and p not in SCAN_PAIRS:
            parser.error("unknown pair %r (known: %s)" % (p, ", ".join(sorted(list(PAIRS) + list(SCAN_PAIRS)))))
    drives = drive_set(options.drives, vm)
    list_pairs = [p for p in pairs if p in PAIRS]
    scan_pairs = [p for p in pairs if p in SCAN_PAIRS]

    tool = os.path.join(options.build_dir, "tool", "pelmora")
    cache = options.cache or vm.DEFAULT_CACHE
    samples = {}
    log_lines, counts = None, {}
    machine = None
    try:
        if list_pairs:
            commands, slots = alternate(list_pairs, PAIRS, options.runs)
            commands.append(counting_command())
            slots.append(("count", None))
            summary = vm.boot({"drives": drives, "commands": commands, "cpus": options.cpus}, tool, cache, timeout=1800)
            machine = summary["machine"]
            log_lines, counts = collect(summary, slots, samples)
        if scan_pairs:
            commands, slots = alternate(scan_pairs, SCAN_PAIRS, options.runs)
            summary = vm.boot({"drives": SCAN_DRIVES, "commands": commands, "command_timeout": SCAN_COMMAND_TIMEOUT,
                               "cpus": options.cpus},
                              tool, cache, timeout=3600)
            machine = machine or summary["machine"]
            collect(summary, slots, samples)
    except vm.VmError as e:
        print("bench: " + str(e), file=sys.stderr)
        return 125
    except ValueError as e:
        print("bench: " + str(e), file=sys.stderr)
        return 1

    figures = {"drives": len(drives), "runs": options.runs, "pairs": {}, "requests_per_node": counts,
               "debug_log_lines": log_lines}
    shown = drives if list_pairs else SCAN_DRIVES
    print("bench: %d drives (%s), %d runs each, %d processor(s), machine %s" %
          (len(shown), ", ".join(d["kind"] for d in shown), options.runs, options.cpus, machine))
    if list_pairs:
        print("%-8s %10s %10s %7s %12s %12s" % ("pair", "tool s", "peer s", "ratio", "tool RSS KiB",
                                                "peer RSS KiB"))
    for p in list_pairs:
        tool_s = statistics.median(s for s, _ in samples[p]["tool"])
        peer_s = statistics.median(s for s, _ in samples[p]["peer"])
        tool_rss = max(r for _, r in samples[p]["tool"])
        peer_rss = max(r for _, r in samples[p]["peer"])
        ratio = tool_s / peer_s if peer_s > 0 else float("inf")
        figures["pairs"][p] = {"tool_s": tool_s, "peer_s": peer_s, "ratio": round(ratio, 2),
                               "tool_rss_kib": tool_rss, "peer_rss_kib": peer_rss}
        print("%-8s %10.2f %10.2f %7.2f %12d %12d" % (p, tool_s, peer_s, ratio, tool_rss, peer_rss))
    if "readscan" in scan_pairs:
        f = scan_rates(samples["readscan"])
        figures["pairs"]["readscan"] = f
        print("readscan: full scan of 1 GiB %.1f MB/s (%.2f s), dd iflag=direct bs=%d %.1f MB/s (%.2f s), "
              "ratio %.2f, tool RSS %d KiB" % (f["tool_mb_s"], f["tool_s"], SCAN_TRANSFER, f["peer_mb_s"],
                                                f["peer_s"], f["ratio"], f["tool_rss_kib"]))
        if "startup_s" in f:
            print("readscan: less the start-up (\"%s\", %.2f s) the scan reads %.1f MB/s, ratio %.2f" %
                  (SCAN_STARTUP, f["startup_s"], f["scan_mb_s"], f["scan_ratio"]))
    if "rss" in scan_pairs:
        f = rss_figures(samples["rss"])
        figures["pairs"]["rss"] = f
        print("rss: peak RSS of a full scan, 2 GiB %d KiB (%.2f s), 256 MiB %d KiB (%.2f s), ratio %.2f" %
              (f["large_rss_kib"], f["large_s"], f["small_rss_kib"], f["small_s"], f["ratio"]))
    if list_pairs:
        print("requests per node in one \"show -tavlossd\" (debug log of %s lines):" % log_lines)
        for node in sorted(counts):
            print("  %-14s %d" % (node, counts[node]))
    if options.json:
        with open(options.json, "w") as fh:
            json.dump(figures, fh, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
