"""The login probe, the SRP-6a exchange (RFC 5054 1024-bit group, SHA-1) and the login reply."""

import asyncio
import hashlib
import secrets
import struct

from . import ext
from .events import event
from .protocol import HEAD, MAX_BODY, sha1

# RFC 5054, the 1024-bit group, generator 2.
N_HEX = (
    "EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576"
    "D674DF7496EA81D3383B4813D692C6E0E0D5D8E250B98BE48E495C1D6089DAD1"
    "5DC7D7B46154D6B6CE8EF4AD69B15D4982559B297BCF1885C529F566660E57EC"
    "68EDBC3C05726CC02FD4CBF4976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3")
N = int(N_HEX, 16)
G = 2
N_LEN = (N.bit_length() + 7) // 8

LOGIN_TYPES = {31, 617, 619, 622, 624, 627, 629, 637}


def pad(n):
    return n.to_bytes(N_LEN, "big")


def minimal(n):
    return n.to_bytes(max(1, (n.bit_length() + 7) // 8), "big")


def bn_hex(n):
    """Upper-case hex, two digits per byte, leading zero bytes dropped."""
    h = "%X" % n
    return ("0" + h) if len(h) % 2 else h


def _openssl_modexp():
    """Modular exponentiation in the group by OpenSSL through python3-cryptography's binding,
    where it has the calls: about ten times faster than pow() on 1024-bit numbers, which made
    up most of a handshake's time on the device side. None where the binding lacks them."""
    try:
        from cryptography.hazmat.bindings.openssl.binding import Binding
        b = Binding()
        lib, ffi = b.lib, b.ffi
        names = ("BN_bin2bn", "BN_bn2bin", "BN_num_bits", "BN_new", "BN_clear_free", "BN_mod_exp",
                 "BN_set_flags", "BN_FLG_CONSTTIME", "BN_CTX_new", "BN_CTX_free")
        if not all(hasattr(lib, n) for n in names):
            return None
    except Exception:
        return None

    def bn(value):
        data = minimal(value)
        return ffi.gc(lib.BN_bin2bn(data, len(data), ffi.NULL), lib.BN_clear_free)

    modulus = bn(N)

    def modexp(base, exponent):
        e = bn(exponent)
        lib.BN_set_flags(e, lib.BN_FLG_CONSTTIME)  # the exponents are secrets
        r = ffi.gc(lib.BN_new(), lib.BN_clear_free)
        ctx = ffi.gc(lib.BN_CTX_new(), lib.BN_CTX_free)
        if r == ffi.NULL or ctx == ffi.NULL or lib.BN_mod_exp(r, bn(base), e, modulus, ctx) != 1:
            return pow(base, exponent, N)
        out = ffi.new("unsigned char[]", N_LEN)
        return int.from_bytes(ffi.buffer(out, lib.BN_bn2bin(r, out)), "big")

    if modexp(G, 5) != 32 or modexp(N - 1, 2) != 1:
        return None
    return modexp


_modexp = _openssl_modexp() or (lambda base, exponent: pow(base, exponent, N))


K = int.from_bytes(sha1(minimal(N), pad(G)), "big")

# Salt and verifier of each identity and password, made at their first login and kept, as a
# device keeps them from the moment a password is set: one exponentiation less per handshake.
_VERIFIERS = {}


def _verifier(identity, password):
    kept = _VERIFIERS.get((identity, password))
    if kept is None:
        salt = secrets.token_bytes(16)
        if salt[0] == 0:
            salt = b"\x01" + salt[1:]
        s_int = int.from_bytes(salt, "big")
        x = int.from_bytes(sha1(minimal(s_int), sha1(identity.encode() + b":" + password.encode())), "big")
        if len(_VERIFIERS) >= 64:
            _VERIFIERS.clear()
        kept = _VERIFIERS[(identity, password)] = (salt, _modexp(G, x))
    return kept


class SrpServer:
    def __init__(self, identity, password):
        self.salt, self.v = _verifier(identity, password)
        self.k = K
        self.b = int.from_bytes(secrets.token_bytes(32), "big")
        self.B = (self.k * self.v + _modexp(G, self.b)) % N
        self.identity = identity

    def finish(self, a_int):
        u = int.from_bytes(sha1(pad(a_int), pad(self.B)), "big")
        self.S = _modexp(a_int * _modexp(self.v, u) % N, self.b)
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


class LoginMixin:
    """Messages of the login: the probe, the login request and the two SRP steps."""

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
        elif o.refuse_login and not self._refusal_over(o.refuse_login):
            code = o.refuse_login
        else:
            code = 0
        event("login", user=user, result=code, mode=self.mode)
        if code:
            refused = ext.LOGIN_REFUSED.get(code)
            await self.send(self.build(code, main, sub, seq, refused(self.dev, o) if refused else b""))
            return
        uid = self.dev.next_user_id
        self.dev.next_user_id += 1
        info = bytearray(1232)
        info[5] = o.device_kind & 0x0F
        struct.pack_into("<H", info, 6, 0x4276)
        info[80:97] = b"02:00:00:00:00:01"
        struct.pack_into("<I", info, 160, uid)
        info[166] = min(o.channels, 255)
        info[245] = 0
        info[282] = 1
        if o.intelligent:
            struct.pack_into("<I", info, 0xE4, 1 << 22)
        if o.alarm_chns:
            info[0xF7] |= 0x04
        if (o.device_kind & 0x0F) == 4 and 1 in o.fisheye:
            # A fish-eye camera: "isFishEye" of the "FishEye" object.
            info[0x1A4] = 1
        if o.rights:
            # The administrator holds every right on every channel (channels 0 to 31, then 32 to 287).
            low = (1 << min(o.channels, 32)) - 1
            for off in (0x7C, 0x80, 0x84, 0x88):
                struct.pack_into("<I", info, off, low)
            info[0x8C:0x90] = b"\x01\x01\x01\x01"
            rest = max(0, o.channels - 32)
            for base in (0x120, 0x140, 0x160, 0x180):
                for w in range(8):
                    bits = min(32, max(0, rest - 32 * w))
                    struct.pack_into("<I", info, base + 4 * w, (1 << bits) - 1)
        for fn in ext.LOGIN_INFO:
            fn(self.dev, o, info)
        self.logged_in = True
        self.dev.user_ids[uid] = True
        await self.send(self.build(0, main, sub, seq, bytes(info)))
        for fn in ext.LOGGED_IN:
            await fn(self)
        if o.drop_after > 0 and self.dev.drops_left > 0:
            self.dev.drops_left -= 1
            asyncio.get_event_loop().call_later(o.drop_after, self.drop)
        if o.stall_after > 0:
            asyncio.get_event_loop().call_later(o.stall_after, self.stall)
        if o.malformed == "huge-body":
            head = HEAD.pack(0, 0, 0, 999, 0, MAX_BODY + 1, 0)
            await self.send(head)

    def _refusal_over(self, code):
        over = ext.REFUSAL_OVER.get(code)
        return bool(over and over(self.dev, self.o))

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
            # proof-code: the right proof under the message code of the first step's reply.
            await self.send(self.build(0, 10000, 10001 if o.malformed == "proof-code" else sub, seq, rbody))
            self.authenticated = True
            self.mode = o.mode
        else:
            raise ConnectionError("unknown SRP step")
