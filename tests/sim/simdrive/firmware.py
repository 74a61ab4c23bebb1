"""Firmware Image Download and Firmware Commit for the simulated drive.

A downloaded image is a run of bytes the controller collects from offset 0 on, without gaps; a
commit stores the collected image in a firmware slot and, as its commit action says,
activates it at once (action 3) or at the next controller reset (actions 1 and 2). An image
names the revision it carries in its first 8 bytes (ASCII, as Identify Controller reports
it); an image shorter than that, or whose revision is not printable, is refused as an invalid
image. The drive has seven slots and starts with its image revision in slot 1.
"""

ADMIN_FIRMWARE_COMMIT = 0x10
ADMIN_FIRMWARE_IMAGE_DOWNLOAD = 0x11

DNR = 0x4000
SC_INVALID_FIELD = DNR | 0x002
# Command specific statuses (status code type 1).
SC_INVALID_FIRMWARE_SLOT = DNR | 0x106
SC_INVALID_FIRMWARE_IMAGE = DNR | 0x107

SLOTS = 7
REVISION_BYTES = 8
REVISION_OFFSET = 64  # Identify Controller "fr"
MAX_IMAGE_BYTES = 64 << 20


class FirmwareState:
    def __init__(self, revision):
        self.slots = {1: revision}
        self.active = 1
        self.pending = None
        self.image = bytearray()


def state(drive):
    current = getattr(drive, "firmware", None)
    if current is None:
        revision = bytes(drive.identify_controller[REVISION_OFFSET:REVISION_OFFSET + REVISION_BYTES])
        current = FirmwareState(revision)
        drive.firmware = current
    return current


def activate(drive, slot):
    firmware = state(drive)
    firmware.active = slot
    revision = firmware.slots[slot]
    drive.identify_controller[REVISION_OFFSET:REVISION_OFFSET + REVISION_BYTES] = revision


def image_download(node, command, data):
    drive = node.drive
    count = (command.cdw[10] + 1) * 4
    offset = command.cdw[11] * 4
    if len(data) != count:
        return SC_INVALID_FIELD, b"", 0
    with drive.lock:
        firmware = state(drive)
        if offset == 0:
            firmware.image = bytearray()
        if offset != len(firmware.image) or offset + count > MAX_IMAGE_BYTES:
            return SC_INVALID_FIELD, b"", 0
        firmware.image += data
    return 0, b"", 0


def valid_revision(image):
    revision = bytes(image[:REVISION_BYTES])
    return len(revision) == REVISION_BYTES and all(0x20 <= b < 0x7F for b in revision)


def commit(node, command, data):
    drive = node.drive
    slot = command.cdw[10] & 7
    action = (command.cdw[10] >> 3) & 7
    with drive.lock:
        firmware = state(drive)
        if slot == 0:
            slot = 1
        if slot > SLOTS or action > 3:
            return SC_INVALID_FIRMWARE_SLOT if slot > SLOTS else SC_INVALID_FIELD, b"", 0
        if action in (0, 1, 3):
            if not valid_revision(firmware.image):
                return SC_INVALID_FIRMWARE_IMAGE, b"", 0
            firmware.slots[slot] = bytes(firmware.image[:REVISION_BYTES])
            firmware.image = bytearray()
        elif slot not in firmware.slots:
            return SC_INVALID_FIRMWARE_IMAGE, b"", 0
        if action == 3:
            activate(drive, slot)
        elif action in (1, 2):
            firmware.pending = slot
    return 0, b"", 0


def reset(drive):
    """A controller reset activates the image a commit left pending."""
    with drive.lock:
        firmware = state(drive)
        if firmware.pending is not None:
            activate(drive, firmware.pending)
            firmware.pending = None


# Admin commands that take the data the caller sent.
ADMIN_WITH_DATA = {
    ADMIN_FIRMWARE_IMAGE_DOWNLOAD: image_download,
    ADMIN_FIRMWARE_COMMIT: commit,
}
