"""PTZ and lens control over the HTTP API of a camera, and its manual alarm outputs.

"/API/PreviewChannel/PTZ/Range" answers the lens capabilities (--ptz-http-panel pad: with a
direction pad, lens: zoom and focus only); "/API/PreviewChannel/PTZ/Get" answers the current
zoom and focus positions, after --ptz-get-empty answers without data; every
"/API/PreviewChannel/PTZ/Control" request is recorded, and one that ends a movement (a "Stop"
or a one-shot command) keeps the lens moving for --ptz-settle progress queries:
"/API/PreviewChannel/PTZ/Control/Progress" answers empty data while it moves and then
{"isctl": true, ...}; --ptz-progress-fail makes progress queries fail.
"/API/PreviewChannel/ManualAlarm/Get" and ".../Set" keep the output states (--manual-outputs
"Out1=1,CH2=0"; empty: no outputs). --manual-alarm announces them in the device information
("manual_alarm" among its "device_preview_ability"), which puts the manual alarm entry into the
live page's device menu; --manual-refuse answers every Set with "result": "failed".

Control input:
  manual-out NAME=0|1 ...   switches outputs as the device's own inputs would and reports the
                            new states in an alarm event ("alarm_out_state") of the event check

EVENT lines: ptz-http body=<the request's "data" as compact JSON>, ptz-get, ptz-progress
moving=<polls left>, manual-alarm-get, manual-alarm-set body=<the set's "data">, manual-alarm-refused
body=<the refused set's "data">.
"""

import json

from . import CONTROL, DEVICE_INFO, HTTP, OPTIONS
from .. import httpapi
from ..events import event

ONE_SHOTS = ("Ptz_Btn_Default", "Ptz_Btn_AutoFocus", "Ptz_Zoom_Position", "Ptz_Focus_Position")


def _options(ap):
    ap.add_argument("--ptz-http-panel", default="pad", choices=("pad", "lens"),
                    help="Range answer: a direction pad, or zoom and focus only")
    ap.add_argument("--ptz-settle", type=int, default=2, help="progress queries a movement lasts")
    ap.add_argument("--ptz-get-empty", type=int, default=0, help="PTZ/Get answers without data first")
    ap.add_argument("--ptz-progress-fail", action="store_true", help="progress queries fail")
    ap.add_argument("--manual-outputs", default="Out2=0,CH2=0,Out1=1,CH10=0",
                    help="manual alarm outputs and their states (empty: none)")
    ap.add_argument("--manual-alarm", action="store_true",
                    help="the device information announces the manual alarm outputs")
    ap.add_argument("--manual-refuse", action="store_true", help="manual alarm sets answer failed")


OPTIONS.append(_options)


def _device_info(o, data):
    if getattr(o, "manual_alarm", False):
        data.setdefault("device_preview_ability", []).append("manual_alarm")


DEVICE_INFO.append(_device_info)


def _state(o):
    s = o.__dict__.setdefault("ptz_http_state", None)
    if s is None:
        outputs = {}
        for part in filter(None, o.manual_outputs.split(",")):
            name, _, value = part.partition("=")
            outputs[name] = value == "1"
        s = {"moving": 0, "zoom": 40, "focus": 60, "gets": 0, "outputs": outputs}
        o.ptz_http_state = s
    return s


def _compact(d):
    return json.dumps(d, sort_keys=True, separators=(",", ":"))


async def _send(side, w, keep, obj):
    await side.reply(w, 200, "OK", json.dumps(obj).encode(), keep=keep)
    return True


async def ptz_range(side, w, method, path, query, data, keep, headers):
    lens = {"zoom_minus_add": {"show": True}, "focus_minus_add": {"show": True},
            "btn_autofocus": {"show": True}, "btn_default": {"show": True}, "btn_refresh": {"show": True},
            "zoom_step": {"items": [1, 5, 20]}, "focus_step": {"items": [1, 5, 20]},
            "zoom_slider": {"min": 0, "max": 100}, "focus_slider": {"min": 0, "max": 100}}
    if side.o.ptz_http_panel == "pad":
        lens.update({"ptz_direction_control": {"show": True}, "speed": {"min": 1, "max": 100},
                     "preset_point": {"max": 255}, "iris_minus_add": {"show": True}})
    return await _send(side, w, keep, {"result": "success", "data": lens})


async def ptz_get(side, w, method, path, query, data, keep, headers):
    s = _state(side.o)
    s["gets"] += 1
    event("ptz-get")
    if s["gets"] <= side.o.ptz_get_empty:
        return await _send(side, w, keep, {"result": "success", "data": {}})
    return await _send(side, w, keep, {"result": "success",
                                       "data": {"zoom_slider": s["zoom"], "focus_slider": s["focus"]}})


async def ptz_control(side, w, method, path, query, data, keep, headers):
    s = _state(side.o)
    d = (data or {}).get("data") or {}
    if not isinstance(d, dict):
        return await _send(side, w, keep, {"result": "failed"})
    event("ptz-http", body=_compact(d))
    cmd = d.get("cmd", "")
    if cmd in ONE_SHOTS or d.get("state") == "Stop":
        s["moving"] = max(0, side.o.ptz_settle)
        if cmd == "Ptz_Zoom_Position" and isinstance(d.get("zoom_slider"), int):
            s["zoom"] = d["zoom_slider"]
        if cmd == "Ptz_Focus_Position" and isinstance(d.get("focus_slider"), int):
            s["focus"] = d["focus_slider"]
    return await _send(side, w, keep, {"result": "success", "data": {}})


async def ptz_progress(side, w, method, path, query, data, keep, headers):
    s = _state(side.o)
    event("ptz-progress", moving=s["moving"])
    if side.o.ptz_progress_fail:
        return await _send(side, w, keep, {"result": "failed"})
    if s["moving"] > 0:
        s["moving"] -= 1
        return await _send(side, w, keep, {"result": "success", "data": {}})
    return await _send(side, w, keep, {"result": "success",
                                       "data": {"isctl": True, "zoom_slider": s["zoom"], "focus_slider": s["focus"]}})


async def manual_get(side, w, method, path, query, data, keep, headers):
    event("manual-alarm-get")
    return await _send(side, w, keep, {"result": "success", "data": dict(_state(side.o)["outputs"])})


async def manual_set(side, w, method, path, query, data, keep, headers):
    d = (data or {}).get("data") or {}
    if not isinstance(d, dict):
        return await _send(side, w, keep, {"result": "failed"})
    if getattr(side.o, "manual_refuse", False):
        event("manual-alarm-refused", body=_compact(d))
        return await _send(side, w, keep, {"result": "failed"})
    outputs = _state(side.o)["outputs"]
    for k, v in d.items():
        if k in outputs:
            outputs[k] = bool(v)
    event("manual-alarm-set", body=_compact(d))
    return await _send(side, w, keep, {"result": "success"})


HTTP.update({
    "/API/PreviewChannel/PTZ/Range": ptz_range,
    "/API/PreviewChannel/PTZ/Get": ptz_get,
    "/API/PreviewChannel/PTZ/Control": ptz_control,
    "/API/PreviewChannel/PTZ/Control/Progress": ptz_progress,
    "/API/PreviewChannel/ManualAlarm/Get": manual_get,
    "/API/PreviewChannel/ManualAlarm/Set": manual_set,
})


async def ctl_manual_out(dev, pos, kv):
    outputs = _state(dev.o)["outputs"]
    changed = [{k: v not in ("0", "false", "off")} for k, v in kv.items() if k in outputs]
    for c in changed:
        outputs.update(c)
    if changed:
        httpapi.queue_alarm({"time": "2026-01-01 00:00:00", "alarm_out_state": changed})
    event("control", cmd="manual-out", changed=len(changed))


CONTROL["manual-out"] = ctl_manual_out
