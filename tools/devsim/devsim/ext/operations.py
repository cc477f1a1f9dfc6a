"""Device operations: PTZ commands (101, every 44-byte block recorded as an EVENT line), the
remote tests with their answer blocks, the device's snapshot (306 on its own connection, and
"/API/screenshots/Get"), its log (328; with --log-records the log records a page reads), parameter import (414) and export (415), and a hold on JSON parameter answers (429) so that a client's second
write can meet a running one.

Control input:
  hold 429          answers of that main type wait ...
  release 429       ... until released (sent in arrival order)
"""

import asyncio
import base64
import hashlib
import json
import struct
import subprocess
import time

from . import CONTROL, HTTP, LOGIN_INFO, MESSAGES, OPTIONS
from ..events import event

EMAIL_TESTS = (301, 413, 427)


def text(s, width):
    b = s.encode()[:width]
    return b + b"\0" * (width - len(b))


def cstr(body, at, width):
    return body[at:at + width].split(b"\0")[0].decode(errors="replace")


def _opts(ap):
    ap.add_argument("--email-test-delay", type=float, default=1.0,
                    help="seconds an e-mail remote test runs before it answers")
    ap.add_argument("--ptz-version", type=int, default=0,
                    help="login reply's PTZ version byte (not 0: the newer PTZ encoding)")
    ap.add_argument("--capture-size", type=int, default=30000, help="bytes of a snapshot picture")
    ap.add_argument("--capture-jpeg", action="store_true",
                    help="snapshots are real JPEG pictures of the test pattern (made once per channel "
                         "with ffmpeg) instead of a JPEG-framed byte pattern of --capture-size bytes")
    ap.add_argument("--capture-fault", default="", choices=("", "short", "refuse", "empty"),
                    help="snapshots: close after half the picture, refuse with result 1, or announce 0 bytes")
    ap.add_argument("--transfer-refuse", action="store_true",
                    help="answer parameter import and export with result 50 (no right)")
    ap.add_argument("--export-block", action="store_true",
                    help="answer an export with the backup block: total length, data length and a "
                         "32-byte name, then the data")
    ap.add_argument("--export-fault", default="", choices=("", "short-head", "short-data", "drop"),
                    help="an export answers only 20 bytes of the block, a head that promises 100 bytes "
                         "more than follow, or nothing: the connection is dropped")
    ap.add_argument("--export-sub", type=int, default=0,
                    help="sub type of an export's answer (the request's sub type, 0, by default)")
    ap.add_argument("--ptz-refuse", default="",
                    help="PTZ commands answered with result 50, comma separated (e.g. 53)")
    ap.add_argument("--log-records", action="store_true",
                    help="answer log searches (328) with the device's log records (count, size, records)")


OPTIONS.append(_opts)


def _login_info(dev, o, info):
    info[0x1C4] = o.ptz_version & 0xFF


LOGIN_INFO.append(_login_info)


async def on_ptz(conn, main, sub, seq, body):
    words = struct.unpack_from("<11I", body, 0) if len(body) >= 44 else ()
    event("ptz", cmd=sub, len=len(body), block=body.hex())
    refused = {int(x) for x in conn.o.ptz_refuse.split(",") if x.strip()}
    if sub in refused:
        await conn.answer(50, main, sub, seq)
        return
    reply = bytes(range(1, 33)) if sub == 52 else b""
    await conn.answer(0, main, sub, seq, reply)


MESSAGES[101] = on_ptz


def wifi_entry(ssid, mac, security, rssi, psk):
    return text(ssid, 36) + text(mac, 32) + text(security, 128) + struct.pack("<i", rssi) + text(psk, 36)


def answer_block(kind, body):
    """The answer of a remote test kind, and a few fields of its request for the EVENT line."""
    seen = {}
    if kind == 309:
        hdd, = struct.unpack_from("<I", body, 0) if len(body) >= 4 else (0,)
        seen["hdd"] = hdd
        return bytes([max(hdd.bit_length() - 1, 0), 100, 2]), seen
    if kind == 420:
        return (wifi_entry("sim-net-1", "02:00:00:00:10:01", "WPA2-PSK", -41, "net1-key") +
                wifi_entry("sim-net-2", "02:00:00:00:10:02", "OPEN", -67, "")), seen
    if kind == 421:
        seen["ssid"] = cstr(body, 0, 36)
        return struct.pack("<ii", 0, 0), seen
    if kind == 365:
        seen["ip"] = cstr(body, 8, 32)
        return struct.pack("<II", 72, 1) + bytes(64), seen
    if kind == 366:
        return b"\0", seen
    if kind == 403:
        return text("SIMDDNS01", 36) + struct.pack("<i", 0), seen
    if kind == 425:
        return struct.pack("<IIQQ", 24, 0, 100000000, 2500000), seen
    if kind == 422:
        seen["channel"] = struct.unpack_from("<I", body, 4)[0] if len(body) >= 8 else -1
        return struct.pack("<Ii", 24, 0) + bytes(16), seen
    if kind in EMAIL_TESTS:
        seen["smtp"] = cstr(body, 4, 36 if kind != 427 else 128)
    return struct.pack("<i", 0) + text("ok", 500), seen


async def on_remote_test(conn, main, sub, seq, body):
    block, seen = answer_block(main, body)
    event("remote-test", kind=main, len=len(body), **seen)
    if main == 412:
        conn.dev.email_stopped = True
    if main in EMAIL_TESTS:
        # The test runs on while the connection reads on (a stop may come meanwhile).
        conn.dev.email_stopped = False
        asyncio.ensure_future(answer_email_later(conn, main, sub, seq, block))
        return
    await conn.answer(0, main, sub, seq, block)


async def answer_email_later(conn, main, sub, seq, block):
    await asyncio.sleep(conn.o.email_test_delay)
    if getattr(conn.dev, "email_stopped", False):
        event("remote-test-stopped", kind=main)
        return
    try:
        await conn.answer(0, main, sub, seq, block)
    except (ConnectionError, OSError):
        pass


for _kind in (301, 302, 303, 309, 312, 321, 323, 327, 329, 330, 333, 334, 336, 337, 365, 366, 367, 403, 412,
              413, 420, 421, 422, 425, 427, 436, 438, 626, 710):
    MESSAGES[_kind] = on_remote_test


async def on_json_param(conn, main, sub, seq, body):
    held = getattr(conn.dev, "held", {})
    if main in held:
        event("held", main=main, len=len(body))
        held[main].append((conn, sub, seq, body))
        return
    await conn.on_json_param(main, sub, seq, body)


MESSAGES[429] = on_json_param


async def ctl_hold(dev, pos, kv):
    if not hasattr(dev, "held"):
        dev.held = {}
    dev.held.setdefault(int(pos[0], 0), [])
    event("control", cmd="hold", main=int(pos[0], 0))


async def ctl_release(dev, pos, kv):
    main = int(pos[0], 0)
    waiting = getattr(dev, "held", {}).pop(main, [])
    for conn, sub, seq, body in waiting:
        await conn.on_json_param(main, sub, seq, body)
    event("control", cmd="release", main=main, sent=len(waiting))


CONTROL["hold"] = ctl_hold
CONTROL["release"] = ctl_release


_jpegs = []
HUES = 9  # the hue turns 40 degrees a channel: nine pictures serve every channel


def jpeg_picture(channel):
    """A decodable JPEG of the test pattern, its hue turned by the channel; None without ffmpeg.
    The nine pictures are made once, by one ffmpeg run: a process a snapshot stalled the whole
    simulator while it ran."""
    if not _jpegs:
        try:
            out = subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=1",
                                  "-vf", "loop=loop=%d:size=1,hue=h=n*40" % (HUES - 1), "-frames:v", str(HUES),
                                  "-f", "mjpeg", "-"],
                                 capture_output=True, timeout=20, check=True).stdout
        except (OSError, subprocess.SubprocessError):
            out = b""
        pics = [b"\xff\xd8\xff" + p for p in out.split(b"\xff\xd8\xff") if p]
        _jpegs.extend(pics if len(pics) == HUES else [None])
    return _jpegs[channel % HUES] if len(_jpegs) == HUES else None


def snapshot(o, channel):
    """The picture a snapshot of the channel answers with."""
    if getattr(o, "capture_jpeg", False):
        pic = jpeg_picture(channel)
        if pic:
            return pic
    return picture(channel, o.capture_size)


def picture(channel, size):
    """The channel's snapshot: a JPEG-framed byte pattern of its own."""
    size = max(size, 4)
    core = bytes(((i * 7) + channel * 13) & 0xFF for i in range(size - 4))
    return b"\xff\xd8" + core + b"\xff\xd9"


async def on_capture(conn, main, sub, seq, body):
    ch = struct.unpack_from("<I", body, 8)[0] if len(body) >= 12 else 0
    pic = snapshot(conn.o, ch)
    event("capture", ch=ch, len=len(body), size=len(pic), sha1=hashlib.sha1(pic).hexdigest())
    if conn.o.capture_fault == "refuse":
        await conn.answer(1, main, sub, seq)
        return
    if conn.o.capture_fault == "empty":
        await conn.answer(0, main, sub, seq, struct.pack("<III", 0, 0, 0))
        return
    await conn.answer(0, main, sub, seq, struct.pack("<III", len(pic), 0, 0))
    if conn.o.capture_fault == "short":
        await conn.send(pic[:len(pic) // 2])
        conn.w.close()
        return
    await conn.send(pic)


MESSAGES[306] = on_capture


async def http_screenshot(side, w, method, path, query, data, keep, headers):
    d = data.get("data") if isinstance(data, dict) else None
    name = d.get("channel") if isinstance(d, dict) else None
    ch = int(name[2:]) - 1 if isinstance(name, str) and name.startswith("CH") and name[2:].isdigit() else -1
    if ch < 0:
        await side.reply(w, 400, "Bad Request", b'{"result":"failed","error_code":"illegal_param"}', keep=keep)
        return True
    pic = snapshot(side.o, ch)
    event("http-capture", ch=ch, size=len(pic), sha1=hashlib.sha1(pic).hexdigest())
    reply = {"result": "success", "data": {"img_data": base64.b64encode(pic).decode()}}
    await side.reply(w, 200, "OK", json.dumps(reply).encode(), keep=keep)
    return True


HTTP["/API/screenshots/Get"] = http_screenshot


DEFAULT_BACKUP = b"BVCFG1" + bytes(range(256)) * 16


def log_time(t):
    g = time.gmtime(t)
    return struct.pack("<BBBBBBH", 0, g.tm_sec, g.tm_min, g.tm_hour, g.tm_mday, g.tm_mon, g.tm_year)


def log_records(want):
    """Two 64-byte records of the device's log (a login and an alarm of channel 7), those of
    main type `want` (255: all)."""
    at = 1772524800  # 2026-03-03 08:00:00
    login = (log_time(at) + struct.pack("<BBHHH", 1, 3, 0, 17, 0) + text("admin", 12) + text("guest", 12)
             + text("127.0.0.1", 24))
    alarm = log_time(at + 60) + struct.pack("<BBHHH", 2, 2, 0, 5, 0) + struct.pack("<IB", 7, 1).ljust(48, b"\0")
    recs = [r for r in (login, alarm) if want in (255, r[9])]
    return struct.pack("<ii", len(recs), 64) + b"".join(recs)


async def on_query_log(conn, main, sub, seq, body):
    cond = body[8:32]
    want = struct.unpack_from("<i", cond, 16)[0] if len(cond) >= 20 else 255
    event("query-log", len=len(body), main=want)
    if conn.o.log_records:
        await conn.answer(0, main, sub, seq, log_records(want))
        return
    # The conditions back, then two log lines of the device.
    await conn.answer(0, main, sub, seq, cond + text("boot", 64) + text("login admin", 64))


async def on_import(conn, main, sub, seq, body):
    if conn.o.transfer_refuse:
        event("import", refused=1)
        await conn.answer(50, main, sub, seq)
        return
    await conn.answer(0, main, sub, seq)
    head = await conn.r.readexactly(40)
    total, length = struct.unpack_from("<II", head, 0)
    if total != 40 + length or length > 393216:
        event("import", bad=1, total=total, length=length)
        await conn.answer(1, main, sub, seq)
        return
    data = await conn.r.readexactly(length)
    conn.dev.backup = data
    event("import", len=length, sha1=hashlib.sha1(data).hexdigest())
    await conn.answer(0, main, sub, seq)


async def on_export(conn, main, sub, seq, body):
    if conn.o.transfer_refuse:
        event("export", refused=1)
        await conn.answer(50, main, sub, seq)
        return
    data = getattr(conn.dev, "backup", DEFAULT_BACKUP)
    fault = conn.o.export_fault
    event("export", len=len(data), sha1=hashlib.sha1(data).hexdigest(), **({"fault": fault} if fault else {}))
    if fault == "drop":
        conn.w.transport.abort()
        return
    said = len(data) + (100 if fault == "short-data" else 0)
    if conn.o.export_block:
        name = b"config.bin"
        data = struct.pack("<II", 40 + said, said) + name + bytes(32 - len(name)) + data
    if fault == "short-head":
        data = data[:20]
    await conn.answer(0, main, conn.o.export_sub or sub, seq, data)


MESSAGES[328] = on_query_log
MESSAGES[414] = on_import
MESSAGES[415] = on_export
