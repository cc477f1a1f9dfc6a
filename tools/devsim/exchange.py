#!/usr/bin/python3
"""A P2P-ID exchange service for the direct device login's tests: HTTPS on loopback answering
"GET /v1/exchange?uid=X" with {"id": REAL} for the IDs it is given.

Its certificate is issued at start by a CA of its own (both made by the openssl command into a
temporary folder): clients that should trust it load that CA. It prints
"EVENT exchange-ca path=FILE", "EVENT exchange-listening port=N" and, for every request,
"EVENT exchange-request uid=X status=S".

    exchange.py [--port 0] [--map UID=REAL]... [--raw UID=BODY]...

An unknown uid is answered 404; --raw answers 200 with BODY exactly as given.
"""

import argparse
import http.server
import json
import os
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import urllib.parse


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def pairs(values, what):
    out = {}
    for item in values:
        key, sep, value = item.partition("=")
        if not sep or not key:
            raise SystemExit("exchange.py: a %s is UID=VALUE, not %r" % (what, item))
        out[key] = value
    return out


def make_certificates(folder):
    """A CA and a server certificate for 127.0.0.1 and localhost, signed by it."""
    def run(*args):
        subprocess.run(["openssl"] + list(args), check=True, cwd=folder,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=exchange test CA",
        "-keyout", "ca.key", "-out", "ca.pem",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key",
        "-out", "server.csr")
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
        "-days", "2", "-extfile", "server.ext", "-out", "server.pem")
    return os.path.join(folder, "ca.pem"), os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    ids = {}
    raw = {}

    def log_message(self, *args):
        pass

    def answer(self, status, body, uid):
        data = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)
        say("EVENT exchange-request uid=%s status=%d" % (uid, status))

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        uid = urllib.parse.parse_qs(url.query, keep_blank_values=True).get("uid", [""])[0]
        if url.path != "/v1/exchange":
            self.answer(404, json.dumps({"error": "no such path"}), uid)
        elif uid in self.raw:
            self.answer(200, self.raw[uid], uid)
        elif uid in self.ids:
            self.answer(200, json.dumps({"id": self.ids[uid]}), uid)
        else:
            self.answer(404, json.dumps({"error": "unknown uid"}), uid)


def main():
    ap = argparse.ArgumentParser(description="P2P-ID exchange service stand-in (HTTPS, loopback)")
    ap.add_argument("--port", type=int, default=0, help="0: a free port")
    ap.add_argument("--map", action="append", default=[], help="UID=REAL: answer {\"id\": REAL}")
    ap.add_argument("--raw", action="append", default=[], help="UID=BODY: answer 200 with BODY")
    o = ap.parse_args()
    Handler.ids = pairs(o.map, "map")
    Handler.raw = pairs(o.raw, "raw")
    folder = tempfile.mkdtemp(prefix="exchange-")
    try:
        ca, cert, key = make_certificates(folder)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", o.port), Handler)
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(cert, key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
        signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
        say("EVENT exchange-ca path=%s" % ca)
        say("EVENT exchange-listening port=%d" % server.server_address[1])
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
