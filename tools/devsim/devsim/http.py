"""The HTTP and HTTPS side: JSON POST answers with the authentication --http-auth names."""

import asyncio
import base64
import hashlib
import json
import os
import secrets
import ssl

from . import ext, httpapi
from .events import event


# ---- HTTP and HTTPS side -------------------------------------------------
# A minimal HTTP/1.1 server for the SDK's HTTP client: JSON POST answers, keep-
# alive, Basic or Digest (MD5, SHA-256) authentication, and a few paths that
# misbehave on purpose: "/stall" never answers, "/huge" announces a 64 MiB body,
# a query "close" closes the connection after every answer.

HTTP_HEAD_LIMIT = 64 * 1024
# The largest JSON body a device takes: an advertising picture of 2 MiB travels as about
# 2.8 MB of Base64 (ext/ai_scene.py), so 1 MiB would drop pictures the device allows.
HTTP_BODY_LIMIT = 4 * 1024 * 1024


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
                path, _, query = target.partition("?")
                raw = ext.HTTP_RAW.get(path)
                if raw is not None:
                    # Bodies that are no JSON (uploads, token lines): the handler reads them.
                    keep = version == "HTTP/1.1" and headers.get("connection", "").lower() != "close"
                    if not await raw(self, r, w, method, path, query, length, keep, headers) or not keep:
                        break
                    continue
                if length < 0 or length > HTTP_BODY_LIMIT:
                    raise ConnectionError("body too long")
                body = await r.readexactly(length)
                keep = version == "HTTP/1.1" and headers.get("connection", "").lower() != "close" \
                    and "close" not in query.split("&")
                ok, sent = self.check_auth(method, target, headers.get("authorization"))
                if not ok and getattr(self.o, "http_auth_login_only", False) and path != "/API/Web/Login":
                    ok, sent = True, "open"
                if not ok and httpapi.session_ok(headers):
                    ok, sent = True, "session"
                if not ok and path == "/" and httpapi.page_session_ok(headers):
                    ok, sent = True, "cookie"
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
                    handled = await httpapi.answer(self, w, path, data, keep, headers, method, query)
                    if not handled and path in ext.HTTP and not path.startswith("/API/"):
                        handled = await ext.HTTP[path](self, w, method, path, query, data, keep, headers)
                    if not handled:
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
