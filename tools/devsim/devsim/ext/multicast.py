"""LAN discovery and activation by multicast (--mcast-devices): several simulated devices behind
one listener on 239.255.255.250:9555 (joined on loopback). They answer searches with sealed
search answers, take a first password (set_pwd) checked against their rules, and change their
wired address in two steps (nonce, then SHA-256 proof). Replies go unicast to the sender.

Written from the wire tables by hand, sharing nothing with the client: a small protobuf writer
and reader, and sealing with X25519, HKDF-SHA256 expand-only and AES-256-GCM (random IV).

--mcast-devices takes a count (that many default devices) or a JSON list of objects with any of:
category (0 IPC, 1 NVR, 2 SWITCH), channels, analog, activated, wired, password, mac, dev_id,
key (hex of a 32-byte private key), ip, mask, gw, web_port, name, bad_utf8 (a dev_name that is no UTF-8),
repeat (answers per search), save_fail, rule {min, max, count, classes [numbers], special}.
--mcast-fault: no-reply (requests are not answered), foreign (another host answers each request
with its own key and dev_id in place of the target), wrong-dev-id (the target's key seals an answer
naming another dev_id), wrong-request (the target answers with another request id in its vias),
replay (each request after the first is answered with the reply datagram of the one before),
replay-sealed (each request after the first is answered with the sealed reply of the one before,
carried under this request's id and the target's key),
late-success (an activation is first refused with SAVE_FAILED, then answered as it really went),
unpacked (repeated numbers unpacked).
"""

import asyncio
import base64
import hashlib
import json
import os
import socket
import struct

from . import OPTIONS, STARTUP
from ..events import event

GROUP = "239.255.255.250"
PORT = 9555
HEADER = b"\x11\xaa"
WEAK = {"12345678", "password", "password1", "admin123", "11111111", "88888888"}


def add_options(ap):
    ap.add_argument("--mcast-devices", default="",
                    help="simulate devices found by multicast: a count or a JSON list (see ext/multicast.py)")
    ap.add_argument("--mcast-fault", default="", choices=("", "no-reply", "foreign", "wrong-dev-id", "wrong-request",
                                                         "replay", "replay-sealed", "late-success", "unpacked"),
                    help="multicast faults: leave requests unanswered, answer them from a foreign "
                         "sender, for another dev_id or request id, replay the previous answer (whole or "
                         "its sealed reply under the new request id), "
                         "refuse an activation before its real answer, "
                         "or write repeated numbers unpacked")


OPTIONS.append(add_options)


# ---- protobuf wire format by hand -------------------------------------------------------------

def varint(n):
    out = bytearray()
    n &= (1 << 64) - 1
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def key(no, wt):
    return varint(no << 3 | wt)


def f_int(no, v):
    return key(no, 0) + varint(int(v)) if v else b""


def f_bytes(no, v, always=False):
    if isinstance(v, str):
        v = v.encode()
    if not v and not always:
        return b""
    return key(no, 2) + varint(len(v)) + v


def f_msg(no, body):
    """A sub-message: written whenever it is set, even empty."""
    return key(no, 2) + varint(len(body)) + body


def f_packed(no, values, unpacked=False):
    if not values:
        return b""
    if unpacked:
        return b"".join(key(no, 0) + varint(v) for v in values)
    body = b"".join(varint(v) for v in values)
    return key(no, 2) + varint(len(body)) + body


def read_varint(b, i):
    n = 0
    shift = 0
    while True:
        if i >= len(b) or shift > 63:
            raise ValueError("varint")
        c = b[i]
        i += 1
        n |= (c & 0x7F) << shift
        if not c & 0x80:
            return n, i
        shift += 7


def fields(b):
    """A message's fields as a list of (number, wire type, value)."""
    out = []
    i = 0
    while i < len(b):
        k, i = read_varint(b, i)
        no, wt = k >> 3, k & 7
        if no == 0:
            raise ValueError("field 0")
        if wt == 0:
            v, i = read_varint(b, i)
        elif wt == 2:
            n, i = read_varint(b, i)
            if n > len(b) - i:
                raise ValueError("length")
            v = bytes(b[i:i + n])
            i += n
        elif wt == 1:
            v = bytes(b[i:i + 8])
            i += 8
        elif wt == 5:
            v = bytes(b[i:i + 4])
            i += 4
        else:
            raise ValueError("wire type")
        if i > len(b):
            raise ValueError("truncated")
        out.append((no, wt, v))
    return out


def first(fs, no, default=None):
    for n, _, v in fs:
        if n == no:
            return v
    return default


def all_of(fs, no):
    return [v for n, _, v in fs if n == no]


# ---- sealing -----------------------------------------------------------------------------------

def _crypto():
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey
    from cryptography.hazmat.primitives.ciphers.aead import AESGCM
    from cryptography.hazmat.primitives.kdf.hkdf import HKDFExpand
    return hashes, serialization, X25519PrivateKey, X25519PublicKey, AESGCM, HKDFExpand


def read_tagged(text):
    if not text:
        raise ValueError("empty")
    if 0 < text[0] < 0x80:
        body = text[1:]
        if len(body) % 4:
            raise ValueError("base64 length")
        return text[0], base64.b64decode(body, validate=True)
    return text[0] ^ 0x80, bytes(text[1:])


class KeyPair:
    def __init__(self, private_hex=""):
        _, serialization, Priv, _, _, _ = _crypto()
        if private_hex:
            self.priv = Priv.from_private_bytes(bytes.fromhex(private_hex))
        else:
            self.priv = Priv.generate()
        raw = self.priv.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)
        self.text = b"0" + base64.b64encode(raw)

    def _key(self, peer_text):
        hashes, _, _, Pub, _, HKDFExpand = _crypto()
        tag, body = read_tagged(peer_text)
        if tag != 0x30 or len(body) != 32:
            raise ValueError("peer key")
        secret = self.priv.exchange(Pub.from_public_bytes(body))[:32]
        return HKDFExpand(hashes.SHA256(), 32, b"expand key").derive(secret)

    def seal(self, peer_text, plain, text_form=True):
        AESGCM = _crypto()[4]
        iv = os.urandom(12)
        ct = AESGCM(self._key(peer_text)).encrypt(iv, bytes(plain), None)  # ciphertext + tag
        body = ct[:-16] + iv + ct[-16:]
        return b"0" + base64.b64encode(body) if text_form else b"\xb0" + body

    def open(self, peer_text, sealed):
        AESGCM = _crypto()[4]
        tag, body = read_tagged(sealed)
        if tag != 0x30 or len(body) <= 28:
            raise ValueError("sealed body")
        n = len(body) - 28
        return AESGCM(self._key(peer_text)).decrypt(body[n:n + 12], body[:n] + body[n + 12:], None)


# ---- devices -----------------------------------------------------------------------------------

class Device:
    def __init__(self, i, options):
        self.i = i
        self.category = int(options.get("category", 0))
        self.channels = int(options.get("channels", 1 if self.category == 0 else 8))
        self.analog = int(options.get("analog", 0))
        self.activated = bool(options.get("activated", False))
        self.wired = bool(options.get("wired", True))
        self.password = options.get("password", "Admin1234" if self.activated else "")
        self.mac = options.get("mac", "00:5a:11:00:00:%02x" % (i + 1))
        self.dev_id = options.get("dev_id", "DEV%04d" % (i + 1)).encode()
        self.keys = KeyPair(options.get("key", ""))
        self.ip = options.get("ip", "192.168.1.%d" % (100 + i))
        self.mask = options.get("mask", "255.255.255.0")
        self.gw = options.get("gw", "192.168.1.1")
        self.web_port = int(options.get("web_port", 80))
        self.name = options.get("name", "mcast-dev-%d" % (i + 1))
        self.bad_utf8 = bool(options.get("bad_utf8", False))
        self.repeat = max(1, int(options.get("repeat", 1)))
        self.save_fail = bool(options.get("save_fail", False))
        rule = options.get("rule", {})
        self.rule = {
            "min": int(rule.get("min", 8)), "max": int(rule.get("max", 16)),
            "count": int(rule.get("count", 2)), "classes": list(rule.get("classes", [1, 3])),
            "special": rule.get("special", "!@#$%"),
        }
        self.nonce = b""

    def device_info(self):
        name = b"Dev\xff\xfe" if self.bad_utf8 else self.name.encode()
        return b"".join([
            f_bytes(1, "IPC" if self.category == 0 else ("NVR" if self.category == 1 else "SWITCH")),
            f_bytes(2, "V1.2.3"),
            f_bytes(3, name),
            f_bytes(4, self.mac),
            f_bytes(6, "brevanto"),
            f_bytes(7, "BVP2P" + self.mac.replace(":", "")),
            f_int(8, self.channels),
            f_int(9, self.analog),
            f_int(10, self.category),
            f_int(13, self.activated),
            f_bytes(14, self.ip),
            f_bytes(15, self.mask),
            f_bytes(16, self.gw),
            f_int(19, self.web_port),
            f_int(22, self.wired),
            f_int(100, 9000),
            f_int(101, 554),
        ])

    def limits(self, unpacked):
        r = self.rule
        pw = b"".join([f_int(1, r["min"]), f_int(2, r["max"]), f_int(3, r["count"]),
                       f_packed(4, r["classes"], unpacked), f_bytes(5, r["special"])])
        port_rule = f_int(1, 1) + f_packed(2, [1, 65535], unpacked)
        return f_msg(9, port_rule) + f_msg(13, pw)

    def search_answer(self, unpacked):
        body = f_msg(1, self.device_info()) + f_packed(2, [7, 300, 1], unpacked) + f_msg(3, self.limits(unpacked))
        return f_bytes(1, self.dev_id) + f_msg(2, body)

    def classes_met(self, pw):
        got = 0
        b = pw.encode()
        for c in self.rule["classes"]:
            if c == 0:
                got += any(0x41 <= x <= 0x5A for x in b)
            elif c == 1:
                got += any(0x61 <= x <= 0x7A for x in b)
            elif c == 2:
                got += any(0x41 <= x <= 0x5A or 0x61 <= x <= 0x7A for x in b)
            elif c == 3:
                got += any(0x30 <= x <= 0x39 for x in b)
            elif c == 4:
                got += any(ch in self.rule["special"] for ch in pw)
        return got

    def set_password(self, pw):
        if self.activated:
            return 6
        if len(pw) < self.rule["min"] or len(pw) > self.rule["max"] or self.classes_met(pw) < self.rule["count"]:
            return 4
        if pw.lower() in WEAK:
            return 5
        if self.save_fail:
            return 7
        self.password = pw
        self.activated = True
        return 0

    def update(self, fs):
        user = first(fs, 1, b"").decode("utf-8", "replace")
        digest = first(fs, 2, b"")
        nonce = first(fs, 3, b"")
        info = fields(first(fs, 4, b""))
        if not nonce:
            self.nonce = os.urandom(16)
            return 0, self.nonce, "1"
        if (not self.activated or user != "admin" or nonce != self.nonce
                or digest != hashlib.sha256(self.password.encode() + nonce).digest()):
            self.nonce = b""
            return 3, b"", "2"
        self.nonce = b""
        ip = first(info, 14, b"").decode("utf-8", "replace")
        mask = first(info, 15, b"").decode("utf-8", "replace")
        gw = first(info, 16, b"").decode("utf-8", "replace")
        try:
            for a in (ip, mask, gw):
                socket.inet_aton(a)
                if a.count(".") != 3:
                    raise OSError
        except OSError:
            return 4, b"", "2"
        self.ip, self.mask, self.gw = ip, mask, gw
        return 0, b"", "2"


def parse_devices(text):
    text = text.strip()
    if not text:
        return []
    if text.isdigit():
        return [Device(i, {}) for i in range(int(text))]
    entries = json.loads(text)
    return [Device(i, s) for i, s in enumerate(entries)]


# ---- the listener ------------------------------------------------------------------------------

def datagram(vias, sender_key, reply_body):
    m = b"".join(f_bytes(1, v, True) for v in vias) + f_bytes(2, sender_key) + f_msg(5, reply_body)
    return HEADER + m


class McastSide(asyncio.DatagramProtocol):
    def __init__(self, devices, opts):
        self.devices = devices
        self.fault = opts.mcast_fault
        self.foreign = KeyPair()
        self.last_reply = None
        self.last_sealed = None  # the sealed reply of the last request answered
        self.sealed_sent = None
        self.send = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.send.bind(("127.0.0.1", 0))

    def reply(self, dev_keys, vias, client_key, inner, addr, foreign=False):
        sealed = dev_keys.seal(client_key, inner)
        self.sealed_sent = sealed
        data = datagram(vias[:1], dev_keys.text, f_bytes(1, sealed))
        self.send_datagram(data, addr, foreign)
        return data

    def send_datagram(self, data, addr, foreign=False):
        s = self.send
        if foreign:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                s.bind(("127.0.0.99", 0))
            except OSError:
                s.close()
                return
        try:
            s.sendto(data, addr)
        except OSError as e:
            event("mcast-send-failed", error=e.__class__.__name__)
        finally:
            if foreign:
                s.close()

    def datagram_received(self, data, addr):
        try:
            self.handle(data, addr)
        except (ValueError, UnicodeDecodeError) as e:
            event("mcast-bad", frm=addr[0], error=e.__class__.__name__)

    def handle(self, data, addr):
        if len(data) < 2:
            return
        fs = fields(data[2:])
        vias = all_of(fs, 1)
        client_key = first(fs, 2, b"")
        search = first(fs, 3)
        request = first(fs, 4)
        if search is not None:
            event("mcast-search", frm=addr[0], via=vias[0].decode("ascii", "replace") if vias else "")
            for d in self.devices:
                for _ in range(d.repeat):
                    self.reply(d.keys, vias, client_key, d.search_answer(self.fault == "unpacked"), addr)
        elif request is not None:
            for pack in all_of(fields(request), 2):
                p = fields(pack)
                dev_id = first(p, 1, b"")
                sealed = first(p, 2, b"")
                d = next((x for x in self.devices if x.dev_id == dev_id), None)
                if d is None:
                    event("mcast-request", dev="unknown")
                    continue
                self.request(d, vias, client_key, sealed, addr)

    def request(self, d, vias, client_key, sealed, addr):
        try:
            inner = fields(d.keys.open(client_key, sealed))
        except Exception as e:  # anything that does not open is dropped, as a device does
            event("mcast-request", dev=d.dev_id.decode(), error="open:" + e.__class__.__name__)
            return
        set_pwd = first(inner, 1)
        update = first(inner, 2)
        if set_pwd is not None:
            pw = first(fields(set_pwd), 1, b"").decode("utf-8")
            code = d.set_password(pw)
            event("mcast-set-pwd", dev=d.dev_id.decode(), code=code)
            body = f_bytes(1, d.dev_id) + f_msg(3, f_int(1, code))
        elif update is not None:
            code, nonce, step = d.update(fields(update))
            event("mcast-update", dev=d.dev_id.decode(), step=step, code=code, ip=d.ip)
            body = f_bytes(1, d.dev_id) + f_msg(4, f_int(1, code) + f_bytes(2, nonce))
        else:
            return
        if self.fault == "no-reply":
            return
        if self.fault == "foreign":
            # Another host answers in the target's place: its own key, its own dev_id, success.
            fake = f_bytes(1, b"FOREIGN") + (body[len(f_bytes(1, d.dev_id)):])
            self.reply(self.foreign, vias, client_key, fake, addr, foreign=True)
            event("mcast-foreign", dev=d.dev_id.decode())
            return
        if self.fault == "wrong-dev-id":
            body = f_bytes(1, b"OTHER-" + d.dev_id) + body[len(f_bytes(1, d.dev_id)):]
            event("mcast-wrong-dev-id", dev=d.dev_id.decode())
        elif self.fault == "wrong-request":
            vias = [base64.b16encode(os.urandom(18)).decode().lower().encode()]
            event("mcast-wrong-request", dev=d.dev_id.decode())
        elif self.fault == "late-success" and set_pwd is not None:
            # The same request answered twice: a refusal first, then the device's real answer.
            refusal = f_bytes(1, d.dev_id) + f_msg(3, f_int(1, 7))
            self.reply(d.keys, vias, client_key, refusal, addr)
            event("mcast-refused-first", dev=d.dev_id.decode())
            asyncio.get_event_loop().call_later(0.3, self.reply, d.keys, vias, client_key, body, addr)
            return
        elif self.fault == "replay" and self.last_reply is not None:
            # The answer of the previous request, byte for byte, in place of this one's.
            self.send_datagram(self.last_reply, addr)
            event("mcast-replay", dev=d.dev_id.decode())
            return
        elif self.fault == "replay-sealed" and self.last_sealed is not None:
            # The previous answer's sealed reply under this request's id: all that lies outside
            # the seal is this request's.
            self.send_datagram(datagram(vias[:1], d.keys.text, f_bytes(1, self.last_sealed)), addr)
            event("mcast-replay-sealed", dev=d.dev_id.decode())
            return
        self.last_reply = self.reply(d.keys, vias, client_key, body, addr)
        self.last_sealed = self.sealed_sent


async def start(dev, opts):
    devices = parse_devices(opts.mcast_devices)
    if not devices:
        return []
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    # Bound to the group itself and joined on loopback: nothing but the group's datagrams.
    s.bind((GROUP, PORT))
    mreq = socket.inet_aton(GROUP) + socket.inet_aton("127.0.0.1")
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, mreq)
    loop = asyncio.get_event_loop()
    transport, side = await loop.create_datagram_endpoint(lambda: McastSide(devices, opts), sock=s)
    event("mcast-listening", group=GROUP, port=PORT, devices=len(devices))
    return [_Closer(transport, side)]


class _Closer:
    def __init__(self, transport, side):
        self.t = transport
        self.side = side

    def close(self):
        self.t.close()
        self.side.send.close()

    async def wait_closed(self):
        pass


STARTUP.append(start)


def tool(argv):
    """Sealing from the command line, for cross-checks of other implementations:
        seal PRIVATE_HEX PEER_KEY_TEXT PLAIN_HEX [raw]   -> prints own key text, sealed text
        open PRIVATE_HEX PEER_KEY_TEXT SEALED_TEXT       -> prints the plaintext as hex
        pbkdf2 PASSWORD_HEX SALT_HEX ITER               -> prints Base64 of 32 bytes"""
    import sys
    cmd = argv[0]
    if cmd == "pbkdf2":
        out = hashlib.pbkdf2_hmac("sha256", bytes.fromhex(argv[1]), bytes.fromhex(argv[2]), int(argv[3]), 32)
        print(base64.b64encode(out).decode())
        return 0
    kp = KeyPair(argv[1])
    peer = argv[2].encode("latin-1")
    if cmd == "seal":
        sealed = kp.seal(peer, bytes.fromhex(argv[3]), text_form=len(argv) < 5)
        print(kp.text.decode())
        print(sealed.decode() if sealed[:1] == b"0" else sealed.hex())
        return 0
    if cmd == "open":
        try:
            print(kp.open(peer, argv[3].encode("latin-1")).hex())
            return 0
        except Exception:
            print(kp.text.decode())
            return 1
    sys.stderr.write(tool.__doc__)
    return 2
