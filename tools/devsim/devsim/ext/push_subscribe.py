"""The device's push subscription in its JSON messages (429): which alarms of which channels it
pushes to its receivers.  "getPushSubscribe" answers {"msgType": "getPushSubscribe", "data":
{"MotionAlarm": {"ChnFlags": [...]}, "IOAlarm": ..., "VideoLoss": ..., "PIRAlarm": ...,
"SmartAlarm": ...}}; "setPushSubscribe" with such a "data" object replaces the kinds it names
and answers {"result": "success"} ("fail" when "data" is not an object).  Every other 429
message goes on to the handler registered before this module.

"ChnFlags" is a channel bit map: channel n (from 0) is bit n % 8 of element n // 8.

EVENT lines: push-query; setPushSubscribe (ok, and per kind the channels whose bit is set, as
a comma list, e.g. MotionAlarm=0,1,2,3).
"""

import json

from . import MESSAGES
from .usb_state import own_request
from ..events import event

MAIN = 429
GET = "getPushSubscribe"
SET = "setPushSubscribe"
KINDS = ("MotionAlarm", "IOAlarm", "VideoLoss", "PIRAlarm", "SmartAlarm")

_next = MESSAGES.get(MAIN)


def _state(dev):
    if getattr(dev, "push_subscribe", None) is None:
        flags = [0] * ((max(dev.o.channels, 1) + 7) // 8)
        dev.push_subscribe = {k: {"ChnFlags": list(flags)} for k in KINDS}
    return dev.push_subscribe


def channels(flags):
    """The channel numbers whose bit is set in a ChnFlags array."""
    out = []
    if not isinstance(flags, list):
        return out
    for i, v in enumerate(flags):
        if not isinstance(v, int):
            continue
        out.extend(i * 8 + b for b in range(8) if v & (1 << b))
    return out


async def on_json(conn, main, sub, seq, body):
    req = await own_request(_next, (GET, SET), conn, main, sub, seq, body)
    if req is None:
        return
    dev = conn.dev
    state = _state(dev)
    if req["msgType"] == GET:
        event("push-query")
        out = {"msgType": GET, "data": state}
    else:
        data = req.get("data")
        ok = isinstance(data, dict)
        if ok:
            for k in KINDS:
                v = data.get(k)
                if isinstance(v, dict) and isinstance(v.get("ChnFlags"), list):
                    state[k] = {"ChnFlags": [x for x in v["ChnFlags"] if isinstance(x, int)]}
        kinds = {k: ",".join(str(c) for c in channels(state[k]["ChnFlags"])) for k in KINDS}
        event("setPushSubscribe", ok=int(ok), **kinds)
        out = {"msgType": SET, "data": {"result": "success" if ok else "fail"}}
    await conn.answer(0, main, sub, seq, json.dumps(out).encode())


MESSAGES[MAIN] = on_json
