"""Two-way talk (messages 141, 142, 143, 145) on a connection of its own.

One talk at a time per device: a second request is refused with result 20 (so is one that
the control input's "reply 20 main=M" asks for).  After acceptance the device reads the
client's audio frame records (packs, or V1 frames in mode 4) and answers with its own sound
in full duplex (143), device talk (141) and analogue talk (145): a 1 kHz tone of --talk-audio
every 120 ms.  In half duplex (142) it sends nothing but a keep-alive every --talk-keepalive
seconds (pack kind 6, or a V1 message of main type 6).

EVENT lines: talk-open, talk-refused, talk-frame (every received record), talk-keepalive
(every keep-alive the client sends), talk-closed.
"""

import asyncio
import struct

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

from . import MESSAGES, OPTIONS, STARTUP
from ..audio import FRAME_SECONDS, AudioTrack, StreamAudio
from ..events import event
from ..files import media_folder
from ..media import Stream
from ..protocol import HEAD, MAX_BODY

TALK_TYPES = (141, 142, 143, 145)
RESULT_BUSY = 20


def _options(ap):
    ap.add_argument("--talk-audio", default="g711a", choices=("g711a", "g711u", "g726-32"),
                    help="coding of the sound the device sends back in talk")
    ap.add_argument("--talk-keepalive", type=float, default=5.0,
                    help="seconds between the device's keep-alives in half-duplex talk")


OPTIONS.append(_options)


async def _startup(dev, opts):
    _track(dev)  # made before any talk, so that the first one does not wait for ffmpeg
    return []


STARTUP.append(_startup)


def _track(dev):
    if getattr(dev, "talk_track", None) is None:
        dev.talk_track = AudioTrack(dev.o.talk_audio, media_folder(dev.o.clip_dir))
    return dev.talk_track


class _Packs:
    """Joins the packs of one frame number into a frame record."""

    def __init__(self):
        self.number = None
        self.parts = {}
        self.count = 0

    def add(self, count, number, index, data):
        if number != self.number:
            self.number, self.parts, self.count = number, {}, count
        self.parts[index] = data
        if len(self.parts) == self.count:
            rec = b"".join(self.parts[i] for i in range(self.count))
            self.number = None
            return rec
        return None


async def _read_unit(c, packs):
    """One unit from the client: ('frame', record), ('keepalive', None) or ('other', None)."""
    if c.mode == 4:
        raw = await c.r.readexactly(16)
        _, _, _, main, _, blen, _ = HEAD.unpack(raw)
        if blen > MAX_BODY or main != 10003:
            raise ConnectionError("not a V1 frame")
        body = await c.r.readexactly(blen)
        L, _, E = struct.unpack_from("<III", body, 0)
        if E:
            if E <= 28 or L + E > len(body):
                raise ConnectionError("bad V1 frame")
            ct, nonce, tag = body[L:L + E - 28], body[L + E - 28:L + E - 16], body[L + E - 16:L + E]
            inner = AESGCM(c.srp.key[:32]).decrypt(nonce, ct + tag, raw + body[:L])
        else:
            inner = body[L:]
        _, _, _, imain, _, ilen, _ = HEAD.unpack_from(inner, 0)
        if imain == 6:
            return "keepalive", None
        if imain == 0:
            return "frame", inner[16:16 + ilen]
        return "other", None
    head = await c.r.readexactly(12)
    ext_bits, kind, count, number, index, size = struct.unpack("<BBHIHH", head)
    await c.r.readexactly(ext_bits & 0xFC)
    data = await c.r.readexactly(size) if size else b""
    if kind == 6:
        return "keepalive", None
    if kind != 0:
        return "other", None
    rec = packs.add(count, number, index, data)
    return ("frame", rec) if rec is not None else ("other", None)


async def _send_back(c, main, ch):
    """The device's side: sound in full duplex, keep-alives in half duplex."""
    inner_seq = 0
    if main == 142:
        while True:
            await asyncio.sleep(c.o.talk_keepalive)
            inner_seq += 1
            if c.mode == 4:
                await c.send(c.v1_envelope(HEAD.pack(0, 0, 0, 6, 0, 0, inner_seq), encrypt=not c.o.clear_frames))
            else:
                await c.send(struct.pack("<BBHIHH", 0, 6, 0, 0, 0, 0))
            event("talk-device-keepalive", n=inner_seq)
    sound = StreamAudio(_track(c.dev), ch)
    stream = Stream(c, ch, 0)
    while True:
        for rec in sound.due():
            inner_seq += 1
            if c.mode == 4:
                inner = HEAD.pack(0, 0, 0, 0, 0, len(rec), inner_seq) + rec
                await c.send(c.v1_envelope(inner, encrypt=not c.o.clear_frames, frame=True))
            else:
                await c.send(stream.packs(rec, 0x80000000 | sound.number))
        await asyncio.sleep(FRAME_SECONDS / 2)


async def on_talk(c, main, sub, seq, body):
    dev = c.dev
    ch = struct.unpack_from("<I", body, 8)[0] if main != 141 and len(body) >= 16 else 0
    forced = dev.take_result(main)
    if forced is None and getattr(dev, "talking", False):
        forced = RESULT_BUSY
    if forced:
        event("talk-refused", main=main, result=forced)
        await c.send(c.build(forced, main, sub, seq))
        return
    dev.talking = True
    event("talk-open", main=main, ch=ch, mode=c.mode, body=len(body))
    await c.send(c.build(0, main, sub, seq))
    sender = asyncio.ensure_future(_send_back(c, main, ch))
    packs = _Packs()
    frames = keepalives = 0
    try:
        while True:
            kind, rec = await _read_unit(c, packs)
            if kind == "keepalive":
                keepalives += 1
                event("talk-keepalive", n=keepalives)
            elif kind == "frame" and len(rec) >= 40 and rec[:4] == b"BvFm":
                frames += 1
                (plen,) = struct.unpack_from("<I", rec, 12)
                event("talk-frame", n=frames, type=chr(rec[4]), codec=rec[5], len=plen,
                      whole=int(plen + 40 == len(rec)))
    except Exception:  # a closed socket, a malformed or tampered unit: the talk ends
        pass
    finally:
        sender.cancel()
        dev.talking = False
        event("talk-closed", main=main, frames=frames, keepalives=keepalives)
        try:
            c.w.close()
        except Exception:
            pass
        # The connection's own loop ends on the closed socket.


for _t in TALK_TYPES:
    MESSAGES[_t] = on_talk
