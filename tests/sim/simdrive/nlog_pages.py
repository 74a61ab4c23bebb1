"""The maker's nlog on a simulated drive: vendor log pages built from the drive image and
read with the vendor admin command 0xD2 (dword 10: dwords to read, dword 12: log page,
dword 13: dword offset into the page).

The image member "nlog" describes the nlog by its generation:

    {"version": 2, "sections": [{"buffers": [BUFFER, ...]}, ...]}
        page 0: a 4096-byte container (version, header size 1024 words, total size in
        words, section count, section sizes and offsets in words) followed by the
        sections, each an image: a 52-byte header (buffer count, size, header size 52)
        and its buffers.
    {"version": 3 or 4, "groups": [[SECTION, ...], ...]}
        section j of group i on page (j << 5) | (i << 3): a 4096-byte header block
        (version, sections in its group, type, name, data size in bytes, group count)
        with the data from dword 1024 on.

    BUFFER  = {"name": "EVTS", "type": 5, "write_offset": 3, "word4": 0, "ring": [words]}
    SECTION = {"name": "SEC0", "type": 5, "data": [words]}

Words are numbers or texts in any base ("0x00700f03"). Names are four characters, the
first in the most significant byte of the word.
"""

import struct

VENDOR_LOG_READ = 0xD2
CONTAINER_BYTES = 4096
CONTAINER_WORDS = 1024
IMAGE_HEADER_SIZE = 52
SECTION_BLOCK_BYTES = 4096


class NlogError(ValueError):
    pass


def _number(value):
    if isinstance(value, bool):
        raise NlogError("not a number: %r" % (value,))
    if isinstance(value, int):
        return value
    if isinstance(value, str):
        return int(value, 0)
    raise NlogError("not a number: %r" % (value,))


def _words(values):
    return b"".join(struct.pack("<I", _number(v) & 0xFFFFFFFF) for v in values)


def _name(text):
    raw = text.encode("ascii")[:4].ljust(4, b"\0")
    return (raw[0] << 24) | (raw[1] << 16) | (raw[2] << 8) | raw[3]


def _buffer(description):
    ring = description.get("ring", [])
    return struct.pack("<5I", _name(description.get("name", "EVTS")), _number(description.get("type", 5)),
                       _number(description.get("write_offset", 0)), len(ring),
                       _number(description.get("word4", 0))) + _words(ring)


def _image(description):
    buffers = b"".join(_buffer(b) for b in description.get("buffers", []))
    size = IMAGE_HEADER_SIZE + len(buffers)
    header = struct.pack("<4I", 0x474F4C4E, len(description.get("buffers", [])), size, IMAGE_HEADER_SIZE)
    return header + bytes(IMAGE_HEADER_SIZE - len(header)) + buffers


def _version2(description):
    sections = [_image(s) for s in description.get("sections", [])]
    if len(sections) > 2:
        raise NlogError("a version 2 container has room for two sections")
    container = bytearray(CONTAINER_BYTES)
    body = b""
    sizes, offsets = [0, 0], [0, 0]
    for i, section in enumerate(sections):
        offsets[i] = CONTAINER_WORDS + len(body) // 4
        sizes[i] = len(section) // 4
        body += section
    struct.pack_into("<H", container, 0, _number(description.get("version", 2)))
    struct.pack_into("<7I", container, 4, CONTAINER_WORDS, CONTAINER_WORDS + len(body) // 4, len(sections),
                     sizes[0], sizes[1], offsets[0], offsets[1])
    return {0: bytes(container) + body}


def _sections(description):
    version = _number(description["version"])
    groups = description.get("groups", [])
    pages = {}
    for i, group in enumerate(groups):
        for j, section in enumerate(group):
            data = _words(section.get("data", []))
            block = bytearray(SECTION_BLOCK_BYTES)
            struct.pack_into("<H", block, 0, version)
            struct.pack_into("<I", block, 8, len(group))
            struct.pack_into("<I", block, 12, _number(section.get("type", 5)))
            struct.pack_into("<I", block, 16, _name(section.get("name", "SEC0")))
            struct.pack_into("<I", block, 20, len(data))
            struct.pack_into("<I", block, 32, len(groups))
            page = ((j % 256) << 5) | ((i % 4) << 3)
            if page in pages:
                raise NlogError("two sections on log page %d" % page)
            pages[page] = bytes(block) + data
    return pages


def build(description):
    """Log page -> bytes for the image's "nlog" member (none: no pages)."""
    if not description:
        return {}
    version = _number(description.get("version", 2))
    if version in (3, 4):
        return _sections(description)
    return _version2(description)


def read(pages, cdw):
    """(status, data) of one vendor log read; `cdw` maps 10..15 to the command dwords."""
    page = pages.get(cdw[12])
    if page is None:
        return None, b""
    offset = 4 * cdw[13]
    return 0, page[offset:offset + 4 * cdw[10]]
