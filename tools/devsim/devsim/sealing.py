"""Sealed download spans sent by a few processes of the simulator's own.

Sealing a frame in Python costs about as much as the AES-GCM work itself, and threads of one
interpreter take turns on its lock at every OpenSSL call, so one process cannot seal and send
as fast as a client takes a download. A pool of worker processes seals instead, and one writer
process of the pool sends: for one span each worker seals every count-th batch of its frames
into a slot of its own in memory the pool shares, and the writer writes the batches into the
download's socket (a duplicate of it, handed over for the span) in their order, each as soon as
it is sealed, and hands its slot back. One writer keeps the socket busy: when the workers took
turns on it, each pass of the turn woke a sleeping process, and nothing was sent meanwhile.

The worker whose turn would follow the last batch seals the span's file end as one more batch,
under the counter that follows the last frame's. A worker that cannot seal, or a writer that
cannot write, ends the span for all. The loop hands a span over only when nothing of its own is
waiting to go out on the socket, and waits until the writer and every worker have reported the
span before it writes again. Each span carries the connection's key and its counters; a worker
makes a fresh sealer for each span, so nothing keyed outlives it (the slots hold only sealed
bytes), and every frame is sealed under 12 fresh random nonce bytes.
"""

import asyncio
import itertools
import mmap
import os
import secrets
import select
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

# Frame bytes in a worker's batch. A span's first batches are smaller, doubling from
# FIRST_BATCH: the first bytes go out once a few frames are sealed instead of a whole batch,
# while the other workers seal the larger ones behind them. Each worker has SLOTS slots, so that
# it seals its next batches while the writer still sends its last (of 1, 2 and 4 MiB with 2 or 3
# slots, 1 MiB with 3 kept the writer busiest).
BATCH = 1 << 20
FIRST_BATCH = 64 << 10
SLOTS = 3
# A sealed batch ready in a slot (job, slot, flags, length), and a slot handed back (job, slot,
# flags): MORE, another piece of the same batch follows from the same worker; END, the span ends
# with this one; FAIL, the span ends failed.
READY = struct.Struct("<IBBI")
FREE = struct.Struct("<IBB")
MORE, END, FAIL = 1, 2, 4
NO_SLOT = 255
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


def slot_size_for(frames):
    """A slot's size for a clip's frames: a batch and a little more, and at least its largest
    frame sealed (a batch that does not fit goes out in pieces)."""
    largest = max((len(f[1]) for f in frames), default=0) + FRAME_OVERHEAD
    size = max(BATCH + (BATCH >> 2), largest)
    return (size + mmap.PAGESIZE - 1) // mmap.PAGESIZE * mmap.PAGESIZE


class BatchSealer:
    """A worker's sealing of its batches into a slot. The heads are packed in place and sealed
    where they lie, the payload ciphered straight from the clip's bytes."""

    def __init__(self):
        self.sealer = None

    def start(self, key):
        """A fresh sealer for a span's key: nothing keyed outlives the span."""
        self.sealer = Sealer(key)
        return self

    def seal(self, out, ch, clip, frames, number, inner_seq, counter, tamper):
        """Seals the envelopes of frames ((ts, is_key, payload), the first numbered number + 1,
        inner_seq + 1, under counter + 1) into out from its start; their length."""
        if self.sealer.ctx is None:
            parts = [inner_parts(ch, clip, number + i + 1, inner_seq + i + 1, ts, key, payload)
                     for i, (ts, key, payload) in enumerate(frames)]
            sealed = self.sealer.seal_envelopes(parts, counter, secrets.token_bytes(12 * len(parts)), tamper)
            out[:len(sealed)] = sealed
            return len(sealed)
        lib, ffi = _GCM
        ctx, n, null, base = self.sealer.ctx, self.sealer.n, ffi.NULL, ffi.from_buffer(out, require_writable=True)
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
        ffi.release(base)
        if not ok:
            raise ValueError("sealing failed")
        return at


_batch_sealer = BatchSealer()


def _spawn(here, fds, entry, *args):
    return subprocess.Popen(
        [sys.executable, "-c", "import sys; sys.path.insert(0, sys.argv[1]); "
         "from devsim.sealing import %s; %s(*map(int, sys.argv[2:]))" % (entry, entry),
         here, *map(str, fds), *map(str, args)],
        pass_fds=fds, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)


class Pool:
    """The worker processes and their writer. One download at a time (its caller marks it busy
    for all of the download's spans, since the processes skip the messages of other spans): the
    simulator starts a pool for each download at once it serves so (--sealing-pools), and a
    download that finds every pool busy seals on the loop itself."""

    def __init__(self, count):
        self.count = count
        self.busy = False
        self.broken = False
        self.jobs = itertools.count(1)
        self.conns, self.procs, self.clips = [], [], []
        self.slot_size = 0
        self.preloading = None
        here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        ready = [os.pipe() for _ in range(count)]
        free = [os.pipe() for _ in range(count)]
        try:
            for i in range(count):
                self._start(here, "serve", (ready[i][1], free[i][0]), i, count)
            # The writer last: send_span takes the frame count from the first worker's reply.
            self._start(here, "serve_writer", tuple(r for r, _ in ready) + tuple(w for _, w in free), count)
        finally:
            for a, b in ready + free:
                os.close(a)
                os.close(b)

    def _start(self, here, entry, fds, *args):
        ours, theirs = socket.socketpair()
        try:
            self.procs.append(_spawn(here, (theirs.fileno(),) + fds, entry, *args))
        finally:
            theirs.close()
        self.conns.append(Connection(ours.detach()))
        self.clips.append(set())

    def _give_slots(self, clip):
        """Gives every process slots large enough for the clip's frames, where the last were not."""
        size = clip.__dict__.get("sealing_slot_size")
        if size is None:
            size = clip.__dict__.setdefault("sealing_slot_size", slot_size_for(clip.frames))
        if size <= self.slot_size:
            return
        fd = os.memfd_create("devsim-sealing", os.MFD_CLOEXEC)
        try:
            os.ftruncate(fd, size * SLOTS * self.count)
            for conn, proc in zip(self.conns, self.procs):
                conn.send(("slots", size))
                send_handle(conn, fd, proc.pid)
        finally:
            os.close(fd)
        self.slot_size = size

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
            self._give_slots(clip)
            writer = self.conns[-1]
            # The writer first: the workers seal into their slots at once, and it waits for them.
            writer.send(("span", job))
            send_handle(writer, fd, self.procs[-1].pid)
            for conn in self.conns[:-1]:
                conn.send(("span", job, token, clip.fps, clip.width, clip.height, ch, start, end, number, inner_seq,
                           c.counter, c.srp.key[:32], tamper))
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
        for i, conn in enumerate(self.conns[:-1]):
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


def _wait(conn, fd, event):
    """Waits until fd is ready for event; False when the loop stops the span or goes."""
    p = select.poll()
    p.register(fd, event)
    p.register(conn.fileno(), select.POLLIN)
    return all(f != conn.fileno() for f, _ in p.poll())


def _read(conn, fd, record, job):
    """The next record of job's from the pipe fd, other jobs' skipped (those of a span stopped
    earlier); None when the span is stopped or the other end is gone."""
    while True:
        if not _wait(conn, fd, select.POLLIN):
            return None
        data = os.read(fd, record.size)
        if len(data) != record.size:
            return None
        msg = record.unpack(data)
        if msg[0] == job:
            return msg


class _Slots:
    """A process's map of the pool's slots, replaced when the pool gives larger ones."""

    def __init__(self):
        self.map, self.view, self.size = None, None, 0

    def replace(self, fd, size):
        if self.view is not None:
            try:
                self.view.release()
                self.map.close()
            except BufferError:
                pass  # a view still held: the map goes with it
        total = os.fstat(fd).st_size
        self.map = mmap.mmap(fd, total)
        self.view, self.size = memoryview(self.map), size

    def slot(self, worker, slot):
        at = (worker * SLOTS + slot) * self.size
        return self.view[at:at + self.size]


class _Worker:
    """One worker's part of a span: its slots, taken back from the writer as it sends them."""

    def __init__(self, conn, ready_fd, free_fd, job, slots, index):
        self.conn, self.ready_fd, self.free_fd, self.job, self.slots, self.index = \
            conn, ready_fd, free_fd, job, slots, index
        # A span starts with every slot free: the writer ends each span before it takes the next.
        # The slots it handed back last time that were not waited for are dropped here, so that
        # its pipe never fills.
        self.free = list(range(SLOTS))
        self.ok = True
        p = select.poll()
        p.register(free_fd, select.POLLIN)
        while p.poll(0):
            data = os.read(free_fd, FREE.size * 64)
            if not data:
                break
            # The writer may already have ended this span, before this worker began it.
            if any(j == job and flags & FAIL for j, _, flags in FREE.iter_unpack(data)):
                self.ok = False

    def take(self):
        """A free slot, waiting for the writer to hand one back; None when the span ends."""
        if not self.ok:
            return None
        if not self.free:
            msg = _read(self.conn, self.free_fd, FREE, self.job)
            if msg is None or msg[2] & FAIL:
                self.ok = False
                return None
            self.free.append(msg[1])
        return self.free.pop()

    def ready(self, slot, length, flags):
        os.write(self.ready_fd, READY.pack(self.job, slot, flags, length))


def _pieces(frames, room):
    """frames cut into runs whose sealed bytes fit a slot of room bytes."""
    run, size = [], 0
    for f in frames:
        need = len(f[2]) + FRAME_OVERHEAD
        if run and size + need > room:
            yield run
            run, size = [], 0
        run.append(f)
        size += need
    if run:
        yield run


def _run_span(conn, clips, slots, ready_fd, free_fd, index, count, msg):
    _, job, token, fps, width, height, ch, start, end, number, inner_seq, counter, cipher_key, tamper = msg
    clip = types.SimpleNamespace(frames=clips[token], fps=fps, width=width, height=height)
    rec = types.SimpleNamespace(start=start, end=end)
    span = _Worker(conn, ready_fd, free_fd, job, slots, index)
    sealer = _batch_sealer.start(cipher_key)
    k, held, mine, first, limit = 0, 0, [], 0, FIRST_BATCH
    total = 0

    def batch(frames, first):
        runs = list(_pieces(frames, slots.size))
        for j, run in enumerate(runs):
            slot = span.take()
            if slot is None:
                return
            try:
                length = sealer.seal(slots.slot(index, slot), ch, clip, run, number + first, inner_seq + first,
                                     counter + first, tamper)
            except ValueError:
                span.ok = False
                span.ready(slot, 0, FAIL)
                return
            span.ready(slot, length, MORE if j + 1 < len(runs) else 0)
            first += len(run)

    for i, frame in enumerate(_span_frames(clip, rec)):
        if k % count == index:
            if not mine:
                first = i
            mine.append(frame)
        held += len(frame[2]) + 56  # with its two heads
        total = i + 1
        if held >= limit:
            if mine and span.ok:
                batch(mine, first)
            k, held, mine, limit = k + 1, 0, [], min(BATCH, 2 * limit)
    if held:
        if mine and span.ok:
            batch(mine, first)
        k += 1
    # The turn after the last batch is the file end's: one more batch, or an empty end behind a
    # span of no frames.
    if k % count == index and span.ok:
        if not total:
            span.ready(NO_SLOT, 0, END)
        else:
            slot = span.take()
            if slot is not None:
                mark = file_end_head(inner_seq + total + 1)
                sealed = sealer.sealer.seal_envelopes([(mark,)], counter + total, secrets.token_bytes(12))
                slots.slot(index, slot)[:len(sealed)] = sealed
                span.ready(slot, len(sealed), END)
    return span.ok, total


def _serve(conn_fd, handle):
    """A pool process's loop until the simulator goes: the pool's slots, and every other message
    to handle(conn, slots, msg)."""
    conn = Connection(conn_fd)
    slots = _Slots()
    while True:
        try:
            msg = conn.recv()
        except (EOFError, OSError):
            return
        if msg[0] == "slots":
            fd = recv_handle(conn)
            try:
                slots.replace(fd, msg[1])
            finally:
                os.close(fd)
        else:
            handle(conn, slots, msg)


def serve(conn_fd, ready_fd, free_fd, index, count):
    """A worker's loop: clips, slots and spans from the simulator until it goes."""
    global _span_frames
    from .ext.recordings import span_frames as _span_frames
    clips = {}

    def handle(conn, slots, msg):
        if msg[0] == "clip":
            clips[msg[1]] = msg[2]
        elif msg[0] == "span":
            try:
                ok, frames = _run_span(conn, clips, slots, ready_fd, free_fd, index, count, msg)
            except OSError:
                ok, frames = False, 0
            conn.send((msg[1], ok, frames))

    _serve(conn_fd, handle)


def _write_span(conn, slots, sock, ready, free, job):
    """The writer's part of a span: the workers' batches in their turns onto sock. Whether every
    byte went out and no worker failed."""
    count = len(ready)
    k = 0

    def end_all(skip):
        for w in range(count):
            if w != skip:
                try:
                    os.write(free[w], FREE.pack(job, NO_SLOT, FAIL))
                except OSError:
                    pass

    while True:
        w = k % count
        msg = _read(conn, ready[w], READY, job)
        if msg is None or msg[2] & FAIL:
            end_all(w)
            return False
        _, slot, flags, length = msg
        if slot != NO_SLOT:
            view = slots.slot(w, slot)[:length]
            while view:
                try:
                    view = view[os.write(sock, view):]
                except BlockingIOError:
                    if not _wait(conn, sock, select.POLLOUT):
                        end_all(-1)
                        return False
                except OSError:
                    end_all(-1)
                    return False
            os.write(free[w], FREE.pack(job, slot, 0))
        if flags & END:
            return True
        if not flags & MORE:
            k += 1


def serve_writer(conn_fd, *fds):
    """The writer's loop: slots and spans from the simulator until it goes."""
    count = fds[-1]
    ready, free = list(fds[:count]), list(fds[count:2 * count])

    def handle(conn, slots, msg):
        if msg[0] == "span":
            sock = recv_handle(conn)
            try:
                ok = _write_span(conn, slots, sock, ready, free, msg[1])
            except OSError:
                ok = False
            finally:
                os.close(sock)
            conn.send((msg[1], ok, 0))

    _serve(conn_fd, handle)
