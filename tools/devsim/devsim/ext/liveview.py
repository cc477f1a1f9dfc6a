"""Floodlight, siren and red-blue warning light of a camera's channels over the HTTP API
("/API/PreviewChannel/Floodlight2AudioAlarm/Get" and ".../Set"), kept per channel name.

Options: --light-adjustable adds the brightness and siren volume with their ranges to the
answers (cameras with adjustable levels); without it the answers carry only the switches.

Control input: "light CH2 floodlight=1 siren=0 redblue=1" changes a channel's state as the
device's own buttons would.

EVENT lines: light-get channel=..., light-set channel=... body=<the set's "data" as compact JSON>.
"""

import json

from . import CONTROL, HTTP, OPTIONS
from ..events import event


def _options(ap):
    ap.add_argument("--light-adjustable", action="store_true",
                    help="light answers carry floodlight_value and audioAlarm_value with ranges")


OPTIONS.append(_options)


def _lights(o):
    return o.__dict__.setdefault("liveview_lights", {})


def _state(o, channel):
    return _lights(o).setdefault(channel, {
        "floodlight_switch": False, "audioAlarm_switch": False, "redBlueLight_switch": False,
        "floodlight_value": 50, "audioAlarm_value": 30})


def _answer(o, channel):
    s = _state(o, channel)
    data = {"channel": channel, "floodlight_switch": s["floodlight_switch"],
            "audioAlarm_switch": s["audioAlarm_switch"], "redBlueLight_switch": s["redBlueLight_switch"]}
    if getattr(o, "light_adjustable", False):
        data["floodlight_value"] = s["floodlight_value"]
        data["floodlight_value_range"] = {"min": 0, "max": 100}
        data["audioAlarm_value"] = s["audioAlarm_value"]
        data["audioAlarm_value_range"] = {"min": 0, "max": 100}
    return {"result": "success", "data": data}


async def _send(side, w, keep, obj):
    await side.reply(w, 200, "OK", json.dumps(obj).encode(), keep=keep)
    return True


async def light_get(side, w, method, path, query, data, keep, headers):
    channel = str(((data or {}).get("data") or {}).get("channel", ""))
    event("light-get", channel=channel)
    if not channel:
        return await _send(side, w, keep, {"result": "failed", "reason": "no channel"})
    return await _send(side, w, keep, _answer(side.o, channel))


async def light_set(side, w, method, path, query, data, keep, headers):
    d = (data or {}).get("data")
    if not isinstance(d, dict):
        return await _send(side, w, keep, {"result": "failed", "reason": "no data"})
    channel = str(d.get("channel", ""))
    event("light-set", channel=channel, body=json.dumps(d, sort_keys=True, separators=(",", ":")))
    if channel:
        s = _state(side.o, channel)
        for key in ("floodlight_switch", "audioAlarm_switch", "redBlueLight_switch"):
            if isinstance(d.get(key), bool):
                s[key] = d[key]
        for key in ("floodlight_value", "audioAlarm_value"):
            if isinstance(d.get(key), int) and not isinstance(d.get(key), bool):
                s[key] = max(0, min(100, d[key]))
    return await _send(side, w, keep, {"result": "success"})


async def ctl_light(dev, pos, kv):
    if not pos:
        event("control", cmd="light", error="usage")
        return
    s = _state(dev.o, pos[0])
    names = {"floodlight": "floodlight_switch", "siren": "audioAlarm_switch", "redblue": "redBlueLight_switch"}
    for key, member in names.items():
        if key in kv:
            s[member] = kv[key] not in ("0", "false", "off")
    event("control", cmd="light", channel=pos[0])


HTTP.update({
    "/API/PreviewChannel/Floodlight2AudioAlarm/Get": light_get,
    "/API/PreviewChannel/Floodlight2AudioAlarm/Set": light_set,
})
CONTROL["light"] = ctl_light
