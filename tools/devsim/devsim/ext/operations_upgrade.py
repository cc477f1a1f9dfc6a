"""Firmware upgrades (5139 and 729 sectioned, 5140 cameras, 730 raw): the device picks sections
with its mask, receives the 4096-byte blocks, checks their CRC and writes its flash with
progress, or reports its cameras' progress. Answers to the announcement on command:

  upgrade-answer 60      the next announcement is answered with that result (60 to 67)
"""

import asyncio
import struct

from . import CONTROL, MESSAGES, OPTIONS
from ..events import event

SECTIONED = {5139: 3, 729: 6}


def _table():
    t = []
    for i in range(256):
        c = i
        for _ in range(8):
            c = (0xEDB88320 ^ (c >> 1)) if c & 1 else c >> 1
        t.append(c)
    return t


TABLE = _table()


def crc(data, c=0):
    for b in data:
        c = (c >> 8) ^ TABLE[(c ^ b) & 0xFF]
    return c


def _opts(ap):
    ap.add_argument("--upgrade-mask", type=lambda v: int(v, 0), default=0x5,
                    help="sections a sectioned upgrade asks for (bit n: section n)")
    ap.add_argument("--upgrade-flash-delay", type=float, default=0.05,
                    help="seconds between flash progress messages")
    ap.add_argument("--upgrade-camera-record", type=int, default=12,
                    help="bytes of each camera progress record, as its size field says (below 10: cut short)")


OPTIONS.append(_opts)


async def ctl_answer(dev, pos, kv):
    dev.upgrade_answer = int(pos[0], 0)
    event("control", cmd="upgrade-answer", result=dev.upgrade_answer)


CONTROL["upgrade-answer"] = ctl_answer


def _answer(conn):
    a = getattr(conn.dev, "upgrade_answer", 0)
    conn.dev.upgrade_answer = 0
    return a


async def _data(conn, main, want):
    """Reads data blocks of sub type 761 until `want` bytes came; their bytes."""
    got = bytearray()
    while len(got) < want:
        bits, result, m, sub, seq, ext, body = await conn.read_msg()
        if m != main or sub != 761:
            event("upgrade-unexpected", main=m, sub=sub)
            return None
        got += body
    return bytes(got)


async def on_sectioned(conn, main, sub, seq, body):
    n, = struct.unpack_from("<I", body, 4 + 12) if len(body) >= 20 else (0,)
    name = body[280 + n * 92:280 + n * 92 + 256].split(b"\0")[0].decode(errors="replace")
    event("upgrade-announce", main=main, type=SECTIONED[main], sections=n, file=name, len=len(body))
    a = _answer(conn)
    if a:
        await conn.answer(a, main, sub, seq)
        return
    entries = [struct.unpack_from("<III", body, 4 + 276 + i * 92 + 8) for i in range(n)]
    mask = conn.o.upgrade_mask
    want = sum(length for _, length, number in entries if (mask >> number) & 1)
    await conn.answer(0, main, sub, seq, struct.pack("<IQ", mask, want))
    data = await _data(conn, main, want)
    if data is None:
        return
    _, _, m, s, sq, _, b = await conn.read_msg()
    event("upgrade-end", sub=s)
    _, _, m, s, sq, _, b = await conn.read_msg()
    sent, = struct.unpack_from("<I", b, 0) if len(b) >= 4 else (None,)
    ok = sent == crc(data)
    event("upgrade-data", bytes=len(data), crc="ok" if ok else "bad")
    if not ok:
        await conn.send(conn.build(0, main, 762, sq, b"\0"))
        return
    await conn.send(conn.build(0, main, 762, sq, b"\x01"))
    for p in (30, 70, 100):
        await asyncio.sleep(conn.o.upgrade_flash_delay)
        await conn.send(conn.build(0, main, 764, 0, bytes([p])))
    await conn.send(conn.build(0, main, 765, 0))
    event("upgrade-flashed", main=main)


async def on_cameras(conn, main, sub, seq, body):
    length, mask0 = struct.unpack_from("<II", body, 4)
    words = [mask0] + list(struct.unpack_from("<8I", body, 272))
    channels = [w * 32 + b for w in range(9) for b in range(32) if (words[w] >> b) & 1]
    event("upgrade-announce", main=main, len=len(body), size=length,
          channels=",".join(str(c) for c in channels))
    a = _answer(conn)
    if a:
        await conn.answer(a, main, sub, seq)
        return
    await conn.answer(0, main, sub, seq)
    data = await _data(conn, main, length)
    if data is None:
        return
    _, _, m, s, sq, _, b = await conn.read_msg()
    event("upgrade-data", bytes=len(data), crc="ok" if b[:4] == struct.pack("<I", crc(data)) else "bad")
    await conn.send(conn.build(0, main, 762, sq, b"\x01"))
    for done, percent in ((0, 50), (1, 100)):
        size = conn.o.upgrade_camera_record
        recs = b"".join((struct.pack("<IIBbxx", size, ch, done, percent) + bytes(max(size - 12, 0)))[:size]
                        for ch in channels)
        await asyncio.sleep(conn.o.upgrade_flash_delay)
        await conn.send(conn.build(0, main, 0, 0, recs))
    event("upgrade-cameras-done", n=len(channels))


async def on_raw(conn, main, sub, seq, body):
    name = body[40:296].split(b"\0")[0].decode(errors="replace")
    length, = struct.unpack_from("<I", body, 296)
    event("upgrade-announce", main=main, file=name, size=length, len=len(body))
    a = _answer(conn)
    if a:
        await conn.answer(a, main, sub, seq)
        return
    await conn.answer(0, main, sub, seq)
    data = await conn.r.readexactly(length)
    event("upgrade-data", bytes=len(data), crc="%08x" % crc(data))
    await conn.send(conn.build(0, main, 0, seq + 1))


for _m in SECTIONED:
    MESSAGES[_m] = on_sectioned
MESSAGES[5140] = on_cameras
MESSAGES[730] = on_raw
