"""The device's records of the single-record setting pages (RTSP 548, dynamic DNS 512, mail
514, 813 and 564, cloud upload 563, HTTPS 822, SNMP 825, platform 529, built-in switch 713,
Wi-Fi module 717, push events 728) and of the per-channel analysis and recording pages (red
mantle 726, meter reading 724, analysis display 708, face capture 817, recording status 702,
the recording configuration 519 with its resolution list, the recording schedules 520 and the
smart schedule 585).  They are served and stored like the
pages of param_pages.py: a set is checked and stored, so the next query serves the bytes set.

Texts are well formed (zero after their end), floats hold values with at most four decimals,
and bytes a save writes as a whole hold what a save writes (the smart schedule's 0x3F or 0x00,
the push record's unused bytes zero), so that a page saved back unchanged stores what it was
served.
"""

import hashlib
import struct

from . import CONTROL, STARTUP
from ..events import event
from ..params import PAGES
from .param_pages import HeadPage, ListPage, _text

_BEFORE = set(PAGES)


def _texts(*fields):
    def fill(rec, ch=None):
        for off, width, value in fields:
            _text(rec, off, width, value)
    return fill


def _floats(rec, offsets, ch):
    for n, off in enumerate(offsets):
        struct.pack_into("<f", rec, off, [0.5, 2.5, 1.25, 0.75, 10.0, 0.125][(n + ch) % 6])


def _red_mantle(rec, ch):
    _floats(rec, [8, 12, 16] + list(range(28, 72, 4)), ch)


def _push(rec):
    # A save builds the record anew: the device's unused bytes are zero as well.
    for start, end in ((4, 10), (16, 76), (268, 620)):
        rec[start:end] = bytes(end - start)


def _rtsp(rec):
    struct.pack_into("<III", rec, 4, 554, 1, 1)
    _texts((16, 32, "rtspuser"), (48, 32, "rtsp-secret"))(rec)
    rec[80:84] = bytes([1, 0, 0, 0])
    struct.pack_into("<I", rec, 84, 554)


def _smart(rec, ch):
    # Armed half hours hold 0x3F, the others 0, as a save writes them.
    for i in range(8, 8 + 8 * 48):
        rec[i] = 0x3F if (i + ch) % 3 else 0


def _plan(rec, ch):
    rec[136] = 1   # smart scheduling on (the save writes the one flag of the device into each)
    rec[137] = 1
    # Smart resolutions per day, and hour masks (hours 8 to 19 normal, 20 to 7 motion).
    rec[140:156] = bytes([1] * 8 + [2] * 8)
    # Normal recording 08:00 to 18:00 on weekdays, motion recording at all other times.
    for d in range(7):
        for k in range(48):
            rec[348 + 48 * d + k] = 1 if 1 <= d <= 5 and 16 <= k < 36 else 2
    day, night = 0x000FFF00, 0x00F000FF
    struct.pack_into("<8i8i8i8i", rec, 156, *([day] * 8 + [night] * 8 + [day] * 8 + [night] * 8))


_PAGES = (
    HeadPage(548, 88, lambda rec, ch=None: _rtsp(rec)),
    HeadPage(512, 304, _texts((4, 36, "cam.ddns.example"), (40, 36, "ddnsuser"), (76, 36, "ddns-secret"),
                              (120, 12, "DDNS-1"), (132, 36, "P2PKEY-1"), (176, 128, "https://update.example/"))),
    HeadPage(514, 264, _texts((4, 36, "smtp.example"), (40, 36, "cam@example"), (76, 36, "mail-secret"),
                              (112, 36, "one@example"), (148, 36, "two@example"), (184, 36, ""),
                              (228, 36, "cam"))),
    HeadPage(813, 912, _texts((8, 128, "smtp.example"), (136, 128, "cam@example"), (264, 128, "mail-secret"),
                              (392, 128, "one@example"), (520, 128, ""), (648, 128, "three@example"),
                              (784, 128, "cam"))),
    HeadPage(564, 240, _texts((4, 36, "smtp.example"), (40, 36, "cloud@example"), (76, 36, "cloud-secret"),
                              (112, 36, "owner@example"))),
    HeadPage(563, 496, _texts((4, 64, "app-key-0"), (68, 64, "app-key-1"), (196, 64, "app-secret-0"),
                              (260, 64, "app-secret-1"), (392, 32, "Recorder"), (428, 36, "/uploads"))),
    HeadPage(822, 16, None),
    HeadPage(825, 296, _texts((88, 16, "public"), (104, 16, "private"), (120, 32, "192.0.2.10"),
                              (152, 32, "127.0.0.1"), (192, 16, "reader"), (208, 16, "reader-auth"),
                              (224, 16, "reader-priv"), (248, 16, "writer"), (264, 16, "writer-auth"),
                              (280, 16, "writer-priv"))),
    HeadPage(529, 88, _texts((4, 36, "PUID-0001"), (40, 36, "platform.example"))),
    HeadPage(713, 48, None),
    HeadPage(717, 56, _texts((17, 39, "WIFI-1.2"))),
    HeadPage(728, 620, _push),
    ListPage(726, 80, _red_mantle),
    ListPage(724, 48),
    ListPage(708, 288),
    ListPage(817, 96),
    ListPage(702, 32),
    ListPage(520, 2268, _plan),
    ListPage(585, 392, _smart),
)

for _p in _PAGES:
    if _p.fill is None:
        _p.fill = (lambda rec, ch=None: None)
    PAGES[_p.code] = _p


def _https_files(rec):
    # The device's description of its installed files; a save clears both (the files' bytes
    # go there), so they read back empty.
    _text(rec, 16, 40, "cert 1200 key 900")
    _text(rec, 56, 10240, "-----BEGIN CERTIFICATE----- (installed)")



class _FilePage(HeadPage):
    """A page whose set carries local files: reported by lengths and a digest of the files'
    bytes, never their content."""

    def __init__(self, code, size, fill, lengths):
        super().__init__(code, size, fill)
        self.lengths = lengths   # (offset of each length word, ...), offset of the bytes

    def merge(self, old, head, items):
        stored = super().merge(old, head, items)
        if isinstance(stored, str):
            return stored
        words, at = self.lengths
        lens = [struct.unpack_from("<I", head, w)[0] for w in words]
        files = bytes(head[at:at + sum(lens)])
        event("param-files", code=self.code, lengths=",".join(str(n) for n in lens),
              digest=hashlib.sha1(files).hexdigest()[:12])
        return stored


PAGES[827] = _FilePage(827, 10296, _https_files, ((16, 20), 56))
# Certificates have no query: a set alone, one file per set.
PAGES[823] = _FilePage(823, 5144, lambda rec: rec.__setitem__(slice(4, 5144), bytes(5140)), ((5128,), 8))


def _network_base(rec):
    rec[4:8] = bytes([127, 0, 0, 1])
    rec[8:12] = bytes([255, 0, 0, 0])
    rec[12:16] = bytes([127, 0, 0, 254])
    struct.pack_into("<II", rec, 16, _opts.port if _opts else 0, 80)
    rec[24] = 1   # network mode: PPPoE
    rec[28:36] = bytes([127, 0, 0, 53, 0, 0, 0, 0])
    for off, value in ((36, "pppoe-user"), (72, "pppoe-secret"), (108, "internet"), (144, "*99#"),
                       (180, "SimWifi"), (216, "wifi-secret"), (280, "user3g"), (316, "secret3g")):
        _text(rec, off, 36, value)
    rec[265] = 1  # a static IPv6 address in use
    _text(rec, 400, 16, "198.51.100.7")
    # Switches 0 or 1, ports a recorder uses, the built-in switch's own network.
    rec[25] = 1
    struct.pack_into("<H", rec, 26, 6036)
    rec[252:260] = bytes([0, 0, 0, 0, 0, 0, 0, 0])
    struct.pack_into("<H", rec, 262, 9000)
    rec[264:280] = bytes([0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 192, 168, 2, 30, 0, 0])
    rec[352:364] = bytes([10, 1, 1, 1, 255, 255, 255, 0, 10, 1, 1, 254])
    struct.pack_into("<HH", rec, 364, 0, 0)
    rec[368:392] = bytes(24)
    rec[416:424] = bytes([1, 1, 0, 0, 0, 0, 1, 1])
    struct.pack_into("<III", rec, 424, 6036, 8080, 6036)
    rec[436:452] = bytes([1, 1, 0, 1, 1] + [0] * 11)
    struct.pack_into("<II", rec, 452, 443, 443)


def _ipv6(rec):
    struct.pack_into("<i", rec, 4, 64)
    _text(rec, 8, 40, "fd00::10")
    _text(rec, 48, 40, "fd00::1")
    _text(rec, 88, 40, "fd00::53")


PAGES[511] = HeadPage(511, 460, _network_base)
PAGES[600] = HeadPage(600, 136, _ipv6)

# "param-result CODE RESULT [main=211|216] [count=N]": the next N queries (211, the default) or
# sets (216) of that parameter code are answered with that result code (a device that does not
# know the code, or refuses it).
_results = {}
_dev = None


class _Answering:
    """Wraps a page so that a query of its code can be answered with a chosen result."""

    def __init__(self, page):
        self.page = page
        self.code = page.code

    def made(self):
        return self.page.made()

    def _take(self, main):
        left = _results.get((self.code, main))
        if left and _dev is not None:
            result, n = left
            _results[(self.code, main)] = (result, n - 1) if n > 1 else None
            _dev.results.insert(0, (main, result))

    def merge(self, old, head, items):
        self._take(216)
        return self.page.merge(old, head, items)

    def select(self, items, body):
        self._take(211)
        return self.page.select(items, body)


for _code in (511, 548, 600):
    PAGES[_code] = _Answering(PAGES[_code])


async def _ctl_param_result(dev, pos, kv):
    _results[(int(pos[0]), int(kv.get("main", 211)))] = (int(pos[1]), int(kv.get("count", 1)))
    event("control", cmd="param-result", code=pos[0], result=pos[1])


async def _ctl_param_byte(dev, pos, kv):
    """param-byte CODE OFFSET VALUE: changes one byte of the code's head record as stored."""
    code, off, value = int(pos[0]), int(pos[1]), int(pos[2], 0)
    head, items, stride = dev.params.records.get(code) or PAGES[code].made()
    head = bytearray(head)
    head[off] = value
    dev.params.records[code] = (bytes(head), items, stride)
    event("control", cmd="param-byte", code=code, offset=off, value=value)


async def _startup(dev, o):
    global _dev, _opts
    _dev, _opts = dev, o
    return []


_opts = None
CONTROL["param-result"] = _ctl_param_result
CONTROL["param-byte"] = _ctl_param_byte
STARTUP.append(_startup)


class _HeadListPage(ListPage):
    """A page of a device-wide head record and one list record per channel."""

    def __init__(self, code, head_size, size, head_fill=None, fill=None, head_only=False):
        super().__init__(code, size, fill)
        self.head_size, self.head_fill, self.head_only = head_size, head_fill, head_only

    def made(self):
        _, items, stride = super().made()
        head = HeadPage(self.code, self.head_size, self.head_fill or (lambda rec: None)).made()[0]
        return head, items, stride

    def merge(self, old, head, items):
        (n,) = struct.unpack_from("<I", head, 0) if len(head) >= 4 else (0,)
        if n != len(head) or n != self.head_size:
            return "head size"
        if not items and self.head_only:
            return bytes(head), list(old[1]), old[2]   # the disks' settings: the head alone
        stored = super().merge(old, head, items)
        if isinstance(stored, str):
            return stored
        return bytes(head), stored[1], stored[2]


def _filter(rec):
    struct.pack_into("<i", rec, 4, 3)   # three rules in use


PAGES[805] = _HeadListPage(805, 196, 164, _texts((5, 128, "sl.token-0001")),
                           lambda rec, ch: _text(rec, 36, 64, "/cam%d" % ch))
def _rec_head(rec):
    # Recording mode 0 (the first option), files of the fourth length option, pre-recording of
    # IP cameras 1, no redundant recording: option indexes, as the device keeps them.
    rec[4:8] = bytes([0, 3, 1, 0])


# The resolutions a channel records in: (min fps, max fps, width, height, bit-rate range).
_REC_RESOLUTIONS = ((1, 25, 2560, 1440, 0x3FFF), (1, 30, 1920, 1080, 0x3FFF), (1, 30, 1280, 720, 0x0FFF),
                    (1, 30, 704, 576, 0x03FF))


def _rec_channel(rec, ch):
    # On, the main stream (odd channels both streams), pre-recording on, audio off.
    rec[8:12] = bytes([1, 2 if ch % 2 else 0, 1, 0])
    for k in range(8):
        lo, hi, w, h, rng = _REC_RESOLUTIONS[k] if k < len(_REC_RESOLUTIONS) else (0, 0, 0, 0, 0)
        struct.pack_into("<BBxxHHI", rec, 12 + 12 * k, lo, hi, w, h, rng)
    # Entries in use, the chosen one (1920 x 1080), recording on network break off, audio 0,
    # encoding-type list 3 with type 0 chosen, no page bits.
    rec[108:116] = bytes([len(_REC_RESOLUTIONS), 1, 0, 0, 0, 3, 0, 0])


PAGES[519] = _HeadListPage(519, 8, 116, _rec_head, _rec_channel)
PAGES[809] = HeadPage(809, 304, _filter)


def _rule_lines(rec, ch):
    # Drawn segments hold points of the 704 x 576 drawing surface (an unused one, x1 negative,
    # shows as zeros and would be saved back so).
    for n in range(32):
        struct.pack_into("<hhhh", rec, 32 + 8 * n, 10 * n, 20 + n, 300 + n, 400 - n)


def _sound(rec, ch):
    # Armed half hours hold 1, as a save writes them.
    for i in range(24, 24 + 7 * 48):
        rec[i] = 1 if (i + ch) % 4 == 0 else 0


def _protocol(rec, ch):
    _text(rec, 12, 16, "proto%d" % ch)
    _text(rec, 36, 120, "/stream/main")
    _text(rec, 164, 120, "/stream/sub" if ch % 2 else "")


for _p in (ListPage(707, 440, _rule_lines), ListPage(566, 424, _rule_lines), ListPage(703, 424, _rule_lines),
           ListPage(861, 664, _sound), ListPage(589, 284, _protocol)):
    PAGES[_p.code] = _p


def _maintain(rec):
    for n in range(7):
        _text(rec, 16 + 32 * n, 32, "user%d" % n if n < 3 else "")


for _p in (HeadPage(807, 1216, None), HeadPage(601, 352, _texts((4, 64, "Zero channel"))), HeadPage(581, 24, None),
           HeadPage(525, 400, _maintain), HeadPage(558, 24, None), HeadPage(504, 12, None)):
    if _p.fill is None:
        _p.fill = (lambda rec: None)
    PAGES[_p.code] = _p


def _disks(rec):
    for n in range(24):
        _text(rec, 528 + 16 * n, 16, "overwrite %d" % n if n < 4 else "")


def _disk(rec, n):
    struct.pack_into("<QQ", rec, 16, 2147483648 >> n, 1073741824 >> n)   # 2 TiB, 1 TiB: in KiB


def _cover(rec, ch):
    rec[8] = (rec[8] & 0xF3) | ((ch % 3) << 2)   # rectangles, grid, or neither, by channel


def _roi(rec, ch):
    for k in range(8):
        rec[8 + 24 * k] = k   # a region's index is its position


def _ptz(rec, ch):
    rec[13] = 1                                   # cruising
    struct.pack_into("<I", rec, 16, ch + 1)       # its own address


class _StreamPage(ListPage):
    """A camera's records of its three streams (main, sub, mobile), whatever its channels."""

    def made(self):
        head, items, stride = super().made()
        return head, items[:3], stride


PAGES[503] = _HeadListPage(503, 912, 48, _disks, _disk, head_only=True)
for _p in (ListPage(510, 1300, _ptz), ListPage(509, 308, _cover), _StreamPage(591, 208, _roi)):
    PAGES[_p.code] = _p


_OWN = set(PAGES) - _BEFORE | {511, 600}

# Every record this module serves holds settings a device would hold, not byte patterns.
for _page in PAGES.values():
    for _p in (_page, getattr(_page, "page", None)):
        if _p is not None and getattr(_p, "code", None) in _OWN:
            _p.small = True
