"""The device's setting records of the parameter pages the client converts: the general
settings with the device clock (524), the channel display records (573), the identity
records (502 and 803), colour (508), focus (714), live controls (715), the PTZ schedule (868),
the FTP plan (866) and the VPN client (872).  The device clock of 524 runs: a query serves
the time it has reached since the record was made or set.  A query answers
them at their sizes (a head record, or one list record per channel; a single-channel
condition selects that channel's record); a set is checked (size words, count, the channel of
a single-channel record) and stored, so the next query serves the very bytes set.  The
EVENT lines "param-query ... records=D,D" and "param-set ... records=D,D" carry a digest per
record of what was served and what was set.

Options:
  --param-size CODE=N     the device's records of CODE are N bytes (shorter or longer than
                          the client's), repeatable
  --param-mask CODE:CH=M  the list record of channel CH of CODE carries the channel mask M
                          (a record that names several channels, as a device whose channels
                          share one setting sends it), repeatable
  --p2p-uid ID            the P2P ID the identity record (502) gives (default SIMP2P-<port>-ABCD,
                          with the serial numbers SN<port> and SNEX<port>: each device's TCP port,
                          so two simulators beside one client, or the devices of --devices, are
                          two devices)
"""

import datetime
import struct

from . import LISTENING, OPTIONS, STARTUP
from ..params import PAGES

_opts = None
# The first device's TCP port, once it listens: its default identity.
_port = 0


def _options(ap):
    ap.add_argument("--param-size", action="append", default=[], metavar="CODE=N",
                    help="the device's records of a parameter code have N bytes")
    ap.add_argument("--param-mask", action="append", default=[], metavar="CODE:CH=MASK",
                    help="the list record of channel CH of a parameter code carries this channel mask")
    ap.add_argument("--p2p-uid", default="", help="the P2P ID of the identity record (default: from the port)")


OPTIONS.append(_options)


def _pattern(size, salt, small=False):
    """A record of `size` bytes with its size word. Byte i is i * 7 + salt, or with `small` the
    values a device keeps in its settings: 0 to 3 in the first byte of each word, so that no
    field reads as a number no device sends."""
    if small:
        rec = bytearray(((i * 7 + salt) & 3) if i % 4 == 0 else 0 for i in range(size))
    else:
        rec = bytearray((i * 7 + salt) & 0xFF for i in range(size))
    struct.pack_into("<I", rec, 0, size)
    return rec


def _text(rec, off, width, text):
    raw = text.encode()[:width - 1]
    rec[off:off + width] = raw + bytes(width - len(raw))


def _device_size(code, size):
    for size_arg in (_opts.param_size if _opts else []):
        c, _, n = size_arg.partition("=")
        if int(c, 0) == code:
            return int(n, 0)
    return size


def _resize(code, rec):
    """A record at the device's own size for this code (cut or zero-extended, size word set)."""
    n = _device_size(code, len(rec))
    out = bytearray(rec[:n]) + bytes(max(0, n - len(rec)))
    if n >= 4:
        struct.pack_into("<I", out, 0, n)
    return bytes(out)


def _record_mask(code, ch):
    """The channel mask of channel `ch`'s list record of `code`: its own bit (0xFFFF0000 plus
    the channel from 32 up), unless --param-mask gives another."""
    for arg in (_opts.param_mask if _opts else []):
        head, _, mask = arg.partition("=")
        c, _, n = head.partition(":")
        if int(c, 0) == code and int(n, 0) == ch:
            return int(mask, 0) & 0xFFFFFFFF
    return 1 << ch if ch < 32 else 0xFFFF0000 + ch


def _mask_channel(mask):
    """The channel a single-channel record's mask names, or None."""
    if mask >= 0xFFFF0000:
        return mask & 0xFFFF
    if mask and mask & (mask - 1) == 0:
        return mask.bit_length() - 1
    return None


class HeadPage:
    """A page of one head record."""

    small = False   # settings values instead of byte patterns (see _pattern)

    def __init__(self, code, size, fill):
        self.code, self.size, self.fill = code, size, fill

    def made(self):
        rec = _pattern(self.size, self.code & 0xFF, self.small)
        self.fill(rec)
        return _resize(self.code, rec), [], 0

    def select(self, items, body):
        return items

    def merge(self, old, head, items):
        if items:
            return "items"
        (n,) = struct.unpack_from("<I", head, 0)
        if n != len(head) or not 8 <= n <= max(self.size, len(old[0])):
            return "size"
        return bytes(head), [], 0


# Where the general settings (524) keep the device clock: year (16 bits), month, day, hour,
# minute and second.
_CLOCK_AT = 8
_CLOCK_FORM = "<HBBBBB"


def _clock_of(rec):
    """The clock of a general-settings record, or None when it holds no readable time."""
    if len(rec) < _CLOCK_AT + struct.calcsize(_CLOCK_FORM):
        return None
    try:
        return datetime.datetime(*struct.unpack_from(_CLOCK_FORM, rec, _CLOCK_AT))
    except ValueError:
        return None


class ClockPage(HeadPage):
    """The general settings: a head record whose clock runs on from the time it holds."""

    def serve(self, head, elapsed):
        t = _clock_of(head)
        if t is None:
            return head
        t += elapsed
        rec = bytearray(head)
        struct.pack_into(_CLOCK_FORM, rec, _CLOCK_AT, t.year, t.month, t.day, t.hour, t.minute, t.second)
        return bytes(rec)


# The head a list page's reply carries: an empty record (its size word alone), as a set
# without head sends it.
EMPTY_HEAD = struct.pack("<I", 4)


class ListPage:
    """A page of one list record per channel, each carrying its channel's mask at 4."""

    small = False   # settings values instead of byte patterns (see _pattern)

    def __init__(self, code, size, fill=None):
        self.code, self.size, self.fill = code, size, fill

    def made(self):
        items = []
        for ch in range(_opts.channels if _opts else 4):
            rec = _pattern(self.size, (self.code + 31 * ch) & 0xFF, self.small)
            struct.pack_into("<I", rec, 4, _record_mask(self.code, ch))
            if self.fill:
                self.fill(rec, ch)
            items.append(_resize(self.code, rec))
        return EMPTY_HEAD, items, 0

    def select(self, items, body):
        # A condition record: its length, its size (36) and a 256-bit channel set.
        if len(body) < 40:
            return items
        bits = int.from_bytes(body[8:40], "little")
        return [it for ch, it in enumerate(items) if bits >> ch & 1]

    def merge(self, old, head, items):
        stored = list(old[1])
        if not items:
            return "count"
        for it in items:
            (n,) = struct.unpack_from("<I", it, 0)
            if n != len(it) or n != self.size:
                return "size"
        if len(items) == len(stored):
            return EMPTY_HEAD, [bytes(it) for it in items], 0
        if len(items) != 1:
            return "count"
        (mask,) = struct.unpack_from("<I", items[0], 4)
        ch = _mask_channel(mask)
        if ch is None or ch >= len(stored):
            return "channel"
        stored[ch] = bytes(items[0])
        return EMPTY_HEAD, stored, 0


def _general(rec):
    now = datetime.datetime.now()
    struct.pack_into("<I", rec, 4, 44)
    struct.pack_into("<HBBBBB", rec, 8, now.year, now.month, now.day, now.hour, now.minute, now.second)
    struct.pack_into("<I", rec, 48, 20)
    rec[82] = 0   # set by a client that changed the clock; never shown
    _text(rec, 88, 64, "pool.ntp.org")
    _text(rec, 164, 128, "https://service.example")


def _display(rec, ch):
    # Positions on the picture, switches 0 or 1, white texts on the channel's picture.
    struct.pack_into("<HHHH", rec, 8, 20, 520, 420, 20)
    rec[56:72] = bytes([1, 1, 0x10, 0, 0, 0, 0, 1, 0, 1, 0, 1, 40, 0, 0, 0])
    struct.pack_into("<HHHHB", rec, 200, 20, 480, 600, 520, 0)
    rec[209:216] = bytes([0, 0, 0]) + struct.pack("<HH", 20, 60)
    struct.pack_into("<II", rec, 256, 20, 100)
    rec[968:976] = bytes([1, 0, 0, 0, 2, 1, 1, 0])
    rec[1552:1568] = bytes([255, 255, 255, 0] * 4)
    _text(rec, 16, 40, "CH%d" % (ch + 1))
    _text(rec, 72, 128, "\u524d\u9580 %d" % (ch + 1))
    _text(rec, 216, 40, "")
    for k in range(11):
        _text(rec, 264 + 64 * k, 64, "line %d" % k)
    for k in range(9):
        _text(rec, 976 + 64 * k, 64, "")


def _identity(rec, port=None, opts=None):
    port = _port if port is None else port
    opts = opts or _opts
    p2p = opts.p2p_uid if opts and opts.p2p_uid else "SIMP2P-%05d-ABCD" % port
    for off, width, text in (
            (4, 36, "Brevanto Sim"), (45, 36, "BV-NVR-SIM"), (81, 36, "00:11:22:33:44:55"),
            (117, 36, "V1.0.0"), (153, 36, "HW1"), (189, 36, "IE1"), (225, 19, "127.0.0.1"),
            (256, 35, "ddns.example"), (292, 36, "normal"), (328, 12, "K1"), (340, 45, p2p),
            (385, 16, "A1"), (401, 32, "D1"), (433, 17, "SN%05d" % port), (453, 16, ""), (473, 36, "sim.example"),
            (509, 8, "T"), (517, 32, "SNEX%05d" % port), (549, 36, "W1"), (585, 16, "255.255.255.0"),
            (617, 43, "::1"), (676, 16, "on")):
        _text(rec, off, width, text)
    rec[44] = 0
    struct.pack_into("<III", rec, 244, 0, port, 80)


def _second(rec):
    for off, width, text in ((8, 32, "DEVIDEX-1"), (40, 16, "AF1"), (57, 15, "c0"), (72, 64, "NVR1"),
                             (136, 72, "INT1")):
        _text(rec, off, width, text)
    rec[56] = 1


def _colour(rec, ch):
    rec[12] = 0   # restore-defaults request


def _live(rec, ch):
    struct.pack_into("<I", rec, 8, 1)   # the analysis overlay shown
    rec[22] = rec[23] = 0   # one-shot commands
    _text(rec, 24, 16, "2.4")


def _vpn(rec):
    rec[4:8] = bytes((1, 0, 0, 1))
    struct.pack_into("<I", rec, 8, 1194)
    for off, width, text in ((16, 32, "vpn.example"), (48, 32, "vpnuser"), (80, 32, "vpnpass"),
                             (112, 16, "AES-256-CBC"), (128, 256, "")):
        _text(rec, off, width, text)
    rec[384] = 1


for _p in (ClockPage(524, 292, _general), HeadPage(502, 700, _identity), HeadPage(803, 208, _second),
           ListPage(573, 1696, _display), ListPage(508, 96, _colour), ListPage(714, 32),
           ListPage(715, 64, _live), ListPage(868, 1560), ListPage(866, 456), HeadPage(872, 392, _vpn)):
    # Settings a device would hold; the colour, focus and live-control records keep their byte
    # patterns, which the live view's tests read back.
    _p.small = _p.code not in (508, 714, 715)
    PAGES[_p.code] = _p


async def _startup(dev, o):
    global _opts
    _opts = o
    return []


STARTUP.append(_startup)


def identity_record(port, opts):
    """The identity record (502) of the device listening on `port`, as a parameter store keeps it."""
    page = HeadPage(502, 700, lambda rec: _identity(rec, port, opts))
    page.small = True
    return page.made()


async def _listening(dev, o, port):
    global _port
    _port = port
    dev.params.store(502, identity_record(port, o))
    return []


LISTENING.append(_listening)
