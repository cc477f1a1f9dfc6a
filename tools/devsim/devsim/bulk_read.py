"""Bulk reads straight from a connection's socket, for the receivers of long streams (the byte
sink, firmware data): each read is one system call that copies the kernel's bytes into buffers
the receiver keeps and reuses, a scatter list where heads and data go to buffers of their own.
The stream reader's way copies every byte three times (into a fresh chunk, into its buffer, out
into the piece handed over), and data between block heads needed joining once more.

While the socket is read this way, the connection's stream reader is paused; `close` hands
the connection back to it.
"""

import asyncio
import ctypes
import socket
import zlib


def _libdeflate_crc32():
    try:
        f = ctypes.CDLL("libdeflate.so.0").libdeflate_crc32
    except (OSError, AttributeError):
        return None
    f.restype = ctypes.c_uint32
    f.argtypes = [ctypes.c_uint32, ctypes.c_void_p, ctypes.c_size_t]
    return f


_DEFLATE_CRC = _libdeflate_crc32()


class Buffer:
    """A reusable bytearray and its address, whose leading bytes can be checked without a copy."""

    def __init__(self, size):
        self.data = bytearray(size)
        self.view = memoryview(self.data)
        self._address = ctypes.addressof((ctypes.c_char * size).from_buffer(self.data)) if size else 0

    def crc32(self, n, c):
        """zlib's CRC-32 (inverted before and after) of the first `n` bytes, from `c`;
        libdeflate's when installed, about three times faster than zlib's."""
        if _DEFLATE_CRC is not None:
            return _DEFLATE_CRC(c, self._address, n)
        return zlib.crc32(self.view[:n], c)


class Pool:
    """Receive buffers kept from one long read to the next, as a device keeps its own: a fresh
    1-MiB bytearray is zeroed page by page, about half a millisecond before the first byte is
    read into it. `take` hands one out for the caller alone until `give` brings it back."""

    def __init__(self, make, keep=4):
        self._make = make
        self._keep = keep
        self._free = []

    def take(self):
        return self._free.pop() if self._free else self._make()

    def give(self, item):
        if len(self._free) < self._keep:
            self._free.append(item)


def crc32(data, c):
    """zlib's CRC-32 of bytes, from `c` (libdeflate's when installed)."""
    if _DEFLATE_CRC is not None and type(data) is bytes:
        return _DEFLATE_CRC(c, data, len(data))
    return zlib.crc32(data, c)


class SocketReads:
    """Reads of one connection's socket while its stream reader is paused."""

    @classmethod
    def open(cls, reader, writer):
        """The reads of that connection, or None when the reader is not a plain stream reader
        on a plain TCP socket, or holds bytes taken off the socket already (which come first):
        the caller reads through the reader then."""
        if type(reader) is not asyncio.StreamReader or getattr(reader, "_buffer", b"?"):
            return None
        transport = writer.transport
        sock = transport.get_extra_info("socket")
        if sock is None or transport.get_extra_info("sslcontext") is not None or sock.type != socket.SOCK_STREAM:
            return None
        # A second descriptor of the same socket: the loop refuses to watch the transport's own.
        own = socket.fromfd(sock.fileno(), sock.family, sock.type)
        own.setblocking(False)
        transport.pause_reading()
        return cls(transport, own, writer)

    def __init__(self, transport, sock, writer):
        self._transport = transport
        self._sock = sock
        self._loop = asyncio.get_running_loop()
        self._waiting = None
        self._gone = False
        self._loop.add_reader(sock.fileno(), self._readable)
        # The second descriptor would keep the connection open after its transport closed it
        # (a dropped connection): the reads end as soon as that happens.
        self._closed = asyncio.ensure_future(writer.wait_closed())
        self._closed.add_done_callback(self._lost)

    def _readable(self):
        if self._waiting is not None and not self._waiting.done():
            self._waiting.set_result(None)

    def _lost(self, closed):
        if not closed.cancelled():
            closed.exception()
        self._gone = True
        self._readable()

    async def read(self, buffers):
        """Bytes from the socket into the writable buffers in turn, as many as are there (at
        least one; waiting for them); 0 at the end of the stream."""
        while True:
            if self._gone or self._transport.is_closing():
                raise ConnectionResetError("the connection was closed")
            try:
                if len(buffers) == 1:
                    return self._sock.recv_into(buffers[0])
                return self._sock.recvmsg_into(buffers)[0]
            except (BlockingIOError, InterruptedError):
                pass
            self._waiting = self._loop.create_future()
            try:
                await self._waiting
            finally:
                self._waiting = None

    def close(self):
        self._closed.remove_done_callback(self._lost)
        self._closed.cancel()
        self._loop.remove_reader(self._sock.fileno())
        self._sock.close()
        if not self._transport.is_closing():
            self._transport.resume_reading()
