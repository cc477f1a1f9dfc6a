"""A PoE switch's port status and statistics over its HTTP API (with --switch): the PoE budget,
each port's peer (cameras on ports 1..--switch-peers, default 4) and its traffic counters, which
advance with every status request; Clear sets them to zero.

EVENT lines: switch-status (index, polls), switch-status-clear (index).
"""

from . import HTTP, OPTIONS
from .switch_settings import _handler, _json, _switch
from ..events import event


def _options(ap):
    ap.add_argument("--switch-peers", type=int, default=4, help="ports with a camera behind them")


OPTIONS.append(_options)

IPC = 4 << 40
_STATS = {}
COUNTERS = ("send_bytes", "send_messages", "receive_bytes", "receive_messages")


def _stats(o, sw):
    index = getattr(o, "sim_index", 0)
    if index not in _STATS:
        _STATS[index] = {"polls": 0, "ports": {p["index"]: dict.fromkeys(COUNTERS, 0) for p in sw.ports}}
    return _STATS[index]


def _peer(o, port):
    return port <= int(getattr(o, "switch_peers", 4))


async def status_get(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    st = _stats(side.o, sw)
    st["polls"] += 1
    info = []
    for p in sw.ports:
        n = p["index"]
        c = st["ports"][n]
        busy = _peer(side.o, n)
        # A camera streams about 4 Mbit/s up and takes a little back.
        c["send_bytes"] += 5000000 * n if busy else 0
        c["send_messages"] += 3500 * n if busy else 0
        c["receive_bytes"] += 120000 * n if busy else 0
        c["receive_messages"] += 900 * n if busy else 0
        info.append({"index": n, "multi_channel": 1 if busy else 0, "device_type": IPC if busy else 0,
                     "ip": "127.0.0.%d" % (10 + n) if busy else "", "alias": "Camera %d" % n if busy else "",
                     "output_power": "%.1fW" % (3.5 + n / 10) if busy and p["poe_switch"] else "0.0W",
                     "send_rate": 500000 * n if busy else 0, "sendrate_peak": 650000 * n if busy else 0,
                     "receive_rate": 12000 * n if busy else 0, "receiverate_peak": 20000 * n if busy else 0,
                     **{k: c[k] for k in COUNTERS}})
    peers = sum(1 for p in sw.ports if _peer(side.o, p["index"]))
    event("switch-status", index=index, polls=st["polls"])
    return await _json(side, w, keep, {"result": "success", "data": {
        "poe_max": "120W", "poe_peak": "%.1fW" % (peers * 5.0), "poe_min": "0.0W",
        "poe_power": "%.1fW" % (peers * 4.0), "port_info": info}})


async def status_clear(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    for c in _stats(side.o, sw)["ports"].values():
        for k in COUNTERS:
            c[k] = 0
    event("switch-status-clear", index=index)
    return await _json(side, w, keep, {"result": "success"})


HTTP.update({
    "/API/switch/portConfig/status/Get": _handler(status_get),
    "/API/switch/portConfig/status/Clear": _handler(status_clear),
})
