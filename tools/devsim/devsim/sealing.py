"""Sealed download spans sent by a few processes of the simulator's own.

Sealing a frame in Python costs about as much as the AES-GCM work itself, and threads of one
interpreter take turns on its lock at every OpenSSL call, so one process cannot seal and send
as fast as a client takes a download. A pool of worker processes does it instead: for one span
each worker seals every count-th batch of its frames and writes it straight into the
download's socket (a duplicate of it, handed over for the span), the batches in their order:
a token goes round a ring of pipes, and a worker writes batch k only once the writer of batch
k - 1 has passed the token on. A worker that cannot write passes the failure along, so that
the others stop too.

The worker that takes the token after the last batch writes the span's file end behind it
(at once, instead of the loop once every worker has reported), under the counter that follows
the last frame's. The loop hands a span over only when nothing of its own is waiting to go out
on the socket, and waits until every worker has reported the span before it writes again.
Each span carries the connection's key and its counters; a worker makes a fresh sealer for
each span, so nothing keyed outlives it (the buffer it seals its batches into is kept and holds
only sealed bytes), and every frame is sealed under 12 fresh random nonce bytes.
"""

import asyncio
import itertools
import os
import select
import secrets
import socket
import struct
import subprocess
import sys
import threading
import types
from multiprocessing.connection import Connection
from multiprocessing.reduction import recv_handle, send_handle

from . import media
from .media import record_head
from .protocol import _GCM, ENVELOPE, HEAD, Sealer, envelope_fields

# Frame bytes in a worker's batch: large, so that the token goes round seldom. Each pass wakes
# a sleeping process, and on busy cores that wake-up takes up to a millisecond or more, during
# which nothing is sent: with 1-MiB batches the workers spent two thirds of a span waiting for
# the token, with 4 MiB about a quarter (and the span went out 1.3 times as fast). A span's first
# batches are smaller, doubling from FIRST_BATCH: the first bytes go out once a few frames are
# sealed instead of a whole batch, while the other workers seal the larger ones behind them.
BATCH = 4 << 20
FIRST_BATCH = 64 << 10
TOKEN = struct.Struct("<IB")
_clip_tokens = itertools.count(1)
# A frame's inner message head and record head as one record (see inner_parts).
INNER_RECORD = struct.Struct("<BBhHHII" "4sBBBBIIQQHHBBH")
# What a sealed frame adds to its payload: the envelope head, the two heads, nonce and tag.
FRAME_OVERHEAD = ENVELOPE.size + INNER_RECORD.size + 28


def file_end_head(inner_seq):
    """The inner head of a record file's end (main type 3, no body)."""
    return HEAD.pack(0, 0, 0, 3, 0, 0, inner_seq)


def inner_parts(ch, clip, number, inner_seq, ts, key, payload):
    """A frame's inner message as pieces (message head, record head, payload)."""
    head = record_head(ch, clip.fps, "I" if key else "P", number, len(payload), clip.width, clip.height, ts)
    return HEAD.pack(0, 0, 0, 0, 0, len(head) + len(payload), inner_seq), head, payload


class BatchSealer:
    """A worker's sealing of its batches into one buffer it keeps: a fresh buffer for every batch
    cost as much in page faults and zeroing as the sealing itself, and a batch is written out
    before the worker seals its next. The heads are packed in place and sealed where they lie,
    the payload ciphered straight from the clip's bytes."""

    def __init__(self):
        self.sealer = None
        self.buf = bytearray()

    def start(self, key):
        """A fresh sealer for a span's key: nothing keyed outlives the span."""
        self.sealer = Sealer(key)
        return self

    def seal(self, ch, clip, frames, number, inner_seq, counter, tamper):
        """The sealed envelopes of frames ((ts, is_key, payload), the first numbered number + 1,
        inner_seq + 1, under counter + 1), as a view of the buffer; valid until the next call."""
        if self.sealer.ctx is None:
            parts = [inner_parts(ch, clip, number + i + 1, inner_seq + i + 1, ts, key, payload)
                     for i, (ts, key, payload) in enumerate(frames)]
            return self.sealer.seal_envelopes(parts, counter, secrets.token_bytes(12 * len(parts)), tamper)
        size = sum(len(f[2]) for f in frames) + FRAME_OVERHEAD * len(frames)
        if len(self.buf) < size:
            self.buf = bytearray(size + (size >> 3))
        out = self.buf
        lib, ffi = _GCM
        ctx, n, null, base = self.sealer.ctx, self.sealer.n, ffi.NULL, ffi.from_buffer(out)
        init, update, final, ctrl, get_tag = lib.EVP_CipherInit_ex, lib.EVP_CipherUpdate, lib.EVP_CipherFinal_ex, \
            lib.EVP_CIPHER_CTX_ctrl, lib.EVP_CTRL_AEAD_GET_TAG
        env_pack, inner_pack, hsize, isize = ENVELOPE.pack_into, INNER_RECORD.pack_into, ENVELOPE.size, \
            INNER_RECORD.size
        fps, width, height, chan = clip.fps, clip.width, clip.height, ch & 0x7F
        fisheye = chan + 1 in media.FISHEYE_CHANNELS
        extra = media.FISHEYE_FRAME_BIT if fisheye else 0
        nonces = secrets.token_bytes(12 * len(frames))
        at, ok = 0, True
        for i, (ts, key, payload) in enumerate(frames):
            length = len(payload)
            inner_len = isize + length
            counter += 1
            env_pack(out, at, *envelope_fields(counter, inner_len))
            head = at + hsize
            inner_pack(out, head, 0, 0, 0, 0, 0, inner_len - HEAD.size, inner_seq + i + 1,
                       b"BvFm", 73 if key else 80, 2, chan, 0, number + i + 1, length, ts, ts, width, height, fps, 0,
                       extra)
            end = head + inner_len
            out[end:end + 12] = nonces[12 * i:12 * i + 12]
            p = base + head
            ok &= init(ctx, null, null, null, base + end, 1) == 1 and update(ctx, null, n, base + at, hsize) == 1 \
                and update(ctx, p, n, p, isize) == 1 and update(ctx, p + isize, n, payload, length) == 1 \
                and n[0] == length and final(ctx, null, n) == 1 and ctrl(ctx, get_tag, 16, base + (end + 12)) == 1
            if tamper:
                out[end + 12] ^= 1
            at = end + 28
        del base
        if not ok:
            raise ValueError("sealing failed")
        return memoryview(out)[:at]


_batch_sealer = BatchSealer()


class Pool:
    """The worker processes. One download at a time (its caller marks it busy for all of the
    download's spans, since workers skip the tokens of other spans): the simulator starts a pool
    for each download at once it serves so (--sealing-pools), and a download that finds every
    pool busy seals on the loop itself."""

    def __init__(self, count):
        self.count = count
        self.busy = False
        self.broken = False
        self.jobs = itertools.count(1)
        self.conns, self.procs, self.clips = [], [], []
        self.preloading = None
        here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        rings = [os.pipe() for _ in range(count)]
        try:
            for i in range(count):
                ours, theirs = socket.socketpair()
                token_in, token_out = rings[i][0], rings[(i + 1) % count][1]
                fds = (theirs.fileno(), token_in, token_out)
                self.procs.append(subprocess.Popen(
                    [sys.executable, "-c", "import sys; sys.path.insert(0, sys.argv[1]); "
                     "from devsim.sealing import serve; serve(*map(int, sys.argv[2:]))",
                     here, *map(str, fds), str(i), str(count)],
                    pass_fds=fds, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL))
                theirs.close()
                self.conns.append(Connection(ours.detach()))
                self.clips.append(set())
        finally:
            for a, b in rings:
                os.close(a)
                os.close(b)

    async def send_span(self, c, clip, ch, start, end, number, inner_seq, tamper):
        """Seals and writes one span's frames on c's socket, numbered on from number and inner_seq,
        c's counter on from its value, and behind a span of any frames its file end (inner
        sequence number inner_seq + frames + 1). The number of frames sent; ConnectionResetError
        where the socket failed."""
        job = next(self.jobs)
        fd = c.w.transport.get_extra_info("socket").fileno()
        loop = asyncio.get_running_loop()
        try:
            if self.preloading is not None:
                self.preloading.join()
                self.preloading = None
            token = self._give_clip(clip)
            for i, conn in enumerate(self.conns):
                conn.send(("span", job, token, clip.fps, clip.width, clip.height, ch, start, end, number, inner_seq,
                           c.counter, c.srp.key[:32], tamper))
                send_handle(conn, fd, self.procs[i].pid)
            try:
                replies = await asyncio.gather(*(loop.run_in_executor(None, _reply, conn, job)
                                                 for conn in self.conns))
            except asyncio.CancelledError:
                for conn in self.conns:
                    conn.send(("stop", job))
                raise
        except (OSError, EOFError):
            self.broken = True
            raise ConnectionResetError("sealing workers gone")
        frames = replies[0][2]
        c.counter += frames + (1 if frames else 0)
        if not all(ok for _, ok, _ in replies):
            raise ConnectionResetError("download connection lost")
        return frames

    def _give_clip(self, clip):
        """Hands the clip's frames to every worker that does not have them yet; its token."""
        token = clip.__dict__.setdefault("sealing_token", next(_clip_tokens))
        for i, conn in enumerate(self.conns):
            if token not in self.clips[i]:
                conn.send(("clip", token, clip.frames))
                self.clips[i].add(token)
        return token

    def preload(self, clip):
        """Hands the clip to the workers in the background, while they start: the first sealed
        download waited about 180 ms for that. The next span waits for it to end."""
        # The token is the loop's to give: the thread only sends.
        clip.__dict__.setdefault("sealing_token", next(_clip_tokens))

        def run():
            try:
                self._give_clip(clip)
            except (OSError, EOFError):
                self.broken = True

        self.preloading = threading.Thread(target=run, daemon=True)
        self.preloading.start()


def _reply(conn, job):
    while True:
        r = conn.recv()
        if r[0] == job:
            return r


_pools = []
_span_frames = None


def pool(count):
    """A pool of count workers that no download is using, the first started on first use; None
    for none, where it cannot run, or where every pool is busy."""
    global _pools
    if count <= 0:
        return None
    _pools = [p for p in _pools if not p.broken]
    for p in _pools:
        if not p.busy:
            return p
    if _pools:
        return None
    try:
        _pools.append(Pool(count))
    except OSError:
        return None
    return _pools[0]


def start_pools(count, pools, clip):
    """Starts pools of count workers, one for each download at once they are to serve, and hands
    them the clip in the background."""
    for _ in range(max(0, pools - len(_pools))):
        try:
            p = Pool(count)
        except OSError:
            return
        p.preload(clip)
        _pools.append(p)


class _Span:
    """One worker's part of a span."""

    def __init__(self, conn, fd, token_in, token_out, job):
        self.conn, self.fd, self.token_in, self.token_out, self.job = conn, fd, token_in, token_out, job
        self.ok = True

    def wait(self, what, event):
        """Waits until fd is ready for event; False when the loop stops the span or goes."""
        p = select.poll()
        p.register(what, event)
        p.register(self.conn.fileno(), select.POLLIN)
        return all(f != self.conn.fileno() for f, _ in p.poll())

    def take_token(self):
        while True:
            if not self.wait(self.token_in, select.POLLIN):
                return False
            data = os.read(self.token_in, TOKEN.size)
            if len(data) != TOKEN.size:
                return False
            job, ok = TOKEN.unpack(data)
            if job == self.job:
                return bool(ok)
            # A token of a span stopped earlier.

    def give_token(self):
        os.write(self.token_out, TOKEN.pack(self.job, self.ok))

    def write(self, data):
        view = memoryview(data)
        while view:
            try:
                view = view[os.write(self.fd, view):]
            except BlockingIOError:
                if not self.wait(self.fd, select.POLLOUT):
                    return False
            except OSError:
                return False
        return True


def _run_span(conn, clips, token_in, token_out, index, count, msg, fd):
    _, job, token, fps, width, height, ch, start, end, number, inner_seq, counter, cipher_key, tamper = msg
    clip = types.SimpleNamespace(frames=clips[token], fps=fps, width=width, height=height)
    rec = types.SimpleNamespace(start=start, end=end)
    span = _Span(conn, fd, token_in, token_out, job)
    sealer = _batch_sealer.start(cipher_key)
    k, held, mine, first, limit = 0, 0, [], 0, FIRST_BATCH
    total = 0

    def batch(k, frames, first):
        if span.ok:
            data = sealer.seal(ch, clip, frames, number + first, inner_seq + first, counter + first, tamper)
        if k and not span.take_token():
            span.ok = False
        if span.ok and not span.write(data):
            span.ok = False
        span.give_token()

    for i, frame in enumerate(_span_frames(clip, rec)):
        if k % count == index:
            if not mine:
                first = i
            mine.append(frame)
        held += len(frame[2]) + 56  # with its two heads
        total = i + 1
        if held >= limit:
            if mine:
                batch(k, mine, first)
            k, held, mine, limit = k + 1, 0, [], min(BATCH, 2 * limit)
    if held:
        if mine:
            batch(k, mine, first)
        k += 1
    # The token after the last batch ends with the worker that would have written the next: it
    # writes the file end.
    if k and k % count == index and span.take_token() and span.ok:
        mark = file_end_head(inner_seq + total + 1)
        if not span.write(sealer.sealer.seal_envelopes([(mark,)], counter + total, secrets.token_bytes(12))):
            span.ok = False
    return span.ok, total


def serve(conn_fd, token_in, token_out, index, count):
    """A worker's loop: clips and spans from the simulator until it goes."""
    global _span_frames
    from .ext.recordings import span_frames as _span_frames
    conn = Connection(conn_fd)
    clips = {}
    while True:
        try:
            msg = conn.recv()
        except (EOFError, OSError):
            return
        if msg[0] == "clip":
            clips[msg[1]] = msg[2]
        elif msg[0] == "span":
            fd = recv_handle(conn)
            try:
                ok, frames = _run_span(conn, clips, token_in, token_out, index, count, msg, fd)
            except OSError:
                ok, frames = False, 0
            finally:
                os.close(fd)
            conn.send((msg[1], ok, frames))
