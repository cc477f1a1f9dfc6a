"""The device's HTTP JSON API paths ("/API/..."): login range, web login with a session
cookie and X-csrftoken, channel and device information, heartbeat (or 404), the general
configuration, the event long poll with its cursor, and stream keys.  Requests after the
web login are let in by cookie and token instead of HTTP authentication."""

import asyncio
import json
import secrets

from . import ext, mptg
from .events import event

SESSIONS = {}  # cookie value -> token


def add_options(ap):
    ap.add_argument("--http-api", default="echo",
                    choices=("echo", "on", "off", "first-login", "no-token", "block", "illegal"),
                    help="echo: every path echoed, stream keys without a session; off: 404 for the "
                         "login range; the others answer the web login so")
    ap.add_argument("--http-range-delay", type=float, default=0,
                    help="seconds the login range answer waits, as a slow device's does")
    ap.add_argument("--http-no-heartbeat", action="store_true", help="404 for /API/Login/Heartbeat")
    ap.add_argument("--http-event-every", type=float, default=0, help="an alarm event every N s")
    ap.add_argument("--http-event-hold", type=float, default=0.3, help="how long an event check waits")
    ap.add_argument("--http-cursor", default="ok", choices=("ok", "missing", "huge"),
                    help="the event cursor the device returns")
    ap.add_argument("--http-device-info", default="ok",
                    choices=("ok", "nulls", "types", "minus-one", "huge", "no-data", "not-json"),
                    help="a device information answer that cannot be read: every value null, every value "
                         "of another kind, every number -1 or 2**70, no \"data\" object, or no JSON at all")


def cookies(headers):
    """The request's cookies as (name, value) pairs, in the order they came."""
    out = []
    for part in headers.get("cookie", "").split(";"):
        name, _, value = part.strip().partition("=")
        out.append((name, value))
    return out


def session_ok(headers):
    token = headers.get("x-csrftoken", "")
    return bool(token) and any(name == "session" and SESSIONS.get(value) == token for name, value in cookies(headers))


def page_session_ok(headers):
    """The device's own web page: its cookies "session" and "token" name a web session."""
    jar = dict(cookies(headers))
    return bool(jar.get("token")) and SESSIONS.get(jar.get("session")) == jar.get("token")


def channel_name(i):
    # The first name is longer than 15 characters: alarms must still find its channel.
    return "CH%d" % (i + 1) if i else "Front door camera %d" % (i + 1)


def channel_info(o):
    # A fish-eye channel says so among its abilities.
    return {"result": "success", "data": {"channel_param": {"items": [
        {"channel": channel_name(i), "channel_id": i, "connect_status": "Online",
         "ability": ["Mainstream", "Substream", "TalkHalf"] + (["Fisheye"] if i + 1 in o.fisheye else [])}
        for i in range(o.channels)]}}}


def device_info(o):
    data = _device_info_data(o)
    for change in ext.DEVICE_INFO:
        change(o, data)
    return _spoil_device_info(getattr(o, "http_device_info", "ok"), data)


def _spoil_device_info(kind, data):
    """The answer of a device that says nothing usable about itself."""
    if kind == "nulls":
        data = {k: None for k in data}
    elif kind == "types":
        # Numbers as texts, texts as numbers, flags as texts.
        data = {k: (str(v) if isinstance(v, (int, bool)) else 7) for k, v in data.items()}
    elif kind in ("minus-one", "huge"):
        n = -1 if kind == "minus-one" else 2 ** 70
        data = {k: (n if isinstance(v, int) and not isinstance(v, bool) else v) for k, v in data.items()}
    elif kind == "no-data":
        return {"result": "success", "data": "device"}
    elif kind == "not-json":
        return b"<html>device</html>"
    return {"result": "success", "data": data}


def _device_info_data(o):
    return {
        "dev_type": 3 << 40, "mac_addr": "00:11:22:33:44:55", "channel_num": o.channels,
        "analog_channel_num": 0, "dev_play_backcap": 1, "support_backward_play": True,
        "enable_encryption": o.stream_version == "v0",
        # What the playback extensions serve: stored pictures, record tags, smart search.
        "support_ie_down_snap": getattr(o, "pictures", 0) > 0, "support_record_tag": True,
        "support_smart_record": bool(getattr(o, "smart_search", False))}


class EventState:
    def __init__(self):
        self.sequence = 0
        self.last = 0.0


# Alarms queued from standard input (ext/httpapi_events.py): the next event check takes them
# all and answers at once instead of holding.
PENDING = []
_wake = None


def _pending_wake():
    global _wake
    if _wake is None:
        _wake = asyncio.Event()
    return _wake


# True when the next answer that carries alarms names its "alarm_list" twice, as a faulty
# device's text might (http-event repeat=1).
REPEAT_LIST = [False]


def queue_alarm(alarm, repeat=False):
    PENDING.append(alarm)
    if repeat:
        REPEAT_LIST[0] = True
    _pending_wake().set()


def channel_alarm(ch, flags="m"):
    """One "channel_alarm" entry of channel `ch` with the record flags (letters) given."""
    return {"channel": channel_name(ch), "record_flag": {f: "R" for f in flags}}


async def _hold_for_queued(seconds):
    wake = _pending_wake()
    loop = asyncio.get_event_loop()
    end = loop.time() + seconds
    # Another poll may have taken what woke this one: hold on until the end.
    while not PENDING and loop.time() < end:
        try:
            await asyncio.wait_for(wake.wait(), end - loop.time())
        except asyncio.TimeoutError:
            break
        if not PENDING:
            wake.clear()
    taken = PENDING[:]
    PENDING.clear()
    wake.clear()
    return taken


async def answer(side, w, path, data, keep, headers=None, method="GET", query=""):
    """True when `path` is one of ours and was answered."""
    o = side.o
    headers = headers or {}
    if o.http_api == "echo" and path != "/API/Web/Get_Private_Key":
        return False

    async def send(obj, status=200, reason="OK", extra=()):
        body = obj if isinstance(obj, bytes) else json.dumps(obj).encode()
        await side.reply(w, status, reason, body, list(extra), keep=keep)

    if path == "/API/Login/Range":
        event("http-api", path=path)
        if o.http_range_delay > 0:
            await asyncio.sleep(o.http_range_delay)
        if o.http_api == "off":
            await send({"error": "no such path"}, 404, "Not Found")
            return True
        from .ext.first_login import state as recovery_state  # set up at start or by the client
        await send({"result": "success", "data": {
            "password_enc": getattr(o, "password_enc", 1), "default_username": o.user, "support_recover_password": not getattr(o, "fl_no_recovery", False),
            "use_recover_password": bool(recovery_state(o).modes), "first_login_flag": o.http_api == "first-login"}})
        return True
    if path == "/API/Web/Login":
        event("http-api", path=path)
        if o.http_api in ("block", "illegal"):
            code = "login_failed_or_block" if o.http_api == "block" else "illegal_param"
            await send({"result": "failed", "error_code": code}, 400, "Bad Request")
            return True
        cookie, token = secrets.token_hex(16), secrets.token_hex(16)
        SESSIONS[cookie] = token
        extra = ["Set-Cookie: session=%s; path=/; HttpOnly" % cookie]
        if o.http_api != "no-token":
            extra.append("X-csrftoken: %s" % token)
        await send({"result": "success"}, extra=extra)
        return True
    if not path.startswith("/API/") or path in ("/API/Login/Range", "/API/Web/Login"):
        return False
    if path in ext.HTTP_OPEN:
        return await ext.HTTP_OPEN[path](side, w, method, path, query, data, keep, headers)
    if not session_ok(headers) and o.http_api != "echo":
        event("http-api", path=path, session="refused")
        await send({"result": "failed", "error_code": "no_session"}, 401, "Unauthorized")
        return True
    event("http-api", path=path, session="ok")
    if path == "/API/Login/ChannelInfo/Get":
        await send(channel_info(o))
    elif path == "/API/Login/DeviceInfo/Get":
        await send(device_info(o))
    elif path == "/API/Login/Heartbeat":
        if o.http_no_heartbeat:
            await send({"error": "no such path"}, 404, "Not Found")
        else:
            await send({"result": "success", "data": {"keep_alive": True}})
    elif path == "/API/SystemConfig/General/Get":
        await send({"result": "success", "data": {"device_name": "devsim"}})
    elif path in ("/API/Event/Check", "/API/switch/Event/Check") and not (
            path == "/API/switch/Event/Check" and getattr(o, "switch", False)):
        # (A simulated switch answers its own event check: ext/switch_topology.py.)
        st = side.__dict__.setdefault("event_state", EventState())
        alarms = await _hold_for_queued(o.http_event_hold)
        loop = asyncio.get_event_loop()
        if o.http_event_every and loop.time() - st.last >= o.http_event_every:
            st.last = loop.time()
            alarms.append({"time": "2026-01-01 00:00:00", "channel_alarm": [channel_alarm(0)]})
        if alarms:
            st.sequence += 1
        cursor = {"reader_id": 7, "sequence": st.sequence, "lap_number": 1}
        if o.http_cursor == "missing":
            del cursor["lap_number"]
        elif o.http_cursor == "huge":
            cursor["reader_id"] = "x" * 5000
        if alarms:
            event("http-event", sequence=st.sequence)
        # The cursor closes the object: the client takes it up to the next "}".
        if alarms and REPEAT_LIST[0]:
            REPEAT_LIST[0] = False
            listed = json.dumps(alarms)
            body = '{"result": "success", "data": {"alarm_list": %s, "alarm_list": %s, %s}}' % (
                listed, listed, json.dumps(cursor)[1:-1])
            event("http-event-repeated-key", key="alarm_list")
            await send(body.encode())
        else:
            await send({"result": "success", "data": dict({"alarm_list": alarms}, **cursor)})
    elif path == "/API/Web/Get_Private_Key":
        kid, key = mptg.issue_key()
        event("http-api", path=path, id_len=len(kid))
        await send({"result": "success", "id_keys": [{"id": kid, "key": key}]})
    elif path in ext.HTTP:
        return await ext.HTTP[path](side, w, method, path, query, data, keep, headers)
    else:
        return False
    return True
