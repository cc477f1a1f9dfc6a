"""The log the device keeps, searched by a client on two roads: the HTTP API's
"/API/Maintenance/Log/Search" and the JSON message "LOG_getlogInfo" (429) of the device
session.  Both answer the same logs: --log-count of them, one a minute from 2024-05-06
08:00:00, their main types taking turns (system, operation, alarm, account, record, storage,
intelligent); alarm and intelligent logs name channel i % channels.  A search gets the logs
of its main type ("All" / 255: every one) between its start and end, both included.

HTTP: {"data": {"start_date", "end_date" ("MM/dd/yyyy"), "start_time", "end_time" ("hh:mm:ss"),
"main_type", "sub_type"}} is answered {"result": "success", "data": {"log": [{"start_date",
"start_time", "main_type", "sub_type", "channel"}]}}.
JSON message: {"msgType": "LOG_getlogInfo", "data": {"StartTime": {"time": {...}}, "EndTime",
"MainType", "SubType"}} is answered in --log-parts texts {"msgType", "data": {"Total",
"logInfo": [...], "SendOver"}}, "SendOver" 1 on the last one.

Control input:
  log parts N        later JSON searches are answered in N texts
  log sendover 0|1   later JSON searches end with "SendOver" 1 (1) or never (0)

Options:
  --log-search         the login reply announces remote log search (its flag and right bit)
  --log-json           ... and its JSON message road (bit 23 of the control bit array)
  --log-count N        logs the device keeps (default 12)
  --log-parts N        texts one JSON search is answered in (default 1)
  --log-no-sendover    no text carries "SendOver" 1
  --log-http-stall     HTTP log searches are never answered

EVENT lines: log-http main=<key> sub=<key> from=<date time> to=<date time> found=<n>;
log-json main=<n> sub=<n> found=<n> parts=<n>.
"""

import asyncio
import calendar
import json
import struct
import time

from . import CONTROL, HTTP, LOGIN_INFO, MESSAGES, OPTIONS
from .usb_state import own_request
from ..events import event

MAIN = 429
KIND = "LOG_getlogInfo"
REMOTE_LOG_FLAG = 0x11E
USER_SET_RIGHT = 0x078
CONTROL_BIT_ARRAY = 0x228
JSON_LOG_BIT = 1 << 23
FIRST = 1714982400  # 2024-05-06 08:00:00 (UTC, shown as it stands)

_next = MESSAGES.get(MAIN)

# (SDK main type, API key, sub-type key, operation code) in turn.
KINDS = ((0, "System", "Reboot", 2), (1, "Operate", "PtzControl", 40), (2, "Alarm", "MotionStart", 5),
         (3, "Account", "Login", 17), (4, "Record", "Playback", 60), (5, "Storage", "HddSmart", 90),
         (7, "AI", "Stranger", 0))
API_KEYS = {k[1]: k[0] for k in KINDS}


def _options(ap):
    ap.add_argument("--log-search", action="store_true", help="login reply announces remote log search")
    ap.add_argument("--log-json", action="store_true", help="login reply announces the JSON log message")
    ap.add_argument("--log-count", type=int, default=12, help="logs the device keeps")
    ap.add_argument("--log-parts", type=int, default=1, help="texts a JSON log search is answered in")
    ap.add_argument("--log-no-sendover", action="store_true", help="no JSON answer text ends the search")
    ap.add_argument("--log-http-stall", action="store_true", help="HTTP log searches are never answered")


OPTIONS.append(_options)


def _login_info(dev, o, info):
    if o.log_search or o.log_json:
        info[REMOTE_LOG_FLAG] = 1
        word, = struct.unpack_from("<I", info, USER_SET_RIGHT)
        struct.pack_into("<I", info, USER_SET_RIGHT, word | 0x10)
    if o.log_json:
        word, = struct.unpack_from("<I", info, CONTROL_BIT_ARRAY)
        struct.pack_into("<I", info, CONTROL_BIT_ARRAY, word | JSON_LOG_BIT)


LOGIN_INFO.append(_login_info)


def logs(o):
    """The device's logs: (seconds, index, kind tuple, channel)."""
    out = []
    channels = max(1, getattr(o, "channels", 1) or 1)
    for i in range(max(0, min(o.log_count, 1000000))):
        out.append((FIRST + 60 * i, i, KINDS[i % len(KINDS)], i % channels))
    return out


def _http_moment(date_text, time_text):
    try:
        return calendar.timegm(time.strptime("%s %s" % (date_text, time_text), "%m/%d/%Y %H:%M:%S"))
    except (TypeError, ValueError):
        return None


def _json_moment(t):
    inner = t.get("time") if isinstance(t, dict) else None
    if not isinstance(inner, dict):
        return None
    try:
        return calendar.timegm((int(inner.get("year")), int(inner.get("month")), int(inner.get("day")),
                     int(inner.get("hour")), int(inner.get("minute")), int(inner.get("second")), 0, 0, 0))
    except (TypeError, ValueError):
        return None


async def http_search(side, w, method, path, query, data, keep, headers):
    d = data.get("data") if isinstance(data, dict) else None
    if not isinstance(d, dict):
        await side.reply(w, 200, "OK", json.dumps({"result": "failed"}).encode(), keep=keep)
        return True
    start = _http_moment(d.get("start_date"), d.get("start_time"))
    end = _http_moment(d.get("end_date"), d.get("end_time"))
    key = d.get("main_type")
    want = API_KEYS.get(key, 255)
    found = []
    for at, i, kind, ch in logs(side.o):
        if (want != 255 and kind[0] != want) or start is None or end is None or not start <= at <= end:
            continue
        g = time.gmtime(at)
        found.append({"start_date": time.strftime("%m/%d/%Y", g), "start_time": time.strftime("%H:%M:%S", g),
                      "main_type": kind[1], "sub_type": kind[2],
                      "channel": "CH%d" % (ch + 1) if kind[0] in (2, 7) else ""})
    event("log-http", main=key, sub=d.get("sub_type"), found=len(found),
          **{"from": "%s_%s" % (d.get("start_date"), d.get("start_time")),
             "to": "%s_%s" % (d.get("end_date"), d.get("end_time"))})
    if side.o.log_http_stall:
        await asyncio.sleep(3600)
        return True
    out = {"result": "success", "data": {"log": found}}
    await side.reply(w, 200, "OK", json.dumps(out).encode(), keep=keep)
    return True


HTTP["/API/Maintenance/Log/Search"] = http_search


def _json_time(at):
    g = time.gmtime(at)
    return {"time": {"year": g.tm_year, "month": g.tm_mon, "day": g.tm_mday, "hour": g.tm_hour,
                     "minute": g.tm_min, "second": g.tm_sec}}


def json_log(at, i, kind, ch):
    log = {"MainType": kind[0], "time": _json_time(at), "Operation": kind[3]}
    if kind[0] == 2:
        log["SubInfo"] = {"ChnID": ch}
    elif kind[0] == 7:
        g = time.gmtime(at)
        e = time.gmtime(at + 30)
        info = {"StartTime": {"year": g.tm_year - 2000, "month": g.tm_mon, "day": g.tm_mday, "hour": g.tm_hour,
                              "minute": g.tm_min, "second": g.tm_sec},
                "EndTime": {"hour": e.tm_hour, "minute": e.tm_min, "second": e.tm_sec},
                "bStranger": 1 if i % 2 else 0, "FaceName": "Face%d" % i, "type": 1}
        if i % 3 == 0:
            info["GroupName"] = "Staff"
        log["SubInfo"] = {"ChnID": ch, "IntelligentType": 0, "IntelligentInfo": info}
    return log


async def on_json(conn, main, sub, seq, body):
    req = await own_request(_next, (KIND,), conn, main, sub, seq, body)
    if req is None:
        return
    d = req.get("data") if isinstance(req.get("data"), dict) else {}
    start = _json_moment(d.get("StartTime"))
    end = _json_moment(d.get("EndTime"))
    want = d.get("MainType", 255)
    found = [json_log(*entry) for entry in logs(conn.o)
             if (want == 255 or entry[2][0] == want) and start is not None and end is not None
             and start <= entry[0] <= end]
    parts = max(1, min(conn.o.log_parts, 10000))
    event("log-json", main=want, sub=d.get("SubType"), found=len(found), parts=parts)
    per = (len(found) + parts - 1) // parts if found else 0
    for p in range(parts):
        chunk = found[p * per:(p + 1) * per] if per else []
        last = p == parts - 1 and not conn.o.log_no_sendover
        out = {"msgType": KIND, "data": {"Total": len(found), "logInfo": chunk, "SendOver": 1 if last else 0}}
        await conn.answer(0, main, sub, seq, json.dumps(out).encode())


MESSAGES[MAIN] = on_json


async def ctl_log(dev, pos, kv):
    try:
        what, value = pos[0], int(pos[1])
    except (IndexError, ValueError):
        event("control", cmd="log", error="usage")
        return
    if what == "parts" and value > 0:
        dev.o.log_parts = value
    elif what == "sendover" and value in (0, 1):
        dev.o.log_no_sendover = value == 0
    else:
        event("control", cmd="log", error="usage")
        return
    event("control", cmd="log", what=what, value=value)


CONTROL["log"] = ctl_log
