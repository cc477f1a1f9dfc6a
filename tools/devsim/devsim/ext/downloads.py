"""Record downloads (message 131) on a connection of their own.

The request names a channel and a list of record descriptors (28 or 48 bytes: size, begin and
end date records, type, file size, ...).  The device sends every descriptor's span of the
clip at full speed (V1 frames in mode 4, packs otherwise) and a record-file end after each
(inner main type 3, or pack kind 3).  The control input's "reply N main=131" refuses the next
request with N.  --download-drop-after N drops the connection of the first
--download-drop-count downloads after N frames, so that the client resumes;
--download-speed paces the frames.

EVENT lines: download-open (channel, count, begin of the first descriptor, resumed flag),
download-refused, download-file-end, download-done, download-dropped.
"""

import asyncio
import struct
import time

from . import MESSAGES, OPTIONS
from .recordings import Recording, date_time, span_frames
from ..events import event
from ..media import Stream
from ..protocol import HEAD

MAIN = 131
BODY_HEAD = 24


def _options(ap):
    ap.add_argument("--download-drop-after", type=int, default=0,
                    help="drop a download's connection after N frames")
    ap.add_argument("--download-drop-count", type=int, default=1,
                    help="how many download connections --download-drop-after drops")
    ap.add_argument("--download-speed", type=float, default=0,
                    help="send downloads at this multiple of real time (0: as fast as the client takes them)")


OPTIONS.append(_options)


def _descriptors(body):
    out = []
    at = BODY_HEAD
    while at + 28 <= len(body):
        (size,) = struct.unpack_from("<I", body, at)
        if size not in (28, 48) or at + size > len(body):
            break
        begin, end = date_time(body, at + 4), date_time(body, at + 12)
        rtype, fsize = struct.unpack_from("<II", body, at + 20)
        out.append((begin, end, rtype, fsize))
        at += size
    return out


async def _file_end(c, seq):
    if c.mode == 4:
        await c.send(c.v1_envelope(HEAD.pack(0, 0, 0, 3, 0, 0, seq), encrypt=not c.o.clear_frames))
    else:
        await c.send(struct.pack("<BBHIHH", 0, 3, 0, 0, 0, 0))


async def on_download(c, main, sub, seq, body):
    dev = c.dev
    if len(body) < BODY_HEAD:
        raise ConnectionError("short download request")
    ch, st = struct.unpack_from("<IB", body, 8)
    descs = _descriptors(body)
    forced = dev.take_result(MAIN)
    if forced is None and (not descs or ch >= c.o.channels or any(b is None or e is None for b, e, _, _ in descs)):
        forced = 409
    if forced:
        event("download-refused", result=forced)
        await c.send(c.build(forced, MAIN, sub, seq))
        return
    first = time.strftime("%Y-%m-%d_%H:%M:%S", time.gmtime(descs[0][0]))
    dev.downloads = getattr(dev, "downloads", 0) + 1
    event("download-open", ch=ch, count=len(descs), begin=first, attempt=dev.downloads, mode=c.mode)
    await c.send(c.build(0, MAIN, sub, seq))
    stream = Stream(c, ch, st)
    clip = dev.clip
    drop_after = c.o.download_drop_after if dev.downloads <= c.o.download_drop_count else 0
    number = inner_seq = 0
    started = time.monotonic()
    step = 1.0 / (clip.fps * c.o.download_speed) if c.o.download_speed > 0 else 0
    for index, (begin, end, rtype, fsize) in enumerate(descs):
        rec = Recording(ch, begin, end, rtype, fsize, 0, 0)
        for ts, key, payload in span_frames(clip, rec):
            number += 1
            frame = stream.frame_record("I" if key else "P", number, payload, clip.width, clip.height, ts)
            if c.mode == 4:
                inner_seq += 1
                inner = HEAD.pack(0, 0, 0, 0, 0, len(frame), inner_seq) + frame
                await c.send(c.v1_envelope(inner, encrypt=not c.o.clear_frames, frame=True))
            else:
                await c.send(stream.packs(frame, number))
            if step:
                delay = started + number * step - time.monotonic()
                if delay > 0:
                    await asyncio.sleep(delay)
            if drop_after and number >= drop_after:
                event("download-dropped", frames=number, at=time.strftime("%H:%M:%S", time.gmtime(ts // 1000000)))
                c.w.transport.abort()
                return
        inner_seq += 1
        await _file_end(c, inner_seq)
        event("download-file-end", index=index, frames=number)
    event("download-done", frames=number)
    # The client closes the connection once it has taken everything.
    try:
        await c.r.read()
    except Exception:
        pass


MESSAGES[MAIN] = on_download
