"""A channel's picture colour over the HTTP API: "/API/ChannelConfig/Color/Range", ".../Get",
".../Default" and ".../Set", kept per channel name ("CH1", "IP_CH2" ...) of the request's
"data"."channel" list (Range, Get, Default) or the keys of "data"."channel_info" (Set).

Options: --color-max N the upper end of every colour range (default 255);
--color-no-default answers "support_default" false.

EVENT lines: color-range, color-get, color-default (channel=...), color-set channel=...
hue=... bright=... contrast=... saturation=...
"""

from . import HTTP, OPTIONS
from ..events import event

import json

DEFAULTS = {"hue": 128, "bright": 128, "contrast": 128, "saturation": 128, "sharpness": 50}
KEYS = ("hue", "bright", "contrast", "saturation")


def _options(ap):
    ap.add_argument("--color-max", type=int, default=255, help="upper end of the colour ranges")
    ap.add_argument("--color-no-default", action="store_true", help="the channels cannot restore defaults")


OPTIONS.append(_options)


def _colors(o):
    return o.__dict__.setdefault("channel_colors", {})


def _state(o, channel):
    return _colors(o).setdefault(channel, dict(DEFAULTS))


def _channels(data):
    ch = ((data or {}).get("data") or {}).get("channel")
    if isinstance(ch, str):
        ch = [ch]
    return [c for c in ch if isinstance(c, str)] if isinstance(ch, list) else []


def _info(o, channel):
    s = _state(o, channel)
    out = dict(s)
    out["support_default"] = not getattr(o, "color_no_default", False)
    return out


async def _send(side, w, keep, obj):
    await side.reply(w, 200, "OK", json.dumps(obj).encode(), keep=keep)
    return True


async def color_range(side, w, method, path, query, data, keep, headers):
    chans = _channels(data)
    event("color-range", channel=",".join(chans) or "-")
    top = getattr(side.o, "color_max", 255)
    items = {c: {"items": {k: {"min": 0, "max": top} for k in KEYS}} for c in chans}
    return await _send(side, w, keep, {"result": "success", "data": {"channel_info": {"items": items}}})


async def color_get(side, w, method, path, query, data, keep, headers):
    chans = _channels(data)
    event("color-get", channel=",".join(chans) or "-")
    return await _send(side, w, keep, {"result": "success",
                                       "data": {"channel_info": {c: _info(side.o, c) for c in chans}}})


async def color_default(side, w, method, path, query, data, keep, headers):
    chans = _channels(data)
    event("color-default", channel=",".join(chans) or "-")
    for c in chans:
        _colors(side.o)[c] = dict(DEFAULTS)
    return await _send(side, w, keep, {"result": "success",
                                       "data": {"channel_info": {c: _info(side.o, c) for c in chans}}})


async def color_set(side, w, method, path, query, data, keep, headers):
    info = ((data or {}).get("data") or {}).get("channel_info")
    if not isinstance(info, dict) or not info:
        return await _send(side, w, keep, {"result": "failed", "reason": "no channel_info"})
    top = getattr(side.o, "color_max", 255)
    for channel, values in info.items():
        if not isinstance(values, dict):
            continue
        s = _state(side.o, channel)
        for k in KEYS:
            v = values.get(k)
            if isinstance(v, int) and not isinstance(v, bool):
                s[k] = max(0, min(top, v))
        event("color-set", channel=channel, **{k: s[k] for k in KEYS})
    return await _send(side, w, keep, {"result": "success"})


HTTP.update({
    "/API/ChannelConfig/Color/Range": color_range,
    "/API/ChannelConfig/Color/Get": color_get,
    "/API/ChannelConfig/Color/Default": color_default,
    "/API/ChannelConfig/Color/Set": color_set,
})
