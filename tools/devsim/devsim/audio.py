"""Sound beside the live video (--audio): a 1 kHz tone coded by ffmpeg as G.711 A-law, G.711
mu-law or G.726 at 32 kbit/s, sent as audio frame records of two 60 ms blocks every 120 ms."""

import os
import struct
import time

from .files import make_once
from .protocol import HEAD

# name: (codec number, ffmpeg coding, coded bytes per 60 ms block, blocks carry a header)
CODINGS = {
    "g711a": (1, ["-f", "alaw"], 480, False),
    "g711u": (2, ["-f", "mulaw"], 480, False),
    "g726-32": (38, ["-c:a", "g726", "-b:a", "32k", "-f", "g726"], 240, True),
}
RATE = 8000
FRAME_SECONDS = 0.12


class AudioTrack:
    def __init__(self, name, folder):
        self.codec, args, self.block, self.headers = CODINGS[name]
        path = make_once(os.path.join(folder, "tone-1k-%s.bin" % name),
                               ["-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=%d:duration=4" % RATE,
                                "-ac", "1", "-ar", str(RATE)] + args)
        with open(path, "rb") as f:
            self.coded = f.read()
        self.per_frame = 2 * self.block

    def record(self, ch, number, pos, ts):
        """The audio frame record with the coded bytes at pos (wrapping round the tone)."""
        data = (self.coded + self.coded)[pos:pos + self.per_frame]
        block_size = self.block + (4 if self.headers else 0)
        payload = b""
        for b in range(2):
            chunk = data[b * self.block:(b + 1) * self.block]
            if self.headers:
                payload += struct.pack("<BBH", 0, 1, block_size // 2 - 2)
            payload += chunk
        head = struct.pack("<4sBBBBIIQQIBBH", b"BvFm", ord("A"), self.codec, ch & 0x7F, 0, number,
                           len(payload), ts, ts, RATE, 1, 16, block_size)
        return head + payload


class StreamAudio:
    """The sound of one live stream: the frames that are due, in step with the wall clock."""

    def __init__(self, track, ch):
        self.track = track
        self.ch = ch
        self.start = time.monotonic()
        self.number = 0
        self.pos = 0

    def due(self):
        out = []
        while self.start + self.number * FRAME_SECONDS <= time.monotonic():
            self.number += 1
            out.append(self.track.record(self.ch, self.number, self.pos, int(time.time() * 1e6)))
            self.pos = (self.pos + self.track.per_frame) % len(self.track.coded)
        return out


def wrap(stream, rec, pack_no, inner_seq):
    """The bytes that carry one record on the stream's socket, as the video frames go."""
    c = stream.c
    if c.mode == 4:
        inner = HEAD.pack(0, 0, 0, 0, 0, len(rec), inner_seq) + rec
        return c.v1_envelope(inner, encrypt=not c.o.clear_frames, frame=True)
    return stream.packs(rec, pack_no)
