"""A PoE switch's own settings over its HTTP API (with --switch): general information, user,
network, port properties, password rules, the transfer key with the sealed fields it checks,
restore, reboot, firmware upgrade and log download. State is kept per device (--devices N).

--switch-refuse P=CODE   answer the path ending in P with HTTP 400 {"error_code": CODE}
                         (repeatable), e.g. General/Set=no_permission
--switch-stall P         never answer the path ending in P (past the client's time-out)
--switch-html P          answer the path ending in P with an HTML page instead of JSON
--switch-reboot-wait S   seconds the switch stays down after a reboot or an upgrade (default 5;
                         the real switch takes about 120)
--switch-iter N          the "iter" of the transfer key's salt (default 10000; switches in the
                         field give 1000 and other counts)

Transfer key: "base_salt" is 32 random bytes with --switch-iter iterations, "base_x_public" an X25519
key; both renewed with every request. A protected request must carry the salt cipher of the
device password (PBKDF2-HMAC-SHA256) with the salt's seq; the user change must also carry the
new password sealed for the switch's key (X25519, HKDF-Expand SHA-256 "expand key",
AES-256-GCM with the IV that travels in the cipher: ciphertext, IV, tag, "0" and Base64). A wrong proof is refused with
"secondary_authentication_failed", a seal that does not open with "decrypt_failed".

A network change to another loopback address makes the switch answer there too: the device's
port (private protocol and HTTP) is forwarded from the new address.

EVENT lines: switch-setting (index, path, ok), switch-name (index, text: Base64), switch-port (index,
port, rate, duplex, flow, switch, poe, far), switch-password (index, length), switch-net
(index, ip), switch-reboot (index, wait), switch-reset (index), switch-upgrade (index, bytes,
sha256, file, ok), switch-log (index, bytes).
"""

import asyncio
import base64
import hashlib
import json
import os
import secrets

from . import HTTP, HTTP_OPEN, HTTP_RAW, LISTENING, OPTIONS
from .. import httpapi
from ..events import event


def _options(ap):
    ap.add_argument("--switch-refuse", action="append", default=[], help="P=CODE: refuse the path ending in P")
    ap.add_argument("--switch-stall", action="append", default=[], help="never answer the path ending in P")
    ap.add_argument("--switch-html", action="append", default=[], help="answer the path ending in P with HTML")
    ap.add_argument("--switch-reboot-wait", type=float, default=5.0, help="seconds down after reboot or upgrade")
    ap.add_argument("--switch-iter", type=int, default=10000, help="PBKDF2 rounds of the transfer key's salt")


OPTIONS.append(_options)

UPLOAD_LIMIT = 1 << 30
PIECE = 1 << 20
LOG_TEXT = ("2026-01-01 00:00:01 port 3 link up\n2026-01-01 00:00:02 PoE on port 3: 4.2 W\n"
            "2026-01-01 00:00:03 name set to \u00abLobby\u00bb\n")


class _Switch:
    def __init__(self, o, index):
        ports = int(getattr(o, "ports", 8) or 8)
        self.general = {"device_name": "Switch %d" % index, "device_id": 7000 + index,
                        "device_type": "BV-PS%d" % ports, "firmware_version": "V2.0.%d" % index,
                        "port_num": ports, "mac": "02:00:00:00:00:%02x" % (index + 1)}
        self.ports = []
        for p in range(1, ports + 1):
            uplink = p == ports
            self.ports.append({"index": p, "port_name": "Port%d" % p, "port_type": 2 if uplink else 0,
                               "bandwidth": 1000 if uplink else 100, "port_category": "uplink" if uplink else "poe",
                               "port_rate": 0, "port_duplex": 0, "flow_ctrl": False, "port_switch": True,
                               "poe_switch": True, "far_switch": False})
        self.wan = {"ip_address": "127.0.0.1", "subnet_mask": "255.0.0.0", "gateway": "127.0.0.254",
                    "dns1": "127.0.0.53", "dns2": "", "ipv6_address": "", "ipv6_prefixlen": 64,
                    "ipv6_gateway": ""}
        self.net_ports = [{"name": "http", "internal_port": 80}, {"name": "device", "internal_port": 9000}]
        self.salt = None      # (seq, bytes, iter)
        self.xkey = None      # (seq, private key)
        self.seq = 0
        self.upgrade = None   # (token, name, size)
        self.log_token = ""
        self.down_until = 0.0
        self.forwards = {}


_SWITCHES = {}


def _switch(o):
    index = getattr(o, "sim_index", 0)
    if index not in _SWITCHES:
        _SWITCHES[index] = _Switch(o, index)
    return index, _SWITCHES[index]


def _fault(o, path, names):
    return any(path.endswith(p) for p in names)


def _refusal(o, path):
    for item in o.switch_refuse:
        suffix, _, code = item.partition("=")
        if path.endswith(suffix):
            return code
    return None


async def _json(side, w, keep, obj, status=200, extra=()):
    reason = "OK" if status == 200 else "Bad Request"
    await side.reply(w, status, reason, json.dumps(obj).encode(), list(extra), keep=keep)
    return True


async def _faults(side, w, path, keep):
    """True when a fault option answered (or swallowed) the request."""
    o = side.o
    loop = asyncio.get_event_loop()
    _, sw = _switch(o)
    if loop.time() < sw.down_until:
        raise ConnectionError("the switch is rebooting")
    if _fault(o, path, o.switch_stall):
        event("switch-setting", index=getattr(o, "sim_index", 0), path=path, ok="stall")
        await asyncio.sleep(3600)
        return True
    if _fault(o, path, o.switch_html):
        body = b"<html><body>Gateway busy</body></html>"
        w.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
        await w.drain()
        return True
    code = _refusal(o, path)
    if code is not None:
        event("switch-setting", index=getattr(o, "sim_index", 0), path=path, ok="refused")
        return await _json(side, w, keep, {"result": "failed", "error_code": code}, 400)
    return False


def _handler(fn, other=None):
    async def run(side, w, method, path, query, data, keep, headers):
        if not getattr(side.o, "switch", False):
            # A device that is no switch answers as it did before (its own password rules).
            return await other(side, w, method, path, query, data, keep, headers) if other else False
        if await _faults(side, w, path, keep):
            return True
        return await fn(side, w, path, data if isinstance(data, dict) else {}, keep, headers)
    return run


def _pbkdf2(password, salt, iterations):
    return base64.b64encode(hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, iterations, 32)).decode()


def _proof_ok(o, sw, data):
    auth = (data.get("data") or {}).get("base_secondary_authentication") or {}
    if sw.salt is None or not isinstance(auth, dict):
        return False
    seq, salt, iterations = sw.salt
    return auth.get("seq") == seq and auth.get("cipher") == _pbkdf2(o.password, salt, iterations)


def _unseal(sw, sealed):
    """The new password from "base_enc_password", or None."""
    from cryptography.hazmat.primitives import hashes
    from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PublicKey
    from cryptography.hazmat.primitives.ciphers.aead import AESGCM
    from cryptography.hazmat.primitives.kdf.hkdf import HKDFExpand
    if sw.xkey is None or not isinstance(sealed, dict) or sealed.get("seq") != sw.xkey[0]:
        return None
    try:
        peer, cipher = sealed.get("peer_key", ""), sealed.get("cipher", "")
        if not peer.startswith("0") or not cipher.startswith("0"):
            return None
        shared = sw.xkey[1].exchange(X25519PublicKey.from_public_bytes(base64.b64decode(peer[1:], validate=True)))
        key = HKDFExpand(hashes.SHA256(), 32, b"expand key").derive(shared)
        raw = base64.b64decode(cipher[1:], validate=True)
        if len(raw) < 29:
            return None
        # The IV travels between ciphertext and tag.
        iv = raw[-28:-16]
        return AESGCM(key).decrypt(iv, raw[:-28] + raw[-16:], None).decode("utf-8")
    except Exception:
        return None


def _drop_session(headers):
    for part in headers.get("cookie", "").split(";"):
        name, _, value = part.strip().partition("=")
        if name == "session":
            httpapi.SESSIONS.pop(value, None)


async def general_get(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    event("switch-setting", index=index, path=path, ok=1)
    return await _json(side, w, keep, {"result": "success", "data": dict(sw.general)})


async def general_set(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    name = ((data.get("data") or {}).get("device_name"))
    if not isinstance(name, str) or not name.strip() or len(name.encode()) > 63:
        return await _json(side, w, keep, {"result": "failed", "error_code": "invalid_name"}, 400)
    sw.general["device_name"] = name
    event("switch-name", index=index, text=base64.b64encode(name.encode()).decode())
    return await _json(side, w, keep, {"result": "success"})


async def port_get(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    event("switch-setting", index=index, path=path, ok=1)
    return await _json(side, w, keep, {"result": "success", "data": {"port": [dict(p) for p in sw.ports]}})


async def port_set(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    ports = (data.get("data") or {}).get("port")
    if not isinstance(ports, list):
        return await _json(side, w, keep, {"result": "failed", "error_code": "invalid_param"}, 400)
    by_index = {p["index"]: p for p in sw.ports}
    for item in ports:
        p = by_index.get(item.get("index")) if isinstance(item, dict) else None
        if p is None:
            return await _json(side, w, keep, {"result": "failed", "error_code": "invalid_param"}, 400)
        rate = item.get("port_rate", p["port_rate"])
        allowed = (0, 2, 3) if p["port_category"] == "uplink" else (0, 1, 2)
        if rate not in allowed or (rate == 3 and p["bandwidth"] != 1000):
            return await _json(side, w, keep, {"result": "failed", "error_code": "invalid_rate"}, 400)
        if p["far_switch"] and rate != p["port_rate"]:
            return await _json(side, w, keep, {"result": "failed", "error_code": "farswitch_is_open"}, 400)
    for item in ports:
        p = by_index[item["index"]]
        for key in ("port_rate", "port_duplex", "flow_ctrl", "port_switch", "poe_switch", "far_switch"):
            if key in item:
                p[key] = item[key]
        event("switch-port", index=index, port=p["index"], rate=p["port_rate"], duplex=p["port_duplex"],
              flow=int(p["flow_ctrl"]), switch=int(p["port_switch"]), poe=int(p["poe_switch"]),
              far=int(p["far_switch"]))
    return await _json(side, w, keep, {"result": "success"})


async def user_get(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    event("switch-setting", index=index, path=path, ok=1)
    return await _json(side, w, keep, {"result": "success", "data": {"user_info": {"username": side.o.user},
                                                                     "permission": {"log_search": True}}})


async def rules_get(side, w, path, data, keep, headers):
    event("switch-setting", index=getattr(side.o, "sim_index", 0), path=path, ok=1)
    return await _json(side, w, keep, {"result": "success", "data": {"password": {
        "min_length": 8, "max_length": 16, "not_same_username": True, "character_combinations_num": 2,
        "character_combinations": ["alpha", "ALPHA", "digit"], "deny_password": ["12345678"], "special": ""}}})


async def trans_key(side, w, path, data, keep, headers):
    from cryptography.hazmat.primitives import serialization
    from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey
    index, sw = _switch(side.o)
    types = ((data.get("data") or {}).get("type")) or ["base_salt"]
    out = []
    for t in types:
        sw.seq += 1
        if t == "base_salt":
            salt = os.urandom(32)
            rounds = side.o.switch_iter
            sw.salt = (sw.seq, salt, rounds)
            out.append({"type": t, "key": base64.b64encode(salt).decode(), "seq": sw.seq, "iter": rounds})
        elif t == "base_x_public":
            key = X25519PrivateKey.generate()
            sw.xkey = (sw.seq, key)
            raw = key.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)
            out.append({"type": t, "key": "0" + base64.b64encode(raw).decode(), "seq": sw.seq})
    event("switch-setting", index=index, path=path, ok=1, keys=len(out))
    return await _json(side, w, keep, {"result": "success", "data": {"Key_lists": out}})


async def user_set(side, w, path, data, keep, headers):
    o = side.o
    index, sw = _switch(o)
    if not _proof_ok(o, sw, data):
        event("switch-setting", index=index, path=path, ok="proof")
        return await _json(side, w, keep, {"result": "failed", "error_code": "secondary_authentication_failed"}, 400)
    info = (data.get("data") or {}).get("user_info") or {}
    new = _unseal(sw, info.get("base_enc_password"))
    sw.salt = sw.xkey = None
    if new is None:
        event("switch-setting", index=index, path=path, ok="seal")
        return await _json(side, w, keep, {"result": "failed", "error_code": "decrypt_failed"}, 400)
    o.password = new
    event("switch-password", index=index, length=len(new))
    _drop_session(headers)
    # The switch took the change and ends the login.
    return await _json(side, w, keep, {"result": "failed", "error_code": "param_changed"}, 400)


async def _reboot(o, sw, index):
    loop = asyncio.get_event_loop()
    sw.down_until = loop.time() + o.switch_reboot_wait
    httpapi.SESSIONS.clear()
    event("switch-reboot", index=index, wait=o.switch_reboot_wait)


async def reset_set(side, w, path, data, keep, headers):
    o = side.o
    index, sw = _switch(o)
    if not _proof_ok(o, sw, data):
        return await _json(side, w, keep, {"result": "failed", "error_code": "secondary_authentication_failed"}, 400)
    sw.salt = None
    fresh = _Switch(o, index)
    sw.general, sw.ports = fresh.general, fresh.ports
    event("switch-reset", index=index)
    return await _json(side, w, keep, {"result": "success"})


async def reboot_set(side, w, path, data, keep, headers):
    o = side.o
    index, sw = _switch(o)
    if not _proof_ok(o, sw, data):
        return await _json(side, w, keep, {"result": "failed", "error_code": "secondary_authentication_failed"}, 400)
    sw.salt = None
    await _json(side, w, False, {"result": "success"})
    await _reboot(o, sw, index)
    return True


async def upgrade_token(side, w, path, data, keep, headers):
    o = side.o
    index, sw = _switch(o)
    if not _proof_ok(o, sw, data):
        return await _json(side, w, keep, {"result": "failed", "error_code": "secondary_authentication_failed"}, 400)
    sw.salt = None
    d = data.get("data") or {}
    head, size, name = d.get("upgrade_head"), d.get("file_size"), d.get("file_name")
    if not isinstance(head, list) or len(head) != 1024 or not all(isinstance(b, int) and 0 <= b <= 255 for b in head) \
            or not isinstance(size, int) or not 0 < size <= UPLOAD_LIMIT or not isinstance(name, str):
        return await _json(side, w, keep, {"result": "failed", "error_code": "invalid_file"}, 400)
    token = secrets.token_hex(16)
    sw.upgrade = (token, name, size)
    event("switch-setting", index=index, path=path, ok=1, size=size)
    return await _json(side, w, keep, {"result": "success", "data": {"upgrade_token": token}})


async def upgrade_upload(side, r, w, method, path, query, length, keep, headers):
    o = side.o
    index, sw = _switch(o)
    if not httpapi.session_ok(headers):
        return False
    expected = sw.upgrade
    if expected is None or headers.get("x-upgrade-token") != expected[0] or length != expected[2] \
            or not 0 < length <= UPLOAD_LIMIT:
        # The body is not read: the connection ends after the refusal.
        event("switch-upgrade", index=index, bytes=length, sha256="-", file="-", ok=0)
        await _json(side, w, False, {"result": "failed", "error_code": "invalid_token"}, 400)
        return False
    digest = hashlib.sha256()
    left = length
    while left:
        piece = await r.readexactly(min(PIECE, left))
        digest.update(piece)
        left -= len(piece)
    sw.upgrade = None
    event("switch-upgrade", index=index, bytes=length, sha256=digest.hexdigest(), file=expected[1], ok=1)
    if await _faults(side, w, path, keep):
        return keep
    await _json(side, w, False, {"result": "success"})
    await _reboot(o, sw, index)
    return False


async def log_token(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    sw.log_token = secrets.token_hex(12)
    event("switch-setting", index=index, path=path, ok=1)
    return await _json(side, w, keep, {"result": "success"}, extra=["x-download-token: %s" % sw.log_token])


async def log_download(side, r, w, method, path, query, length, keep, headers):
    o = side.o
    index, sw = _switch(o)
    if not 0 <= length <= 4096:
        return False
    body = await r.readexactly(length)
    if not httpapi.session_ok(headers):
        await _json(side, w, keep, {"result": "failed", "error_code": "no_session"}, 401)
        return keep
    if await _faults(side, w, path, keep):
        return keep
    want = b"x-download-token:" + sw.log_token.encode()
    if not sw.log_token or body != want:
        await _json(side, w, keep, {"result": "failed", "error_code": "invalid_token"}, 400)
        return keep
    sw.log_token = ""
    text = LOG_TEXT.encode("utf-8")
    event("switch-log", index=index, bytes=len(text))
    await side.reply(w, 200, "OK", text, ["X-Content: log"], keep=keep)
    return keep


async def _forward(reader, writer, port):
    try:
        up_r, up_w = await asyncio.open_connection("127.0.0.1", port)
    except OSError:
        writer.close()
        return

    async def pipe(a, b):
        try:
            while True:
                data = await a.read(65536)
                if not data:
                    break
                b.write(data)
                await b.drain()
        except (ConnectionError, OSError):
            pass
        finally:
            try:
                b.close()
            except Exception:
                pass

    await asyncio.gather(pipe(reader, up_w), pipe(up_r, writer))


async def net_get(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    event("switch-setting", index=index, path=path, ok=1)
    return await _json(side, w, keep, {"result": "success", "data": {"wan": dict(sw.wan), "port": sw.net_ports}})


async def net_set(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    wan = (data.get("data") or {}).get("wan")
    if not isinstance(wan, dict):
        return await _json(side, w, keep, {"result": "failed", "error_code": "invalid_param"}, 400)
    ip = wan.get("ip_address", "")
    parts = ip.split(".") if isinstance(ip, str) else []
    if len(parts) != 4 or not all(p.isdigit() and 0 <= int(p) <= 255 for p in parts):
        return await _json(side, w, keep, {"result": "failed", "error_code": "invalid_ip"}, 400)
    ports = {w.get_extra_info("sockname")[1]}
    if getattr(side.o, "bound_port", 0) and getattr(side.o, "sim_index", 0) == 0:
        ports.add(side.o.bound_port)
    if ip != sw.wan["ip_address"] and parts[0] == "127":
        for port in ports:
            if (ip, port) in sw.forwards:
                continue
            try:
                sw.forwards[(ip, port)] = await asyncio.start_server(
                    lambda r2, w2, p=port: _forward(r2, w2, p), ip, port)
            except OSError:
                return await _json(side, w, keep, {"result": "failed", "error_code": "network_changed"}, 400)
    for key in sw.wan:
        if key in wan:
            sw.wan[key] = wan[key]
    event("switch-net", index=index, ip=ip, ports=",".join(str(p) for p in sorted(ports)))
    return await _json(side, w, keep, {"result": "success"})


async def _listening(dev, opts, port):
    opts.bound_port = port
    return []


LISTENING.append(_listening)

HTTP.update({
    "/API/switch/SystemConfig/General/Get": _handler(general_get),
    "/API/switch/SystemConfig/General/Set": _handler(general_set),
    "/API/switch/SystemConfig/User/Get": _handler(user_get),
    "/API/switch/SystemConfig/User/Set": _handler(user_set),
    "/API/switch/portConfig/info/Get": _handler(port_get),
    "/API/switch/portConfig/info/Set": _handler(port_set),
    "/API/switch/NetworkConfig/NetBase/Get": _handler(net_get),
    "/API/switch/NetworkConfig/NetBase/Set": _handler(net_set),
    "/API/Maintenance/TransKey/Get": _handler(trans_key),
    "/API/switch/Maintenance/Reset/Set": _handler(reset_set),
    "/API/switch/Maintenance/DeviceReboot/Set": _handler(reboot_set),
    "/API/switch/Maintenance/SystemUpgrade/Token": _handler(upgrade_token),
    "/API/switch/Maintenance/Log/Token": _handler(log_token),
})
# The rules are answered before the session check, as the other devices answer them.
HTTP_OPEN["/API/AccountRules/Get"] = _handler(rules_get, HTTP_OPEN.get("/API/AccountRules/Get"))
HTTP_RAW.update({
    "/API/switch/Maintenance/SystemUpgrade/Upgrade": upgrade_upload,
    "/API/switch/Maintenance/Log/Download": log_download,
})
