"""Record downloads (message 131) on a connection of their own.

The request names a channel and a list of record descriptors (28 or 48 bytes: size, begin and
end date records, type, file size, ...) behind a body head of 24 bytes (stream type at 12, a
word at 20) or, from older clients, of 12 (no stream type: main).  Head byte 1 marks a span or
a resumption (picture downloads, 406 in picture_downloads.py, read their request here too).
The device sends every descriptor's span of the clip at full speed (V1 frames in mode 4, packs
otherwise) and a record-file end after each (inner main type 3, or pack kind 3).  The control input's "reply N main=131" refuses the next
request with N.  --download-drop-after N drops the connection of the first
--download-drop-count downloads after N frames, so that the client resumes;
--download-tamper-at N breaks the seal of the first download's frame N (mode 4);
--download-speed paces the frames.

The control input's "download-hold frames=N" holds every download from then on after its frame
N: the device keeps the connection and sends nothing more until "download-release", which lets
the held ones go on and holds no later one (a test sees the client in the middle of a file
however slowly either side runs). A client whose receive times out meanwhile (5 s) opens the
download again where it broke off, as after any silent device, and that download is held too.

EVENT lines: download-open (channel, count, begin of the first descriptor, end of the last,
body head length, head byte 1, the word at 20), download-refused, download-file-end,
download-done, download-dropped, download-held (frames sent), download-released,
download-closed (a held download whose client closed the connection).

Where nothing is sealed, paced or dropped (the modes without V1 envelopes), a download's bytes
depend on its request only: from the second request for the same bytes on, the device keeps
that download's messages (up to 256 MiB) and sends them again as they are.
"""

import asyncio
import secrets
import struct
import time

from . import CONTROL, MESSAGES, OPTIONS
from .recordings import Recording, date_time, span_frames
from ..events import event
from ..media import Stream, channel_clip
from ..protocol import HEAD
from .. import sealing

MAIN = 131
BODY_HEAD = 24
SHORT_BODY_HEAD = 12
BATCH = 256 << 10
# The most a device keeps of its last download.
KEEP_LIMIT = 256 << 20


def _options(ap):
    ap.add_argument("--download-drop-after", type=int, default=0,
                    help="drop a download's connection after N frames")
    ap.add_argument("--download-drop-count", type=int, default=1,
                    help="how many download connections --download-drop-after drops")
    ap.add_argument("--download-tamper-at", type=int, default=0,
                    help="mode 4: break the tag of frame N of the first download")
    ap.add_argument("--download-speed", type=float, default=0,
                    help="send downloads at this multiple of real time (0: as fast as the client takes them)")


OPTIONS.append(_options)


def body_head(body):
    """The length of the request's body head (12 or 24), or None."""
    if len(body) < SHORT_BODY_HEAD:
        return None
    (head,) = struct.unpack_from("<I", body, 0)
    return head if head in (SHORT_BODY_HEAD, BODY_HEAD) and head <= len(body) else None


def descriptors(body, at=BODY_HEAD):
    out = []
    while at + 28 <= len(body):
        (size,) = struct.unpack_from("<I", body, at)
        if size not in (28, 48) or at + size > len(body):
            break
        begin, end = date_time(body, at + 4), date_time(body, at + 12)
        rtype, fsize = struct.unpack_from("<II", body, at + 20)
        out.append((begin, end, rtype, fsize))
        at += size
    return out


def file_end(c, seq):
    if c.mode == 4:
        return c.v1_envelope(sealing.file_end_head(seq), encrypt=not c.o.clear_frames)
    return struct.pack("<BBHIHH", 0, 3, 0, 0, 0, 0)


def _keep_key(c, ch, st, descs, drop_after, paced):
    """What shapes a download's bytes, or None where they differ from one download to the next
    (V1 envelopes carry the connection's counter and seal, pacing and drops cut the batches).
    A descriptor's type and file size do not shape them: only its span does."""
    if c.mode == 4 or paced or drop_after:
        return None
    return (c.mode, ch, st, c.o.malformed, id(c.dev.clip), tuple((b, e) for b, e, _, _ in descs))


def _kept(messages, key, dev):
    """Passes the messages on and keeps them as the device's last download (unless they grow
    past KEEP_LIMIT). The batches are kept as they are: joining them would cost fresh memory
    as large as the download once more."""
    kept, size = [], 0
    for message in messages:
        yield message
        size += len(message[1])
        if size <= KEEP_LIMIT:
            kept.append(message)
    if size <= KEEP_LIMIT:
        dev.kept_download = (key, kept)


def _messages(c, stream, descs, drop_after, paced, tamper_at=0):
    """The download's bytes in the order they go out, as (what, data, number, detail): "bytes"
    (frames, BATCH bytes of them at a time unless paced or about to drop), "dropped" after the
    frame the connection is dropped at, "file-end" (its message) after each descriptor. Sealed
    frame tamper_at goes in a batch of its own with a broken tag."""
    clip = channel_clip(c.dev, stream.ch, c.dev.clip)
    number = inner_seq = 0
    batch, held = [], 0
    sealed = c.mode == 4 and not c.o.clear_frames

    def take(tamper=False):
        if not sealed:
            return b"".join(batch)
        data = c.sealer().seal_envelopes(batch, c.counter, secrets.token_bytes(12 * len(batch)),
                                         tamper or c.o.malformed == "mode4-tamper")
        c.counter += len(batch)
        return data

    for index, (begin, end, rtype, fsize) in enumerate(descs):
        rec = Recording(stream.ch, begin, end, rtype, fsize, 0, 0)
        for ts, key, payload in span_frames(clip, rec):
            number += 1
            if sealed:
                inner_seq += 1
                parts = sealing.inner_parts(stream.ch, clip, number, inner_seq, ts, key, payload)
                if number == tamper_at:
                    if batch:
                        yield "bytes", take(), number - 1, ts
                    batch = [parts]
                    yield "bytes", take(True), number, ts
                    event("download-tampered", frames=number)
                    batch, held = [], 0
                    continue
                batch.append(parts)
                held += sum(map(len, parts))
            else:
                frame = stream.frame_record("I" if key else "P", number, payload, clip.width, clip.height, ts)
                if c.mode == 4:
                    inner_seq += 1
                    inner = HEAD.pack(0, 0, 0, 0, 0, len(frame), inner_seq) + frame
                    batch.extend(c.v1_envelope_parts(inner, encrypt=False, frame=True))
                else:
                    batch.append(stream.packs(frame, number))
                held += len(frame)
            dropping = drop_after and number >= drop_after
            if paced or dropping or held >= BATCH:
                yield "bytes", take(), number, ts
                batch, held = [], 0
            if dropping:
                yield "dropped", b"", number, ts
                return
        if batch:
            yield "bytes", take(), number, 0
            batch, held = [], 0
        inner_seq += 1
        yield "file-end", file_end(c, inner_seq), number, index


async def _send_sealed(c, workers, stream, descs):
    """The download by the sealing processes, a descriptor's span at a time, each followed by
    its file end (from the processes behind the span's frames, from the loop behind an empty
    span). The number of frames sent."""
    number = inner_seq = 0
    tamper = c.o.malformed == "mode4-tamper"
    for index, (begin, end, _, _) in enumerate(descs):
        # The processes write on the socket directly: nothing of the loop's may be waiting.
        while c.w.transport.get_write_buffer_size():
            await asyncio.sleep(0.001)
        sent = await workers.send_span(c, channel_clip(c.dev, stream.ch, c.dev.clip), stream.ch, begin, end,
                                       number, inner_seq, tamper)
        number += sent
        inner_seq += sent + 1
        if not sent:
            await c.send(file_end(c, inner_seq))
        event("download-file-end", index=index, frames=number)
    return number


async def _hold(c, dev, number):
    """Holds the download after frame `number` until the hold is released (True) or the client
    closes the connection (False)."""
    event("download-held", frames=number, attempt=dev.downloads)
    closed = asyncio.ensure_future(c.r.read())
    released = asyncio.ensure_future(dev.download_released.wait())
    await asyncio.wait({closed, released}, return_when=asyncio.FIRST_COMPLETED)
    if released.done():
        closed.cancel()
        event("download-released", frames=number)
        return True
    released.cancel()
    if not closed.cancelled():
        closed.exception()  # a reset connection is a close too
    event("download-closed", frames=number)
    return False


async def ctl_hold(dev, pos, kv):
    frames = int(kv.get("frames", "1"), 0)
    if frames < 1:
        raise ValueError("frames")
    dev.download_hold = frames
    released = getattr(dev, "download_released", None)
    if released is None or released.is_set():
        dev.download_released = asyncio.Event()
    event("control", cmd="download-hold", frames=frames)


async def ctl_release(dev, pos, kv):
    dev.download_hold = 0
    released = getattr(dev, "download_released", None)
    if released is not None:
        released.set()
    event("control", cmd="download-release")


CONTROL["download-hold"] = ctl_hold
CONTROL["download-release"] = ctl_release


async def until_closed(c):
    """Waits for the client to close the connection, which it does once it has taken everything."""
    try:
        await c.r.read()
    except Exception:
        pass


def request(c, main, body):
    """(channel, stream type, descriptors, forced result, open-event fields, the fields behind)
    of a download request (131 or 406); raises on one too short to read."""
    head = body_head(body)
    if head is None:
        raise ConnectionError("short download request")
    (ch,) = struct.unpack_from("<I", body, 8)
    st = body[12] if head == BODY_HEAD else 0
    (word,) = struct.unpack_from("<I", body, 20) if head == BODY_HEAD else (0,)
    descs = descriptors(body, head)
    forced = c.dev.take_result(main)
    if forced is None and (not descs or ch >= c.o.channels or any(b is None or e is None for b, e, _, _ in descs)):
        forced = 409
    fields = more = {}
    if not forced:
        stamp = lambda t: time.strftime("%Y-%m-%d_%H:%M:%S", time.gmtime(t))
        fields = dict(ch=ch, count=len(descs), begin=stamp(descs[0][0]))
        more = dict(end=stamp(descs[-1][1]), head=head, flag=getattr(c, "last_flag", 0), word=word)
    return ch, st, descs, forced, fields, more


async def on_download(c, main, sub, seq, body):
    dev = c.dev
    ch, st, descs, forced, fields, more = request(c, MAIN, body)
    if forced:
        event("download-refused", result=forced)
        await c.send(c.build(forced, MAIN, sub, seq))
        return
    dev.downloads = getattr(dev, "downloads", 0) + 1
    event("download-open", **fields, attempt=dev.downloads, mode=c.mode, stream=st, **more)
    await c.send(c.build(0, MAIN, sub, seq))
    stream = Stream(c, ch, st)
    clip = channel_clip(dev, ch, dev.clip)
    drop_after = c.o.download_drop_after if dev.downloads <= c.o.download_drop_count else 0
    tamper_at = c.o.download_tamper_at if dev.downloads == 1 and c.mode == 4 and not c.o.clear_frames else 0
    number = 0
    started = time.monotonic()
    step = 1.0 / (clip.fps * c.o.download_speed) if c.o.download_speed > 0 else 0
    # A held download goes out a frame a write, so that it stops at its frame.
    hold = getattr(dev, "download_hold", 0)
    # Unpaced, the messages go out in large writes (BATCH bytes of frames each) instead of one
    # write and drain a frame: the simulator must not be what limits a client's download. Where
    # no envelope seals them, a download asked for again goes out as the batches kept from the
    # last time, without building or copying anything.
    # Sealed, they go out from the sealing processes where the simulator runs them and they are
    # free (see sealing.py).
    # (Measured and not kept: sealing the next batches on worker threads meanwhile was slower,
    # the threads take turns on the interpreter lock at every OpenSSL call; keeping a file's
    # prepared records for its next sealed download saved a tenth of the preparing and cost
    # more than that in fresh memory; batches of several megabytes, or a larger transport
    # buffer, move more bytes in memory; a kept download joined and sent in slices of 1 or 4 MiB
    # was no faster than its batches and cost a copy of it.)
    key = _keep_key(c, ch, st, descs, drop_after, bool(step or hold))
    kept = getattr(dev, "kept_download", None)
    workers = None
    if c.mode == 4 and not c.o.clear_frames and not step and not drop_after and not tamper_at and not hold and not c.stalled:
        workers = sealing.pool(c.o.sealing_workers)
    if workers is not None and not workers.busy:
        messages = ()
        workers.busy = True
        event("download-sealing-start")
        try:
            number = await _send_sealed(c, workers, stream, descs)
        finally:
            workers.busy = False
            event("download-sealing-end")
    elif key is not None and kept is not None and kept[0] == key:
        messages = iter(kept[1])
    else:
        messages = _messages(c, stream, descs, drop_after, bool(step or hold), tamper_at)
        # Kept from the second request for the same bytes on: keeping them costs fresh memory
        # of the download's size, which a download asked for once never pays back.
        if key is not None and getattr(dev, "last_download_key", None) == key:
            messages = _kept(messages, key, dev)
        dev.last_download_key = key
    for what, data, number, detail in messages:
        if what == "dropped":
            event("download-dropped", frames=number, at=time.strftime("%H:%M:%S", time.gmtime(detail // 1000000)))
            c.w.transport.abort()
            return
        await c.send(data)
        if hold and what == "bytes" and number >= hold:
            # Released, or not in force any more: the rest goes out unheld.
            if dev.download_hold and not dev.download_released.is_set() and not await _hold(c, dev, number):
                return
            hold = 0
        if what == "file-end":
            event("download-file-end", index=detail, frames=number)
        elif step:
            delay = started + number * step - time.monotonic()
            if delay > 0:
                await asyncio.sleep(delay)
    event("download-done", frames=number)
    await until_closed(c)


MESSAGES[MAIN] = on_download

