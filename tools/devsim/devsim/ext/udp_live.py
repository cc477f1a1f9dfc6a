"""Live streams over UDP: a token request (message 81) arrives as a datagram on the device's
port and is answered with a 64-byte token; the client registers the token with a channel and
stream type on its main connection (message 82: token, channel, stream type, content, time
position, 0), which answers a stream handle and starts the channel's packs as datagrams to the
token's sender, one pack a datagram (a frame's equal packs leave in one segmented send, which
the kernel cuts into the same datagrams, one pack each); an unregister (message 83, the handle) or the end of the
main connection stops them.  A datagram sender gets a connection of its own, fed datagram by
datagram, so the login handshakes of every mode work on it as on TCP.

Options:
  --udp-drop N                drop every Nth pack datagram of every stream (0: none)

Control input:
  reply N main=82             (the shared command) refuses the next register with result N
  udp-foreign                 sends a well-formed 'I' frame whose payload reads FOREIGN to
                              every stream's client from another port of this host
  udp-stop                    ends every stream without a word to its client (which hears
                              nothing more)
  udp-register-silent [count=N]
                              reads the next N registers (default 1) and answers none of them
                              (a device busy elsewhere); their tokens stay unused

EVENT lines: udp-token (peer), udp-register (ch, type, handle, result; result=none for an
unanswered one), udp-unregister (handle,
known), udp-stream-closed (handle, packs, dropped), and the control line of udp-foreign names
the number of streams it went to.
"""

import asyncio
import secrets
import socket
import struct

from . import CONTROL, LISTENING, MESSAGES, OPTIONS
from ..events import event
from ..media import Stream, stream_clip

TOKEN = 81
REGISTER = 82
UNREGISTER = 83
UDP_SEGMENT = 103     # <netinet/udp.h>
MAX_SEGMENTS = 64     # the kernel's most segments a send
MAX_SEGMENTED = 65000  # bytes a send, below the datagram limit


def _options(ap):
    ap.add_argument("--udp-drop", type=int, default=0, metavar="N",
                    help="UDP live streams: drop every Nth pack datagram")


OPTIONS.append(_options)


def split_packs(data):
    """The packs of a run of packs (12-byte head, extension, data), one by one."""
    at = 0
    while at + 12 <= len(data):
        ext = data[at] & 0xFC
        size, = struct.unpack_from("<H", data, at + 10)
        end = at + 12 + ext + size
        yield data[at:end]
        at = end


class DatagramWriter:
    """Stands in for a connection's StreamWriter: every write is one datagram, or, once the
    stream runs, one datagram a pack."""

    def __init__(self, side, addr):
        self.side = side
        self.addr = addr
        self.closed = False
        self.streaming = False
        self.packs = 0
        self.dropped = 0
        self.transport = self

    def write(self, data):
        if self.closed:
            return
        if not self.streaming:
            self.side.transport.sendto(bytes(data), self.addr)
            return
        every = self.side.o.udp_drop
        packs = list(split_packs(bytes(data)))
        if not every and self.side.send_segmented(packs, self.addr):
            self.packs += len(packs)
            return
        for pack in packs:
            self.packs += 1
            if every and self.packs % every == 0:
                self.dropped += 1
                continue
            self.side.transport.sendto(pack, self.addr)

    async def drain(self):
        pass

    def is_closing(self):
        return self.closed

    def get_extra_info(self, name, default=None):
        return self.addr if name == "peername" else default

    def close(self):
        self.closed = True

    abort = close


class DatagramSide(asyncio.DatagramProtocol):
    """The device's UDP port: one connection per sender."""

    def __init__(self, dev, sock):
        self.dev = dev
        self.o = dev.o
        self.sock = sock
        self.segmenting = True
        self.transport = None
        self.peers = {}

    def send_segmented(self, packs, addr):
        """Sends runs of equal packs (the last of a run may be shorter) with one system call
        each: the kernel cuts every run at the pack size, so the receiver gets exactly the
        datagrams of one send per pack. False when nothing was sent this way (the caller sends
        pack by pack): segmenting unavailable, or datagrams already queued in the transport,
        which must leave first."""
        if not self.segmenting or len(packs) < 2 or self.transport.get_write_buffer_size():
            return False
        runs = []
        at = 0
        while at < len(packs):
            size = len(packs[at])
            most = max(1, min(MAX_SEGMENTS, MAX_SEGMENTED // size))
            end = at + 1
            while end < len(packs) and end - at < most and len(packs[end - 1]) == size \
                    and len(packs[end]) <= size:
                end += 1
            runs.append((size, packs[at:end]))
            at = end
        for i, (size, run) in enumerate(runs):
            try:
                if len(run) == 1:
                    self.sock.sendto(run[0], addr)
                else:
                    self.sock.sendmsg(run, [(socket.SOL_UDP, UDP_SEGMENT, struct.pack("=H", size))], 0, addr)
            except BlockingIOError:
                pass
            except OSError:
                # A kernel without segmentation offload: pack by pack from here on.
                self.segmenting = self.segmenting and len(run) == 1
            else:
                continue
            if i == 0:
                return False
            for _size, rest in runs[i:]:
                for pack in rest:
                    self.transport.sendto(pack, addr)
            return True
        return True

    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, addr):
        peer = self.peers.get(addr)
        if peer is None:
            from ..device import Conn
            reader = asyncio.StreamReader()
            writer = DatagramWriter(self, addr)
            conn = Conn(self.dev, reader, writer)
            peer = self.peers[addr] = (reader, writer, conn)
            task = asyncio.ensure_future(conn.run())
            task.add_done_callback(lambda _t, a=addr: self.peers.pop(a, None))
        peer[0].feed_data(data)


def _streams(dev):
    return dev.__dict__.setdefault("udp_streams", {})


def _tokens(dev):
    return dev.__dict__.setdefault("udp_tokens", {})


async def on_token(conn, main, sub, seq, body):
    if not isinstance(conn.w, DatagramWriter):
        event("message", main=main, sub=sub)
        return
    token = secrets.token_bytes(64)
    _tokens(conn.dev)[token] = conn
    event("udp-token", peer="%s:%d" % conn.w.addr[:2])
    await conn.send(conn.build(0, TOKEN, 0, seq, token))


async def _watch_main(main_conn, stream):
    while stream.running and not main_conn.w.is_closing():
        await asyncio.sleep(0.2)
    stream.stop()


async def on_register(conn, main, sub, seq, body):
    dev = conn.dev
    udp = _tokens(dev).pop(bytes(body[:64]), None) if len(body) >= 72 else None
    ch, st = struct.unpack_from("<IB", body, 64) if len(body) >= 72 else (0, 0)
    silent = dev.__dict__.get("udp_register_silent", 0)
    if silent > 0:
        dev.__dict__["udp_register_silent"] = silent - 1
        event("udp-register", ch=ch, type=st, handle=0, result="none")
        return
    result = dev.take_result(REGISTER)
    if result is None:
        result = 0 if udp is not None and ch < conn.o.channels else 409
    handle = 0
    if result == 0:
        dev.__dict__["udp_next_handle"] = handle = dev.__dict__.get("udp_next_handle", 0x500) + 1
    event("udp-register", ch=ch, type=st, handle=handle, result=result)
    await conn.send(conn.build(result, REGISTER, 0, seq, struct.pack("<I", handle) if result == 0 else b""))
    if result:
        return
    stream = Stream(udp, ch, st, await stream_clip(dev, st))
    _streams(dev)[handle] = stream
    udp.w.streaming = True
    asyncio.ensure_future(_watch_main(conn, stream))
    asyncio.ensure_future(_run(dev, udp, stream, handle))


async def _run(dev, udp, stream, handle):
    dev.streams.setdefault((stream.ch, stream.st), set()).add(stream)
    try:
        await stream.run()
    finally:
        _streams(dev).pop(handle, None)
        event("udp-stream-closed", handle=handle, packs=udp.w.packs, dropped=udp.w.dropped)
        udp.w.close()
        udp.r.feed_eof()


async def on_unregister(conn, main, sub, seq, body):
    handle = struct.unpack_from("<I", body, 0)[0] if len(body) >= 4 else 0
    stream = _streams(conn.dev).get(handle)
    event("udp-unregister", handle=handle, known=int(stream is not None))
    if stream is not None:
        stream.stop()


MESSAGES[TOKEN] = on_token
MESSAGES[REGISTER] = on_register
MESSAGES[UNREGISTER] = on_unregister


async def _listen(dev, opts, port):
    loop = asyncio.get_event_loop()
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", port))
    sock.setblocking(False)
    transport, _ = await loop.create_datagram_endpoint(lambda: DatagramSide(dev, sock), sock=sock)
    return [transport]


LISTENING.append(_listen)


async def ctl_foreign(dev, pos, kv):
    streams = list(_streams(dev).values())
    record = struct.pack("<4sBBBBIIQQHHBBH", b"BvFm", ord("I"), 2, 0, 0, 0x7FFFFFF0, 7, 0, 0, 320, 240, 25, 0, 0) \
        + b"FOREIGN"
    pack = struct.pack("<BBHIHH", 0, 0, 1, 0x7FFFFFF0, 0, len(record)) + record
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        for stream in streams:
            s.sendto(pack, stream.c.w.addr)
    event("control", cmd="udp-foreign", streams=len(streams))


CONTROL["udp-foreign"] = ctl_foreign


async def ctl_stop(dev, pos, kv):
    streams = list(_streams(dev).values())
    for stream in streams:
        stream.stop()
    event("control", cmd="udp-stop", streams=len(streams))


CONTROL["udp-stop"] = ctl_stop


async def ctl_register_silent(dev, pos, kv):
    count = int(kv.get("count", "1"), 0)
    dev.__dict__["udp_register_silent"] = dev.__dict__.get("udp_register_silent", 0) + count
    event("control", cmd="udp-register-silent", count=count)


CONTROL["udp-register-silent"] = ctl_register_silent
