"""The media streams of the HTTP-API side: "MPTg" messages (16-byte head, JSON head, JSON
body, payload) on the HTTP port, told apart from HTTP by their first bytes.  Live frames
come from the clip; playback and download from the clip restamped over the asked span in
batches that wait for a request for more; talk frames are echoed, and with --audio the device
also sends its own sound on a talk (a tone of --talk-audio every 120 ms), as the client waits
for the device's first frame before it sends its microphone's.  In a "v0" session the
bodies are sealed with AES-256-GCM under the key "/API/Web/Get_Private_Key" handed out,
and the start of every frame too (R01)."""

import asyncio
import calendar
import json
import secrets
import socket
import struct
import time

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

from .audio import FRAME_SECONDS, StreamAudio
from .events import event
from .media import FISHEYE_CHANNELS, FISHEYE_FRAME_BIT, STREAM_MODES, channel_clip, stream_clip

HEAD = struct.Struct("<4sIII")
MAX_TOTAL = 16 * 1024 * 1024
R01_SEALED = 1024   # frame bytes sealed at the start of a "v0" frame

KEYS = {}       # key id -> 32 key bytes
SESSIONS = {}   # session id -> key id
SPANS = {}      # (channel, end) -> the span's first start: a restart inside it keeps its frames


def issue_key():
    kid = "key-%d-%s" % (len(KEYS) + 1, secrets.token_hex(4))
    KEYS[kid] = secrets.token_bytes(32)
    return kid, KEYS[kid].hex()


def add_options(ap):
    ap.add_argument("--stream-version", choices=("v0", "v1"), default="v1",
                    help="HTTP-API media streams: v1 plain, v0 sealed")
    ap.add_argument("--stream-refuse", type=int, default=0, help="answer stream requests with this result")
    ap.add_argument("--stream-drop-after", type=float, default=0,
                    help="close a live stream's connection N s after it opened")
    ap.add_argument("--stream-drop-count", type=int, default=1)
    ap.add_argument("--span-drop-after", type=int, default=0,
                    help="close a playback or download connection after N frames (--stream-drop-count times)")
    ap.add_argument("--stream-silent", action="store_true", help="never answer stream heartbeats nor send")
    ap.add_argument("--talk-seal", action="store_true", help="ask talk clients to seal their payloads")
    ap.add_argument("--stream-bare-reply", action="store_true",
                    help="answer stream requests with texts that name no message type, result or check id")


class PrefixReader:
    """A stream reader with bytes put back in front."""

    def __init__(self, head, r):
        self.head = bytearray(head)
        self.r = r

    async def readexactly(self, n):
        if not self.head:
            return await self.r.readexactly(n)
        take = bytes(self.head[:n])
        del self.head[:n]
        if len(take) < n:
            take += await self.r.readexactly(n - len(take))
        return take

    async def readuntil(self, sep):
        data = bytes(self.head)
        self.head.clear()
        if sep in data:
            i = data.index(sep) + len(sep)
            self.head[:0] = data[i:]
            return data[:i]
        return data + await self.r.readuntil(sep)


def sniffer(http_run, dev):
    """The HTTP listener's handler: "MPTg" or "BVP2PMSG" first is a media stream."""

    if not hasattr(dev, "stream_drops_left"):
        dev.stream_drops_left = dev.o.stream_drop_count

    async def run(r, w):
        try:
            first = await r.readexactly(4)
        except (asyncio.IncompleteReadError, ConnectionError, OSError):
            w.close()
            return
        if first == b"BVP2":
            # Through the P2P agent's tunnel every new connection starts with the introduction;
            # what follows it is a media stream or HTTP.
            try:
                name = await read_p2p_intro(first + await r.readexactly(8), r.readexactly)
                first = await r.readexactly(4)
            except (asyncio.IncompleteReadError, ConnectionError, OSError):
                w.close()
                return
            event("mptg-p2p" if first == b"MPTg" else "http-p2p", session=name)
        pr = PrefixReader(first, r)
        if first in (b"MPTg", b"BVP2"):
            await MptgConn(dev, pr, w).run()
        else:
            await http_run(pr, w)

    return run


P2P_INTRO_MAX = 256


async def read_p2p_intro(head, readexactly):
    """The rest of a "BVP2PMSG" introduction whose first 12 bytes are `head`: its text."""
    n = struct.unpack("<I", head[8:12])[0]
    if head[:8] != b"BVP2PMSG" or n == 0 or n > P2P_INTRO_MAX:
        raise ConnectionError("bad P2P introduction")
    return (await readexactly(n)).rstrip(b"\0").decode(errors="replace")


class TlsPortServer:
    """The TLS port: a connection whose first byte is not a TLS record (0x16) is a plain
    media stream (the stream client has no TLS); the rest are HTTPS."""

    def __init__(self, lsock, task):
        self.sockets = [lsock]
        self._task = task

    def close(self):
        self._task.cancel()
        self.sockets[0].close()


async def serve_tls_port(http_run, dev, ctx, port, limit):
    loop = asyncio.get_running_loop()
    lsock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    lsock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    lsock.bind(("127.0.0.1", port))
    lsock.listen(64)
    lsock.setblocking(False)

    async def first_bytes(sock):
        # Peeked, so that a TLS handshake still finds its hello on the socket.
        deadline = loop.time() + 30
        while loop.time() < deadline:
            ready = loop.create_future()
            loop.add_reader(sock.fileno(), lambda: ready.done() or ready.set_result(None))
            try:
                await asyncio.wait_for(ready, deadline - loop.time())
            finally:
                loop.remove_reader(sock.fileno())
            data = sock.recv(4, socket.MSG_PEEK)
            if not data or data[:1] == b"\x16" or len(data) >= 4:
                return data
            await asyncio.sleep(0.005)
        return b""

    async def handle(sock):
        try:
            first = await first_bytes(sock)
        except (asyncio.TimeoutError, OSError):
            sock.close()
            return
        if first == b"BVP2":
            # The tunnel's introduction comes before the TLS hello or the media stream.
            try:
                async def take(n):
                    data = b""
                    while len(data) < n:
                        more = await loop.sock_recv(sock, n - len(data))
                        if not more:
                            raise ConnectionError("closed in the P2P introduction")
                        data += more
                    return data
                name = await read_p2p_intro(await take(12), take)
                first = await first_bytes(sock)
            except (asyncio.TimeoutError, ConnectionError, OSError):
                sock.close()
                return
            if first:
                event("mptg-p2p" if first == b"MPTg" else "http-p2p", session=name, tls=1)
        if not first:
            sock.close()
            return
        tls = first[:1] == b"\x16"
        reader = asyncio.StreamReader(limit=limit)
        protocol = asyncio.StreamReaderProtocol(reader)
        try:
            transport, _ = await loop.connect_accepted_socket(lambda: protocol, sock, ssl=ctx if tls else None)
        except (OSError, ssl_errors()) as exc:
            event("http-disconnect", tls=1, reason=type(exc).__name__)
            sock.close()
            return
        writer = asyncio.StreamWriter(transport, protocol, reader, loop)
        if tls:
            await http_run(reader, writer)
        elif first in (b"MPTg", b"BVP2"):
            await MptgConn(dev, reader, writer).run()
        else:
            writer.close()

    async def accept():
        tasks = set()
        while True:
            sock, _ = await loop.sock_accept(lsock)
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            t = asyncio.ensure_future(handle(sock))
            tasks.add(t)
            t.add_done_callback(tasks.discard)

    return TlsPortServer(lsock, asyncio.ensure_future(accept()))


def ssl_errors():
    import ssl
    return ssl.SSLError


def us_of(date, clock):
    """"MM/DD/YYYY", "HH:MM:SS" (UTC) to microseconds."""
    m, d, y = (int(x) for x in date.split("/"))
    hh, mm, ss = (int(x) for x in clock.split(":"))
    return calendar.timegm((y, m, d, hh, mm, ss)) * 1000000


class MptgConn:
    def __init__(self, dev, r, w):
        self.dev = dev
        self.o = dev.o
        self.r = r
        self.w = w
        self.sealed = self.o.stream_version == "v0"
        self.key = None
        self.session_id = None
        self.check_id = None
        self.task = None
        self.more = asyncio.Event()
        self.talk_seal = False

    # ---- wire ------------------------------------------------------------
    def seal(self, aad, data):
        nonce = secrets.token_bytes(12)
        ct = AESGCM(self.key).encrypt(nonce, data, aad)
        return ct[:-16] + nonce + ct[-16:]

    def open(self, aad, data):
        if len(data) <= 28:
            raise ValueError("sealed part too short")
        ct, nonce, tag = data[:-28], data[-28:-16], data[-16:]
        return AESGCM(self.key).decrypt(nonce, ct + tag, aad)

    async def send(self, head, body, payload=b"", seal_payload=0):
        h = json.dumps(head).encode()
        if self.sealed and self.key:
            if seal_payload:
                payload = self.seal(h, payload[:seal_payload]) + payload[seal_payload:]
            b = self.seal(h, json.dumps(body).encode())
        else:
            b = json.dumps(body).encode()
        self.w.write(HEAD.pack(b"MPTg", len(h), len(b), len(h) + len(b) + len(payload)) + h + b + payload)
        await self.w.drain()

    async def read(self):
        raw = await self.r.readexactly(16)
        if raw[:8] == b"BVP2PMSG":
            n = struct.unpack("<I", raw[8:12])[0]
            if n == 0 or n > 48:
                raise ConnectionError("bad P2P prefix")
            if n >= 4:
                name, rest = raw[12:] + await self.r.readexactly(n - 4), b""
            else:
                name, rest = raw[12:12 + n], raw[12 + n:]
            event("mptg-p2p", session=name.rstrip(b"\0").decode(errors="replace"))
            raw = rest + await self.r.readexactly(16 - len(rest))
        magic, hl, bl, tl = HEAD.unpack(raw)
        if magic != b"MPTg" or hl == 0 or bl == 0 or hl + bl > tl or tl + 16 > MAX_TOTAL:
            raise ConnectionError("bad head")
        h = await self.r.readexactly(hl)
        b = await self.r.readexactly(bl)
        p = await self.r.readexactly(tl - hl - bl)
        return h, b, p

    # ---- messages --------------------------------------------------------
    async def run(self):
        event("mptg-connect", version=self.o.stream_version)
        reason = "end"
        try:
            while True:
                h, b, p = await self.read()
                head = json.loads(h)
                t = head.get("msg_type")
                if t == 10:
                    await self.on_first(head, h, b)
                    continue
                if head.get("session_id") != self.session_id:
                    raise ConnectionError("unknown session")
                body = json.loads(self.open(h, b) if self.sealed else b)
                if body.get("check_id") != self.check_id:
                    raise ConnectionError("wrong check id")
                await self.on_message(t, body, h, p)
        except (asyncio.IncompleteReadError, ConnectionError, OSError, ValueError) as exc:
            reason = type(exc).__name__
        finally:
            if self.task:
                self.task.cancel()
            event("mptg-disconnect", reason=reason)
            try:
                self.w.close()
            except Exception:
                pass

    async def on_first(self, head, h, b):
        kid = head.get("key_id")
        if kid is None:
            kid = SESSIONS.get(head.get("session_id"))
        self.key = KEYS.get(kid)
        event("mptg-first", by="session" if "session_id" in head else "key", known=int(self.key is not None))
        if self.key is None:
            await self.send({"msg_type": 10, "result": 400}, {"result": 400})
            raise ConnectionError("unknown key")
        if self.sealed:
            self.open(h, b)
        self.session_id = head.get("session_id") or secrets.token_hex(8)
        SESSIONS[self.session_id] = kid
        self.check_id = secrets.token_hex(8)
        await self.send({"msg_type": 10, "result": 200}, {"check_id": self.check_id, "session_id": self.session_id})

    async def on_message(self, t, body, h, p):
        o = self.o
        if t in (1, 2, 3, 11):
            event("mptg-request", type=t, ch=body.get("channel", -1), mode=body.get("stream_mode", ""),
                  start="%s_%s" % (body.get("start_date", ""), body.get("start_time", "")),
                  end="%s_%s" % (body.get("end_date", ""), body.get("end_time", "")),
                  need=body.get("need_frame_num", 0), speed=body.get("play_speed", 0))
            ch = body.get("channel", 0)
            if o.stream_bare_reply:
                await self.send({"reply": t}, {"reply": t})
                return
            if o.stream_refuse:
                await self.send({"msg_type": t, "result": o.stream_refuse}, {"result": o.stream_refuse})
                return
            if not isinstance(ch, int) or ch >= o.channels:
                await self.send({"msg_type": t, "result": 409}, {"result": 409})
                return
            if t == 11:
                self.talk_seal = o.talk_seal
                await self.send({"msg_type": 11, "result": 200},
                                {"result": 200, "encrypt_length": 1 if self.talk_seal else 0})
                if o.audio:
                    self.task = asyncio.ensure_future(self.talk_sound(ch))
                return
            await self.send({"msg_type": t, "result": 200}, {"result": 200})
            self.task = asyncio.ensure_future(self.live(ch, body.get("stream_mode")) if t == 1 else self.span(body, t))
        elif t == 9:
            event("mptg-heartbeat")
            if not o.stream_silent:
                await self.send({"msg_type": 9}, {"result": 200})
        elif t == 5:
            event("mptg-more")
            self.more.set()
        elif t == 8:
            e = body.get("encrypt_length", 0)
            frame = p
            if e:
                if not self.sealed:
                    raise ConnectionError("sealed talk on a plain session")
                frame = self.open(h, p[:e]) + p[e:]
            event("mptg-talk", bytes=len(frame), sealed=int(e != 0))
            await self.send_frame(frame)
        else:
            event("mptg-message", type=t)

    def frame_record(self, ch, kind, number, payload, ts, clip=None):
        clip = clip or self.dev.clip
        # A fish-eye channel marks its video frames, as over the private protocol.
        extra = FISHEYE_FRAME_BIT if kind in ("I", "P") and (ch & 0x7F) + 1 in FISHEYE_CHANNELS else 0
        head = struct.pack("<4sBBBBIIQQHHBBH", b"BvFm", ord(kind), 2, ch & 0x7F, 0, number,
                           len(payload), ts, ts, clip.width, clip.height, clip.fps, 0, extra)
        return head + payload

    async def send_frame(self, rec):
        seal = min(len(rec), R01_SEALED) if self.sealed else 0
        await self.send({"msg_type": 8}, {"encrypt_length": seal + 28 if seal else 0}, rec, seal)
        self.dev.frames_sent += 1

    async def talk_sound(self, ch):
        """The device's side of a talk: its sound, in step with the wall clock."""
        from .ext.talk import _track
        sound = StreamAudio(_track(self.dev), ch)
        try:
            while not self.w.is_closing():
                for rec in sound.due():
                    await self.send_frame(rec)
                await asyncio.sleep(FRAME_SECONDS / 2)
        except (ConnectionError, OSError):
            pass

    async def live(self, ch, mode):
        o = self.o
        clip = channel_clip(self.dev, ch,
                            await stream_clip(self.dev, STREAM_MODES.get(mode, 0) if isinstance(mode, str) else 0))
        period = 1.0 / clip.fps
        start = time.monotonic()
        number = 0
        drop = o.stream_drop_after > 0 and self.dev.stream_drops_left > 0
        try:
            while not self.w.is_closing():
                if o.stream_silent:
                    await asyncio.sleep(3600)
                is_key, payload = clip.frames[number % len(clip.frames)]
                number += 1
                await self.send_frame(self.frame_record(ch, "I" if is_key else "P", number, payload,
                                                        int(time.time() * 1e6), clip))
                if drop and time.monotonic() - start >= o.stream_drop_after:
                    self.dev.stream_drops_left -= 1
                    event("mptg-drop", ch=ch)
                    self.w.close()
                    return
                delay = start + number * period - time.monotonic()
                if delay > 0:
                    await asyncio.sleep(delay)
        except (ConnectionError, OSError):
            pass

    async def span(self, body, t):
        """Playback (2) and download (3): the clip restamped over the asked span."""
        clip = channel_clip(self.dev, body.get("channel", 0), self.dev.clip)
        try:
            begin = us_of(body["start_date"], body["start_time"])
            end = us_of(body["end_date"], body["end_time"])
        except (KeyError, ValueError):
            await self.send({"msg_type": t, "result": 403}, {"result": 403})
            return
        need = max(1, int(body.get("need_frame_num", 0) or 25))
        step = 1000000 // clip.fps
        if end <= begin:
            await self.send({"msg_type": 6}, {"result": 200})
            return
        # Frames lie on the grid of the span's first request, numbered from 1 there; a restart
        # inside it (same channel and end) starts at the key frame at or before its start, so
        # it sends the same frames with the same numbers and times again.
        ch = body.get("channel", 0)
        anchor = SPANS.setdefault((ch, end), begin)
        # A restart asks for at most a second before a key frame of the span.
        if begin < anchor - 1000000:
            anchor = SPANS[(ch, end)] = begin
        total = (end - anchor) // step
        number = max(0, (begin - anchor) // step)
        while number > 0 and not clip.frames[number % len(clip.frames)][0]:
            number -= 1
        sent = 0
        drop = self.o.span_drop_after > 0 and self.dev.__dict__.setdefault(
            "span_drops_left", self.o.stream_drop_count) > 0
        try:
            while number < total and not self.w.is_closing():
                is_key, payload = clip.frames[number % len(clip.frames)]
                number += 1
                await self.send_frame(self.frame_record(ch, "I" if is_key else "P",
                                                        number, payload, anchor + (number - 1) * step, clip))
                sent += 1
                if drop and sent >= self.o.span_drop_after:
                    self.dev.span_drops_left -= 1
                    event("mptg-drop", ch=ch, frames=sent)
                    self.w.close()
                    return
                if sent % need == 0 and number < total:
                    self.more.clear()
                    await self.send({"msg_type": 4}, {"result": 200})
                    await self.more.wait()
            await self.send({"msg_type": 7}, {"result": 200})
            event("mptg-span-end", frames=sent)
        except (ConnectionError, OSError):
            pass
