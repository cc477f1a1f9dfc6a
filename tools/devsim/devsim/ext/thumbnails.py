"""Thumbnails and stored pictures, each request on a connection of its own.

811 (playback thumbnails): the body is a run of 48-byte request records (a recording each).
After the reply the device answers every record in order with a response record (pack kind
5; 112 bytes: size, picture size including the 40-byte frame head, format 1 JPEG or 2 PNG,
the request record from byte 64) and, when it has a picture, the picture as a frame record
in packs; then the batch end (pack kind 3).
812 (channel thumbnails): 56-byte records, the channel at byte 4; 40-byte responses (picture
size at byte 12, format at byte 17).
426 (thumbnail delete): 120-byte entries answered with the same entries and their result word
at byte 4 (0 success).
277 (stored pictures): one picture frame in packs, then the end (pack kind 3);
--picture-result N refuses the request with that result code, --picture-none answers "no
picture" (pack kind 2) instead.
721 (timing): the device's clock answered as a 12-byte block (length, 8-byte time record);
--timing-silent reads the request and never answers.

Faults: --thumb-no-picture lists positions (1-based) of the first 811/812 request that have
no picture (the same recordings keep having none when asked again); --thumb-drop-after N drops
the first thumbnail connection after N answered records; --thumb-format jpeg, png or a number
sets the format byte; --thumb-delay holds the reply; --thumb-delete-fail lists delete entries (1-based) answered as failed.

EVENT lines: thumbnails (main, count, attempt), thumbnail (main, n, picture or none),
thumbnails-dropped, thumbnails-end, thumbnail-delete (count, failed), device-picture, timing.
"""

import asyncio
import os
import struct
import time

from . import MESSAGES, OPTIONS
from ..events import event
from ..files import make_once, media_folder
from ..media import Stream
from .recordings import pack_date_time

PLAYBACK, CHANNEL, DELETE, PICTURE, TIMING = 811, 812, 426, 277, 721
SLOT = {PLAYBACK: 48, CHANNEL: 56}
DELETE_ENTRY = 120


def _options(ap):
    ap.add_argument("--thumb-no-picture", default="",
                    help="positions (1-based, comma separated) of the first thumbnail request without a picture")
    ap.add_argument("--thumb-drop-after", type=int, default=0,
                    help="drop the first thumbnail connection after N answered records")
    ap.add_argument("--thumb-format", default="jpeg", help="format byte of thumbnails: jpeg, png or a number")
    ap.add_argument("--thumb-delay", type=float, default=0,
                    help="seconds a thumbnail request waits before its reply")
    ap.add_argument("--thumb-delete-fail", default="",
                    help="thumbnail delete entries (1-based, comma separated) answered as failed")
    ap.add_argument("--picture-result", type=int, default=0,
                    help="result code of the reply to a stored-picture request (not 0: no pictures)")
    ap.add_argument("--picture-none", action="store_true",
                    help="stored-picture requests are answered with \"no picture\"")
    ap.add_argument("--timing-silent", action="store_true", help="timing requests get no reply")


OPTIONS.append(_options)


def _positions(text):
    return {int(p) for p in text.split(",") if p.strip().isdigit()}


def _format(o):
    f = o.thumb_format.lower()
    return 1 if f == "jpeg" else 2 if f == "png" else int(f, 0)


_pictures = {}


def picture(fmt):
    """A small real picture made once by ffmpeg (PNG for format 2, JPEG otherwise)."""
    ext = "png" if fmt == 2 else "jpg"
    if ext not in _pictures:
        path = make_once(os.path.join(media_folder(), "thumb-64x48." + ext),
                         ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "1", "-f", "image2"])
        with open(path, "rb") as f:
            _pictures[ext] = f.read()
    return _pictures[ext]


def _records(body, size):
    return [body[at:at + size] for at in range(0, len(body) - size + 1, size)]


async def on_thumbnails(c, main, sub, seq, body):
    dev, o = c.dev, c.o
    slot = SLOT[main]
    recs = _records(body, slot)
    dev.thumb_requests = getattr(dev, "thumb_requests", 0) + 1
    attempt = dev.thumb_requests
    if not hasattr(dev, "thumb_none"):
        # Which recordings have no picture is decided once, by their place in the first request.
        dev.thumb_none = {bytes(r) for i, r in enumerate(recs, 1) if i in _positions(o.thumb_no_picture)}
    event("thumbnails", main=main, count=len(recs), attempt=attempt)
    if o.thumb_delay > 0:
        await asyncio.sleep(o.thumb_delay)
    await c.answer(0, main, sub, seq)
    fmt = _format(o)
    pic = picture(fmt)
    stream = Stream(c, 0, 0)
    drop = o.thumb_drop_after if attempt == 1 else 0
    for n, rec in enumerate(recs, 1):
        has = bytes(rec) not in dev.thumb_none
        frame = b""
        if has:
            ch = struct.unpack_from("<I", rec, 4)[0] if main == CHANNEL else 0
            stream.ch = ch
            frame = stream.frame_record("I", n, pic, 64, 48, int(time.time() * 1000000))
            frame = frame[:5] + bytes([5]) + frame[6:]   # codec byte: a still picture
        if main == PLAYBACK:
            rsp = struct.pack("<IIB", 112, len(frame), fmt).ljust(64, b"\0") + rec
        else:
            rsp = bytearray(40)
            struct.pack_into("<I", rsp, 0, 40)
            struct.pack_into("<I", rsp, 12, len(frame))
            rsp[17] = fmt
            rsp = bytes(rsp)
        await c.send(struct.pack("<BBHIHH", 0, 5, 0, 0, 0, len(rsp)) + rsp)
        if has:
            await c.send(stream.packs(frame, n))
        event("thumbnail", main=main, n=n, picture=len(pic) if has else "none")
        if drop and n >= drop:
            event("thumbnails-dropped", main=main, after=n)
            c.w.transport.abort()
            return
    await c.send(struct.pack("<BBHIHH", 0, 3, 0, 0, 0, 0))
    event("thumbnails-end", main=main, sent=len(recs))
    try:
        await c.r.read()
    except Exception:
        pass


async def on_delete(c, main, sub, seq, body):
    fail = _positions(c.o.thumb_delete_fail)
    out = bytearray()
    for n, entry in enumerate(_records(body, DELETE_ENTRY), 1):
        e = bytearray(entry)
        struct.pack_into("<I", e, 4, 1 if n in fail else 0)
        out += e
    count = len(body) // DELETE_ENTRY
    event("thumbnail-delete", count=count, failed=len([n for n in fail if n <= count]))
    await c.answer(0, main, sub, seq, bytes(out))


async def on_picture(c, main, sub, seq, body):
    user = struct.unpack_from("<I", body, 32)[0] if len(body) >= 36 else 0
    event("device-picture", len=len(body), user=user)
    if c.o.picture_result:
        await c.answer(c.o.picture_result, main, sub, seq)
        return
    await c.answer(0, main, sub, seq)
    if c.o.picture_none:
        await c.send(struct.pack("<BBHIHH", 0, 2, 0, 0, 0, 0))
    else:
        stream = Stream(c, 0, 0)
        frame = stream.frame_record("I", 1, picture(1), 64, 48, int(time.time() * 1000000))
        frame = frame[:5] + bytes([5]) + frame[6:]
        await c.send(stream.packs(frame, 1))
        await c.send(struct.pack("<BBHIHH", 0, 3, 0, 0, 0, 0))
    try:
        await c.r.read()
    except Exception:
        pass


async def on_timing(c, main, sub, seq, body):
    event("timing", len=len(body))
    if c.o.timing_silent:
        try:
            await c.r.read()
        except Exception:
            pass
        return
    await c.answer(0, main, sub, seq, struct.pack("<I", 12) + pack_date_time(int(time.time())))


MESSAGES[PLAYBACK] = on_thumbnails
MESSAGES[CHANNEL] = on_thumbnails
MESSAGES[DELETE] = on_delete
MESSAGES[PICTURE] = on_picture
MESSAGES[TIMING] = on_timing
