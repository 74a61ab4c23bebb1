#!/usr/bin/env python3
"""A simulated NVMe drive of the maker, served behind user-space driver socket nodes.

The service speaks the user-ioctl socket protocol: every stream connection carries one
request (a header of ioctl_cmd and total_len, then the argument record, then the data and
metadata the caller sends) and gets one reply (ioctl_cmd, total_len, a signed result, then
the record, then the data and metadata the caller receives). It answers from drive images,
small JSON files that a test writes, one per controller:

    {
      "model": "TAVLO K7M1A512GNM20", "serial": "SIM0000001", "firmware": "SIM10100",
      "identify_controller": {"vid": 7936, "ver": 66304},
      "namespaces": [{"nsid": 1, "blocks": 2097152, "block_size": 512, "metadata_size": 0}],
      "logs": {
        "0x02": {"fields": {"critical_warning": 0, "composite_temperature": 308}},
        "0xCA": {"entries": [{"id": 171, "normalized": 100, "raw": 0}]},
        "0xC5": {"fields": {"highest_temperature": 70}, "bytes": {"200": "DEADBEEF"}}
      },
      "features": {"0x02": 0},
      "command_versions": {"entries": [{"opcode": 6, "sub_command": 0, "version": 2}]}
    }

Every structure is zero-filled and then written from its fields: a named field from the
structure's layout table, a field given as "offset:width", or raw bytes at an offset. New
logs and structures need a layout row here, or none at all when a test gives offsets.
Further members: "identify_controller_bytes"; per namespace "identify", "identify_bytes"
and "metadata_in_block"; per log "size" (512 by default); "admin_statuses", an admin opcode
mapped to the NVMe status the drive answers it with, for failure paths; "admin_failures", a
list of {"opcode", "status" and any of "cdw10".."cdw15"} that fails only the admin commands
whose dwords match, for a failure part-way through a log; "command_versions", the table the
maker's vendor read (admin opcode 0xC2, sub-command 0 in command dword 12) returns, 1024
bytes of 4-byte entries (a drive without it does not know that sub-command); "nlog", the
maker's nlog served as vendor log pages (nlog_pages.py describes it).

The maker's vendor logs: "vendor_logs" maps a vendor log page to a log built like "logs"
(page 0x01, the event log, and 0x02, the assert log, have layouts; the assert log's "cores"
are entries of offset and length in dwords). They are read with the vendor log read 0xD2:
dword 10 the dword count, dword 12 the page, dword 13 the dword offset (a byte offset on
page 4). "smi_event_log" describes the event log of a drive with an SMI controller, read
with the vendor read 0xC2: {"transfer_units": u, "events": n, "bytes": {...}}; sub-command
0x40 (dword 12) answers the 8192-byte header, 0x57 answers event dword 13, every byte of
event i being (i + 1) mod 256.

The drive answers Identify (controller, namespace, active namespace list), Get Log Page,
the vendor log read and the SMI vendor read,
Get and Set Features of the features the image lists, Firmware Image Download and Firmware
Commit (firmware.py), Format NVM (which zeroes the namespace), Read, Write and Flush, the
block size requests on namespace nodes and the namespace identifier request; anything else
gets the status a drive gives (Invalid Command Opcode, Invalid Field, Invalid Log Page, ...).

Usage: simdrive.py [--dir DIR] [--long-size 4|8] [--idle-timeout SECONDS] NUMBER=IMAGE [...]

For each NUMBER the service makes the controller node nvme<NUMBER> and one namespace node
nvme<NUMBER>n<nsid> per namespace in DIR (default /var/tmp/vomu/dev). It never replaces a
node that exists already. When every node listens it prints a line per node and then
"ready" on standard output; it removes its own nodes and stops on SIGTERM, SIGINT or when its
standard input reaches its end (so a test that dies takes its drives with it). A connection
that brings no request within the idle time is closed (callers keep one such connection
per node only to learn its address).
"""

import argparse
import json
import os
import signal
import socket
import stat
import struct
import sys
import threading

import firmware
import nlog_pages

DEFAULT_NODE_DIRECTORY = "/var/tmp/vomu/dev"

# Request numbers; NVME_IOCTL_SUBMIT_IO differs between 32-bit and 64-bit builds of the
# caller (its record holds a pointer-sized field), both forms are taken.
NVME_IOCTL_ID = 0x4E40
NVME_IOCTL_ADMIN_CMD = 0xC0484E41
NVME_IOCTL_SUBMIT_IO_32 = 0x402C4E42
NVME_IOCTL_SUBMIT_IO_64 = 0x40304E42
NVME_IOCTL_IO_CMD = 0xC0484E43
NVME_IOCTL_RESET = 0x4E44
NVME_IOCTL_SUBSYS_RESET = 0x4E45
NVME_IOCTL_RESCAN = 0x4E46

BLKRRPART = 0x125F
BLKGETSIZE = 0x1260
BLKSSZGET = 0x1268
BLKBSZGET_32 = 0x80041270
BLKBSZGET_64 = 0x80081270
BLKGETSIZE64_32 = 0x80041272
BLKGETSIZE64_64 = 0x80081272
BLKPBSZGET = 0x127B

EINVAL = 22
ENOTTY = 25
ENOTBLK = 15

PASSTHRU_RECORD_SIZE = 72
RESULT_OFFSET = 68

# NVMe completion statuses as the kernel hands them back (status field, Do Not Retry set).
DNR = 0x4000
SC_INVALID_OPCODE = DNR | 0x001
SC_INVALID_FIELD = DNR | 0x002
SC_INVALID_NAMESPACE = DNR | 0x00B
SC_LBA_OUT_OF_RANGE = DNR | 0x080
SC_INVALID_LOG_PAGE = DNR | 0x109
SC_FEATURE_NOT_SAVEABLE = DNR | 0x10D
SC_INVALID_FORMAT = DNR | 0x10A

# Admin and I/O opcodes the drive knows.
ADMIN_GET_LOG_PAGE = 0x02
ADMIN_IDENTIFY = 0x06
ADMIN_SET_FEATURES = 0x09
ADMIN_GET_FEATURES = 0x0A
ADMIN_VENDOR_READ = 0xC2
# Sub-command (command dword 12) of the vendor read that returns the command-version table.
COMMAND_VERSIONS_SUBCMD = 0x00
ADMIN_VENDOR_LOG_READ = 0xD2

# The SMI controller's event log: sub-commands of the vendor read and the header size.
SMI_EVENT_HEADER = 0x40
SMI_EVENT = 0x57
SMI_EVENT_HEADER_SIZE = 8192
ADMIN_FORMAT_NVM = 0x80
IO_FLUSH = 0x00
IO_WRITE = 0x01
IO_READ = 0x02

IDENTIFY_SIZE = 4096

# How long a connection may stay without a request before the service closes it.
DEFAULT_IDLE_SECONDS = 1.0

# Layouts: field name -> (offset, width, kind). Kind "int" is little-endian unsigned, "sint"
# little-endian two's complement, "text" is ASCII padded with blanks, "bytes" is a list of
# byte values or a hex string.
IDENTIFY_CONTROLLER_LAYOUT = {
    "vid": (0, 2, "int"),
    "ssvid": (2, 2, "int"),
    "sn": (4, 20, "text"),
    "mn": (24, 40, "text"),
    "fr": (64, 8, "text"),
    "rab": (72, 1, "int"),
    "ieee": (73, 3, "int"),
    "cmic": (76, 1, "int"),
    "mdts": (77, 1, "int"),
    "cntlid": (78, 2, "int"),
    "ver": (80, 4, "int"),
    "oacs": (256, 2, "int"),
    "acl": (258, 1, "int"),
    "aerl": (259, 1, "int"),
    "frmw": (260, 1, "int"),
    "lpa": (261, 1, "int"),
    "elpe": (262, 1, "int"),
    "npss": (263, 1, "int"),
    "wctemp": (266, 2, "int"),
    "cctemp": (268, 2, "int"),
    "tnvmcap": (280, 16, "int"),
    "sqes": (512, 1, "int"),
    "cqes": (513, 1, "int"),
    "nn": (516, 4, "int"),
    "oncs": (520, 2, "int"),
    "fna": (524, 1, "int"),
    "vwc": (525, 1, "int"),
    "vs": (3072, 1024, "bytes"),
}

IDENTIFY_NAMESPACE_LAYOUT = {
    "nsze": (0, 8, "int"),
    "ncap": (8, 8, "int"),
    "nuse": (16, 8, "int"),
    "nsfeat": (24, 1, "int"),
    "nlbaf": (25, 1, "int"),
    "flbas": (26, 1, "int"),
    "mc": (27, 1, "int"),
    "dps": (29, 1, "int"),
    "nvmcap": (48, 16, "int"),
    "eui64": (120, 8, "bytes"),
}

SMART_HEALTH_LAYOUT = {
    "critical_warning": (0, 1, "int"),
    "composite_temperature": (1, 2, "int"),
    "available_spare": (3, 1, "int"),
    "available_spare_threshold": (4, 1, "int"),
    "percentage_used": (5, 1, "int"),
    "endurance_group_critical_warning": (6, 1, "int"),
    "data_units_read": (32, 16, "int"),
    "data_units_written": (48, 16, "int"),
    "host_read_commands": (64, 16, "int"),
    "host_write_commands": (80, 16, "int"),
    "controller_busy_time": (96, 16, "int"),
    "power_cycles": (112, 16, "int"),
    "power_on_hours": (128, 16, "int"),
    "unsafe_shutdowns": (144, 16, "int"),
    "media_errors": (160, 16, "int"),
    "error_log_entries": (176, 16, "int"),
    "warning_temperature_time": (192, 4, "int"),
    "critical_temperature_time": (196, 4, "int"),
}

# The maker's temperature statistics log: 64-bit fields, degrees Celsius.
TEMPERATURE_STATISTICS_LAYOUT = {
    "current_temperature": (0, 8, "int"),
    "overtemp_shutdown_last": (8, 8, "int"),
    "overtemp_shutdown_life": (16, 8, "int"),
    "highest_temperature": (24, 8, "int"),
    "lowest_temperature": (32, 8, "int"),
    "maximum_operating_temperature": (80, 8, "int"),
    "minimum_operating_temperature": (96, 8, "int"),
    "estimated_offset": (104, 8, "sint"),
}

# The maker's vendor SMART attribute log: 12-byte entries of id, normalized and raw value.
VENDOR_SMART_ENTRY = (12, {
    "id": (0, 2, "int"),
    "flags": (2, 1, "int"),
    "normalized": (3, 1, "int"),
    "worst": (4, 1, "int"),
    "raw": (5, 6, "int"),
})

# The Telemetry Host-Initiated log header, as far as the data area bounds.
TELEMETRY_HOST_INITIATED_LAYOUT = {
    "log_identifier": (0, 1, "int"),
    "ieee_oui_identifier": (5, 3, "int"),
    "data_area_1_last_block": (8, 2, "int"),
    "data_area_2_last_block": (10, 2, "int"),
    "data_area_3_last_block": (12, 2, "int"),
}

# The maker's vendor logs: the event log's header and the assert log's header with its core
# entries (offset and length in dwords, from byte 16).
VENDOR_EVENT_LOG_LAYOUT = {
    "header_size_dwords": (4, 4, "int"),
    "log_size_dwords": (8, 4, "int"),
}
VENDOR_ASSERT_LOG_LAYOUT = {
    "header_size": (4, 4, "int"),
    "core_count": (12, 4, "int"),
}
VENDOR_ASSERT_CORE_ENTRY = (12, {
    "offset_dwords": (0, 4, "int"),
    "length_dwords": (4, 4, "int"),
})
VENDOR_LOG_LAYOUTS = {
    0x01: {"size": 4096, "fields": VENDOR_EVENT_LOG_LAYOUT},
    0x02: {"size": 4096, "fields": VENDOR_ASSERT_LOG_LAYOUT, "entries": VENDOR_ASSERT_CORE_ENTRY,
           "entries_at": 16, "entries_key": "cores"},
}

# Per log identifier: its size in bytes, the layout of its named fields and, for logs made
# of entries, the entry size and layout. Logs not listed here take offsets and bytes only.
LOG_LAYOUTS = {
    0x02: {"size": 512, "fields": SMART_HEALTH_LAYOUT},
    0x07: {"size": 512, "fields": TELEMETRY_HOST_INITIATED_LAYOUT},
    0xC5: {"size": 512, "fields": TEMPERATURE_STATISTICS_LAYOUT},
    0xCA: {"size": 512, "fields": {}, "entries": VENDOR_SMART_ENTRY},
}


# The command-version table: one 4-byte entry per vendor command, its opcode, sub-command and
# the version of it the firmware speaks.
COMMAND_VERSIONS_LAYOUT = {"size": 1024, "fields": {}, "entries": (4, {
    "opcode": (0, 1, "int"),
    "sub_command": (1, 1, "int"),
    "version": (2, 2, "int"),
})}


class ImageError(Exception):
    pass


def parse_number(value):
    """A JSON number or a text in any base Python reads ("0xCA", "202")."""
    if isinstance(value, bool):
        raise ImageError("not a number: %r" % (value,))
    if isinstance(value, int):
        return value
    if isinstance(value, str):
        try:
            return int(value, 0)
        except ValueError:
            pass
    raise ImageError("not a number: %r" % (value,))


def put(buffer, offset, width, kind, value, what):
    if offset < 0 or width <= 0 or offset + width > len(buffer):
        raise ImageError("%s does not fit at %d+%d in %d bytes" % (what, offset, width, len(buffer)))
    if kind == "int":
        number = parse_number(value)
        if number < 0 or number >= 1 << (8 * width):
            raise ImageError("%s: %d does not fit in %d bytes" % (what, number, width))
        buffer[offset:offset + width] = number.to_bytes(width, "little")
    elif kind == "sint":
        number = parse_number(value)
        if not -(1 << (8 * width - 1)) <= number < 1 << (8 * width - 1):
            raise ImageError("%s: %d does not fit in %d signed bytes" % (what, number, width))
        buffer[offset:offset + width] = number.to_bytes(width, "little", signed=True)
    elif kind == "text":
        text = str(value).encode("ascii")
        if len(text) > width:
            raise ImageError("%s: %r is longer than %d characters" % (what, value, width))
        buffer[offset:offset + width] = text.ljust(width, b" ")
    else:
        data = bytes.fromhex(value) if isinstance(value, str) else bytes(parse_number(b) for b in value)
        if len(data) > width:
            raise ImageError("%s: %d bytes do not fit in %d" % (what, len(data), width))
        buffer[offset:offset + len(data)] = data


def fill(buffer, layout, fields, what):
    """Writes named fields, "offset:width" fields and raw bytes into a zeroed buffer."""
    for name, value in fields.items():
        if name in layout:
            offset, width, kind = layout[name]
        elif ":" in name:
            offset_text, width_text = name.split(":", 1)
            offset, width, kind = parse_number(offset_text), parse_number(width_text), "int"
        else:
            raise ImageError("%s has no field %r" % (what, name))
        put(buffer, offset, width, kind, value, "%s.%s" % (what, name))


def fill_bytes(buffer, chunks, what):
    for offset_text, data in chunks.items():
        offset = parse_number(offset_text)
        put(buffer, offset, len(data) // 2 if isinstance(data, str) else len(data), "bytes", data,
            "%s bytes at %s" % (what, offset_text))


def build_log(log_id, description, layouts=None, kind="log"):
    layout = (LOG_LAYOUTS if layouts is None else layouts).get(log_id, {"size": 512, "fields": {}})
    return build_table(layout, description, "%s 0x%02X" % (kind, log_id))


def build_table(layout, description, what):
    """A zeroed structure of the layout's size with the description's fields, entries and bytes."""
    log = bytearray(parse_number(description.get("size", layout["size"])))
    fill(log, layout["fields"], description.get("fields", {}), what)
    entries = description.get(layout.get("entries_key", "entries"), [])
    if entries:
        if "entries" not in layout:
            raise ImageError("%s is not made of entries" % what)
        entry_size, entry_layout = layout["entries"]
        first = layout.get("entries_at", 0)
        for index, entry in enumerate(entries):
            entry_bytes = bytearray(entry_size)
            fill(entry_bytes, entry_layout, entry, "%s entry %d" % (what, index))
            put(log, first + index * entry_size, entry_size, "bytes", list(entry_bytes),
                "%s entry %d" % (what, index))
    fill_bytes(log, description.get("bytes", {}), what)
    return bytes(log)


class SMIEventLog:
    """The event log of a drive with an SMI controller: a header and numbered events."""

    def __init__(self, description):
        self.units = parse_number(description.get("transfer_units", 1))
        self.events = parse_number(description.get("events", 0))
        if not 0 <= self.units <= 255 or not 0 <= self.events <= 0xFFFF:
            raise ImageError("smi_event_log: transfer units or event count out of range")
        self.header = bytearray(SMI_EVENT_HEADER_SIZE)
        fill_bytes(self.header, description.get("bytes", {}), "smi_event_log")
        self.header[3] = self.units
        self.header[670:672] = self.events.to_bytes(2, "big")

    def event_size(self):
        return 4 * (self.units * 128 + (1 if self.units % 4 else 0))

    def event(self, number):
        return bytes([(number + 1) % 256]) * self.event_size()


class Namespace:
    def __init__(self, description):
        self.nsid = parse_number(description.get("nsid", 1))
        self.blocks = parse_number(description.get("blocks", 2097152))
        self.block_size = parse_number(description.get("block_size", 512))
        self.metadata_size = parse_number(description.get("metadata_size", 0))
        self.metadata_in_block = bool(description.get("metadata_in_block", False))
        if self.nsid <= 0 or self.block_size < 512 or self.block_size & (self.block_size - 1):
            raise ImageError("namespace %r: bad identifier or block size" % (description,))
        self.identify = bytearray(IDENTIFY_SIZE)
        flbas = 0x10 if self.metadata_in_block else 0
        fill(self.identify, IDENTIFY_NAMESPACE_LAYOUT,
             {"nsze": self.blocks, "ncap": self.blocks, "nuse": self.blocks, "nlbaf": 0, "flbas": flbas},
             "namespace %d" % self.nsid)
        put(self.identify, 128, 2, "int", self.metadata_size, "lbaf0.ms")
        put(self.identify, 130, 1, "int", self.block_size.bit_length() - 1, "lbaf0.lbads")
        fill(self.identify, IDENTIFY_NAMESPACE_LAYOUT, description.get("identify", {}), "namespace %d" % self.nsid)
        fill_bytes(self.identify, description.get("identify_bytes", {}), "namespace %d" % self.nsid)
        # Written blocks; everything else reads as zeros.
        self.blocks_written = {}

    def transfer_block_size(self):
        return self.block_size + (self.metadata_size if self.metadata_in_block else 0)


class Drive:
    def __init__(self, number, description):
        self.number = number
        self.lock = threading.Lock()
        self.namespaces = [Namespace(n) for n in description.get("namespaces", [{"nsid": 1}])]
        self.identify_controller = bytearray(IDENTIFY_SIZE)
        fill(self.identify_controller, IDENTIFY_CONTROLLER_LAYOUT,
             {"sn": description.get("serial", ""), "mn": description.get("model", ""),
              "fr": description.get("firmware", ""), "ver": 0x10300, "nn": len(self.namespaces),
              "sqes": 0x66, "cqes": 0x44, "lpa": 0x02, "elpe": 63},
             "identify_controller")
        fill(self.identify_controller, IDENTIFY_CONTROLLER_LAYOUT, description.get("identify_controller", {}),
             "identify_controller")
        fill_bytes(self.identify_controller, description.get("identify_controller_bytes", {}), "identify_controller")
        self.logs = {parse_number(k): build_log(parse_number(k), v) for k, v in description.get("logs", {}).items()}
        self.features = {parse_number(k): parse_number(v) for k, v in description.get("features", {}).items()}
        self.command_versions = None
        if "command_versions" in description:
            self.command_versions = build_table(COMMAND_VERSIONS_LAYOUT, description["command_versions"],
                                                "command_versions")
        self.admin_statuses = {parse_number(k): parse_number(v)
                               for k, v in description.get("admin_statuses", {}).items()}
        self.admin_failures = [{k: parse_number(v) for k, v in failure.items()}
                               for failure in description.get("admin_failures", [])]
        self.vendor_logs = {parse_number(k): build_log(parse_number(k), v, VENDOR_LOG_LAYOUTS, "vendor log")
                            for k, v in description.get("vendor_logs", {}).items()}
        self.nlog_pages = nlog_pages.build(description.get("nlog"))
        smi = description.get("smi_event_log")
        self.smi_event_log = SMIEventLog(smi) if smi is not None else None

    def forced_status(self, command):
        """The status an admin command is made to fail with, or None."""
        forced = self.admin_statuses.get(command.opcode)
        if forced is not None:
            return forced
        for failure in self.admin_failures:
            if failure.get("opcode") == command.opcode and all(
                    command.cdw[n] == failure["cdw%d" % n] for n in range(10, 16) if "cdw%d" % n in failure):
                return failure.get("status", SC_INVALID_FIELD)
        return None

    def namespace(self, nsid):
        for ns in self.namespaces:
            if ns.nsid == nsid:
                return ns
        return None


def u32(record, offset):
    return struct.unpack_from("<I", record, offset)[0]


class Request:
    """One decoded passthrough record with the data the caller sent."""

    def __init__(self, record):
        self.record = bytearray(record)
        self.opcode = record[0]
        self.nsid = u32(record, 4)
        self.metadata_len = u32(record, 32)
        self.data_len = u32(record, 36)
        self.cdw = {n: u32(record, 40 + 4 * (n - 10)) for n in range(10, 16)}


def sends(opcode):
    return opcode & 1 != 0


def receives(opcode):
    return opcode & 2 != 0


class Node:
    """One socket node: the controller (namespace None) or one of its namespaces."""

    def __init__(self, drive, namespace, path, long_size, idle_seconds):
        self.drive = drive
        self.namespace = namespace
        self.path = path
        self.long_size = long_size
        self.idle_seconds = idle_seconds

    # -- admin commands -------------------------------------------------------------
    def identify(self, command):
        cns = command.cdw[10] & 0xFF
        if cns == 0x01:
            return 0, bytes(self.drive.identify_controller)
        if cns == 0x00:
            ns = self.drive.namespace(command.nsid)
            if ns is None:
                return SC_INVALID_NAMESPACE, b""
            return 0, bytes(ns.identify)
        if cns == 0x02:
            ids = sorted(ns.nsid for ns in self.drive.namespaces if ns.nsid > command.nsid)
            return 0, b"".join(struct.pack("<I", i) for i in ids[:1024])
        return SC_INVALID_FIELD, b""

    def get_log_page(self, command):
        log_id = command.cdw[10] & 0xFF
        log = self.drive.logs.get(log_id)
        if log is None:
            return SC_INVALID_LOG_PAGE, b""
        dwords = ((command.cdw[10] >> 16) | ((command.cdw[11] & 0xFFFF) << 16)) + 1
        offset = command.cdw[12] | (command.cdw[13] << 32)
        if offset % 4 != 0 or offset > len(log):
            return SC_INVALID_FIELD, b""
        return 0, log[offset:offset + 4 * dwords]

    def get_features(self, command):
        feature = command.cdw[10] & 0xFF
        with self.drive.lock:
            if feature not in self.drive.features:
                return SC_INVALID_FIELD, b""
            return 0, b"", self.drive.features[feature]

    def set_features(self, command):
        feature = command.cdw[10] & 0xFF
        if command.cdw[10] & 0x80000000:
            return SC_FEATURE_NOT_SAVEABLE, b""
        with self.drive.lock:
            if feature not in self.drive.features:
                return SC_INVALID_FIELD, b""
            self.drive.features[feature] = command.cdw[11]
        return 0, b""

    def vendor_log_read(self, command):
        page = command.cdw[12]
        log = self.drive.vendor_logs.get(page)
        if log is None:
            # The nlog's pages are served by their own builder.
            status, out = nlog_pages.read(self.drive.nlog_pages, command.cdw)
            return (SC_INVALID_LOG_PAGE, b"") if status is None else (status, out)
        # Log page 4 takes a byte offset, every other page a dword offset.
        offset = command.cdw[13] if page == 4 else 4 * command.cdw[13]
        if offset > len(log):
            return SC_INVALID_FIELD, b""
        return 0, log[offset:offset + 4 * command.cdw[10]]

    def vendor_read(self, command):
        if command.cdw[12] == COMMAND_VERSIONS_SUBCMD:
            if self.drive.command_versions is None:
                return SC_INVALID_OPCODE, b""
            # Command dword 10 counts the double words asked for.
            return 0, self.drive.command_versions[:4 * command.cdw[10]]
        smi = self.drive.smi_event_log
        if smi is None:
            return SC_INVALID_FIELD, b""
        if command.cdw[12] == SMI_EVENT_HEADER:
            return 0, bytes(smi.header)
        if command.cdw[12] == SMI_EVENT and command.cdw[13] < smi.events:
            return 0, smi.event(command.cdw[13])
        return SC_INVALID_FIELD, b""
    def format_nvm(self, command):
        """Format NVM with the one LBA format the namespaces have: every block reads as zeros.

        As Format NVM Attributes (Identify Controller byte 524) say, a format (bit 0), or a
        secure erase (bit 1) when one is asked, reaches every namespace of the controller."""
        lbaf = command.cdw[10] & 0xF
        protection = (command.cdw[10] >> 5) & 0x7
        secure_erase = (command.cdw[10] >> 9) & 0x7
        if secure_erase > 2:
            return SC_INVALID_FIELD, b""
        if lbaf != 0 or protection != 0:
            return SC_INVALID_FORMAT, b""
        fna = self.drive.identify_controller[524]
        if command.nsid == 0xFFFFFFFF or fna & 0x01 or (fna & 0x02 and secure_erase != 0):
            if command.nsid != 0xFFFFFFFF and self.drive.namespace(command.nsid) is None:
                return SC_INVALID_NAMESPACE, b""
            targets = self.drive.namespaces
        else:
            ns = self.drive.namespace(command.nsid)
            if ns is None:
                return SC_INVALID_NAMESPACE, b""
            targets = [ns]
        with self.drive.lock:
            for ns in targets:
                ns.blocks_written = {}
        return 0, b""

    ADMIN = {
        ADMIN_FORMAT_NVM: format_nvm,
        ADMIN_IDENTIFY: identify,
        ADMIN_GET_LOG_PAGE: get_log_page,
        ADMIN_GET_FEATURES: get_features,
        ADMIN_SET_FEATURES: set_features,
        ADMIN_VENDOR_LOG_READ: vendor_log_read,
        ADMIN_VENDOR_READ: vendor_read,
    }

    def admin(self, command, data):
        forced = self.drive.forced_status(command)
        if forced is not None:
            return forced, b"", 0
        with_data = firmware.ADMIN_WITH_DATA.get(command.opcode)
        if with_data is not None:
            return with_data(self, command, data)
        handler = Node.ADMIN.get(command.opcode)
        if handler is None:
            return SC_INVALID_OPCODE, b"", 0
        answer = handler(self, command)
        status, out = answer[0], answer[1]
        result = answer[2] if len(answer) > 2 else 0
        return status, out, result

    # -- I/O commands ---------------------------------------------------------------
    def io(self, opcode, nsid, first_block, count, data):
        ns = self.drive.namespace(nsid) if nsid else self.namespace
        if ns is None:
            return SC_INVALID_NAMESPACE, b""
        if opcode == IO_FLUSH:
            return 0, b""
        if first_block + count > ns.blocks:
            return SC_LBA_OUT_OF_RANGE, b""
        size = ns.transfer_block_size()
        if opcode == IO_READ:
            with self.drive.lock:
                return 0, b"".join(ns.blocks_written.get(first_block + i, bytes(size)) for i in range(count))
        if opcode == IO_WRITE:
            with self.drive.lock:
                for i in range(count):
                    block = data[i * size:(i + 1) * size]
                    ns.blocks_written[first_block + i] = block.ljust(size, b"\0")
            return 0, b""
        return SC_INVALID_OPCODE, b""

    # -- block requests -------------------------------------------------------------
    def block(self, request):
        """Reply record for a block request, or a negated errno."""
        if self.namespace is None:
            return -ENOTBLK, b""
        ns = self.namespace
        size_bytes = ns.blocks * ns.block_size
        if request == BLKRRPART:
            return 0, b""
        if request == BLKGETSIZE:
            return 0, (size_bytes // 512).to_bytes(self.long_size, "little")
        if request in (BLKSSZGET, BLKPBSZGET, BLKBSZGET_32):
            return 0, struct.pack("<I", ns.block_size)
        if request == BLKBSZGET_64:
            return 0, struct.pack("<Q", ns.block_size)
        if request in (BLKGETSIZE64_32, BLKGETSIZE64_64):
            return 0, struct.pack("<Q", size_bytes)
        return -EINVAL, b""

    # -- one exchange ---------------------------------------------------------------
    def serve(self, connection):
        # A caller's own connection to the node never carries a request; it is closed when
        # it stays silent, so that nothing reading from it (a block read tried on the
        # socket, say) waits for ever. The caller needs it only for the node's address.
        connection.settimeout(self.idle_seconds)
        try:
            header = read_exactly(connection, 8)
        except socket.timeout:
            return
        connection.settimeout(None)
        if header is None:
            return
        request, total = struct.unpack("<II", header)
        if total < 8 or total > (64 << 20):
            return
        body = read_exactly(connection, total - 8)
        if body is None:
            return
        kind = (request >> 8) & 0xFF
        if kind == 0x12:
            result, record = self.block(request)
            reply(connection, request, result, record if result >= 0 else b"")
        elif request in (NVME_IOCTL_ADMIN_CMD, NVME_IOCTL_IO_CMD):
            self.passthrough(connection, request, body)
        elif request in (NVME_IOCTL_SUBMIT_IO_32, NVME_IOCTL_SUBMIT_IO_64):
            self.submit_io(connection, request, body)
        elif request == NVME_IOCTL_ID:
            if self.namespace is None:
                reply(connection, request, -ENOTTY, b"")
            else:
                reply(connection, request, self.namespace.nsid, b"")
        elif request in (NVME_IOCTL_RESET, NVME_IOCTL_SUBSYS_RESET, NVME_IOCTL_RESCAN):
            if request != NVME_IOCTL_RESCAN:
                firmware.reset(self.drive)
            reply(connection, request, 0, b"")
        else:
            reply(connection, request, -ENOTTY, b"")

    def passthrough(self, connection, request, body):
        if len(body) < PASSTHRU_RECORD_SIZE:
            reply(connection, request, -EINVAL, b"")
            return
        command = Request(body[:PASSTHRU_RECORD_SIZE])
        sent = body[PASSTHRU_RECORD_SIZE:]
        expected_sent = (command.data_len + command.metadata_len) if sends(command.opcode) else 0
        if len(sent) != expected_sent:
            reply(connection, request, -EINVAL, b"")
            return
        data = sent[:command.data_len]
        if request == NVME_IOCTL_ADMIN_CMD:
            status, out, result = self.admin(command, data)
        else:
            first_block = command.cdw[10] | (command.cdw[11] << 32)
            count = (command.cdw[12] & 0xFFFF) + 1
            status, out = self.io(command.opcode, command.nsid, first_block, count, data)
            result = 0
        struct.pack_into("<I", command.record, RESULT_OFFSET, result)
        received = b""
        if receives(command.opcode):
            # The caller reads exactly its buffer lengths, whatever the command gave.
            received = out[:command.data_len].ljust(command.data_len, b"\0") + bytes(command.metadata_len)
        reply(connection, request, status, bytes(command.record) + received)

    def submit_io(self, connection, request, body):
        record_size = (request >> 16) & 0x3FFF
        if len(body) < record_size or self.namespace is None:
            reply(connection, request, -ENOTTY if self.namespace is None else -EINVAL, b"")
            return
        record = body[:record_size]
        opcode = record[0]
        count = struct.unpack_from("<H", record, 4)[0] + 1
        first_block = struct.unpack_from("<Q", record, 24)[0]
        ns = self.namespace
        data_length = count * ns.transfer_block_size()
        metadata_length = 0 if ns.metadata_in_block else count * ns.metadata_size
        sent = body[record_size:]
        if len(sent) != (data_length + metadata_length if sends(opcode) else 0):
            reply(connection, request, -EINVAL, b"")
            return
        status, out = self.io(opcode, ns.nsid, first_block, count, sent[:data_length])
        received = b""
        if receives(opcode):
            received = out[:data_length].ljust(data_length, b"\0") + bytes(metadata_length)
        reply(connection, request, status, bytes(record) + received)


def read_exactly(connection, length):
    chunks = []
    while length > 0:
        chunk = connection.recv(min(length, 1 << 20))
        if not chunk:
            return None
        chunks.append(chunk)
        length -= len(chunk)
    return b"".join(chunks)


def reply(connection, request, result, payload):
    """A negative result carries no payload: the caller reads nothing after it."""
    if result < 0:
        payload = b""
    connection.sendall(struct.pack("<IIi", request, 12 + len(payload), result) + payload)


def answer(node, connection):
    with connection:
        try:
            node.serve(connection)
        except (OSError, ImageError) as error:
            sys.stderr.write("simdrive: %s: %s\n" % (node.path, error))


def listen(node, stop):
    """Each connection gets its own thread: a caller keeps one connection open, silent, for
    as long as it uses the node and sends each request on a further one."""
    server = node.listener
    while not stop.is_set():
        try:
            connection, _ = server.accept()
        except OSError:
            return
        threading.Thread(target=answer, args=(node, connection), daemon=True).start()


def trusted_directory(path):
    info = os.lstat(path)
    return (stat.S_ISDIR(info.st_mode) and info.st_uid in (0, os.geteuid())
            and info.st_mode & (stat.S_IWGRP | stat.S_IWOTH) == 0)


def prepare_directory(directory):
    """Makes the node directory (and its parent) when missing; refuses one others may change."""
    for path in (os.path.dirname(directory), directory):
        try:
            os.mkdir(path, 0o755)
        except FileExistsError:
            pass
        if not trusted_directory(path):
            raise SystemExit("simdrive: %s is not a directory that only root or this user may change" % path)


def main():
    parser = argparse.ArgumentParser(description="Simulated NVMe drives behind user-space driver socket nodes.")
    parser.add_argument("--dir", default=DEFAULT_NODE_DIRECTORY)
    parser.add_argument("--long-size", type=int, choices=(4, 8), default=struct.calcsize("l"),
                        help="size of the caller's long (BLKGETSIZE reply)")
    parser.add_argument("--idle-timeout", type=float, default=DEFAULT_IDLE_SECONDS,
                        help="seconds a connection may stay silent before it is closed; 0 keeps it open")
    parser.add_argument("drives", nargs="+", metavar="NUMBER=IMAGE")
    arguments = parser.parse_args()

    drives = []
    for item in arguments.drives:
        number_text, _, image = item.partition("=")
        if not number_text.isdigit() or not image:
            parser.error("drive %r is not NUMBER=IMAGE" % item)
        try:
            with open(image, encoding="utf-8") as f:
                drives.append(Drive(int(number_text), json.load(f)))
        except (OSError, ValueError, ImageError) as error:
            raise SystemExit("simdrive: %s: %s" % (image, error))

    os.umask(0o077)
    prepare_directory(arguments.dir)
    nodes = []
    for drive in drives:
        base = os.path.join(arguments.dir, "nvme%d" % drive.number)
        idle = arguments.idle_timeout if arguments.idle_timeout > 0 else None
        nodes.append(Node(drive, None, base, arguments.long_size, idle))
        for ns in drive.namespaces:
            nodes.append(Node(drive, ns, "%sn%d" % (base, ns.nsid), arguments.long_size, idle))

    stop = threading.Event()
    made = []

    def remove_nodes():
        for node in made:
            try:
                node.listener.close()
                # Only a socket this service bound is removed.
                if stat.S_ISSOCK(os.lstat(node.path).st_mode) and os.lstat(node.path).st_ino == node.inode:
                    os.unlink(node.path)
            except OSError:
                pass

    try:
        for node in nodes:
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                listener.bind(node.path)
            except OSError as error:
                listener.close()
                raise SystemExit("simdrive: cannot make %s: %s" % (node.path, error))
            node.listener = listener
            node.inode = os.lstat(node.path).st_ino
            made.append(node)
            listener.listen(16)
    except SystemExit:
        remove_nodes()
        raise

    # The handler only raises a flag: it runs on the main thread between two steps of
    # stop.wait(), possibly while that holds the event's lock, and stop.set() there would
    # wait for that lock for ever.
    signalled = []

    def on_signal(number, frame):
        signalled.append(number)

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    for node in nodes:
        threading.Thread(target=listen, args=(node, stop), daemon=True).start()

    for node in nodes:
        sys.stdout.write(node.path + "\n")
    sys.stdout.write("ready\n")
    sys.stdout.flush()

    def watch_input():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except (OSError, ValueError):
            pass
        stop.set()

    threading.Thread(target=watch_input, daemon=True).start()
    while not signalled and not stop.wait(0.2):
        pass
    stop.set()
    remove_nodes()


if __name__ == "__main__":
    main()
