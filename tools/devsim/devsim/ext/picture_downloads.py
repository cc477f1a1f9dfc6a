"""Picture downloads (message 406) on a connection of their own.

The request is a record download's (131): a channel and a list of 28- or 48-byte descriptors
behind a body head of 24 bytes or, from older clients, 12 (no stream type: main).
For each descriptor the device sends the snapshots it keeps of that span (those the picture list,
search sub type 104, gives: one at the start of each recording, deleted ones left out, of the
descriptor's record type), or, where the span holds none, one small JPEG of its begin, each as a
key frame record of a JPEG stream (codec 4) framed as a record download's frames (V1 frames in
mode 4, packs otherwise), then a record-file end after each descriptor. The control input's
"reply N main=406" refuses the next request with N; no descriptor or a channel the device lacks
is refused with 409.

EVENT lines: picture-download-open (channel, count, begin of the first descriptor, attempt, and
as download-open the end of the last, body head length, head byte 1, the word at 20),
picture-download-refused, picture-download-sent (index of the descriptor, time, bytes of the
frame record, its SHA-1), picture-download-file-end (index, pictures so far), picture-download-done (pictures).
"""

import hashlib
import os
import time

from . import MESSAGES
from .downloads import file_end, request, until_closed
from .recordings import snapshot_size, snapshots
from .operations import picture
from ..events import event
from ..files import make_once, media_folder
from ..media import Stream, channel_clip, record_head
from ..protocol import HEAD

MAIN = 406
JPEG_CODEC = 4
SMALL = (160, 120)
_small = []


def _small_jpeg():
    """A decodable JPEG of the test pattern, made once by ffmpeg."""
    if not _small:
        path = make_once(os.path.join(media_folder(), "picture-download-%dx%d.jpg" % SMALL),
                         ["-f", "lavfi", "-i", "testsrc=size=%dx%d:rate=1" % SMALL, "-frames:v", "1",
                          "-f", "image2"])
        with open(path, "rb") as f:
            _small.append(f.read())
    return _small[0]


def _pictures(c, ch, begin, end, rtype):
    """(time in seconds, JPEG, width, height) of what the device keeps of a descriptor's span."""
    clip = channel_clip(c.dev, ch, c.dev.clip)
    kept = [r for r in snapshots(c, ch, begin, end, rtype) if begin <= r.start <= end]
    if kept:
        return [(r.start, picture(ch, snapshot_size(r)), clip.width, clip.height) for r in kept]
    return [(begin, _small_jpeg()) + SMALL]


def _frame(c, stream, number, inner_seq, record):
    if c.mode == 4:
        inner = HEAD.pack(0, 0, 0, 0, 0, len(record), inner_seq) + record
        return c.v1_envelope(inner, encrypt=not c.o.clear_frames, frame=True)
    return stream.packs(record, number)


async def on_picture_download(c, main, sub, seq, body):
    dev = c.dev
    ch, st, descs, forced, fields, more = request(c, MAIN, body)
    if forced:
        event("picture-download-refused", result=forced)
        await c.send(c.build(forced, MAIN, sub, seq))
        return
    dev.picture_downloads = getattr(dev, "picture_downloads", 0) + 1
    event("picture-download-open", **fields, attempt=dev.picture_downloads, mode=c.mode, **more)
    await c.send(c.build(0, MAIN, sub, seq))
    stream = Stream(c, ch, st)
    number = inner_seq = 0
    for index, (begin, end, rtype, _) in enumerate(descs):
        for at, jpeg, width, height in _pictures(c, ch, begin, end, rtype):
            number += 1
            inner_seq += 1
            record = record_head(ch, 1, "I", number, len(jpeg), width, height, at * 1000000, JPEG_CODEC) + jpeg
            event("picture-download-sent", index=index, at=time.strftime("%H:%M:%S", time.gmtime(at)),
                  size=len(record), sha1=hashlib.sha1(record).hexdigest())
            await c.send(_frame(c, stream, number, inner_seq, record))
        inner_seq += 1
        await c.send(file_end(c, inner_seq))
        event("picture-download-file-end", index=index, pictures=number)
    event("picture-download-done", pictures=number)
    await until_closed(c)


MESSAGES[MAIN] = on_picture_download
