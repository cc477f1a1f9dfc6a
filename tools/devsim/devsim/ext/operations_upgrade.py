"""Firmware upgrades (5139 and 729 sectioned, 5140 cameras, 730 raw): the device picks sections
with its mask, receives the 4096-byte blocks, checks their CRC and writes its flash with
progress, or reports its cameras' progress. Answers to the announcement on command:

  upgrade-answer 60      the next announcement is answered with that result (60 to 67)
"""

import asyncio
import struct

from . import CONTROL, MESSAGES, OPTIONS
from ..bulk_read import Buffer, Pool, SocketReads, crc32
from ..events import event

SECTIONED = {5139: 3, 729: 6}


def crc(data, c=0):
    """The upgrade check word: CRC-32 (reflected IEEE) from register `c`, without the final
    inversion; zlib's and libdeflate's CRC-32 invert before and after."""
    return crc32(data, c ^ 0xFFFFFFFF) ^ 0xFFFFFFFF


def _opts(ap):
    ap.add_argument("--upgrade-mask", type=lambda v: int(v, 0), default=0x5,
                    help="sections a sectioned upgrade asks for (bit n: section n)")
    ap.add_argument("--upgrade-want", type=int, default=None,
                    help="bytes a sectioned upgrade says it wants (default: those of its sections); "
                         "a device that wants none takes the end mark and the check at once")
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


_HEAD = struct.Struct("<BBhHHII")
_BLOCK = 16 + 4096
_BATCH = 256  # blocks of one scatter read at most: 1 MiB of data


class _Scatter:
    """The buffers of a read of up to _BATCH blocks: each head into one buffer, each block's
    data into another, so that the data lie together for one check-word call."""

    def __init__(self):
        self.heads = Buffer(16 * _BATCH)
        self.data = Buffer(4096 * _BATCH)
        self.slots = []
        for i in range(_BATCH):
            self.slots.append(self.heads.view[16 * i:16 * i + 16])
            self.slots.append(self.data.view[4096 * i:4096 * i + 4096])
        self._piece = None

    @property
    def piece(self):
        """A buffer for bytes read whole, made when first needed (a block shorter than full)."""
        if self._piece is None:
            self._piece = Buffer(1 << 20)
        return self._piece


_SCATTERS = Pool(_Scatter)
_PIECES = Pool(lambda: Buffer(1 << 20))


class _Checker:
    """Takes the received bytes in order. With `main`, they are data blocks (16-byte heads of
    sub type 761, at most 4096 bytes each): their heads are checked and the check word covers
    their bytes only; without, it covers every byte. (A thread of its own for the check made
    the reads slower, by the lock the threads share, than the check itself takes.)"""

    def __init__(self, main=None):
        self._main = main
        self._rest = b""
        self.got = 0
        self.c = 0
        self.bad = None
        self.blocks = main is not None
        if main is not None:
            full = _HEAD.pack(0, 0, 0, main, 761, 4096, 0)
            self._fixed = [(j, bytes([full[j]])) for j in (0, 4, 5, 6, 7, 8, 9, 10, 11)]

    def pending(self):
        return len(self._rest)

    def _bound(self, want):
        """The fewest bytes the data still to come can take: full blocks, so exactly the rest
        when they are; reading no more takes nothing after them off the stream."""
        left = want - self.got
        if self.blocks:
            left += 16 * ((left + 4095) // 4096) - self.pending()
        return left

    async def read(self, reads, want):
        """Reads from the socket until `want` bytes of data came."""
        if not self.blocks:
            piece = _PIECES.take()
            try:
                while self.got < want:
                    n = await reads.read([piece.view[:min(want - self.got, 1 << 20)]])
                    if not n:
                        raise asyncio.IncompleteReadError(b"", want - self.got)
                    self.c = piece.crc32(n, self.c ^ 0xFFFFFFFF) ^ 0xFFFFFFFF
                    self.got += n
            finally:
                _PIECES.give(piece)
            return
        sc = _SCATTERS.take()
        try:
            await self._scattered(sc, reads, want)
        finally:
            _SCATTERS.give(sc)

    async def _scattered(self, sc, reads, want):
        while self.got < want and not self.bad:
            if self._rest:
                # A block begun by a piece read whole (after a block shorter than full): its
                # rest, and whatever more comes, the way pieces are checked.
                n = await reads.read([sc.piece.view[:min(self._bound(want), 1 << 20)]])
                if not n:
                    raise asyncio.IncompleteReadError(b"", self._bound(want))
                self.feed(bytes(sc.piece.view[:n]))
                continue
            left = want - self.got
            k = min(_BATCH, (left + 4095) // 4096)
            last = min(4096, left - 4096 * (k - 1))
            slots = sc.slots[:2 * k]
            if last < 4096:
                slots[-1] = slots[-1][:last]
            total = 16 * k + 4096 * (k - 1) + last
            into = slots
            done = 0
            while True:
                n = await reads.read(into)
                if not n:
                    raise asyncio.IncompleteReadError(b"", total - done)
                done += n
                if done == total:
                    break
                b, w = divmod(done, _BLOCK)
                if w < 16:
                    into = [slots[2 * b][w:]] + slots[2 * b + 1:]
                else:
                    into = [slots[2 * b + 1][w - 16:]] + slots[2 * b + 2:]
            self._batch(sc, slots, k, last)

    def _batch(self, sc, slots, k, last):
        """Checks a scatter read of `k` blocks that were taken as full (the last one `last`
        bytes): their heads column by column, their data in one call. From the first block
        that was not as taken, the bytes go back into stream order and are checked as a piece."""
        heads = sc.heads.data
        full = k if last == 4096 else k - 1
        if all(heads[j:16 * full:16] == v * full for j, v in self._fixed) and (
                full == k or self._is(heads, full, last)):
            n = 4096 * full + (last if full < k else 0)
            self.c = sc.data.crc32(n, self.c ^ 0xFFFFFFFF) ^ 0xFFFFFFFF
            self.got += n
            return
        good = 0
        while good < full and self._is(heads, good, 4096):
            good += 1
        if good:
            self.c = sc.data.crc32(4096 * good, self.c ^ 0xFFFFFFFF) ^ 0xFFFFFFFF
            self.got += 4096 * good
        self.feed(b"".join(slots[2 * good:]))

    def _is(self, heads, i, length):
        """Whether the `i`th head read is a data block of `length` bytes."""
        b0, _, _, m, sub, blen, _ = _HEAD.unpack_from(heads, 16 * i)
        return b0 == 0 and m == self._main and sub == 761 and blen == length

    def feed(self, piece):
        if self._main is None:
            self.c = crc(piece, self.c)
            self.got += len(piece)
        elif not self.bad:
            self._blocks(piece)

    def _head(self, data, p):
        """The length of the block whose head is at `p`, or None (and the checker marked bad)."""
        b0, _, _, m, sub, blen, _ = _HEAD.unpack_from(data, p)
        if b0 != 0 or m != self._main or sub != 761 or blen > 4096 or blen == 0:
            self.bad = (m, sub)
            return None
        return blen

    def _blocks(self, piece):
        mv = memoryview(piece)
        n = len(piece)
        p = 0
        spans = []
        if self._rest:
            # The block begun in the last piece, completed from this one's front (a few KiB
            # copied, rather than the whole piece joined to it).
            r = self._rest
            if len(r) < 16:
                p = min(16 - len(r), n)
                r += mv[:p]
                if len(r) < 16:
                    self._rest = r
                    return
            blen = self._head(r, 0)
            if blen is None:
                return
            take = min(16 + blen - len(r), n - p)
            r += mv[p:p + take]
            p += take
            if len(r) < 16 + blen:
                self._rest = r
                return
            spans.append(r[16:])
            self._rest = b""
        while n - p >= 16:
            # A run of full blocks is checked column by column instead of head by head.
            k = (n - p) // _BLOCK
            end = p + k * _BLOCK
            if k > 1 and all(piece[p + j:end:_BLOCK] == v * k for j, v in self._fixed):
                spans.extend(mv[q + 16:q + _BLOCK] for q in range(p, end, _BLOCK))
                p = end
                continue
            blen = self._head(piece, p)
            if blen is None:
                return
            if n - p < 16 + blen:
                break
            spans.append(mv[p + 16:p + 16 + blen])
            p += 16 + blen
        if spans:
            block = b"".join(spans)
            self.c = crc(block, self.c)
            self.got += len(block)
        spans.clear()
        self._rest = bytes(mv[p:])
        mv.release()


async def _read_into(conn, chk, want):
    """Reads until `want` bytes of data came into the checker, straight from the socket as the
    byte sink does; False when it found a wrong head. Bytes the stream reader holds already
    come through it first, in large pieces; a read never asks for more than the data still
    to come can take (see _Checker._bound), so nothing after them is taken off the stream."""
    while chk.got < want and not chk.bad:
        reads = SocketReads.open(conn.r, conn.w)
        if reads is not None:
            try:
                await chk.read(reads, want)
            finally:
                reads.close()
            break
        piece = await conn.r.read(max(1, min(chk._bound(want), 1 << 20)))
        if not piece:
            raise asyncio.IncompleteReadError(b"", want - chk.got)
        chk.feed(piece)
    return not chk.bad


async def _data(conn, main, want):
    """Reads data blocks of sub type 761 until `want` bytes came; (their length, their check
    word), kept as it goes rather than the bytes themselves, as a device writing its flash would."""
    chk = _Checker(main)
    if not await _read_into(conn, chk, want):
        m, sub = chk.bad
        event("upgrade-unexpected", main=m, sub=sub)
        return None
    return chk.got, chk.c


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
    if conn.o.upgrade_want is not None:
        want = conn.o.upgrade_want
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
    # Large reads, as the byte sink's.
    chk = _Checker()
    await _read_into(conn, chk, length)
    got, c = chk.got, chk.c
    event("upgrade-data", bytes=got, crc="%08x" % c)
    await conn.send(conn.build(0, main, 0, seq + 1))


for _m in SECTIONED:
    MESSAGES[_m] = on_sectioned
MESSAGES[5140] = on_cameras
MESSAGES[730] = on_raw
