"""Firmware upgrades (5139 and 729 sectioned, 5140 cameras, 730 raw): the device picks sections
with its mask, receives the 4096-byte blocks, checks their CRC and writes its flash with
progress, or reports its cameras' progress. Answers to the announcement on command:

  upgrade-answer 60      the next announcement is answered with that result (60 to 67)
"""

import asyncio
import struct
import zlib

from . import CONTROL, MESSAGES, OPTIONS
from ..events import event

SECTIONED = {5139: 3, 729: 6}


def crc(data, c=0):
    """The upgrade check word: CRC-32 (reflected IEEE) from register `c`, without the final
    inversion; zlib's CRC-32 inverts before and after, so a 64-MiB image is checked in
    milliseconds rather than in a Python loop of tens of seconds."""
    return zlib.crc32(data, c ^ 0xFFFFFFFF) ^ 0xFFFFFFFF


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
    """Reads data blocks of sub type 761 until `want` bytes came; (their length, their check
    word), kept as it goes rather than the bytes themselves, as a device writing its flash would.
    The blocks come
    with plain 16-byte heads, so they are taken from large reads rather than two reads each; a
    read never asks for more than the fewest bytes the blocks still to come can hold (full
    blocks), so nothing after them is taken off the stream."""
    got = 0
    c = 0
    buf = bytearray()
    pos = 0
    while got < want:
        while len(buf) - pos >= 16 and got < want:
            b0, _, _, m, sub, blen, _ = struct.unpack_from("<BBhHHII", buf, pos)
            if b0 != 0 or m != main or sub != 761 or blen > 4096 or blen == 0:
                event("upgrade-unexpected", main=m, sub=sub)
                return None
            if len(buf) - pos < 16 + blen:
                break
            c = crc(memoryview(buf)[pos + 16:pos + 16 + blen], c)
            got += blen
            pos += 16 + blen
        if got >= want:
            break
        del buf[:pos]
        pos = 0
        left = want - got
        least = left + 16 * ((left + 4095) // 4096) - len(buf)
        piece = await conn.r.read(max(1, min(least, 1 << 20)))
        if not piece:
            raise asyncio.IncompleteReadError(bytes(buf), None)
        buf += piece
    return got, c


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
    ok = sent == data[1]
    event("upgrade-data", bytes=data[0], crc="ok" if ok else "bad")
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
    event("upgrade-data", bytes=data[0], crc="ok" if b[:4] == struct.pack("<I", data[1]) else "bad")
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
    # Large reads: one readexactly of the whole image pauses and resumes the transport at every
    # 128 KiB the reader's buffer holds beyond its limit.
    got = 0
    c = 0
    while got < length:
        piece = await conn.r.read(min(length - got, 1 << 20))
        if not piece:
            raise asyncio.IncompleteReadError(b"", length)
        c = crc(piece, c)
        got += len(piece)
    event("upgrade-data", bytes=got, crc="%08x" % c)
    await conn.send(conn.build(0, main, 0, seq + 1))


for _m in SECTIONED:
    MESSAGES[_m] = on_sectioned
MESSAGES[5140] = on_cameras
MESSAGES[730] = on_raw
