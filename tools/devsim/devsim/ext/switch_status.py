"""A PoE switch's port status and statistics over its HTTP API (with --switch): the PoE budget,
each port's peer (cameras on ports 1..--switch-peers, default 4) and its traffic counters, which
advance with every status request; Clear sets them to zero.

Log search ("/API/switch/Maintenance/Log/Search"): --switch-log N entries (default 40) of the
day asked, oldest first, cycling through the main and sub types and ports 1..9 (every fifth
entry without a port); "main_type" other than "All" keeps that type only.

EVENT lines: switch-status (index, polls), switch-status-clear (index), switch-log-search
(index, main, entries).
"""

from . import HTTP, OPTIONS
from .switch_settings import _handler, _json, _switch
from ..events import event


def _options(ap):
    ap.add_argument("--switch-peers", type=int, default=4, help="ports with a camera behind them")
    ap.add_argument("--switch-log", type=int, default=40, help="log entries a search finds")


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


LOG_TYPES = [("System", "SystemStartup"), ("Operate", "Network Settings"), ("Account", "Login"),
             ("Alarm", "POE power on"), ("Alarm", "Port net off"), ("System", "Reboot")]


async def log_search(side, w, path, data, keep, headers):
    index, sw = _switch(side.o)
    q = data.get("data") if isinstance(data.get("data"), dict) else {}
    main = q.get("main_type", "All")
    date = q.get("start_date", "01/01/2026")
    parts = date.split("/") if isinstance(date, str) else []
    day = "%s:%s:%s" % (parts[2], parts[0], parts[1]) if len(parts) == 3 else "2026:01:01"
    log = []
    for i in range(int(getattr(side.o, "switch_log", 40))):
        m, sub = LOG_TYPES[i % len(LOG_TYPES)]
        if main not in ("All", m):
            continue
        e = {"main_type": m, "sub_type": sub, "start_date": day,
             "start_time": "%02d:%02d:%02d" % (i // 3600 % 24, i // 60 % 60, i % 60), "ip": "127.0.0.%d" % (10 + i % 9)}
        e["port"] = None if i % 5 == 4 else 1 + i % 9
        log.append(e)
    event("switch-log-search", index=index, main=main, entries=len(log))
    return await _json(side, w, keep, {"result": "success", "data": {"log": log}})


HTTP.update({
    "/API/switch/Maintenance/Log/Search": _handler(log_search),
    "/API/switch/portConfig/status/Get": _handler(status_get),
    "/API/switch/portConfig/status/Clear": _handler(status_clear),
})
