#!/usr/bin/python3
"""A directory and DDNS server for devices given by ID or name, beside the device simulator.

On ADDR port 80 (HTTP): "/queryinfo.php?DevID=ID?" and "/get_info?dev_id=ID" answer an XML
<response> with "RemoteIP", "LocalIP" (when given) and "MediaPort" for a known ID; "GET /"
redirects with "Location: <--location>". On ADDR port 7026: "DIRGETSVRINFO" answers "IP: " and
"STREAM_PORT: " lines for a known ID. Every request is printed as "REQUEST <first line>".
The fixed ports are the clients' own, so tests run it inside a private network namespace.

    dirsim.py --id ID --remote-ip A --media-port P [--local-ip B] [--location URL]
              [--bind 127.0.0.1] [--http-port 80] [--svr-port 7026]
"""

import argparse
import asyncio
import os
import signal
import sys
import urllib.parse

HEAD_LIMIT = 8192


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def xml_answer(o, dev_id):
    if dev_id != o.id:
        return "<response><Result>0</Result></response>"
    local = "<LocalIP>%s</LocalIP>" % o.local_ip if o.local_ip else ""
    return ("<response><Result>1</Result><DevID>%s</DevID><RemoteIP>%s</RemoteIP>%s"
            "<MediaPort>%d</MediaPort></response>" % (dev_id, o.remote_ip, local, o.media_port))


def http_answer(o, line):
    parts = line.split(" ")
    target = parts[1] if len(parts) >= 3 else ""
    url = urllib.parse.urlsplit(target)
    query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
    if url.path == "/queryinfo.php":
        # The ID is followed by a '?' of the request's own.
        dev_id = query.get("DevID", [""])[0].rstrip("?")
        body, status = xml_answer(o, dev_id), "200 OK"
        extra = ""
    elif url.path == "/get_info":
        body, status = xml_answer(o, query.get("dev_id", [""])[0]), "200 OK"
        extra = ""
    elif url.path == "/" and o.location:
        body, status = "<html><body>moved to %s</body></html>" % o.location, "302 Found"
        extra = "Location: %s\r\n" % o.location
    else:
        body, status, extra = "not found", "404 Not Found", ""
    data = body.encode()
    return ("HTTP/1.1 %s\r\nContent-Type: text/html\r\nServer: dirsim\r\n%sContent-Length: %d\r\n"
            "Connection: close\r\n\r\n" % (status, extra, len(data))).encode() + data


def svr_answer(o, head):
    lines = head.decode("latin-1").split("\r\n")
    say("REQUEST " + lines[0] + " " + (lines[1] if len(lines) > 1 else ""))
    dev_id = lines[1][3:] if len(lines) > 1 and lines[1].startswith("ID:") else ""
    if lines[0] == "DIRGETSVRINFO BMSP/0.3" and dev_id == o.id:
        return ("BMSP/0.3 200 OK\r\nIP: %s\r\nSTREAM_PORT: %d\r\n\r\n" % (o.remote_ip, o.media_port)).encode()
    return b"BMSP/0.3 404 Not Found\r\n\r\n"


def http_request(o, head):
    line = head.split(b"\r\n", 1)[0].decode("latin-1")
    say("REQUEST " + line)
    return http_answer(o, line)


def server(o, answer):
    """One request a connection: its head up to the empty line, one answer in one write."""

    async def run(r, w):
        try:
            head = await asyncio.wait_for(r.readuntil(b"\r\n\r\n"), 15)
            w.write(answer(o, head))
            await w.drain()
        except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, asyncio.TimeoutError,
                ConnectionError, OSError):
            pass
        finally:
            w.close()

    return run


async def main():
    ap = argparse.ArgumentParser(description="directory and DDNS server stand-in")
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--http-port", type=int, default=80)
    ap.add_argument("--svr-port", type=int, default=7026)
    ap.add_argument("--id", default="", help="the one device ID the server knows")
    ap.add_argument("--remote-ip", default="127.0.0.1")
    ap.add_argument("--local-ip", default="")
    ap.add_argument("--media-port", type=int, default=6036)
    ap.add_argument("--location", default="", help="answer of \"GET /\" (none: 404)")
    o = ap.parse_args()
    servers = [
        await asyncio.start_server(server(o, http_request), o.bind, o.http_port, limit=HEAD_LIMIT),
        await asyncio.start_server(server(o, svr_answer), o.bind, o.svr_port, limit=HEAD_LIMIT),
    ]
    say("dirsim listening on %s:%d and %d" % (o.bind, o.http_port, o.svr_port))
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    parent = os.getppid()
    while not stop.is_set():
        # A test that dies must not leave its server behind.
        if os.getppid() != parent:
            break
        try:
            await asyncio.wait_for(stop.wait(), 0.5)
        except asyncio.TimeoutError:
            pass
    for s in servers:
        s.close()


if __name__ == "__main__":
    asyncio.run(main())
