"""LAN search and network change: a UDP listener on port 9333 (--search ADDR) that answers the
search messages with the device record and applies network changes (messages 13 and 12)."""

import asyncio
import socket
import struct

from . import OPTIONS, STARTUP
from ..events import event

HEAD = struct.Struct("<BBhHHII")
PORT = 9333
SEARCH_TYPES = (11, 618, 620, 623, 625, 628, 630, 631, 636)
RECORD = 452


def add_options(ap):
    ap.add_argument("--search", default="",
                    help="answer LAN searches on ADDR:9333 (0.0.0.0: broadcasts too)")
    ap.add_argument("--search-ip", default="", help="address reported in search replies (default: ADDR)")
    ap.add_argument("--mac", default="", help="MAC text of search replies (default from the address)")
    ap.add_argument("--search-name", default="devsim", help="device name of search replies")
    ap.add_argument("--search-mask", default="255.0.0.0",
                    help="subnet mask text of search replies (\"\": a device that reports none)")
    ap.add_argument("--search-repeat", type=int, default=1, help="answer each search this many times")
    ap.add_argument("--search-fault", default="", choices=("", "wrong-seq", "foreign", "long-texts"),
                    help="answer searches with a wrong sequence, from another address, or with "
                         "texts that fill their fields and bytes that are no UTF-8")
    ap.add_argument("--modify-result", type=int, default=0, help="result code for network changes")


OPTIONS.append(add_options)


def text(s, width):
    b = s.encode() if isinstance(s, str) else s
    return b[:width].ljust(width, b"\0")


def ip4(b):
    return "%d.%d.%d.%d" % tuple(b[:4])


class SearchSide(asyncio.DatagramProtocol):
    def __init__(self, dev, opts):
        self.dev = dev
        self.o = opts
        bound = opts.search
        self.net = {
            "ip": opts.search_ip or (bound if bound != "0.0.0.0" else "127.0.0.1"),
            "netmask": opts.search_mask, "gateway": "127.0.0.1", "dns1": "", "dns2": "",
            "media": opts.port, "web": max(opts.http_port, 0), "mode": 2,
        }
        last = [int(p) for p in self.net["ip"].split(".")]
        self.mac = opts.mac or "00:1a:2b:%02x:%02x:%02x" % (last[1], last[2], last[3])
        self.transport = None

    def connection_made(self, transport):
        self.transport = transport

    def record(self):
        n = self.net
        r = bytearray(RECORD)
        long_texts = self.o.search_fault == "long-texts"
        r[0:16] = text(n["ip"], 16)
        # A host name that fills its field with no end, then bytes that are no UTF-8.
        r[16:52] = (b"H" * 36) if long_texts else text("devsim-host", 36)
        r[52:68] = text(n["netmask"], 16)
        r[68:84] = text(n["gateway"], 16)
        r[84:100] = text(n["dns1"], 16)
        r[100:116] = text(n["dns2"], 16)
        struct.pack_into("<IIi", r, 116, n["media"], n["web"], n["mode"])
        r[128:156] = text("NVR", 28)
        struct.pack_into("<Q", r, 156, (3 << 40) | 0x1234)
        r[164:200] = text("V1.0.0", 36)
        struct.pack_into("<I", r, 200, 1)
        r[204:240] = text(b"Dev\xff\xfe" if long_texts else self.o.search_name, 36)
        r[240:276] = text(self.mac, 36)
        struct.pack_into("<IBb", r, 276, self.o.channels, 1, 0)
        r[282:320] = text("BVP2P" + self.mac.replace(":", ""), 38)
        r[320:352] = text("Brevanto", 32)
        struct.pack_into("<Hb", r, 352, 554, 0)
        struct.pack_into("<HBBBBB", r, 356, 2024, 5, 7, 13, 4, 59)
        struct.pack_into("<bBBb", r, 364, 1, 4, 2, 1)
        return bytes(r)

    def datagram_received(self, data, addr):
        if len(data) < 16:
            return
        _, _, _, main, sub, blen, seq = HEAD.unpack_from(data, 0)
        body = data[16:16 + blen]
        if main in SEARCH_TYPES and sub == 0:
            event("lan-search", main=main, frm=addr[0], seq=seq)
            fault = self.o.search_fault
            reply = HEAD.pack(0, 0, 0, main, 0, RECORD, seq + 1 if fault == "wrong-seq" else seq) + self.record()
            for _ in range(max(1, self.o.search_repeat)):
                self.reply(reply, addr, fault == "foreign")
        elif main in (12, 13) and sub == 0:
            self.change(main, body, addr, seq)

    def reply(self, data, addr, foreign=False):
        if foreign:
            # The same answer from an address that was not asked.
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                s.bind(("127.0.0.99", 0))
                s.sendto(data, addr)
            except OSError:
                pass
            finally:
                s.close()
            return
        self.transport.sendto(data, addr)

    def change(self, main, body, addr, seq):
        legacy = main == 12
        need = 116 if legacy else 744
        if len(body) < need:
            event("lan-modify", form="short", frm=addr[0])
            return
        key = body[0:16]
        if legacy:
            user, pwd = body[16:26], body[26:40]
            at, mac = 40, body[80:116]
            media, web, mode = struct.unpack_from("<HHB", body, 64)
            want_user, want_pwd = self.o.user.encode()[:10], self.o.password.encode()[:14]
        else:
            user, pwd = body[16:80], body[80:144]
            at, mac = 144, body[168:208]
            media, web, mode = struct.unpack_from("<iiB", body, 216)
            p2p = body[227]
            want_user, want_pwd = self.o.user.encode(), self.o.password.encode()
        user, pwd, mac = (b.split(b"\0", 1)[0] for b in (user, pwd, mac))
        cur, new, mask, gw, d1, d2 = (ip4(body[at + 4 * i:at + 4 * i + 4]) for i in range(6))
        mine = mac.decode(errors="replace") in ("", self.mac)
        result = self.o.modify_result
        if not mine:
            return  # another device's change
        if result == 0 and (user != want_user or pwd != want_pwd):
            result = 1
        event("lan-modify", form="legacy" if legacy else "new", frm=addr[0], cur=cur, new=new,
              mask=mask, gw=gw, mode=mode, media=media, result=result,
              p2p=0 if legacy else p2p)
        if result == 0:
            self.net.update(ip=new, netmask=mask, gateway=gw, dns1=d1, dns2=d2, mode=mode)
        self.transport.sendto(HEAD.pack(0, 0, result, main, 0, 16, seq) + key, addr)


async def start(dev, opts):
    if not opts.search:
        return []
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    # Several simulators on 0.0.0.0 all receive a broadcast.
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.bind((opts.search, PORT))
    loop = asyncio.get_event_loop()
    transport, _ = await loop.create_datagram_endpoint(lambda: SearchSide(dev, opts), sock=s)
    event("lan-search-listening", addr=opts.search, port=PORT)
    return [_Closer(transport)]


class _Closer:
    """What main closes at exit, for a datagram transport."""

    def __init__(self, transport):
        self.t = transport

    def close(self):
        self.t.close()

    async def wait_closed(self):
        pass


STARTUP.append(start)
