"""What the client's device objects read of a device at login, and many devices in one process.

--analog N      the first N channels are analog (login reply byte 245)
--dev-type T    the device kind of the login reply (byte 5: 0 DVR, 1 NVR …)
--mac M         (the LAN search module's option) also the MAC address of the login reply
                ("02:00:00:00:00:01" by default)
--p2p-id ID     the device's P2P ID (shown in its device-listening event)
--devices N     N devices in this process, each on its own port with its own MAC and P2P ID
                (the second device's MAC ends in :02 and its P2P ID in "-2", and so on); one
                "devsim listening on" line is printed per device, the first for --port.

EVENT lines: device-listening (port, index) for every extra device.
"""

import asyncio
import copy
import socket
import sys

from . import LOGIN_INFO, OPTIONS, STARTUP
from ..events import event

MAC_OFFSET = 80
MAC_LEN = 17
ANALOG_OFFSET = 245
KIND_OFFSET = 5


def _options(ap):
    ap.add_argument("--analog", type=int, default=0, help="the first N channels are analog")
    ap.add_argument("--dev-type", type=int, default=-1, help="device kind of the login reply (default: --device-kind)")
    ap.add_argument("--p2p-id", default="", help="P2P ID of the device")
    ap.add_argument("--devices", type=int, default=1, help="devices in this process, one port each")


OPTIONS.append(_options)


def _mac_of(opts, index):
    base = getattr(opts, "mac", "") or "02:00:00:00:00:01"
    if index == 0:
        return base
    parts = base.split(":")
    last = (int(parts[-1], 16) + index) & 0xFF
    return ":".join(parts[:-1] + ["%02x" % last])


def _p2p_of(opts, index):
    if not opts.p2p_id:
        return ""
    return opts.p2p_id if index == 0 else "%s-%d" % (opts.p2p_id, index + 1)


def _login_info(dev, opts, info):
    index = getattr(dev, "sim_index", 0)
    o = dev.o
    if o.analog > 0:
        info[ANALOG_OFFSET] = max(0, min(o.analog, o.channels, 255))
    if o.dev_type >= 0:
        info[KIND_OFFSET] = o.dev_type & 0x0F
    mac = _mac_of(o, index).encode("ascii")[:MAC_LEN]
    info[MAC_OFFSET:MAC_OFFSET + MAC_LEN] = mac.ljust(MAC_LEN, b"\0")


LOGIN_INFO.append(_login_info)


async def _startup(dev, opts):
    """Devices 2..N: each a Device of its own (own login state, streams and parameters)."""
    if opts.devices <= 1:
        return []
    from ..device import Conn, Device

    servers = []
    lines = []
    for index in range(1, opts.devices):
        o = copy.copy(opts)
        extra = Device(o, dev.clip)
        extra.sim_index = index
        if getattr(dev, "audio", None) is not None:
            extra.audio = dev.audio

        async def on_client(reader, writer, d=extra):
            sock = writer.get_extra_info("socket")
            if sock is not None:
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            await Conn(d, reader, writer).run()

        srv = await asyncio.start_server(on_client, "127.0.0.1", 0)
        port = srv.sockets[0].getsockname()[1]
        servers.append(srv)
        lines.append((port, index))

    def announce():
        # After the first device's own line, so that a reader taking the first line gets --port.
        for port, index in lines:
            sys.stdout.write("devsim listening on 127.0.0.1:%d\n" % port)
            event("device-listening", port=port, index=index, mac=_mac_of(opts, index),
                  p2p=_p2p_of(opts, index))
        sys.stdout.flush()

    asyncio.get_event_loop().call_later(1.0, announce)
    return servers


STARTUP.append(_startup)
