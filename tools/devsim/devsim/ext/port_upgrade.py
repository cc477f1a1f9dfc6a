"""Firmware upgrade of the devices behind a PoE switch's ports over their own HTTP API (with
--switch: every device of the process answers; the topology says which are cameras and
recorders). The transfer key is the switch module's ("/API/Maintenance/TransKey/Get", a fresh
"base_salt" per request); the token request must carry its salt cipher of the device password.

  /API/Maintenance/SystemUpgrade/Token     {"data": {"file_name", "file_size", "upgrade_head" (1024
                                           numbers 0-255), "base_secondary_authentication":
                                           {"seq", "cipher"}}} -> {"data": {"upgrade_token"}}
  /API/Maintenance/SystemUpgrade/Upgrade   the raw file with "X-Upgrade-Token"; read in pieces
                                           (EVENT port-upgrade-progress), answered, then the
                                           device's HTTP side is down for --port-reboot-wait s

--port-upgrade-refuse I=CODE   device I refuses the token with HTTP 400 {"error_code": CODE}
--port-upgrade-drop I          device I reads half of the upload, then drops the connection and
                               stays away for --port-reboot-wait seconds (it vanished)
--port-reboot-wait S           seconds a device is down after an upgrade (default 3)
--port-upgrade-hold S          every device waits S seconds before it reads an upload
                               (EVENT port-upgrade-hold); a client that gives up meanwhile
                               leaves EVENT port-upgrade ... ok=cut
--port-srp6-upgrade            the login reply's control bit 40 asks the SDK upgrade for "srp6"
                               files (a raw stream: any file goes)

EVENT lines: port-upgrade-token (index, ok, size), port-upgrade-progress (index, percent),
port-upgrade (index, bytes, sha256, ok), port-reboot (index, wait), port-device (index, ip, web,
media, tls: what the local P2P agent's check table needs for that device).
"""

import asyncio
import hashlib
import json
import secrets
import struct

from . import HTTP, HTTP_RAW, LOGIN_INFO, OPTIONS, STARTUP
from . import switch_settings
from .. import httpapi
from ..events import event

UPLOAD_LIMIT = 1 << 30
PIECE = 64 * 1024


def _options(ap):
    ap.add_argument("--port-upgrade-refuse", action="append", default=[],
                    help="I=CODE: device I refuses the upgrade token with that error code")
    ap.add_argument("--port-upgrade-drop", action="append", type=int, default=[],
                    help="device I drops the connection half-way through the upload")
    ap.add_argument("--port-reboot-wait", type=float, default=3.0, help="seconds down after an upgrade")
    ap.add_argument("--port-upgrade-hold", type=float, default=0.0, help="seconds before an upload is read")
    ap.add_argument("--port-srp6-upgrade", action="store_true", help="login reply: control bit 40 (srp6 files)")


OPTIONS.append(_options)


class _State:
    def __init__(self):
        self.upgrade = None   # (token, name, size)
        self.down_until = 0.0


_STATES = {}
# The version a device runs after an upgrade (the switches' answers report it).
VERSIONS = {}


def _state(o):
    index = getattr(o, "sim_index", 0)
    if index not in _STATES:
        _STATES[index] = _State()
    return index, _STATES[index]


def _refusal(o, index):
    for item in o.port_upgrade_refuse:
        who, _, code = item.partition("=")
        if who.strip() and int(who, 0) == index:
            return code or "file_invalid"
    return None


async def _json(side, w, keep, obj, status=200):
    await side.reply(w, status, "OK" if status == 200 else "Bad Request", json.dumps(obj).encode(), keep=keep)
    return True


def _down(st):
    return asyncio.get_event_loop().time() < st.down_until


def _end_session(headers):
    # Only this device's web session ends with its restart; the other devices keep theirs.
    for part in headers.get("cookie", "").split(";"):
        name, _, value = part.strip().partition("=")
        if name == "session":
            httpapi.SESSIONS.pop(value, None)


async def upgrade_token(side, w, method, path, query, data, keep, headers):
    o = side.o
    if not getattr(o, "switch", False):
        return False
    index, st = _state(o)
    if _down(st):
        raise ConnectionError("the device is restarting")
    _, sw = switch_settings._switch(o)
    data = data if isinstance(data, dict) else {}
    if not switch_settings._proof_ok(o, sw, data):
        event("port-upgrade-token", index=index, ok="proof")
        return await _json(side, w, keep, {"result": "failed", "error_code": "secondary_authentication_failed"}, 400)
    sw.salt = None
    code = _refusal(o, index)
    if code is not None:
        event("port-upgrade-token", index=index, ok="refused", code=code)
        return await _json(side, w, keep, {"result": "failed", "error_code": code}, 400)
    d = data.get("data") or {}
    head, size, name = d.get("upgrade_head"), d.get("file_size"), d.get("file_name")
    if not isinstance(head, list) or len(head) != 1024 or not all(isinstance(b, int) and 0 <= b <= 255 for b in head) \
            or not isinstance(size, int) or not 0 < size <= UPLOAD_LIMIT or not isinstance(name, str):
        event("port-upgrade-token", index=index, ok="invalid")
        return await _json(side, w, keep, {"result": "failed", "error_code": "file_invalid"}, 400)
    token = secrets.token_hex(16)
    st.upgrade = (token, name, size)
    event("port-upgrade-token", index=index, ok=1, size=size)
    return await _json(side, w, keep, {"result": "success", "data": {"upgrade_token": token}})


async def upgrade_upload(side, r, w, method, path, query, length, keep, headers):
    o = side.o
    index, st = _state(o)
    if _down(st) or not httpapi.session_ok(headers):
        return False
    expected = st.upgrade
    if expected is None or headers.get("x-upgrade-token") != expected[0] or length != expected[2] \
            or not 0 < length <= UPLOAD_LIMIT:
        event("port-upgrade", index=index, bytes=length, sha256="-", ok=0)
        await _json(side, w, False, {"result": "failed", "error_code": "file_error"}, 400)
        return False
    st.upgrade = None
    if o.port_upgrade_hold > 0:
        event("port-upgrade-hold", index=index, seconds=o.port_upgrade_hold)
        await asyncio.sleep(o.port_upgrade_hold)
    drop = index in o.port_upgrade_drop
    digest = hashlib.sha256()
    left, done, shown = length, 0, -1
    while left:
        if drop and done >= length // 2:
            st.down_until = asyncio.get_event_loop().time() + o.port_reboot_wait
            event("port-upgrade", index=index, bytes=done, sha256="-", ok="dropped")
            w.transport.abort()
            return False
        try:
            piece = await r.readexactly(min(PIECE, left))
        except (asyncio.IncompleteReadError, ConnectionError):
            event("port-upgrade", index=index, bytes=done, sha256="-", ok="cut")
            return False
        digest.update(piece)
        left -= len(piece)
        done += len(piece)
        percent = done * 100 // length
        if percent // 25 != shown:
            shown = percent // 25
            event("port-upgrade-progress", index=index, percent=percent)
    event("port-upgrade", index=index, bytes=length, sha256=digest.hexdigest(), ok=1)
    VERSIONS[index] = "V2.0.%d" % index
    await _json(side, w, False, {"result": "success"})
    _end_session(headers)
    st.down_until = asyncio.get_event_loop().time() + o.port_reboot_wait
    event("port-reboot", index=index, wait=o.port_reboot_wait)
    return False


async def _announce(dev, opts):
    """The port-device lines, once every device has its ports."""
    if not getattr(opts, "switch", False):
        return []

    def say():
        from .device_objects import SIDES
        for index in sorted(SIDES):
            s = SIDES[index]
            web = s.get("https") or s.get("http") or 0
            event("port-device", index=index, ip="127.0.0.1", web=web, media=s.get("tcp", 0),
                  tls=1 if s.get("https") else 0)

    asyncio.get_event_loop().call_later(1.2, say)
    return []


STARTUP.append(_announce)

CONTROL_WORDS = 0x228  # the login reply's eight control words


def _login_info(dev, opts, info):
    if opts.port_srp6_upgrade:
        word, = struct.unpack_from("<I", info, CONTROL_WORDS + 4)
        struct.pack_into("<I", info, CONTROL_WORDS + 4, word | (1 << 8))


LOGIN_INFO.append(_login_info)

HTTP["/API/Maintenance/SystemUpgrade/Token"] = upgrade_token
HTTP_RAW["/API/Maintenance/SystemUpgrade/Upgrade"] = upgrade_upload
