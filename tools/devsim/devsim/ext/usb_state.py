"""The device's mobile-device (USB) switch in its JSON messages (429): "getMobileDevInfo"
answers {"MobileDevEnable": "0" or "1"}, "setMobileDevInfo" with {"MobileDevEnable": ...}
turns it over and answers {"result": "success"} ("fail" for any other value).  Every other
429 message goes on to the handler registered before this module.

Options:
  --usb-state 0|1   the switch at start (default 0)

Control input:
  usb 0|1           sets the switch as if the device's own menu did

EVENT lines: usb-query (state), usb-set (state, ok).
"""

import json

from . import CONTROL, MESSAGES, OPTIONS
from ..events import event

MAIN = 429
GET = "getMobileDevInfo"
SET = "setMobileDevInfo"

# The feature loaded before this one (the held answers of 429); modules load in name order.
_next = MESSAGES.get(MAIN)


def _options(ap):
    ap.add_argument("--usb-state", default="0", choices=("0", "1"),
                    help="the mobile-device switch of the device at start")


OPTIONS.append(_options)


def _state(dev):
    if getattr(dev, "usb_state", None) is None:
        dev.usb_state = dev.o.usb_state
    return dev.usb_state


def _request(body):
    """The JSON object of a 429 body (text up to its first zero), or None."""
    text = body.split(b"\0")[0]
    try:
        req = json.loads(text.decode()) if text else None
    except (ValueError, UnicodeDecodeError):
        return None
    return req if isinstance(req, dict) else None


async def pass_on(nxt, conn, main, sub, seq, body):
    """Hands a 429 message this module does not answer to the handler registered before it."""
    if nxt is not None:
        await nxt(conn, main, sub, seq, body)
    else:
        await conn.on_json_param(main, sub, seq, body)


async def own_request(nxt, kinds, conn, main, sub, seq, body):
    """The JSON request of a 429 message whose msgType is one of kinds and that is not held;
    any other message goes on to the handler registered before (nxt) and None comes back."""
    req = _request(body)
    if req is None or req.get("msgType") not in kinds or main in getattr(conn.dev, "held", {}):
        await pass_on(nxt, conn, main, sub, seq, body)
        return None
    return req


async def on_json(conn, main, sub, seq, body):
    req = await own_request(_next, (GET, SET), conn, main, sub, seq, body)
    if req is None:
        return
    kind = req["msgType"]
    dev = conn.dev
    if kind == GET:
        state = _state(dev)
        event("usb-query", state=state)
        out = {"msgType": GET, "data": {"MobileDevEnable": state}}
    else:
        data = req.get("data")
        value = data.get("MobileDevEnable") if isinstance(data, dict) else None
        ok = value in ("0", "1")
        if ok:
            dev.usb_state = value
        event("usb-set", state=_state(dev), ok=int(ok))
        out = {"msgType": SET, "data": {"result": "success" if ok else "fail"}}
    await conn.answer(0, main, sub, seq, json.dumps(out).encode())


MESSAGES[MAIN] = on_json


async def ctl_usb(dev, pos, kv):
    if not pos or pos[0] not in ("0", "1"):
        event("control", cmd="usb", error="usage")
        return
    dev.usb_state = pos[0]
    event("control", cmd="usb", state=dev.usb_state)


CONTROL["usb"] = ctl_usb
