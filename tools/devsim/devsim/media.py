"""Clips made by ffmpeg and the live streams of message 71 (packs, or V1 frames in mode 4)."""

import argparse
import asyncio
import os
import struct
import subprocess
import time

from .events import event
from .files import make_once, media_folder
from .audio import StreamAudio, wrap
from .protocol import HEAD


# Stream types of message 71 (0 main, 1 sub, 2 mobile) by the HTTP API's stream modes.
STREAM_MODES = {"Mainstream": 0, "Substream": 1, "Mobilestream": 2}
DEFAULT_SUB_SIZE = "176x144"


def clip_size(text):
    """A picture size "WxH" of an option, checked before ffmpeg is asked for it."""
    try:
        w, h = (int(v) for v in text.lower().split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError("size must be WxH: %r" % text)
    if not (16 <= w <= 8192 and 16 <= h <= 8192 and w % 2 == 0 and h % 2 == 0):
        raise argparse.ArgumentTypeError("even width and height of 16 to 8192: %r" % text)
    return "%dx%d" % (w, h)


# Channels (1-based) whose pictures are fish-eye pictures: their video frames carry bit 13.
FISHEYE_CHANNELS = set()
FISHEYE_FRAME_BIT = 1 << 13


def record_head(ch, fps, kind, number, length, width, height, ts, codec=2):
    """A frame record's head, for a payload of length bytes (codec 2 H.264, 4 JPEG pictures)."""
    extra = FISHEYE_FRAME_BIT if kind in ("I", "P") and (ch & 0x7F) + 1 in FISHEYE_CHANNELS else 0
    return struct.pack("<4sBBBBIIQQHHBBH", b"BvFm", ord(kind), codec, ch & 0x7F, 0, number, length, ts, ts,
                       width, height, fps, 0, extra)


class Clip:
    """An Annex B H.264 stream cut into access units."""

    def __init__(self, path, fps, size="320x240"):
        data = open(path, "rb").read()
        self.fps = fps
        # The clips of the other stream types, when this is the device's main clip.
        self.streams = None
        self.frames = []  # (is_key, payload)
        nals = []
        i = 0
        starts = []
        while True:
            j = data.find(b"\x00\x00\x01", i)
            if j < 0:
                break
            s = j - 1 if j > 0 and data[j - 1] == 0 else j
            starts.append((s, j + 3))
            i = j + 3
        for idx, (s, p) in enumerate(starts):
            e = starts[idx + 1][0] if idx + 1 < len(starts) else len(data)
            nals.append((data[p] & 0x1F, data[s:e]))
        cur = []
        key = False
        for t, nal in nals:
            cur.append(nal)
            if t == 5:
                key = True
            if t in (1, 5):
                self.frames.append((key, b"".join(cur)))
                cur, key = [], False
        if not self.frames:
            raise SystemExit("devsim: no frames in clip %s" % path)
        # The picture size the frame heads announce is the clip's own (from its first sequence
        # parameter set); the asked size only stands in for a clip without a readable one.
        own = None
        for t, nal in nals:
            if t == 7:
                own = sps_size(nal)
                break
        if own:
            self.width, self.height = own
        else:
            w, h = size.split("x")
            self.width, self.height = int(w), int(h)


def sps_size(nal):
    """(width, height) of an H.264 sequence parameter set NAL (with its start code), or None."""
    body = nal.lstrip(b"\0")[1:]
    if not body:
        return None
    body = body[1:]  # the NAL header byte
    rbsp = bytearray()
    zeros = 0
    for b in body:
        if zeros >= 2 and b == 3:
            zeros = 0
            continue
        rbsp.append(b)
        zeros = zeros + 1 if b == 0 else 0
    bits = "".join("{:08b}".format(b) for b in rbsp)
    pos = [0]

    def u(n):
        if pos[0] + n > len(bits):
            raise ValueError("short SPS")
        v = int(bits[pos[0]:pos[0] + n], 2) if n else 0
        pos[0] += n
        return v

    def ue():
        z = 0
        while u(1) == 0:
            z += 1
            if z > 31:
                raise ValueError("bad exp-Golomb")
        return (1 << z) - 1 + u(z)

    def se():
        v = ue()
        return (v + 1) // 2 if v & 1 else -(v // 2)

    try:
        profile = u(8)
        u(16)  # constraint flags, level
        ue()   # seq_parameter_set_id
        chroma = 1
        if profile in (100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135):
            chroma = ue()
            if chroma == 3:
                u(1)
            ue()
            ue()
            u(1)
            if u(1):  # scaling matrices: skipped
                for i in range(8 if chroma != 3 else 12):
                    if u(1):
                        last = nxt = 8
                        for _ in range(16 if i < 6 else 64):
                            if nxt:
                                nxt = (last + se() + 256) % 256
                            last = nxt or last
        ue()  # log2_max_frame_num_minus4
        poc = ue()
        if poc == 0:
            ue()
        elif poc == 1:
            u(1)
            se()
            se()
            for _ in range(ue()):
                se()
        ue()  # max_num_ref_frames
        u(1)
        w_mbs = ue() + 1
        h_units = ue() + 1
        frame_mbs_only = u(1)
        if not frame_mbs_only:
            u(1)
        u(1)
        crop = (0, 0, 0, 0)
        if u(1):
            crop = (ue(), ue(), ue(), ue())
    except ValueError:
        return None
    sub_w, sub_h = {0: (1, 1), 1: (2, 2), 2: (2, 1), 3: (1, 1)}.get(chroma, (2, 2))
    unit_x = 1 if chroma == 0 else sub_w
    unit_y = (2 - frame_mbs_only) * (1 if chroma == 0 else sub_h)
    width = w_mbs * 16 - (crop[0] + crop[1]) * unit_x
    height = (2 - frame_mbs_only) * h_units * 16 - (crop[2] + crop[3]) * unit_y
    return (width, height) if width > 0 and height > 0 else None


class StreamClips:
    """The clip each stream type serves, so that a client's choice of stream shows in the
    picture size. The main clip is made at start; a sub or mobile clip when its first stream
    opens (most runs never ask for one), once per size, by ffmpeg off the event loop. Stream
    types without a size of their own serve the main clip."""

    def __init__(self, opts, main, folder):
        self.o = opts
        self.main = main
        self.folder = folder
        # With a clip file every stream serves the file unless a size is asked for.
        sub = opts.clip_size_sub or ("" if opts.clip else DEFAULT_SUB_SIZE)
        self.sizes = {1: sub, 2: opts.clip_size_mobile or sub}
        self.made = {"%dx%d" % (main.width, main.height): main}
        self.making = {}

    def _make(self, size):
        o = self.o
        return Clip(make_clip(self.folder, size, o.fps, o.bitrate, o.gop, o.clip_seconds), o.fps, size)

    async def of_type(self, st):
        size = self.sizes.get(st, "")
        if not size:
            return self.main
        if size in self.made:
            return self.made[size]
        job = self.making.get(size)
        if job is None:
            self.folder = media_folder(self.folder)
            job = self.making[size] = asyncio.get_event_loop().run_in_executor(None, self._make, size)
        try:
            # Shielded: a stream closed while waiting must not cancel the others' clip.
            clip = await asyncio.shield(job)
        except (OSError, subprocess.SubprocessError, SystemExit) as exc:
            if size not in self.made:
                event("clip-failed", size=size, reason=type(exc).__name__)
            clip = self.main
        if size not in self.made:
            self.made[size] = clip
            self.making.pop(size, None)
            event("stream-clip", type=st, size=size, frames=len(clip.frames))
        return self.made[size]


async def stream_clip(dev, st):
    """The clip of stream type `st` on `dev` (the main clip of a device without others)."""
    streams = dev.clip.streams
    return await streams.of_type(st) if streams else dev.clip


def make_clip(folder, size, fps, kbits=0, gop=0, seconds=4):
    """Makes the clip once per folder.  With a bit rate the pattern carries moving
    noise, so that the encoder really spends the rate (frames of a camera's size)."""
    gop = gop or fps
    if kbits:
        path = os.path.join(folder, "clip-%s-%d-%dk-g%d-%ds.h264" % (size, fps, kbits, gop, seconds))
        src = "testsrc2=size=%s:rate=%d,noise=alls=16:allf=t+u" % (size, fps)
        rate = ["-b:v", "%dk" % kbits, "-maxrate", "%dk" % kbits, "-bufsize", "%dk" % (2 * kbits)]
    else:
        path = os.path.join(folder, "clip-%s-%d-g%d.h264" % (size, fps, gop))
        src = "testsrc=size=%s:rate=%d" % (size, fps)
        rate = []
        seconds = 4
    # A camera sends key frames at its interval only, never at a scene cut.
    preset = ["-preset", "veryfast", "-sc_threshold", "0"] if kbits else []
    return make_once(path, ["-f", "lavfi", "-i", src, "-t", str(seconds), "-c:v", "libx264"] + preset
                     + ["-g", str(gop), "-bf", "0", "-pix_fmt", "yuv420p"] + rate
                     + ["-x264-params", "slices=1", "-f", "h264"])


def make_fisheye_clip(folder, width, height, fps, gop=0):
    """A fish-eye camera's clip, made once per folder: ffmpeg's test pattern as the world
    around a camera on a ceiling, with four coloured compass marks just below the horizon
    (red north, lime east, blue south, yellow west), seen through a 180-degree lens looking
    down (the v360 filter), the circle inscribed in the picture and black around it."""
    gop = gop or fps
    side = min(width, height) // 2 * 2
    path = os.path.join(folder, "fisheye-%dx%d-%d-g%d.h264" % (width, height, fps, gop))
    marks = "".join("drawbox=x=%d:y=256:w=16:h=160:color=%s:t=fill," % (x, colour) for x, colour in
                    ((504, "red"), (760, "lime"), (248, "yellow"), (0, "blue"), (1008, "blue")))
    outside = "gt(hypot(X-W/2+0.5,Y-H/2+0.5),W/2)"
    vf = (marks + "v360=input=e:output=fisheye:pitch=-90:h_fov=180:v_fov=180:w=%d:h=%d,format=yuv420p,"
          "geq=lum='if(%s,16,lum(X,Y))':cb='if(%s,128,cb(X,Y))':cr='if(%s,128,cr(X,Y))',"
          "pad=%d:%d:%d:%d" % (side, side, outside, outside, outside, width, height, (width - side) // 2,
                               (height - side) // 2))
    return make_once(path, ["-f", "lavfi", "-i", "testsrc2=size=1024x512:rate=%d" % fps, "-vf", vf, "-t", "4",
                            "-c:v", "libx264", "-g", str(gop), "-bf", "0", "-pix_fmt", "yuv420p",
                            "-x264-params", "slices=1", "-f", "h264"])


def channel_clip(dev, ch, clip):
    """What channel `ch` (0-based) serves: a fish-eye channel its fish-eye clip, others `clip`."""
    fish = getattr(dev, "fisheye_clip", None)
    return fish if fish is not None and (ch & 0x7F) + 1 in FISHEYE_CHANNELS else clip


class MediaMixin:
    """Messages of live streams: the open request (key-frame requests are commands)."""

    async def on_open_stream(self, seq, body):
        o = self.o
        if len(body) < 12:
            raise ConnectionError("short open")
        ch, st, content, tpos, _, client = struct.unpack_from("<IBBBBI", body, 0)
        event("open-stream", ch=ch, type=st, client=client, mode=self.mode)
        if o.refuse_stream:
            await self.send(self.build(o.refuse_stream, 71, 0, seq))
            return
        if ch >= o.channels:
            await self.send(self.build(409, 71, 0, seq))
            return
        clip = channel_clip(self.dev, ch, await stream_clip(self.dev, st))
        await self.send(self.build(0, 71, 0, seq))
        self.stream = Stream(self, ch, st, clip)
        self.dev.streams.setdefault((ch, st), set()).add(self.stream)
        await self.stream.run()


class Stream:
    def __init__(self, conn, ch, st, clip=None):
        self.c = conn
        self.ch = ch
        self.st = st
        # Live streams serve their type's clip; recordings the main clip.
        self.clip = clip or conn.dev.clip
        self.want_key = False
        self.running = True
        self.frames = 0
        self.bytes = 0
        self.sound = None

    def stop(self):
        self.running = False

    def frame_record(self, kind, number, payload, width, height, ts):
        return record_head(self.ch, self.clip.fps, kind, number, len(payload), width, height, ts) + payload

    def packs(self, record, number):
        count = (len(record) + 1399) // 1400
        out = []
        for i in range(count):
            data = record[i * 1400:(i + 1) * 1400]
            size = len(data)
            idx = i
            if self.c.o.malformed == "pack-index" and number >= 5:
                idx = count
            if self.c.o.malformed == "pack-size" and number >= 5:
                size = 8193
            if self.c.o.malformed == "pack-count" and number >= 5:
                # 65535 packs of 8 KiB announced for a frame of a few packs
                out.append(struct.pack("<BBHIHH", 1, 0, 0xFFFF, number, idx, size) + data)
                continue
            out.append(struct.pack("<BBHIHH", 0, 0, count, number, idx, size) + data)
        return b"".join(out)

    async def run(self):
        c = self.c
        clip = self.clip
        period = 1.0 / clip.fps
        pos = 0
        number = 0
        start = time.monotonic()
        key_inner_seq = 0
        try:
            while self.running and not c.w.is_closing():
                if self.want_key:
                    self.want_key = False
                    pos = 0
                is_key, payload = clip.frames[pos]
                pos = (pos + 1) % len(clip.frames)
                number += 1
                ts = int(time.time() * 1e6)
                rec = self.frame_record("I" if is_key else "P", number, payload, clip.width,
                                        clip.height, ts)
                if c.mode == 4:
                    key_inner_seq += 1
                    if c.o.malformed == "v1-short" and number >= 5:
                        data = c.v1_envelope(b"", encrypt=True, frame=True)
                    else:
                        inner = HEAD.pack(0, 0, 0, 0, 0, len(rec), key_inner_seq) + rec
                        data = c.v1_envelope(inner, encrypt=not c.o.clear_frames, frame=True)
                else:
                    data = self.packs(rec, number)
                await c.send(data)
                if getattr(c.dev, "audio", None):
                    # The sound that is due goes between the pictures (own pack numbers).
                    self.sound = self.sound or StreamAudio(c.dev.audio, self.ch)
                    for arec in self.sound.due():
                        key_inner_seq += 1
                        await c.send(wrap(self, arec, 0x80000000 | self.sound.number, key_inner_seq))
                self.frames += 1
                self.bytes += len(payload)
                c.dev.frames_sent += 1
                due = start + number * period
                delay = due - time.monotonic()
                if delay > 0:
                    await asyncio.sleep(delay)
        finally:
            c.dev.streams.get((self.ch, self.st), set()).discard(self)
            event("stream-closed", ch=self.ch, type=self.st, frames=self.frames, bytes=self.bytes)
