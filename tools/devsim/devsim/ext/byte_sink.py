"""A byte sink for throughput baselines: with --byte-sink the simulator also listens on a
loopback port of its own ("EVENT byte-sink port=N"); each connection's bytes are read in large
pieces and dropped until the peer shuts its side, then "EVENT byte-sink-done bytes=N" and one
byte back, so that the writer knows every byte was taken. It reads as the firmware receiver
does (bulk reads of up to 1 MiB straight from the socket into one buffer), so that the two
compare.
"""

import asyncio

from . import OPTIONS, STARTUP
from ..bulk_read import Buffer, Pool, SocketReads
from ..events import event


def _opts(ap):
    ap.add_argument("--byte-sink", action="store_true", help="listen on a loopback byte sink too")


OPTIONS.append(_opts)

_BUFFERS = Pool(lambda: Buffer(1 << 20))


async def _on_client(reader, writer):
    total = 0
    reads = None
    try:
        # The first piece through the stream reader, which may hold bytes already; then the
        # socket itself.
        piece = await reader.read(1 << 20)
        total = len(piece)
        reads = SocketReads.open(reader, writer) if piece else None
        if reads is None:
            while piece:
                piece = await reader.read(1 << 20)
                total += len(piece)
        else:
            buf = _BUFFERS.take()
            try:
                into = [buf.view]
                while True:
                    n = await reads.read(into)
                    if not n:
                        break
                    total += n
            finally:
                _BUFFERS.give(buf)
        event("byte-sink-done", bytes=total)
        writer.write(b"\x01")
        await writer.drain()
    except (ConnectionError, OSError):
        pass
    finally:
        if reads is not None:
            reads.close()
        writer.close()


async def _startup(dev, opts):
    if not opts.byte_sink:
        return []
    srv = await asyncio.start_server(_on_client, "127.0.0.1", 0)
    event("byte-sink", port=srv.sockets[0].getsockname()[1])
    return [srv]


STARTUP.append(_startup)
