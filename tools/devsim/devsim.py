#!/usr/bin/python3
"""Simulated device of the family, speaking the private binary protocol.

Written from the device's side of the protocol and sharing no code with the
client, so that the client's mistakes are not mirrored here.  Listens on
loopback only.  Every notable thing it sees is printed to stdout as one line
"EVENT <name> key=value ...", flushed at once, so that tests can follow it.

What it offers so far: message heads, the login probe and the SRP-6a exchange,
protection modes 0, 1 (the legacy scramble), 2 (AES-128-OFB with a SHA-1 check)
and 4 (AES-256-GCM), heartbeat answers, the login reply record, and live
streams (message 71) sent as packs or, in mode 4, as V1 frames; the key-frame
request (message 87) restarts a stream at its next key frame.  With
--http-port / --https-port it also answers JSON POSTs over HTTP and HTTPS
(self-signed certificate made at start), demanding the authentication that
--http-auth names.
"""

import argparse
import asyncio
import base64
import hashlib
import json
import os
import secrets
import signal
import ssl
import struct
import subprocess
import sys
import tempfile
import time

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

# RFC 5054, the 1024-bit group, generator 2.
N_HEX = (
    "EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576"
    "D674DF7496EA81D3383B4813D692C6E0E0D5D8E250B98BE48E495C1D6089DAD1"
    "5DC7D7B46154D6B6CE8EF4AD69B15D4982559B297BCF1885C529F566660E57EC"
    "68EDBC3C05726CC02FD4CBF4976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3")
N = int(N_HEX, 16)
G = 2
N_LEN = (N.bit_length() + 7) // 8

HEAD = struct.Struct("<BBhHHII")
LOGIN_TYPES = {31, 617, 619, 622, 624, 627, 629, 637}
MAX_BODY = 16 * 1024 * 1024


def event(name, **kv):
    parts = " ".join("%s=%s" % (k, v) for k, v in kv.items())
    try:
        sys.stdout.write("EVENT %s %s\n" % (name, parts))
        sys.stdout.flush()
    except (BrokenPipeError, ValueError):
        pass  # nobody listens any more


def sha1(*chunks):
    h = hashlib.sha1()
    for c in chunks:
        h.update(c)
    return h.digest()


def pad(n):
    return n.to_bytes(N_LEN, "big")


def minimal(n):
    return n.to_bytes(max(1, (n.bit_length() + 7) // 8), "big")


def bn_hex(n):
    """Upper-case hex, two digits per byte, leading zero bytes dropped."""
    h = "%X" % n
    return ("0" + h) if len(h) % 2 else h


# Legacy scramble of mode 1: every byte of a run has its bits rotated left by
# three places; undone by rotating right.  Byte-local, so that a receiver can
# unscramble the head before it knows the extension.
def scramble(data):
    return bytes(((b << 3) | (b >> 5)) & 0xFF for b in data)


def unscramble(data):
    return bytes(((b >> 3) | (b << 5)) & 0xFF for b in data)


class SrpServer:
    def __init__(self, identity, password):
        self.salt = secrets.token_bytes(16)
        if self.salt[0] == 0:
            self.salt = b"\x01" + self.salt[1:]
        s_int = int.from_bytes(self.salt, "big")
        x = int.from_bytes(sha1(minimal(s_int), sha1(identity.encode() + b":" + password.encode())), "big")
        self.v = pow(G, x, N)
        self.k = int.from_bytes(sha1(minimal(N), pad(G)), "big")
        self.b = int.from_bytes(secrets.token_bytes(32), "big")
        self.B = (self.k * self.v + pow(G, self.b, N)) % N
        self.identity = identity

    def finish(self, a_int):
        u = int.from_bytes(sha1(pad(a_int), pad(self.B)), "big")
        self.S = pow(a_int * pow(self.v, u, N), self.b, N)
        hn = sha1(minimal(N))
        hg = sha1(minimal(G))
        x = bytes(p ^ q for p, q in zip(hn, hg))
        s_int = int.from_bytes(self.salt, "big")
        m1 = int.from_bytes(sha1(x, sha1(self.identity.encode()), pad(s_int), pad(a_int),
                                 pad(self.B), pad(self.S)), "big")
        m2 = int.from_bytes(sha1(pad(a_int), pad(m1), pad(self.S)), "big")
        self.M1 = bn_hex(m1)
        self.M2 = bn_hex(m2)
        h = bn_hex(self.S)
        self.key = bytes.fromhex(h)
        self.iv = bytes.fromhex(h[::-1]) if len(h) % 2 == 0 else b""
        self.key = (self.key + bytes(1024))[:1024]
        self.iv = (self.iv + bytes(1024))[:1024]


class Clip:
    """An Annex B H.264 stream cut into access units."""

    def __init__(self, path, fps):
        data = open(path, "rb").read()
        self.fps = fps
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
        self.width, self.height = 320, 240


def make_clip(folder, size, fps, kbits=0, gop=0, seconds=4):
    """Makes the clip once per folder.  With a bit rate the pattern carries moving
    noise, so that the encoder really spends the rate (frames of a camera's size)."""
    gop = gop or fps
    if kbits:
        path = os.path.join(folder, "clip-%s-%d-%dk-g%d-%ds.h264" % (size, fps, kbits, gop, seconds))
        src = "testsrc2=size=%s:rate=%d,noise=alls=16:allf=t+u" % (size, fps)
        rate = ["-b:v", "%dk" % kbits, "-maxrate", "%dk" % kbits, "-bufsize", "%dk" % (2 * kbits)]
    else:
        path = os.path.join(folder, "clip-%s-%d.h264" % (size, fps))
        src = "testsrc=size=%s:rate=%d" % (size, fps)
        rate = []
        seconds = 4
    if not os.path.exists(path):
        # Made beside its final name and renamed, so simulators started together share it.
        tmp = "%s.%d.tmp" % (path, os.getpid())
        # A camera sends key frames at its interval only, never at a scene cut.
        preset = ["-preset", "veryfast", "-sc_threshold", "0"] if kbits else []
        subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", src, "-t", str(seconds),
                        "-c:v", "libx264"] + preset + ["-g", str(gop), "-bf", "0", "-pix_fmt", "yuv420p"]
                       + rate + ["-x264-params", "slices=1", "-f", "h264", "-y", tmp], check=True)
        # The first clip to reach the name wins and is never replaced: the encoder's output
        # differs from run to run, and a test may already have read the first one.
        try:
            os.link(tmp, path)
        except FileExistsError:
            pass
        finally:
            os.remove(tmp)
    return path


class Device:
    def __init__(self, opts, clip):
        self.o = opts
        self.clip = clip
        self.user_ids = {}
        self.next_user_id = 0x1000
        self.streams = {}  # (ch, type) -> set of Stream
        self.drops_left = opts.drop_count
        self.frames_sent = 0
        # What the device is now; --after-drop changes it once the first drop happened.
        self.srp = opts.srp
        self.impostor = opts.impostor

    def change_after_drop(self):
        o = self.o
        if o.after_drop == "impostor11":
            self.impostor = 11
        elif o.after_drop == "impostor12":
            self.impostor = 12
        elif o.after_drop == "srp":
            self.srp = True
        if o.after_drop:
            event("changed", to=o.after_drop)


class Conn:
    """One TCP connection: the device side of one BvSyncSocketWrapper."""

    def __init__(self, dev, reader, writer):
        self.dev = dev
        self.o = dev.o
        self.r = reader
        self.w = writer
        self.mode = None       # decided by the first message
        self.srp = None
        self.authenticated = False
        self.counter = 0
        self.logged_in = False
        self.stream = None
        self.stalled = False

    # ---- wire ------------------------------------------------------------
    async def read_msg(self):
        raw = await self.r.readexactly(16)
        b0 = raw[0]
        bits = b0 & 3
        ext_len = b0 & 0xFC
        rest = raw[2:]
        clear = unscramble(rest) if bits == 2 else rest
        _, main, sub, blen, seq = struct.unpack("<hHHII", clear)
        if blen > MAX_BODY:
            raise ConnectionError("body too long")
        ext = await self.r.readexactly(ext_len)
        body = await self.r.readexactly(blen)
        if bits == 2:
            run1 = unscramble(rest + ext)
            ext = run1[14:]
            body = unscramble(body)
            clear = run1[:14]
        result, main, sub, blen, seq = struct.unpack("<hHHII", clear)
        if self.mode is None:
            self.mode = 1 if bits else 0
        if main == 10003 and self.mode in (2, 4):
            env_head = bytes([b0, raw[1]]) + clear
            inner = self.open_envelope(env_head, ext, body)
            if inner is None:
                raise ConnectionError("envelope refused")
            return inner
        return (bits, result, main, sub, seq, ext, body)

    def open_envelope(self, env_head, ext, body):
        if self.mode == 2:
            dec = Cipher(algorithms.AES(self.srp.key[:16]), modes.OFB(self.srp.iv[:16])).decryptor()
            clear = dec.update(body) + dec.finalize()
            (L,) = struct.unpack_from("<I", clear, 0)
            if L < 144 or L + 16 > len(clear):
                return None
            check = sha1(clear[0:8], clear[144:L], clear[L:]).hex().upper().encode()
            if clear[8:48] != check:
                event("tamper", mode=2)
                return None
            inner = clear[L:]
        else:
            (L, _, E) = struct.unpack_from("<III", body, 0)
            if E <= 28 or L + E > len(body):
                return None
            ct = body[L:L + E - 28]
            nonce = body[L + E - 28:L + E - 16]
            tag = body[L + E - 16:L + E]
            try:
                inner = AESGCM(self.srp.key[:32]).decrypt(nonce, ct + tag, env_head + ext + body[:272])
            except Exception:
                event("tamper", mode=4)
                return None
        b0, _, result, main, sub, blen, seq = HEAD.unpack_from(inner, 0)
        ext_len = b0 & 0xFC
        if 16 + ext_len + blen > len(inner):
            return None
        return (b0 & 3, result, main, sub, seq, inner[16:16 + ext_len],
                inner[16 + ext_len:16 + ext_len + blen])

    def build(self, result, main, sub, seq, body=b"", mode=None, bits=0):
        mode = self.mode if mode is None else mode
        if mode == 1:
            head = HEAD.pack(2, 0, result, main, sub, len(body), seq)
            return head[:2] + scramble(head[2:]) + scramble(body)
        inner = HEAD.pack(0, 0, result, main, sub, len(body), seq) + body
        if mode == 2:
            self.counter += 1
            block = bytearray(400)
            struct.pack_into("<II", block, 0, 400, self.counter)
            check = sha1(bytes(block[0:8]), bytes(block[144:400]), inner).hex().upper().encode()
            block[8:48] = check
            enc = Cipher(algorithms.AES(self.srp.key[:16]), modes.OFB(self.srp.iv[:16])).encryptor()
            ct = enc.update(bytes(block) + inner) + enc.finalize()
            if self.o.malformed == "mode2-tamper":
                ct = ct[:200] + bytes([ct[200] ^ 1]) + ct[201:]
            return HEAD.pack(0, 0, 0, 10003, 0, len(ct), self.counter) + ct
        if mode == 4:
            return self.v1_envelope(inner, encrypt=True, flag=0)
        return inner

    def v1_envelope(self, inner, encrypt, flag=0, frame=False):
        self.counter += 1
        block = bytearray(272)
        e_len = len(inner) + 28 if encrypt else 0
        struct.pack_into("<IIII", block, 0, 272, self.counter, e_len, 0)
        block[16:24] = b"TEDDV1  "
        struct.pack_into("<I", block, 24, 4)
        block[28] = flag
        total = 272 + len(inner) + (28 if encrypt else 0)
        head = HEAD.pack(0, 0, 0, 10003, 0, total, self.counter)
        if not encrypt:
            return head + bytes(block) + inner
        nonce = secrets.token_bytes(12)
        ct_tag = AESGCM(self.srp.key[:32]).encrypt(nonce, inner, head + bytes(block))
        ct, tag = ct_tag[:-16], ct_tag[-16:]
        if self.o.malformed == "mode4-tamper" and frame:
            tag = bytes([tag[0] ^ 1]) + tag[1:]
        return head + bytes(block) + ct + nonce + tag

    async def send(self, data):
        if self.stalled:
            return
        self.w.write(data)
        await self.w.drain()

    # ---- protocol --------------------------------------------------------
    async def run(self):
        peer = self.w.get_extra_info("peername")
        event("connect", peer="%s:%d" % peer[:2])
        try:
            while True:
                msg = await self.read_msg()
                await self.handle(*msg)
        except (asyncio.IncompleteReadError, ConnectionError, OSError) as exc:
            event("disconnect", reason=type(exc).__name__)
        finally:
            if self.stream:
                self.stream.stop()
            try:
                self.w.close()
            except Exception:
                pass

    async def handle(self, bits, result, main, sub, seq, ext, body):
        if main in LOGIN_TYPES:
            await self.on_login(main, sub, seq, body)
        elif main == 10000:
            await self.on_srp(sub, seq, body)
        elif main == 32:
            event("heartbeat", seq=seq)
            if not self.o.stall_heartbeat:
                await self.send(self.build(0, 32, 0, seq))
        elif main == 71:
            await self.on_open_stream(seq, body)
        elif main == 87:
            if len(body) >= 8:
                ch, st = struct.unpack_from("<II", body, 0)
                event("keyframe-request", ch=ch, type=st)
                for s in self.dev.streams.get((ch, st), ()):
                    s.want_key = True
        else:
            event("message", main=main, sub=sub)

    async def on_login(self, main, sub, seq, body):
        o = self.o
        user = body[0:36].split(b"\0")[0].decode(errors="replace")
        password = body[36:72].split(b"\0")[0].decode(errors="replace")
        if self.dev.impostor:
            # Something else at the device's address: it answers the probe as an older
            # device would and takes whatever credentials follow.
            if not user:
                event("impostor-probe", result=self.dev.impostor)
                await self.send(self.build(self.dev.impostor, main, sub, seq))
                return
            event("impostor-read", user=user, password=password, mode=self.mode)
            await self.send(self.build(12, main, sub, seq))
            return
        if self.dev.srp and not self.authenticated:
            event("login-probe", main=main, trailer=int(body[80:88] == struct.pack("<I", 272) + b"TEDD"))
            self.mode = 0
            await self.send(self.build(10000, main, sub, seq, struct.pack("<II", 0, o.mode), mode=0))
            return
        if user != o.user:
            code = 11
        elif password != o.password:
            code = 12
        elif o.refuse_login:
            code = o.refuse_login
        else:
            code = 0
        event("login", user=user, result=code, mode=self.mode)
        if code:
            await self.send(self.build(code, main, sub, seq))
            return
        uid = self.dev.next_user_id
        self.dev.next_user_id += 1
        info = bytearray(1232)
        info[5] = 0x01
        struct.pack_into("<H", info, 6, 0x4276)
        info[80:97] = b"02:00:00:00:00:01"
        struct.pack_into("<I", info, 160, uid)
        info[166] = min(o.channels, 255)
        info[245] = 0
        info[282] = 1
        self.logged_in = True
        self.dev.user_ids[uid] = True
        await self.send(self.build(0, main, sub, seq, bytes(info)))
        if o.drop_after > 0 and self.dev.drops_left > 0:
            self.dev.drops_left -= 1
            asyncio.get_event_loop().call_later(o.drop_after, self.drop)
        if o.stall_after > 0:
            asyncio.get_event_loop().call_later(o.stall_after, self.stall)
        if o.malformed == "huge-body":
            head = HEAD.pack(0, 0, 0, 999, 0, MAX_BODY + 1, 0)
            await self.send(head)

    def drop(self):
        event("drop")
        self.dev.change_after_drop()
        self.w.transport.abort()

    def stall(self):
        event("stall")
        self.stalled = True

    async def on_srp(self, sub, seq, body):
        o = self.o
        self.mode = 0
        if sub == 10001:
            (_, la) = struct.unpack_from("<II", body, 0)
            a_text = body[8:8 + la - 1].decode()
            (li,) = struct.unpack_from("<I", body, 8 + la)
            ident = body[12 + la:12 + la + li - 1].decode()
            expect = hashlib.sha256(o.user.encode()).hexdigest().upper()
            if ident != expect:
                event("srp", step=1, result=11)
                await self.send(self.build(11, 10000, sub, seq))
                return
            self.srp = SrpServer(ident, o.password)
            self.A = int(a_text, 16)
            if self.A % N == 0:
                raise ConnectionError("bad A")
            b_text = bn_hex(self.srp.B).encode() + b"\0"
            s_text = self.srp.salt.hex().upper().encode() + b"\0"
            rbody = struct.pack("<II", 0, len(b_text)) + b_text + struct.pack("<I", len(s_text)) + s_text
            event("srp", step=1, result=0)
            await self.send(self.build(0, 10000, sub, seq, rbody))
        elif sub == 10002:
            if self.srp is None:
                raise ConnectionError("proof before public value")
            (_, lm) = struct.unpack_from("<II", body, 0)
            m1 = body[8:8 + lm - 1].decode()
            self.srp.finish(self.A)
            if m1 != self.srp.M1:
                event("srp", step=2, result=12)
                await self.send(self.build(12, 10000, sub, seq))
                return
            m2 = self.srp.M2
            if o.malformed == "bad-m2":
                m2 = m2.lower()
            rbody = struct.pack("<II", 0, 0) + m2.encode() + b"\0"
            event("srp", step=2, result=0, mode=o.mode)
            await self.send(self.build(0, 10000, sub, seq, rbody))
            self.authenticated = True
            self.mode = o.mode
        else:
            raise ConnectionError("unknown SRP step")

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
        await self.send(self.build(0, 71, 0, seq))
        self.stream = Stream(self, ch, st)
        self.dev.streams.setdefault((ch, st), set()).add(self.stream)
        await self.stream.run()


class Stream:
    def __init__(self, conn, ch, st):
        self.c = conn
        self.ch = ch
        self.st = st
        self.want_key = False
        self.running = True
        self.frames = 0
        self.bytes = 0

    def stop(self):
        self.running = False

    def frame_record(self, kind, number, payload, width, height, ts):
        head = struct.pack("<4sBBBBIIQQHHBBH", b"BvFm", ord(kind), 2, self.ch & 0x7F, 0, number,
                           len(payload), ts, ts, width, height, self.c.dev.clip.fps, 0, 0)
        return head + payload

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
        clip = c.dev.clip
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


# ---- HTTP and HTTPS side -------------------------------------------------
# A minimal HTTP/1.1 server for the SDK's HTTP client: JSON POST answers, keep-
# alive, Basic or Digest (MD5, SHA-256) authentication, and a few paths that
# misbehave on purpose: "/stall" never answers, "/huge" announces a 64 MiB body,
# a query "close" closes the connection after every answer.

HTTP_HEAD_LIMIT = 64 * 1024
HTTP_BODY_LIMIT = 1024 * 1024


def parse_auth_params(text):
    params = {}
    i, n = 0, len(text)
    while i < n:
        while i < n and text[i] in " \t,":
            i += 1
        eq = text.find("=", i)
        if eq < 0:
            break
        name = text[i:eq].strip()
        i = eq + 1
        if i < n and text[i] == '"':
            i += 1
            val = []
            while i < n and text[i] != '"':
                if text[i] == "\\" and i + 1 < n:
                    i += 1
                val.append(text[i])
                i += 1
            i += 1
            value = "".join(val)
        else:
            end = text.find(",", i)
            end = n if end < 0 else end
            value = text[i:end].strip()
            i = end
        params[name] = value
    return params


class HttpSide:
    def __init__(self, opts, tls):
        self.o = opts
        self.tls = tls
        self.nonces = set()

    def realm(self):
        # "digest-quoted": values with quotes, which the client must quote again
        return 'dev"sim' if self.o.http_auth == "digest-quoted" else "devsim"

    def challenges(self):
        kind = self.o.http_auth
        if kind == "basic":
            return ['Basic realm="devsim"']
        if kind == "bearer":
            return ['Bearer realm="devsim"']
        alg = "SHA-256" if kind == "digest-sha256" else "MD5"
        nonce = secrets.token_hex(16)
        if kind == "digest-quoted":
            nonce += '",x="1'
        self.nonces.add(nonce)
        q = lambda v: '"' + v.replace("\\", "\\\\").replace('"', '\\"') + '"'
        if kind == "digest-2069":
            # the older form: no qop, no algorithm
            return ['Digest realm=%s, nonce=%s' % (q(self.realm()), q(nonce))]
        scheme = "DIGEST" if kind == "digest-upper" else "Digest"
        # Basic is offered too, first: a client must still pick Digest.
        return ['Basic realm="devsim"',
                '%s realm=%s, qop="auth", nonce=%s, algorithm=%s' % (scheme, q(self.realm()), q(nonce), alg)]

    def check_auth(self, method, target, value):
        """(accepted, what the client sent)"""
        kind = self.o.http_auth
        if kind == "none":
            return True, "none"
        if not value:
            return False, "none"
        scheme, _, rest = value.partition(" ")
        if scheme == "Basic":
            try:
                user, _, pwd = base64.b64decode(rest, validate=True).decode().partition(":")
            except Exception:
                return False, "basic-bad"
            ok = kind == "basic" and user == self.o.user and pwd == self.o.password
            return ok, "basic" if ok else "basic-bad"
        if scheme.lower() != "digest" or not kind.startswith("digest"):
            return False, scheme.lower() or "none"
        p = parse_auth_params(rest)
        alg = "SHA-256" if kind == "digest-sha256" else "MD5"
        h = (lambda t: hashlib.sha256(t.encode()).hexdigest()) if alg == "SHA-256" else \
            (lambda t: hashlib.md5(t.encode()).hexdigest())
        ha1 = h("%s:%s:%s" % (self.o.user, self.realm(), self.o.password))
        ha2 = h("%s:%s" % (method, target))
        if kind == "digest-2069":
            want = h(":".join([ha1, p.get("nonce", ""), ha2]))
            form_ok = not ({"qop", "cnonce", "nc"} & set(p))
        else:
            want = h(":".join([ha1, p.get("nonce", ""), p.get("nc", ""), p.get("cnonce", ""), p.get("qop", ""),
                               ha2]))
            form_ok = p.get("qop") == "auth"
        # Only the parameters a client sends: a device's value must not have added one.
        known = {"username", "userhash", "realm", "nonce", "uri", "qop", "cnonce", "nc", "algorithm", "response"}
        ok = (p.get("username") == self.o.user and p.get("uri") == target and p.get("nonce") in self.nonces
              and p.get("realm") == self.realm() and set(p) <= known and form_ok
              and p.get("algorithm", "MD5") == alg and p.get("response") == want)
        name = "digest-" + alg.lower().replace("-", "")
        return ok, name if ok else name + "-bad"

    async def reply(self, w, status, reason, body=b"", headers=(), keep=True):
        lines = ["HTTP/1.1 %d %s" % (status, reason), "Content-Type: application/json",
                 "Content-Length: %d" % len(body)]
        lines += list(headers)
        if not keep:
            lines.append("Connection: close")
        w.write(("\r\n".join(lines) + "\r\n\r\n").encode() + body)
        await w.drain()

    async def run(self, r, w):
        event("http-connect", tls=int(self.tls))
        sock = w.get_extra_info("socket")
        if sock is not None:
            import socket
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            while True:
                head = await r.readuntil(b"\r\n\r\n")
                lines = head.decode("latin-1").split("\r\n")
                method, target, version = lines[0].split(" ", 2)
                headers = {}
                for line in lines[1:]:
                    if ":" in line:
                        k, _, v = line.partition(":")
                        headers[k.strip().lower()] = v.strip()
                length = int(headers.get("content-length", "0"))
                if length < 0 or length > HTTP_BODY_LIMIT:
                    raise ConnectionError("body too long")
                body = await r.readexactly(length)
                path, _, query = target.partition("?")
                keep = version == "HTTP/1.1" and headers.get("connection", "").lower() != "close" \
                    and "close" not in query.split("&")
                ok, sent = self.check_auth(method, target, headers.get("authorization"))
                event("http-request", tls=int(self.tls), method=method, path=path, auth=sent,
                      ua=headers.get("user-agent", "").replace(" ", "_"))
                if not ok:
                    await self.reply(w, 401, "Unauthorized", b"{}",
                                     ["WWW-Authenticate: " + c for c in self.challenges()], keep)
                elif path == "/stall":
                    await asyncio.sleep(3600)
                elif path == "/huge":
                    w.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                            b"Content-Length: 67108864\r\n\r\n" + bytes(65536))
                    await w.drain()
                    await asyncio.sleep(5)
                    break
                elif path in ("/chunked", "/chunked-empty"):
                    # A valid chunked reply written a few bytes at a time.
                    data = json.dumps({"result": "success", "path": path}).encode()
                    chunks = b"" if path == "/chunked-empty" else b"".join(
                        b"%x\r\n%s\r\n" % (len(data[i:i + 7]), data[i:i + 7]) for i in range(0, len(data), 7))
                    raw = (b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                           + (b"" if keep else b"Connection: close\r\n") + b"\r\n")
                    w.write(raw)
                    await w.drain()
                    tail = chunks + b"0\r\n\r\n"
                    for i in range(len(tail)):
                        w.write(tail[i:i + 1])
                        await w.drain()
                        await asyncio.sleep(0.003)
                    event("http-chunked", path=path, pieces=len(tail))
                elif path == "/missing":
                    await self.reply(w, 404, "Not Found", b'{"error":"no such path"}', keep=keep)
                else:
                    try:
                        data = json.loads(body.decode()) if body else None
                    except ValueError:
                        await self.reply(w, 400, "Bad Request", b"{}", keep=False)
                        break
                    out = json.dumps({"result": "success", "method": method, "path": path,
                                      "echo": data}).encode()
                    await self.reply(w, 200, "OK", out, keep=keep)
                if not keep:
                    break
        except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, ConnectionError, OSError,
                ValueError, ssl.SSLError) as exc:
            event("http-disconnect", tls=int(self.tls), reason=type(exc).__name__)
        finally:
            try:
                w.close()
            except Exception:
                pass


def make_tls_context(folder, chained=False):
    """A fresh self-signed certificate for 127.0.0.1, made at every start; with `chained`
    a certificate issued by a fresh CA whose certificate is written beside it."""
    import datetime
    import ipaddress
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID
    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "devsim")])
    now = datetime.datetime.utcnow()
    issuer_name, issuer_key = name, key
    if chained:
        issuer_key = ec.generate_private_key(ec.SECP256R1())
        issuer_name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "devsim test CA")])
        ca = (x509.CertificateBuilder().subject_name(issuer_name).issuer_name(issuer_name)
              .public_key(issuer_key.public_key()).serial_number(x509.random_serial_number())
              .not_valid_before(now - datetime.timedelta(days=1))
              .not_valid_after(now + datetime.timedelta(days=30))
              .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
              .add_extension(x509.KeyUsage(digital_signature=True, key_cert_sign=True, crl_sign=True,
                                           content_commitment=False, key_encipherment=False,
                                           data_encipherment=False, key_agreement=False,
                                           encipher_only=False, decipher_only=False), critical=True)
              .sign(issuer_key, hashes.SHA256()))
        ca_path = os.path.join(folder, "devsim-ca.pem")
        with open(ca_path, "wb") as f:
            f.write(ca.public_bytes(serialization.Encoding.PEM))
        event("https-ca", path=ca_path)
    cert = (x509.CertificateBuilder().subject_name(name).issuer_name(issuer_name).public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=30))
            .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
                           critical=False)
            .sign(issuer_key, hashes.SHA256()))
    cert_path = os.path.join(folder, "devsim-cert.pem")
    key_path = os.path.join(folder, "devsim-key.pem")
    with open(cert_path, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with os.fdopen(os.open(key_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption()))
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert_path, key_path)
    fp = cert.fingerprint(hashes.SHA256()).hex()
    return ctx, fp


async def main():
    ap = argparse.ArgumentParser(description="Simulated device (private protocol)")
    ap.add_argument("--port", type=int, default=0, help="TCP port on 127.0.0.1 (0: any free)")
    ap.add_argument("--channels", type=int, default=4)
    ap.add_argument("--user", default="admin")
    ap.add_argument("--password", default="123456")
    ap.add_argument("--mode", type=int, choices=(0, 1, 2, 4), default=4,
                    help="protection mode the device asks for after SRP")
    ap.add_argument("--no-srp", dest="srp", action="store_false", help="an older device without SRP")
    ap.add_argument("--clip", help="Annex B H.264 file to stream (default: made by ffmpeg)")
    ap.add_argument("--clip-size", default="320x240")
    ap.add_argument("--fps", type=int, default=25)
    ap.add_argument("--bitrate", type=int, default=0,
                    help="kbit/s of the clip ffmpeg makes (0: its default test clip)")
    ap.add_argument("--gop", type=int, default=0, help="key frame interval of the made clip (0: fps)")
    ap.add_argument("--clip-seconds", type=int, default=8, help="length of a clip made with --bitrate")
    ap.add_argument("--clip-dir", default="", help="folder where made clips are kept and reused")
    ap.add_argument("--clear-frames", action="store_true", help="mode 4: send V1 frames unencrypted")
    ap.add_argument("--drop-after", type=float, default=0, help="drop the login connection N s after login")
    ap.add_argument("--drop-count", type=int, default=1)
    ap.add_argument("--stall-after", type=float, default=0, help="stop answering N s after login")
    ap.add_argument("--stall-heartbeat", action="store_true", help="never answer heartbeats")
    ap.add_argument("--impostor", type=int, choices=(11, 12), default=0,
                    help="answer the login probe with this result and log the credentials that follow")
    ap.add_argument("--after-drop", default="", choices=("", "impostor11", "impostor12", "srp"),
                    help="after the first drop become an impostor, or a device that now demands SRP")
    ap.add_argument("--refuse-login", type=int, default=0, help="result code for a correct login")
    ap.add_argument("--refuse-stream", type=int, default=0, help="result code for message 71")
    ap.add_argument("--malformed", default="",
                    choices=("", "pack-index", "pack-size", "pack-count", "v1-short", "mode4-tamper",
                             "mode2-tamper", "huge-body", "bad-m2"))
    ap.add_argument("--http-port", type=int, default=-1, help="HTTP JSON endpoint on this port (0: any free)")
    ap.add_argument("--https-port", type=int, default=-1, help="the same over TLS, self-signed (0: any free)")
    ap.add_argument("--tls-chained", action="store_true",
                    help="HTTPS certificate issued by a fresh CA (EVENT https-ca gives its file)")
    ap.add_argument("--http-auth", default="none",
                    choices=("none", "basic", "digest-md5", "digest-sha256", "bearer", "digest-2069",
                             "digest-upper", "digest-quoted"),
                    help="authentication the HTTP endpoints demand")
    opts = ap.parse_args()

    if opts.clip:
        clip_path = opts.clip
    else:
        folder = opts.clip_dir or tempfile.mkdtemp(prefix="devsim-")
        os.makedirs(folder, exist_ok=True)
        clip_path = make_clip(folder, opts.clip_size, opts.fps, opts.bitrate, opts.gop, opts.clip_seconds)
    clip = Clip(clip_path, opts.fps)
    w, h = opts.clip_size.split("x")
    clip.width, clip.height = int(w), int(h)
    # What one channel is asked to send: the clip's own rate (frame records without envelopes).
    clip_bytes = sum(len(p) for _, p in clip.frames)
    keys = [i for i, (k, _) in enumerate(clip.frames) if k]
    event("clip", frames=len(clip.frames), bytes=clip_bytes, fps=clip.fps,
          bytes_per_s=clip_bytes * clip.fps // len(clip.frames),
          keyint=(keys[1] - keys[0]) if len(keys) > 1 else len(clip.frames))
    dev = Device(opts, clip)

    async def on_client(reader, writer):
        sock = writer.get_extra_info("socket")
        if sock is not None:
            import socket
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        await Conn(dev, reader, writer).run()

    extra = []
    if opts.http_port >= 0:
        side = HttpSide(opts, False)
        srv = await asyncio.start_server(side.run, "127.0.0.1", opts.http_port, limit=HTTP_HEAD_LIMIT)
        extra.append(srv)
        sys.stdout.write("devsim http on 127.0.0.1:%d\n" % srv.sockets[0].getsockname()[1])
    if opts.https_port >= 0:
        ctx, fp = make_tls_context(tempfile.mkdtemp(prefix="devsim-tls-"), opts.tls_chained)
        side = HttpSide(opts, True)
        srv = await asyncio.start_server(side.run, "127.0.0.1", opts.https_port, ssl=ctx,
                                         limit=HTTP_HEAD_LIMIT)
        extra.append(srv)
        sys.stdout.write("devsim https on 127.0.0.1:%d\n" % srv.sockets[0].getsockname()[1])
        event("https-cert", sha256=fp)
    server = await asyncio.start_server(on_client, "127.0.0.1", opts.port)
    port = server.sockets[0].getsockname()[1]
    sys.stdout.write("devsim listening on 127.0.0.1:%d\n" % port)
    sys.stdout.flush()
    stop = asyncio.Event()
    loop = asyncio.get_event_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    parent = os.getppid()

    async def watch_parent():
        # A test that dies must not leave its simulator behind.
        while not stop.is_set():
            if os.getppid() != parent:
                stop.set()
            await asyncio.sleep(0.5)

    watcher = asyncio.ensure_future(watch_parent())
    async with server:
        await stop.wait()
    watcher.cancel()
    for srv in extra:
        srv.close()
    event("exit", frames=dev.frames_sent)


if __name__ == "__main__":
    asyncio.run(main())
