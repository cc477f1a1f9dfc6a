"""The lens modes of each channel in the device's JSON messages (429): "getAfocusInfo" answers
{"Channel": [{"Channel": n, "AFMode", "PowerMode", "TDNAFSwitch"}, ...]} for every channel;
"setAfocusInfo" with {"Channel": n, "AFMode", ...} or {"Channel": [{"Channel": n, ...}]} (or the
older keys "FocusMode" and "TDNAF")
stores the channel's modes and answers {"result": "success"} ("fail" for a channel the device
lacks). Every other 429 message goes on to the handler registered before this module.

Options:
  --afocus-modes A,P,T   the modes every channel starts with (default 2,2,1)

EVENT lines: afocus-query, afocus-set (channel, body=<the set's "data" as compact JSON>, ok).
"""

import json

from . import MESSAGES, OPTIONS
from .usb_state import own_request
from ..events import event

MAIN = 429
GET = "getAfocusInfo"
SET = "setAfocusInfo"

_next = MESSAGES.get(MAIN)


def _options(ap):
    ap.add_argument("--afocus-modes", default="2,2,1", help="AF, power and TDN AF modes of every channel at start")


OPTIONS.append(_options)


def _modes(dev):
    m = getattr(dev, "afocus_modes", None)
    if m is None:
        a, p, t = (int(x) for x in dev.o.afocus_modes.split(","))
        m = {ch: {"AFMode": a, "PowerMode": p, "TDNAFSwitch": t} for ch in range(getattr(dev.o, "channels", 4))}
        dev.afocus_modes = m
    return m


async def on_json(conn, main, sub, seq, body):
    req = await own_request(_next, (GET, SET), conn, main, sub, seq, body)
    if req is None:
        return
    kind = req["msgType"]
    modes = _modes(conn.dev)
    if kind == GET:
        event("afocus-query")
        out = {"msgType": GET, "data": {"Channel": [dict(Channel=ch, **m) for ch, m in sorted(modes.items())]}}
    else:
        data = req.get("data") if isinstance(req.get("data"), dict) else {}
        # A recorder's client sends {"Channel": [{"Channel": n, ...}]}: the first entry counts.
        entry = data
        if isinstance(data.get("Channel"), list):
            first = data["Channel"][0] if data["Channel"] else None
            entry = first if isinstance(first, dict) else {}
        ch = entry.get("Channel", 0)
        ok = isinstance(ch, int) and ch in modes
        if ok:
            m = modes[ch]
            m["AFMode"] = int(entry.get("AFMode", entry.get("FocusMode", m["AFMode"])))
            m["PowerMode"] = int(entry.get("PowerMode", m["PowerMode"]))
            m["TDNAFSwitch"] = int(entry.get("TDNAFSwitch", entry.get("TDNAF", m["TDNAFSwitch"])))
        event("afocus-set", channel=ch, ok=int(ok), body=json.dumps(data, sort_keys=True, separators=(",", ":")))
        out = {"msgType": SET, "data": {"result": "success" if ok else "fail"}}
    await conn.answer(0, main, sub, seq, json.dumps(out).encode())


MESSAGES[MAIN] = on_json
