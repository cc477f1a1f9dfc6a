"""What a device object asks over the device's HTTP API for itself: base information, the
AI page menu, on-screen channel names (read and written), the PoE switch clock, the online
firmware check and start; the customer number at GET "/new-cgi-bin/mediaport.cgi"; and
"/slow?delay=S", answered after S seconds (late answers).

EVENT lines: web-osd-set (names=... of every channel written), web-switch-time-set
(date=, time=), web-upgrade-check, web-upgrade-start, web-slow (delay=).
"""

import asyncio
import datetime
import json
import re

from . import HTTP, OPTIONS
from ..events import event


def _options(ap):
    ap.add_argument("--web-p2p-id", default="", help='"p2p_id" of the base information')
    ap.add_argument("--web-firmware", default="V1.0.0", help="running firmware version")
    ap.add_argument("--web-firmware-new", default="",
                    help="firmware the online check offers (empty: the running one, no upgrade)")
    ap.add_argument("--web-model", default="N8-DEVSIM", help="device type of the firmware check")
    ap.add_argument("--web-switch-offset", type=float, default=0,
                    help="seconds the switch clock runs ahead of the local one (negative: behind)")
    ap.add_argument("--web-date-format", default="YYYY-MM-DD",
                    help='"date_format" of the switch clock (YYYY-MM-DD, MM/DD/YYYY, DD/MM/YYYY, ...)')
    ap.add_argument("--web-customer", type=int, default=0, help='customer number of mediaport.cgi')
    ap.add_argument("--web-channels", type=int, default=0,
                    help="channels of the on-screen names (0: --channels)")


OPTIONS.append(_options)

def _channels(o):
    return o.web_channels or getattr(o, "channels", 4)


def _osd_names(o):
    # Kept with the device's options: its HTTP and HTTPS sides show the same names.
    names = o.__dict__.setdefault("web_osd_names", {})
    if not names:
        for i in range(_channels(o)):
            names["CH%d" % (i + 1)] = "Camera %d" % (i + 1)
    return names


async def _send(side, w, keep, obj, status=200, reason="OK"):
    await side.reply(w, status, reason, json.dumps(obj).encode(), keep=keep)
    return True


def _date_text(fmt, t):
    py = {"YYYY-MM-DD": "%Y-%m-%d", "MM/DD/YYYY": "%m/%d/%Y", "DD/MM/YYYY": "%d/%m/%Y"}.get(fmt, "%m/%d/%Y")
    return t.strftime(py)


async def base_info(side, w, method, path, query, data, keep, headers):
    o = side.o
    return await _send(side, w, keep, {"result": "success", "data": {
        "p2p_id": o.web_p2p_id, "device_name": "devsim", "firm_version": o.web_firmware}})


async def device_page(side, w, method, path, query, data, keep, headers):
    pages = [{"page": p.strip()} for p in getattr(side.o, "ai_setup_pages", "").split(",") if p.strip()]
    sub = [{"title": "Setup", "pages": pages}, {"title": "Statistics"}]
    alarm = [{"page": p.strip()} for p in getattr(side.o, "ai_alarm_pages", "").split(",") if p.strip()]
    if alarm:
        sub.insert(1, {"title": "Alarm", "pages": alarm})
    return await _send(side, w, keep, {"result": "success", "data": {"main": [
        {"title": "Live", "sub": []},
        {"title": "AI", "sub": sub}]}})


async def osd_get(side, w, method, path, query, data, keep, headers):
    info = {k: {"name": {"text": v}, "show": True} for k, v in _osd_names(side.o).items()}
    return await _send(side, w, keep, {"result": "success", "data": {"channel_info": info}})


async def osd_set(side, w, method, path, query, data, keep, headers):
    names = _osd_names(side.o)
    info = ((data or {}).get("data") or {}).get("channel_info") or {}
    if not isinstance(info, dict):
        return await _send(side, w, keep, {"result": "failed", "reason": "bad channel_info"})
    for key, value in info.items():
        text = ((value or {}).get("name") or {}).get("text") if isinstance(value, dict) else None
        if key in names and isinstance(text, str):
            names[key] = text
    event("web-osd-set", names=",".join("%s=%s" % (k, v.replace(" ", "_")) for k, v in sorted(names.items())))
    return await _send(side, w, keep, {"result": "success"})


async def switch_time_get(side, w, method, path, query, data, keep, headers):
    o = side.o
    t = datetime.datetime.now() + datetime.timedelta(seconds=o.web_switch_offset)
    return await _send(side, w, keep, {"result": "success", "data": {
        "date_format": o.web_date_format, "date": _date_text(o.web_date_format, t), "time": t.strftime("%H:%M:%S")}})


async def switch_time_set(side, w, method, path, query, data, keep, headers):
    d = (data or {}).get("data") or {}
    event("web-switch-time-set", date=d.get("date", ""), time=d.get("time", ""))
    return await _send(side, w, keep, {"result": "success"})


async def upgrade_check(side, w, method, path, query, data, keep, headers):
    o = side.o
    event("web-upgrade-check")
    return await _send(side, w, keep, {"result": "success", "data": {
        "firm_version": o.web_firmware, "new_version": o.web_firmware_new or o.web_firmware,
        "device_type": o.web_model}})


async def upgrade_start(side, w, method, path, query, data, keep, headers):
    event("web-upgrade-start")
    if not side.o.web_firmware_new:
        return await _send(side, w, keep, {"result": "failed", "reason": "no new firmware"}, 400, "Bad Request")
    return await _send(side, w, keep, {"result": "success"})


async def mediaport(side, w, method, path, query, data, keep, headers):
    if method != "GET":
        return False
    body = ("<?xml version=\"1.0\"?><config><mediaport>9000</mediaport><custom>%d</custom></config>"
            % side.o.web_customer).encode()
    await side.reply(w, 200, "OK", body, ["X-Content: xml"], keep=keep)
    return True


async def slow(side, w, method, path, query, data, keep, headers):
    # The client may add its own query after ours ("delay=2?2026-01-01 00:00:00").
    m = re.search(r"(?:^|&)delay=([0-9]+(?:\.[0-9]+)?)", query)
    delay = min(float(m.group(1)), 60.0) if m else 0.0
    event("web-slow", delay=delay)
    await asyncio.sleep(delay)
    return await _send(side, w, keep, {"result": "success", "delay": delay})


HTTP.update({
    "/API/SystemInfo/Base/Get": base_info,
    "/API/Login/DevicePage/Get": device_page,
    "/API/ChannelConfig/OSD/Get": osd_get,
    "/API/ChannelConfig/OSD/Set": osd_set,
    "/API/switch/SystemConfig/DateTime/Get": switch_time_get,
    "/API/switch/SystemConfig/DateTime/Set": switch_time_set,
    "/API/Maintenance/AutoUpgrade/Check": upgrade_check,
    "/API/Maintenance/AutoUpgrade/Set": upgrade_start,
    "/new-cgi-bin/mediaport.cgi": mediaport,
    "/slow": slow,
})
