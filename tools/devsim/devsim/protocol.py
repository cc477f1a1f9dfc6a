"""Message heads, the legacy scramble and protection modes 2 and 4: the wire side of one
connection, mixed into the connection class."""

import asyncio
import hashlib
import secrets
import struct

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

from .events import event

HEAD = struct.Struct("<BBhHHII")
# A V1 envelope's head as one record: the message head and the 272-byte block (its size, the
# counter, the sealed length, a reserved word, the version tag, 4 and the flag byte).
ENVELOPE = struct.Struct("<BBhHHII" "IIII8sIB243x")


def envelope_fields(counter, inner_len, sealed=True, flag=0):
    """ENVELOPE's values for the envelope of an inner message of inner_len bytes, the
    connection's counter-th (sealed: 28 bytes of nonce and tag follow the inner message)."""
    sealed_len = inner_len + 28 if sealed else 0
    return (0, 0, 0, 10003, 0, 272 + max(inner_len, sealed_len), counter, 272, counter, sealed_len, 0,
            b"TEDDV1  ", 4, flag)
MAX_BODY = 16 * 1024 * 1024
INLINE_BODY = 102400  # the message buffer of the device's own reader


def _openssl_gcm():
    """The OpenSSL cipher calls of python3-cryptography's binding, where it has them (newer
    releases seal in Rust and leave them out)."""
    try:
        from cryptography.hazmat.bindings.openssl.binding import Binding
        b = Binding()
        lib = b.lib
        names = ("EVP_CIPHER_CTX_new", "EVP_CIPHER_CTX_free", "EVP_get_cipherbyname", "EVP_CipherInit_ex",
                 "EVP_CipherUpdate", "EVP_CipherFinal_ex", "EVP_CIPHER_CTX_ctrl", "EVP_CTRL_AEAD_GET_TAG")
        return (lib, b.ffi) if all(hasattr(lib, n) for n in names) else None
    except Exception:
        return None


_GCM = _openssl_gcm()


class Sealer:
    """AES-256-GCM sealing under one key. AESGCM sets up a cipher context for every call, which
    costs more than sealing a frame; where the binding allows, one context keeps the key and
    each seal sets only its nonce."""

    def __init__(self, key):
        self.key = key
        self.ctx = None
        if _GCM:
            lib, ffi = _GCM
            ctx = ffi.gc(lib.EVP_CIPHER_CTX_new(), lib.EVP_CIPHER_CTX_free)
            cipher = lib.EVP_get_cipherbyname(b"aes-256-gcm")
            if ctx != ffi.NULL and cipher != ffi.NULL and len(key) == 32 \
                    and lib.EVP_CipherInit_ex(ctx, cipher, ffi.NULL, key, ffi.NULL, 1) == 1:
                self.ctx, self.n = ctx, ffi.new("int *")
        if self.ctx is None:
            self.gcm = AESGCM(key)

    def seal(self, nonce, data, aad):
        """Cipher text and 16-byte tag, as AESGCM.encrypt gives them."""
        if self.ctx is None:
            return self.gcm.encrypt(nonce, data, aad)
        lib, ffi = _GCM
        ctx, n = self.ctx, self.n
        out = bytearray(len(data) + 16)
        buf = ffi.from_buffer(out)
        if len(nonce) != 12 or lib.EVP_CipherInit_ex(ctx, ffi.NULL, ffi.NULL, ffi.NULL, nonce, 1) != 1 \
                or lib.EVP_CipherUpdate(ctx, ffi.NULL, n, aad, len(aad)) != 1 \
                or lib.EVP_CipherUpdate(ctx, buf, n, data, len(data)) != 1 or n[0] != len(data) \
                or lib.EVP_CipherFinal_ex(ctx, ffi.NULL, n) != 1 \
                or lib.EVP_CIPHER_CTX_ctrl(ctx, lib.EVP_CTRL_AEAD_GET_TAG, 16, buf + len(data)) != 1:
            raise ValueError("sealing failed")
        return out

    def seal_envelopes(self, frames, counter, nonces, tamper=False):
        """Sealed V1 envelopes of the frames, one after the other in one buffer, the first under
        counter + 1. A frame is its inner message as pieces to be joined (head, record head,
        payload: only the cipher reads the payload); nonces holds 12 fresh bytes a frame.
        tamper breaks every tag."""
        hsize = ENVELOPE.size
        out = bytearray(sum(hsize + sum(map(len, parts)) + 28 for parts in frames))
        if self.ctx is not None:
            lib, ffi = _GCM
            ctx, n, null, base = self.ctx, self.n, ffi.NULL, ffi.from_buffer(out)
            init, update, final, ctrl = lib.EVP_CipherInit_ex, lib.EVP_CipherUpdate, lib.EVP_CipherFinal_ex, \
                lib.EVP_CIPHER_CTX_ctrl
        at, ok = 0, True
        for i, parts in enumerate(frames):
            length = sum(map(len, parts))
            counter += 1
            ENVELOPE.pack_into(out, at, *envelope_fields(counter, length))
            end = at + hsize + length
            nonce = nonces[12 * i:12 * i + 12]
            out[end:end + 12] = nonce
            if self.ctx is None:
                sealed = self.gcm.encrypt(nonce, b"".join(parts), bytes(out[at:at + hsize]))
                out[at + hsize:end] = sealed[:-16]
                out[end + 12:end + 28] = sealed[-16:]
            else:
                # Sealed in place: the head is read as it lies in out, the pieces cipher into it.
                ok &= init(ctx, null, null, null, base + end, 1) == 1 and update(ctx, null, n, base + at, hsize) == 1
                p = base + (at + hsize)
                for part in parts:
                    ok &= update(ctx, p, n, part, len(part)) == 1 and n[0] == len(part)
                    p += len(part)
                ok &= final(ctx, null, n) == 1 and ctrl(ctx, lib.EVP_CTRL_AEAD_GET_TAG, 16, base + (end + 12)) == 1
            if tamper:
                out[end + 12] ^= 1
            at = end + 28
        if not ok:
            raise ValueError("sealing failed")
        return out


def sha1(*chunks):
    h = hashlib.sha1()
    for c in chunks:
        h.update(c)
    return h.digest()


# Legacy scramble of mode 1: every byte of a run has its bits rotated left by
# three places; undone by rotating right.  Byte-local, so that a receiver can
# unscramble the head before it knows the extension.
def scramble(data):
    return bytes(((b << 3) | (b >> 5)) & 0xFF for b in data)


def unscramble(data):
    return bytes(((b >> 3) | (b << 5)) & 0xFF for b in data)



class WireMixin:
    """Reading and building messages; needs self.r, self.w, self.o, self.mode, self.srp, self.counter."""

    async def read_msg(self):
        raw = await self.r.readexactly(16)
        if self.mode is None and raw[:8] == b"BVP2PMSG":
            raw = await self.skip_p2p_preamble(raw)
        b0 = raw[0]
        bits = b0 & 3
        # Head byte 1: a download's span or resumption mark.
        self.last_flag = raw[1]
        ext_len = b0 & 0xFC
        rest = raw[2:]
        clear = unscramble(rest) if bits == 2 else rest
        _, main, sub, blen, seq = struct.unpack("<hHHII", clear)
        if blen > MAX_BODY:
            raise ConnectionError("body too long")
        ext = await self.r.readexactly(ext_len)
        if blen > INLINE_BODY:
            # A body longer than the device's inline buffer: how many reads it came in tells
            # whether the client paced it.
            parts = []
            got = 0
            while got < blen:
                part = await self.r.read(blen - got)
                if not part:
                    raise asyncio.IncompleteReadError(b"".join(parts), blen)
                parts.append(part)
                got += len(part)
            body = b"".join(parts)
            self.last_body_reads = len(parts)
        else:
            body = await self.r.readexactly(blen)
            self.last_body_reads = 1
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

    async def skip_p2p_preamble(self, raw):
        """Before the first message of a socket that came through the maker's P2P service: the
        session name (length with its NUL, at most 68 bytes) is reported and dropped."""
        n = struct.unpack_from("<I", raw, 8)[0]
        if n == 0 or n > 68:
            raise ConnectionError("bad P2P preamble")
        name = raw[12:12 + n]
        if n > 4:
            name += await self.r.readexactly(n - 4)
        rest = raw[12 + n:]
        event("p2p-preamble", session=name.rstrip(b"\0").decode(errors="replace"))
        return rest + await self.r.readexactly(16 - len(rest))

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
        b0, self.last_flag, result, main, sub, blen, seq = HEAD.unpack_from(inner, 0)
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
        return b"".join(self.v1_envelope_parts(inner, encrypt, flag, frame))

    def v1_envelope_parts(self, inner, encrypt, flag=0, frame=False):
        """The envelope as pieces to be joined (no copy of the sealed bytes in between)."""
        self.counter += 1
        head = ENVELOPE.pack(*envelope_fields(self.counter, len(inner), encrypt, flag))
        if not encrypt:
            return head, inner
        nonce = secrets.token_bytes(12)
        sealed = memoryview(self.sealer().seal(nonce, inner, head))
        tag = sealed[-16:]
        if self.o.malformed == "mode4-tamper" and frame:
            tag = bytes([tag[0] ^ 1]) + tag[1:]
        return head, sealed[:-16], nonce, tag

    def sealer(self):
        """The sealer of the connection's key: setting one up costs more than sealing a frame."""
        key = self.srp.key[:32]
        if getattr(self, "gcm_key", None) != key:
            self.gcm, self.gcm_key = Sealer(key), key
        return self.gcm

    async def send(self, data):
        if self.stalled:
            return
        self.w.write(data)
        await self.w.drain()
