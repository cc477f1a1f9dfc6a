"""A byte sink for throughput baselines: with --byte-sink the simulator also listens on a
loopback port of its own ("EVENT byte-sink port=N"); each connection's bytes are read in large
pieces and dropped until the peer shuts its side, then "EVENT byte-sink-done bytes=N" and one
byte back, so that the writer knows every byte was taken.
"""

import asyncio

from . import OPTIONS, STARTUP
from ..events import event


def _opts(ap):
    ap.add_argument("--byte-sink", action="store_true", help="listen on a loopback byte sink too")


OPTIONS.append(_opts)


async def _on_client(reader, writer):
    total = 0
    try:
        while True:
            piece = await reader.read(1 << 20)
            if not piece:
                break
            total += len(piece)
        event("byte-sink-done", bytes=total)
        writer.write(b"\x01")
        await writer.drain()
    except (ConnectionError, OSError):
        pass
    finally:
        writer.close()


async def _startup(dev, opts):
    if not opts.byte_sink:
        return []
    srv = await asyncio.start_server(_on_client, "127.0.0.1", 0)
    event("byte-sink", port=srv.sockets[0].getsockname()[1])
    return [srv]


STARTUP.append(_startup)
