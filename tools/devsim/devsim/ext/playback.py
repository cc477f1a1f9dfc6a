"""Remote playback (message 121) of the recordings of recordings.py on a connection of its own.

The request (68 bytes: user, channel, record type, begin and end date records, stream type)
is answered, then the device sends the frames of every recording in the span from its begin
(the key frame at or before it) to its end, and the end of recording (kind 4), or "no data"
(kind 2) when the span holds none.  Frames go as V1 frames in mode 4, packs otherwise;
stream states as the inner main type or the pack kind.

While the stream runs the client steers it on the same connection:
  122/121 send more, 122/122 stop sending (the client's buffer is full)
  123/0 + begin and end: reposition; answered with kind 1, then the new span
  124/c: speed and direction; 1-9 key frames only (skipping c-1), 0 all frames; with begin and
         end it is a reposition too (20-26: key frames backwards, skipping c-20)
  32/0 keep-alive, not answered

--playback-capability sets the login reply's playback capability, --reverse-play its
reverse-play flag.  --playback-drop-after N drops the connection of the first --playback-drop-count playbacks
after N frames, so that the client opens again; --playback-speed paces the frames.  The
control input's "reply N main=121" refuses the next request with N.

EVENT lines: playback-open (channel, begin, end, attempt, mode), playback-refused,
playback-more, playback-hold, playback-repos, playback-control, playback-keepalive,
playback-nodata, playback-end (frames sent, first and last frame time), playback-dropped.
"""

import asyncio
import struct
import time

from . import LOGIN_INFO, MESSAGES, OPTIONS
from .recordings import date_time, recordings_between, span_frames
from ..events import event
from ..media import Stream, channel_clip
from ..protocol import HEAD

MAIN = 121
FLOW, REPOS, CONTROL, KEEPALIVE = 122, 123, 124, 32
KIND_REPOS, KIND_NO_DATA, KIND_END = 1, 2, 4


def _options(ap):
    ap.add_argument("--playback-drop-after", type=int, default=0,
                    help="drop a playback's connection after N frames")
    ap.add_argument("--playback-drop-count", type=int, default=1,
                    help="how many playback connections --playback-drop-after drops")
    ap.add_argument("--playback-speed", type=float, default=0,
                    help="send playback frames at this multiple of real time (0: as fast as the client takes them)")
    ap.add_argument("--playback-capability", type=int, default=None,
                    help="the login reply's playback capability byte (speeds the device delivers itself)")
    ap.add_argument("--reverse-play", action="store_true",
                    help="the login reply says the device plays backwards (ControlBit2 bit 1)")


OPTIONS.append(_options)


def _login_info(dev, o, info):
    if o.playback_capability is not None:
        info[0x11A] = o.playback_capability & 0xFF
    if o.reverse_play:
        struct.pack_into("<I", info, 0x1F4, struct.unpack_from("<I", info, 0x1F4)[0] | 2)


LOGIN_INFO.append(_login_info)


def _stamp(seconds):
    return time.strftime("%Y-%m-%d_%H:%M:%S", time.gmtime(seconds))


class Playback:
    def __init__(self, c, ch, st, begin, end, drop_after):
        self.c = c
        self.ch = ch
        self.begin = begin
        self.end = end
        self.command = 0
        # The client asks for the first frames (122/121) after anything it opens with (124).
        self.want = asyncio.Event()
        self.task = None
        self.stream = Stream(c, ch, st)
        self.number = 0
        self.inner = 0
        self.sent = 0
        self.drop_after = drop_after

    # the connection's close ends the sending (device.py calls stop())
    def stop(self):
        if self.task:
            self.task.cancel()

    def restart(self, announce):
        self.stop()
        self.task = asyncio.ensure_future(self.run(announce))

    async def kind(self, kind):
        c = self.c
        if c.mode == 4:
            self.inner += 1
            await c.send(c.v1_envelope(HEAD.pack(0, 0, 0, kind, 0, 0, self.inner), encrypt=not c.o.clear_frames))
        else:
            await c.send(struct.pack("<BBHIHH", 0, kind, 0, 0, 0, 0))

    def frames(self):
        clip = channel_clip(self.c.dev, self.ch, self.c.dev.clip)
        recs = recordings_between(self.c.o, self.ch, self.begin, self.end)
        end_us = self.end * 1000000
        if 20 <= self.command <= 26:
            keys = [(ts, k, p) for r in recs for ts, k, p in span_frames(clip, r) if k and ts <= end_us
                    and ts >= self.begin * 1000000]
            yield from keys[::-1][::self.command - 19]
            return
        skip = self.command if 1 <= self.command <= 9 else 0
        seen = 0
        for r in recs:
            for ts, key, payload in span_frames(clip, r, self.begin * 1000000):
                if ts > end_us:
                    return
                if skip:
                    if not key:
                        continue
                    seen += 1
                    if (seen - 1) % skip:
                        continue
                yield ts, key, payload

    async def run(self, announce):
        c = self.c
        clip = channel_clip(c.dev, self.ch, c.dev.clip)
        if announce:
            await self.kind(KIND_REPOS)
        if not recordings_between(c.o, self.ch, self.begin, self.end):
            event("playback-nodata", ch=self.ch)
            await self.kind(KIND_NO_DATA)
            return
        step = 1.0 / (clip.fps * c.o.playback_speed) if c.o.playback_speed > 0 else 0
        started = time.monotonic()
        paced = 0
        first = last = 0
        for ts, key, payload in self.frames():
            await self.want.wait()
            if c.w.is_closing():
                return
            self.number += 1
            frame = self.stream.frame_record("I" if key else "P", self.number, payload, clip.width, clip.height, ts)
            if c.mode == 4:
                self.inner += 1
                inner = HEAD.pack(0, 0, 0, 0, 0, len(frame), self.inner) + frame
                await c.send(c.v1_envelope(inner, encrypt=not c.o.clear_frames, frame=True))
            else:
                await c.send(self.stream.packs(frame, self.number))
            self.sent += 1
            first = first or ts
            last = ts
            if self.drop_after and self.sent >= self.drop_after:
                event("playback-dropped", frames=self.sent, at=last)
                c.w.transport.abort()
                return
            if step:
                paced += 1
                delay = started + paced * step - time.monotonic()
                if delay > 0:
                    await asyncio.sleep(delay)
            else:
                await asyncio.sleep(0)
        await self.kind(KIND_END)
        event("playback-end", ch=self.ch, frames=self.sent, first=first, last=last)


async def on_playback(c, main, sub, seq, body):
    dev = c.dev
    if len(body) < 29:
        raise ConnectionError("short playback request")
    ch, rtype = struct.unpack_from("<II", body, 4)
    begin, end = date_time(body, 12), date_time(body, 20)
    st = body[28]
    forced = dev.take_result(MAIN)
    if forced is None and (ch >= c.o.channels or begin is None or end is None):
        forced = 409
    if forced:
        event("playback-refused", result=forced)
        await c.send(c.build(forced, MAIN, sub, seq))
        return
    dev.playbacks = getattr(dev, "playbacks", 0) + 1
    drop = c.o.playback_drop_after if dev.playbacks <= c.o.playback_drop_count else 0
    event("playback-open", ch=ch, begin=_stamp(begin), end=_stamp(end), attempt=dev.playbacks, mode=c.mode)
    await c.send(c.build(0, MAIN, sub, seq))
    pb = Playback(c, ch, st, begin, end, drop)
    c.playback = pb
    c.stream = pb
    pb.restart(False)


def _span(body):
    if len(body) < 16:
        return None
    b, e = date_time(body, 0), date_time(body, 8)
    return None if b is None or e is None else (b, e)


async def on_steer(c, main, sub, seq, body):
    pb = getattr(c, "playback", None)
    if pb is None:
        event("message", main=main, sub=sub)
        return
    if main == FLOW:
        if sub == 121:
            event("playback-more", ch=pb.ch)
            pb.want.set()
        elif sub == 122:
            event("playback-hold", ch=pb.ch)
            pb.want.clear()
        return
    span = _span(body)
    if main == REPOS:
        if span:
            pb.begin, pb.end = span
            event("playback-repos", ch=pb.ch, begin=_stamp(pb.begin), end=_stamp(pb.end))
            pb.restart(True)
        return
    # 124: a command, and a new span with it when it carries one
    pb.command = sub
    event("playback-control", ch=pb.ch, cmd=sub, span=1 if span else 0)
    if span:
        pb.begin, pb.end = span
        pb.restart(True)


async def on_keepalive(c, main, sub, seq, body):
    if getattr(c, "playback", None) is not None:
        event("playback-keepalive")
        return
    # any other connection: the device's heartbeat answer
    event("heartbeat", seq=seq)
    if not c.o.stall_heartbeat:
        await c.send(c.build(0, KEEPALIVE, 0, seq))


MESSAGES[MAIN] = on_playback
MESSAGES[FLOW] = on_steer
MESSAGES[REPOS] = on_steer
MESSAGES[CONTROL] = on_steer
MESSAGES[KEEPALIVE] = on_keepalive
