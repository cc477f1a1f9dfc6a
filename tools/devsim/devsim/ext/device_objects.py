"""What the client's device objects read of a device at login, and many devices in one process.

--analog N      the first N channels are analog (login reply byte 245)
--dev-type T    the device kind of the login reply (byte 5: 0 DVR, 1 NVR …)
--mac M         (the LAN search module's option) also the MAC address of the login reply
                ("02:00:00:00:00:01" by default)
--p2p-id ID     the device's P2P ID (shown in its device-listening event)
--http-upgrade  the login reply offers the firmware check by status request 615
--ftp-upgrade   the login reply offers the FTP firmware check (and makes the user an administrator)
--devices N     N devices in this process, each on its own port with its own MAC and P2P ID
                (the second device's MAC ends in :02 and its P2P ID in "-2", and so on); one
                "devsim listening on" line is printed per device, the first for --port. With
                --http-port or --https-port every further device also gets an HTTP (HTTPS) side
                of its own on a free port (EVENT device-http), which answers as that device.

Control input (blocks the device reports on its own, to every logged-in connection):
  forbid-ip [times=S] [limit=N] [locktime=S]   block 113: the client's address is locked out
                                               for S seconds after N failed logins
  upgrade-progress [progress=P] [status=S]     block 203: firmware upgrade progress and state
  hdd-status [status=S] [sn=TEXT] [t=EPOCH]    block 213: a disk's status and serial number, at the
                                               device's time t (default now)

EVENT lines: device-listening (port, index) for every extra device; device-http (index, port,
tls) for every HTTP side of an extra device.
"""

import asyncio
import atexit
import copy
import socket
import struct
import shutil
import sys
import tempfile

from . import CONTROL, LOGIN_INFO, OPTIONS, STARTUP
from ..events import event
from ..reports import date_time

MAC_OFFSET = 80
MAC_LEN = 17
ANALOG_OFFSET = 245
KIND_OFFSET = 5
ADMIN_OFFSET = 0xAD
FLAGS_OFFSET = 0xE4            # a word of feature bits; bit 30: the FTP firmware check
FTP_UPGRADE_BIT = 1 << 30
CONTROL_BIT_OFFSET = 0x1D0     # the first control word; bit 25: the firmware check by 615
HTTP_UPGRADE_BIT = 1 << 25


# The ports of every extra device by its index ({"tcp", "http", "https"}), for the modules that
# tell others where a device answers.
SIDES = {}


def _options(ap):
    ap.add_argument("--analog", type=int, default=0, help="the first N channels are analog")
    ap.add_argument("--dev-type", type=int, default=-1, help="device kind of the login reply (default: --device-kind)")
    ap.add_argument("--p2p-id", default="", help="P2P ID of the device")
    ap.add_argument("--devices", type=int, default=1, help="devices in this process, one port each")
    ap.add_argument("--http-upgrade", action="store_true", help="login reply: firmware check by request 615")
    ap.add_argument("--ftp-upgrade", action="store_true", help="login reply: FTP firmware check, administrator")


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
    if o.http_upgrade:
        word, = struct.unpack_from("<I", info, CONTROL_BIT_OFFSET)
        struct.pack_into("<I", info, CONTROL_BIT_OFFSET, word | HTTP_UPGRADE_BIT)
    if o.ftp_upgrade:
        word, = struct.unpack_from("<I", info, FLAGS_OFFSET)
        struct.pack_into("<I", info, FLAGS_OFFSET, word | FTP_UPGRADE_BIT)
        info[ADMIN_OFFSET] = 1
    mac = _mac_of(o, index).encode("ascii")[:MAC_LEN]
    info[MAC_OFFSET:MAC_OFFSET + MAC_LEN] = mac.ljust(MAC_LEN, b"\0")


LOGIN_INFO.append(_login_info)


async def _startup(dev, opts):
    """Devices 2..N: each a Device of its own (own login state, streams and parameters)."""
    if opts.devices <= 1:
        return []
    from ..device import Conn, Device
    from ..http import HTTP_HEAD_LIMIT, HttpSide, make_tls_context
    from .. import mptg
    from .param_pages import identity_record

    servers = []
    lines = []
    web = []
    tls_ctx = None
    for index in range(1, opts.devices):
        o = copy.copy(opts)
        o.sim_index = index  # what the HTTP answers of this device read of it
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
        # Each device's identity follows its own port, so no two devices of one process share it.
        extra.params.store(502, identity_record(port, o))
        servers.append(srv)
        lines.append((port, index))
        SIDES.setdefault(index, {})["tcp"] = port
        # The device's own HTTP side: its answers come from its own options and state.
        if opts.http_port >= 0:
            side = HttpSide(o, False)
            hs = await asyncio.start_server(mptg.sniffer(side.run, extra), "127.0.0.1", 0, limit=HTTP_HEAD_LIMIT)
            servers.append(hs)
            web.append((index, hs.sockets[0].getsockname()[1], 0))
            SIDES[index]["http"] = web[-1][1]
        if opts.https_port >= 0:
            if tls_ctx is None:
                folder = tempfile.mkdtemp(prefix="devsim-tls-")
                atexit.register(shutil.rmtree, folder, True)
                tls_ctx, _ = make_tls_context(folder, opts.tls_chained)
            side = HttpSide(o, True)
            hs = await mptg.serve_tls_port(side.run, extra, tls_ctx, 0, HTTP_HEAD_LIMIT)
            servers.append(hs)
            web.append((index, hs.sockets[0].getsockname()[1], 1))
            SIDES[index]["https"] = web[-1][1]

    def announce():
        # After the first device's own line, so that a reader taking the first line gets --port.
        for port, index in lines:
            sys.stdout.write("devsim listening on 127.0.0.1:%d\n" % port)
            event("device-listening", port=port, index=index, mac=_mac_of(opts, index),
                  p2p=_p2p_of(opts, index))
        for index, port, tls in web:
            event("device-http", index=index, port=port, tls=tls)
        sys.stdout.flush()

    asyncio.get_event_loop().call_later(1.0, announce)
    return servers


STARTUP.append(_startup)


def _text(value, width):
    b = value.encode()[:width]
    return b + bytes(width - len(b))


def _forbid_ip_block(dev, kv):
    rec = bytearray(528)
    struct.pack_into("<I", rec, 4, int(kv.get("times", "30"), 0))
    rec[8:16] = date_time()
    rec[16:48] = _text(_mac_of(dev.o, getattr(dev, "sim_index", 0)), 32)
    rec[48:80] = _text("SIM%08d" % dev.o.channels, 32)
    struct.pack_into("<II", rec, 80, int(kv.get("limit", "5"), 0), int(kv.get("locktime", "30"), 0))
    return bytes(rec)


def _upgrade_progress_block(dev, kv):
    return bytes([int(kv.get("progress", "0"), 0) & 0xFF, int(kv.get("status", "0"), 0) & 0xFF, 0, 0])


def _hdd_status_block(dev, kv):
    rec = bytearray(44)
    rec[0] = int(kv.get("status", "2"), 0) & 0xFF
    rec[4:36] = _text(kv.get("sn", "SIMDISK0001"), 32)
    rec[36:44] = date_time(int(kv["t"]) if "t" in kv else None)
    return bytes(rec)


def _block_command(name, kind, build):
    async def run(dev, pos, kv):
        # Sent like the control input's own reports (main type 890, sub type = kind).
        from ..control import run_command
        rec = build(dev, kv)
        await run_command(dev, "report %d hex=%s" % (kind, rec.hex()))
        event("control", cmd=name, kind=kind, len=len(rec))
    CONTROL[name] = run


_block_command("forbid-ip", 113, _forbid_ip_block)
_block_command("upgrade-progress", 203, _upgrade_progress_block)
_block_command("hdd-status", 213, _hdd_status_block)
