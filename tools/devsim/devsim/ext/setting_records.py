"""The setting records of the alarm, schedule, channel, stream, light, upload, platform,
analysis, IP camera, image and address filter pages, at the sizes the device's firmware has
them, and the recorder's camera search (message 310, sub type 0).  Every record is made so that
a client's query answer saved back unchanged stores the very bytes served: texts are short and
zero-padded, schedule bytes carry only the bits a page names, drawn coordinates are not
negative, floats hold four decimals.  A set of the IP channels (530) may carry any subset of
the channels, each placed by its channel mask; every such record is reported as an EVENT line
"ipc-channel ch=N enable=E ip=A port=P mul=H" (H: the eight multi-channel bytes at 448 in
hex), and a camera network set (848) as "ipc-net old=A
new=A mask=A user=U".

Options:
  --ipc-search N          the camera search answers N cameras (default 4; 0 answers the single
                          zeroed record of an empty search).  Camera k is 192.168.1.(20 + k),
                          port 80 for even k and 81 for odd ones; camera 2 is a recorder (its class
                          text "NVR5216").  Channel 0 of the IP channels is bound to camera 0 and
                          enabled, channel 1 to camera 1 but disabled; the others are free.
  --exception-records N   the exception linkage (517) answers its first N of six records (default
                          6), as a device with fewer exception kinds does; a set must still carry
                          six records of 128 bytes, each with its size word.
"""

import struct

from . import MESSAGES, OPTIONS, STARTUP
from ..events import event
from ..params import PAGES
from .param_pages import EMPTY_HEAD, HeadPage, ListPage, _mask_channel, _pattern, _resize, _text

_opts = None


def _options(ap):
    ap.add_argument("--ipc-search", type=int, default=4, metavar="N", help="cameras the camera search finds")
    ap.add_argument("--exception-records", type=int, default=6, metavar="N",
                    help="records of the exception linkage (517) a query answers, of six")


OPTIONS.append(_options)


def _channels():
    return _opts.channels if _opts else 4


def _texts(rec, fields, tag):
    for n, (off, width) in enumerate(fields):
        _text(rec, off, width, "%s%d" % (tag, n))


def _words(rec, off, count, fmt, values):
    for k in range(count):
        struct.pack_into(fmt, rec, off + struct.calcsize(fmt) * k, values(k))


def _segments(rec, off, count):
    # Coordinates of the 704 x 576 drawing surface, none negative.
    _words(rec, off, count * 4, "<h", lambda k: (k * 13) % 576)


class FixedList(ListPage):
    """A list page with a fixed number of records (not one per channel).  `served` (a function
    of the options) is how many of them a query answers; a set always carries all of them."""

    def __init__(self, code, size, count, fill=None, served=None):
        super().__init__(code, size, fill)
        self.count = count
        self.served = served

    def select(self, items, body):
        items = super().select(items, body)
        if self.served is None:
            return items
        return items[:max(0, min(len(items), self.served()))]

    def made(self):
        items = []
        for n in range(self.count):
            rec = _pattern(self.size, (self.code + 31 * n) & 0xFF, True)
            if self.fill:
                self.fill(rec, n)
            items.append(_resize(self.code, rec))
        return EMPTY_HEAD, items, 0


class HeadList:
    """A page whose reply carries a head record and a list (`count` records or one per channel)."""

    def __init__(self, code, head_size, item_size, head_fill=None, item_fill=None, count=None):
        self.code, self.head_size, self.item_size = code, head_size, item_size
        self.head_fill, self.item_fill, self.count = head_fill, item_fill, count

    def made(self):
        head = _pattern(self.head_size, self.code & 0xFF, True)
        if self.head_fill:
            self.head_fill(head)
        items = []
        for n in range(self.count if self.count is not None else _channels()):
            rec = _pattern(self.item_size, (self.code + 31 * n) & 0xFF, True)
            struct.pack_into("<I", rec, 4, 1 << n if n < 32 else 0xFFFF0000 + n)
            if self.item_fill:
                self.item_fill(rec, n)
            items.append(bytes(rec))
        return bytes(head), items, 0

    def select(self, items, body):
        return items

    def merge(self, old, head, items):
        if head == EMPTY_HEAD:
            head = old[0]   # a set of the list alone keeps the head (a table the client only reads)
        (n,) = struct.unpack_from("<I", head, 0)
        if n != len(head) or n != self.head_size:
            return "size"
        if len(items) != len(old[1]):
            return "count"
        for it in items:
            (m,) = struct.unpack_from("<I", it, 0)
            if m != len(it) or m != self.item_size:
                return "size"
        return bytes(head), [bytes(it) for it in items], 0


class IpChannels(ListPage):
    """The IP channels of a recorder: a set places each record by its channel mask."""

    def merge(self, old, head, items):
        stored = list(old[1])
        if not items:
            return "count"
        for it in items:
            (n, mask) = struct.unpack_from("<II", it, 0)
            ch = _mask_channel(mask)
            if n != len(it) or n != self.size or ch is None or ch >= len(stored):
                return "channel"
            stored[ch] = bytes(it)
            ip = it[328:392].split(b"\0")[0].decode("utf-8", "replace") or "%d.%d.%d.%d" % tuple(it[8:12])
            event("ipc-channel", ch=ch, enable=it[90], ip=ip, port=struct.unpack_from("<I", it, 12)[0],
                  mul=it[448:456].hex())
        return EMPTY_HEAD, stored, 0


class CameraNetwork:
    """Message 216 type 848: a camera's network settings changed through the recorder."""

    code = 848

    def made(self):
        return EMPTY_HEAD, [], 0

    def select(self, items, body):
        return items

    def merge(self, old, head, items):
        if len(items) != 1 or len(items[0]) != 832 or struct.unpack_from("<I", items[0], 0)[0] != 832:
            return "size"
        r = items[0]
        quad = lambda off: "%d.%d.%d.%d" % tuple(r[off:off + 4])
        user = r[700:732].split(b"\0")[0].decode("utf-8", "replace")
        event("ipc-net", ch=struct.unpack_from("<I", r, 4)[0], old=quad(252), new=quad(316), mask=quad(380),
              gateway=quad(444), user=user or "-")
        return EMPTY_HEAD, [bytes(r)], 0


# ---- record contents ----

def _detection(rec, ch):
    # Values a device holds: switches 0 or 1, times in seconds, this channel recorded.
    rec[8:20] = bytes([4, 1, 0, 10]) + struct.pack("<I", 1 << (ch % 32)) + bytes([30, 1, 1, 0])
    rec[20:52] = bytes(32)
    rec[52] = 201 if ch % 2 else 18   # rectangles on odd channels, a grid of 18 x 22 on even ones
    rec[53] = 22
    rec[54:72] = bytes([0, 10]) + bytes([1, 0] + [0] * 14)
    if ch % 2:
        rec[72:272] = bytes(200)
        rec[72:76] = bytes([1, 1, 0, 0])
        for k in range(4):
            struct.pack_into("<hhhh", rec, 76 + 8 * k, 40 + 160 * k, 60, 120, 100)
        rec[108:112] = bytes([4, 4, 4, 4])
    else:
        area = bytearray(200)
        for n in (r * 22 + c for r in range(5, 12) for c in range(6, 16)):   # a block in the middle
            area[n >> 3] |= 1 << (n & 7)
        rec[72:272] = area
    rec[272:292] = bytes([1, 1, 0, 0, 0, 0, 10, 0, 0, 4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0])
    rec[292:312] = bytes(20)
    struct.pack_into("<8I", rec, 312, 1 << (ch % 32), 0, 0, 0, 0, 0, 0, 0)
    rec[344:440] = bytes(96)
    if len(rec) > 440:
        rec[440:] = bytes(len(rec) - 440)


# Bit rates (kbit/s) and frame rates a camera's three streams use; eight resolutions, the
# first three of them in use.
_RESOLUTIONS = ((2560, 1440), (1920, 1080), (1280, 720), (704, 576), (640, 480), (352, 288), (320, 240), (176, 144))


def _stream(main):
    def fill(rec, ch):
        rate, fps, first = (4096, 25, 0) if main else (512, 15, 3)
        rec[8:20] = bytes([1, 10]) + struct.pack("<H", rate) + bytes([1, 3, 0, 3, 50, fps, 0, 1])
        for k, (w, h) in enumerate(_RESOLUTIONS[first:first + 3] + ((0, 0),) * 5):
            struct.pack_into("<BBHHHI", rec, 20 + 12 * k, 1 if w else 0, (30 if main else 25) if w else 0, 0, w, h,
                             0x3FFF if w else 0)
        rec[116:132] = bytes([1, 0, 1, 2, 8, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0])
    return fill


def _filter_list(rec):
    rec[4:16] = bytes([1, 1, 1, 0]) + struct.pack("<II", 2, 1)
    rec[16:5136] = bytes(5120)

    def entry(at, start, end, v6):
        rec[at:at + 16] = start + bytes(16 - len(start))
        rec[at + 16:at + 32] = end + bytes(16 - len(end))
        rec[at + 32] = 1 if v6 else 0
    entry(16, bytes([192, 168, 1, 100]), bytes([192, 168, 1, 120]), False)
    entry(56, bytes([10, 0, 0, 0]), bytes([10, 0, 0, 255]), False)
    entry(2576, bytes([0xfd] + [0] * 14 + [1]), bytes([0xfd] + [0] * 14 + [0xff]), True)


def _ip_channel(rec, ch):
    rec[8:12] = bytes(12)[:4]
    # What a camera bound to the channel reports: its login, MAC address, name, model, maker,
    # firmware and the name shown on the video; free channels carry empty texts.
    bound = ch < 2
    for (off, width), text in zip([(16, 36), (52, 36), (104, 36), (140, 36), (176, 36), (212, 36), (248, 36), (288, 36),
                                   (328, 64), (410, 32), (456, 64)],
                                  ["admin", "cam-secret-%d" % ch, "00:11:22:33:44:%02X" % (0x20 + ch), "Camera %d" % (ch + 1),
                                   "IPC-2M", "Brevanto", "V2.1.%d" % ch, "CH%d" % (ch + 1), "", "", ""]):
        _text(rec, off, width, text if bound else "")
    rec[88:96] = bytes([1 if bound else 0, 0, 0, 1 if bound else 0, 2 if ch == 0 else 0, 1 if bound else 0, 0, 0])
    rec[392:408] = bytes([192, 168, 1, 1, 192, 168, 1, 1, 8, 8, 8, 8]) + struct.pack("<I", 80)
    rec[90] = 0
    if ch < 2:
        rec[8:12] = bytes((192, 168, 1, 20 + ch))
        struct.pack_into("<I", rec, 12, 80 if ch == 0 else 81)
        _text(rec, 328, 64, "192.168.1.%d" % (20 + ch))
        rec[90] = 1 if ch == 0 else 0
    if ch == 0:
        # The bound camera's 64-bit device type: kind 4 (IPC) in bits 40 to 43.
        struct.pack_into("<Q", rec, 96, 4 << 40)


def _filter_head(rec):
    rec[4:8] = bytes([1, 0, 0, 0])


def _filter_entry(rec, n):
    rec[8:12] = bytes((10, 0, 0, n + 1)) if n < 5 else bytes(4)
    rec[12:16] = bytes([1 if n % 2 == 0 else 0, 0, 0, 0])


def _ftp(rec):
    _texts(rec, [(4, 16), (20, 64), (84, 64), (160, 128), (288, 64), (352, 64), (416, 4096), (4512, 64),
                 (4576, 4096), (8672, 64), (8776, 16)], "f")


def _email_head(rec):
    for i in range(4, 340):
        rec[i] &= 1


def _email(rec, ch):
    for i in range(8, 344):
        rec[i] &= 0x7F   # bit 7 is no kind's


def _capture_plan(rec, ch):
    for i in range(8, 344):
        rec[i] &= 0x8F   # bits 4 to 6 are no kind's


def _flood(rec, ch):
    for i in range(16, 352):
        rec[i] &= 1
    rec[13] = 200 if ch % 2 else 10


def _analog(rec, ch):
    _texts(rec, [(8, 20), (32, 64)], "a")


def _capture(rec, ch):
    _texts(rec, [(88, 64)], "snap")


def _chn_info(rec, ch):
    _texts(rec, [(12, 36), (96, 64)], "ch")
    struct.pack_into("<I", rec, 4, 0 if ch == 3 else 1)


def _target(rec, ch):
    _segments(rec, 32, 32)


def _goods(rec, ch):
    _segments(rec, 40, 32)


def _intrusion(rec, ch):
    struct.pack_into("<i", rec, 8, 5)
    _words(rec, 12, 32, "<i", lambda k: k * 11)
    for off in (140, 144, 168, 172, 176, 180, 184):
        struct.pack_into("<f", rec, off, 0.25 * (off % 9))


def _upgrade(rec):
    _texts(rec, [(16, 36), (52, 36)], "u")


def _grid(rec):
    _texts(rec, [(4, 128), (164, 64), (228, 32), (260, 2048), (2324, 32), (2356, 32)], "g")


def _gb(rec):
    _texts(rec, [(8, 32), (40, 64), (104, 64)] + [(168 + 64 * k, 64) for k in range(64)] + [(4264, 32), (4296, 32)],
           "gb")


def _http(rec):
    _texts(rec, [(12, 32), (44, 128), (172, 32), (204, 32)] + [(236 + 88 * k + 8, 80) for k in range(9)], "h")


def _ieee(rec):
    _texts(rec, [(40, 32), (72, 32)], "e")


def _report(rec):
    _texts(rec, [(4, 64), (68, 64)], "r")


def _sensors(rec):
    _texts(rec, [(32 + 64 * k, 64) for k in range(16)], "s")


def _search_records(n):
    if n == 0:
        rec = bytearray(408)
        struct.pack_into("<I", rec, 0, 408)
        return [bytes(rec)]
    out = []
    for k in range(n):
        rec = _pattern(408, (k * 29) & 0xFF)
        rec[4:8] = bytes((192, 168, 1, 20 + k))
        rec[8:24] = bytes((255, 255, 255, 0, 192, 168, 1, 1, 8, 8, 8, 8, 1, 1, 1, 1))
        struct.pack_into("<II", rec, 24, 80 if k % 2 == 0 else 81, 8080)
        _text(rec, 32, 8, "NVR5216" if k == 2 else "IPC")
        _texts(rec, [(40, 36), (76, 36), (152, 36), (200, 36), (236, 36), (272, 24), (296, 40), (344, 64)],
               "cam%d-" % k)
        struct.pack_into("<iI", rec, 192, -2147483647 + k, 3)
        out.append(bytes(rec))
    return out


async def on_camera_search(conn, main, sub, seq, body):
    records = _search_records(max(0, _opts.ipc_search if _opts else 4))
    event("ipc-search", sub=sub, records=len(records))
    await conn.answer(0, main, sub, seq, b"".join(records))


MESSAGES[310] = on_camera_search


for _p in (
        ListPage(516, 440, _detection), ListPage(723, 472, _detection),
        FixedList(517, 128, 6, served=lambda: _opts.exception_records if _opts else 6),
        HeadPage(810, 160, _report), ListPage(518, 136), ListPage(531, 136), FixedList(808, 3632, 4),
        HeadList(814, 65544, 112), ListPage(599, 396, _capture_plan), HeadList(578, 1924, 392, _email_head, _email),
        FixedList(716, 392, 4), ListPage(701, 160, _chn_info), ListPage(597, 96, _analog), ListPage(598, 344, _capture),
        ListPage(592, 88), HeadPage(818, 1056, _sensors), HeadPage(556, 88, _upgrade), ListPage(570, 132, _stream(True)),
        ListPage(571, 132, _stream(False)), ListPage(815, 132, _stream(True)), ListPage(572, 132, _stream(False)), ListPage(704, 160), ListPage(838, 624, _flood),
        HeadList(549, 8800, 12, _ftp, None, count=1), HeadPage(711, 80, lambda r: None), HeadPage(722, 4348, _gb),
        HeadPage(709, 2400, _grid), HeadPage(804, 1028, _http), HeadPage(819, 104, _ieee),
        ListPage(706, 440, _target), ListPage(705, 440, _target), ListPage(568, 432, _goods),
        ListPage(725, 200, _intrusion), ListPage(826, 208), IpChannels(530, 528, _ip_channel),
        ListPage(587, 104), ListPage(712, 336), HeadList(547, 8, 16, _filter_head, _filter_entry, count=8),
        HeadPage(863, 5136, _filter_list), CameraNetwork()):
    _p.small = True   # settings a device would hold, not byte patterns
    PAGES[_p.code] = _p
# The weekly recording schedules (520), which the intelligent schedule (522) reads and sets as
# well, are served by param_setting_pages.py.


async def _startup(dev, o):
    global _opts
    _opts = o
    return []


STARTUP.append(_startup)
