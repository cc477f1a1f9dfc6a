"""PoE switch mode: the family's switches, what they see on their ports, the recorders' IP
channels and the switches' port alarms.

--switch            the devices of this process are PoE switches (their HTTP device information
                    says dev_type 7 << 40, "channel_num" the ports, "mac_addr" the device's MAC);
                    with --topology the topology says which device is which kind
--ports N           ports of a switch (default 8)
--topology T        which device sits on which port: gen:SxP (S switches of P ports, see gen()
                    below) or a JSON file of the same form as gen() makes:
                    {"devices": {"<index>": {"kind": "switch"|"nvr"|"ipc"|"dvr"|"other",
                                             "ports": P, "name": TEXT,
                                             "port_dev": [{"index": PORT, "mac": M, "ip": A,
                                                           "name": TEXT, "type": CODE, ...}],
                                             "other_dev": [...], "ip_channels": [MAC, ...]}}}

HTTP API (inside the web session):
  /API/switch/broadcast/Get           a switch's answer: "port_dev" and "other_dev" entries, names
                                      in Base64, MACs with ":"
  /API/ChannelConfig/IPChannel/Get    a recorder's IP channels ("channel_info", "mac_address")
  /API/switch/Event/Check             a switch's event check: first, for each web session, the state
                                      of every port (first_flag true: "online" where the topology puts
                                      a device, without one on ports 1..--switch-peers; "offline"
                                      elsewhere); then the port alarms queued for it

Control input:
  switch-alarm port=N kind=K [device=I] [first=1] [category=poe|uplink] [time=TEXT]
      queue one port alarm for switch I (default 0); K is poe-close, poe-open, link-offline,
      link-online or system (a system alarm whose "poe_power" is the text "overload")

EVENT lines: switch-broadcast (index, ports, entries), switch-ipchannels (index, count),
switch-alarm (index, port, kind), switch-event (index, alarms; first=1 for the ports' state).
"""

import asyncio
import base64
import datetime
import json

from . import CONTROL, DEVICE_INFO, HTTP, OPTIONS
from .device_objects import _mac_of
from .. import httpapi
from ..events import event

KIND_TYPES = {"switch": 7 << 40, "nvr": 3 << 40, "ipc": 4 << 40, "dvr": 5 << 40, "other": 0}


def _options(ap):
    ap.add_argument("--switch", action="store_true", help="the devices are PoE switches (see ext/switch_topology.py)")
    ap.add_argument("--ports", type=int, default=8, help="ports of a simulated switch")
    ap.add_argument("--topology", default="", help="gen:SxP or a JSON file: which device sits on which port")


OPTIONS.append(_options)


def _b64(text):
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


def _synthetic_mac(a, b, c):
    return "0a:00:%02x:%02x:%02x:%02x" % ((a >> 8) & 0xFF, a & 0xFF, b & 0xFF, c & 0xFF)


def gen(shape, devices, base_opts):
    """gen:SxP with `devices` simulated devices.

    Devices 0..S-1 are switches of P ports: switch 0 is the core; switch k > 0 hangs on port 1
    or 2 of switch (k-1)//2 and reaches it through its own port P. Every port lists what a
    switch's address table holds behind it: a down port the whole subtree, the up port
    everything else. Device S is an NVR, the devices after it IP cameras, spread over the
    switches' ports 3, 4, ... Then, on the next free ports: an unmanaged switch with three
    cameras (switch 0), a camera that switch 0 and switch 1 both report as the one device on a
    port, a device of another maker (switch 1), a camera at 192.168.1.10 (switch 0), and one
    plain camera on every other port up to P-1. Each switch also reports one device seen on
    no port. The NVR records the simulated cameras and one of the made ones."""
    s_text, _, p_text = shape.partition("x")
    S, P = max(1, int(s_text)), max(4, int(p_text))
    S = min(S, devices)
    mac = lambda i: _mac_of(base_opts, i)
    topo = {}
    children = {k: [] for k in range(S)}
    for k in range(1, S):
        children[(k - 1) // 2].append(k)
    for i in range(devices):
        if i < S:
            topo[i] = {"kind": "switch", "ports": P, "name": "Switch %d" % i, "ports_used": {}, "other_dev": []}
        else:
            topo[i] = {"kind": "nvr" if i == S else "ipc",
                       "name": ("Recorder %d" if i == S else "Camera %d") % i}
    # What sits directly on each switch port: [entry, ...]; filled first, subtrees after.
    direct = {k: {} for k in range(S)}

    def entry(m, ip, name, kind_code, index=0):
        return {"mac": m, "ip": ip, "name": name, "type": kind_code, "ver": "V1.%d" % (index % 10),
                "web_port": 80, "media_port": 9000}

    for j in range(S, devices):
        m = j - S
        sw, port = m % S, 3 + m // S
        if port >= P:
            continue
        t = topo[j]
        direct[sw][port] = [dict(entry(mac(j), "127.0.0.1", t["name"], KIND_TYPES[t["kind"]], j), sim=j)]
    made_cams = []
    for k in range(S):
        free = [p for p in range(3, P) if p not in direct[k]]
        specials = []
        if k == 0:
            specials = ["unmanaged", "twice", "ip10"]
        elif k == 1:
            specials = ["twice", "other"]
        for p in free:
            what = specials.pop(0) if specials else "cam"
            if what == "unmanaged":
                direct[k][p] = [entry(_synthetic_mac(k, p, c), "192.168.%d.%d" % (100 + k, 200 + c),
                                      "Hallway cam %d" % c, 4 << 40) for c in range(3)]
            elif what == "twice":
                direct[k][p] = [entry(_synthetic_mac(0xEE, 0, 1), "192.168.50.50", "Gate camera", 4 << 40)]
            elif what == "other":
                direct[k][p] = [entry(_synthetic_mac(k, p, 9), "192.168.60.%d" % p, "Vendor X box", 0)]
            elif what == "ip10":
                direct[k][p] = [entry(_synthetic_mac(k, p, 10), "192.168.1.10", "Lobby <b>cam</b>", 4 << 40)]
                made_cams.append(direct[k][p][0]["mac"])
            else:
                direct[k][p] = [entry(_synthetic_mac(k, p, 0), "192.168.%d.%d" % (10 + k, p),
                                      "Camera %d-%d \u00e9" % (k, p), 4 << 40)]
        topo[k]["other_dev"] = [entry(_synthetic_mac(k, 0xFF, 0xFF), "192.168.99.%d" % k, "Printer %d" % k, 0)]

    def subtree(k):
        out = [entry(mac(k), "127.0.0.1", topo[k]["name"], KIND_TYPES["switch"], k)]
        for p in sorted(direct[k]):
            out += direct[k][p]
        for c in children[k]:
            out += subtree(c)
        return out

    everything = subtree(0)
    for k in range(S):
        ports = {p: list(v) for p, v in direct[k].items()}
        for n, c in enumerate(children[k]):
            ports[1 + n] = subtree(c)
        if k > 0:
            inside = {e["mac"] for e in subtree(k)}
            ports[P] = [e for e in everything if e["mac"] not in inside]
        topo[k]["port_dev"] = [dict(e, index=p) for p in sorted(ports) for e in ports[p]]
    if S < devices:
        topo[S]["ip_channels"] = [mac(j) for j in range(S + 1, devices)] + made_cams
    return {"devices": {str(i): v for i, v in topo.items()}}


_TOPOLOGY = None


def _topology(o):
    global _TOPOLOGY
    if _TOPOLOGY is None:
        text = o.topology
        if text.startswith("gen:"):
            _TOPOLOGY = gen(text[4:], max(1, o.devices), o)
        elif text:
            with open(text, encoding="utf-8") as f:
                _TOPOLOGY = json.load(f)
        else:
            _TOPOLOGY = {"devices": {}}
    return _TOPOLOGY


def _index(o):
    return getattr(o, "sim_index", 0)


def _me(o):
    d = _topology(o)["devices"].get(str(_index(o)))
    if d is None:
        d = {"kind": "switch", "ports": o.ports, "name": "Switch %d" % _index(o), "port_dev": [], "other_dev": []}
    return d


def _device_info(o, data):
    if not o.switch:
        return
    me = _me(o)
    data["dev_type"] = KIND_TYPES.get(me.get("kind", "switch"), 7 << 40)
    data["mac_addr"] = _mac_of(o, _index(o))
    if me.get("kind", "switch") == "switch":
        data["channel_num"] = int(me.get("ports", o.ports))


DEVICE_INFO.append(_device_info)


async def _send(side, w, keep, obj):
    await side.reply(w, 200, "OK", json.dumps(obj).encode(), keep=keep)
    return True


def _answer_entry(e, with_port):
    out = {"dev_ip": e.get("ip", ""), "dev_mac": e.get("mac", ""), "dev_name": _b64(e.get("name", "")),
           "dev_ver": e.get("ver", ""), "dev_type": e.get("type", 0), "is_activated": True}
    for key in ("web_port", "media_port"):
        if key in e:
            out[key] = e[key]
    # A device of this process is reported where it really answers, so that a client can
    # reach it through the switch's answer (its web side, else its private port).
    from .device_objects import SIDES
    sides = SIDES.get(e.get("sim", -1))
    if sides:
        out["media_port"] = sides.get("tcp", out.get("media_port", 0))
        web = sides.get("https") or sides.get("http")
        if web:
            out["web_port"] = web
        from .port_upgrade import VERSIONS
        out["dev_ver"] = VERSIONS.get(e["sim"], out["dev_ver"])
    if with_port:
        out["index"] = e.get("index", 0)
        out["port_name"] = "Port%d" % e.get("index", 0)
    return out


async def broadcast_get(side, w, method, path, query, data, keep, headers):
    o = side.o
    me = _me(o)
    if not o.switch or me.get("kind", "switch") != "switch":
        return await _send(side, w, keep, {"result": "failed", "error_code": "not_support"})
    ports = [_answer_entry(e, True) for e in me.get("port_dev", [])]
    others = [_answer_entry(e, False) for e in me.get("other_dev", [])]
    event("switch-broadcast", index=_index(o), ports=me.get("ports", o.ports), entries=len(ports))
    return await _send(side, w, keep, {"result": "success", "data": {"port_dev": ports, "other_dev": others}})


async def ip_channels(side, w, method, path, query, data, keep, headers):
    o = side.o
    macs = _me(o).get("ip_channels", [])
    info = {"CH%d" % (n + 1): {"mac_address": m, "connect_status": "Online"} for n, m in enumerate(macs)}
    event("switch-ipchannels", index=_index(o), count=len(macs))
    return await _send(side, w, keep, {"result": "success", "data": {"channel_info": info}})


class _Queue:
    def __init__(self):
        self.alarms = []
        self.wake = asyncio.Event()
        self.sequence = 0
        self.sessions = set()  # web sessions that have had the ports' state


_QUEUES = {}


def _queue(index):
    if index not in _QUEUES:
        _QUEUES[index] = _Queue()
    return _QUEUES[index]


def _ports_state(o, me):
    """What a switch answers a new reader first: the link state of every port."""
    ports = int(me.get("ports", o.ports))
    # With a topology its ports; a switch on its own has cameras on the ports its status page
    # gives peers (ext/switch_status.py).
    if o.topology:
        used = {int(e.get("index", 0)) for e in me.get("port_dev", [])}
    else:
        used = set(range(1, int(getattr(o, "switch_peers", 4)) + 1))
    elements = [{"port": n, "port_name": "Port%d" % n, "port_category": "poe", "poe_state": None,
                 "link_state": "online" if n in used else "offline"} for n in range(1, ports + 1)]
    now = datetime.datetime.now().strftime("%m/%d/%Y %H:%M:%S")
    return {"time": now, "system_alarm": [], "port_alarm": elements}


async def event_check(side, w, method, path, query, data, keep, headers):
    o = side.o
    q = _queue(_index(o))
    me = _me(o)
    session = next((v for n, v in httpapi.cookies(headers) if n == "session"), "")
    if o.switch and me.get("kind", "switch") == "switch" and session not in q.sessions:
        q.sessions.add(session)
        q.sequence += 1
        event("switch-event", index=_index(o), alarms=1, first=1)
        body = {"alarm_list": [_ports_state(o, me)], "first_flag": True, "reader_id": 7, "sequence": q.sequence,
                "lap_number": 1}
        return await _send(side, w, keep, {"result": "success", "data": body})
    if not q.alarms:
        try:
            await asyncio.wait_for(q.wake.wait(), o.http_event_hold)
        except asyncio.TimeoutError:
            pass
    q.wake.clear()
    taken, q.alarms = q.alarms, []
    first = any(a.pop("_first", False) for a in taken)
    if taken:
        q.sequence += 1
        event("switch-event", index=_index(o), alarms=len(taken))
    # The cursor closes the object: the client takes it up to the next "}".
    body = {"alarm_list": taken, "first_flag": first, "reader_id": 7, "sequence": q.sequence, "lap_number": 1}
    return await _send(side, w, keep, {"result": "success", "data": body})


HTTP.update({
    "/API/switch/broadcast/Get": broadcast_get,
    "/API/ChannelConfig/IPChannel/Get": ip_channels,
    "/API/switch/Event/Check": event_check,
})


async def _switch_alarm(dev, pos, kv):
    index = int(kv.get("device", "0"), 0)
    port = int(kv.get("port", "1"), 0)
    kind = kv.get("kind", "poe-close")
    now = kv.get("time") or datetime.datetime.now().strftime("%m/%d/%Y %H:%M:%S")
    alarm = {"time": now, "system_alarm": [], "port_alarm": []}
    if kind == "system":
        alarm["system_alarm"].append({"device_name": "switch", "poe_power": "overload"})
    else:
        element = {"port": port, "port_name": "Port%d" % port, "port_category": kv.get("category", "poe"),
                   "poe_state": None, "link_state": None}
        if kind in ("poe-close", "poe-open"):
            element["poe_state"] = "poe close" if kind == "poe-close" else "poe open"
        elif kind in ("link-offline", "link-online"):
            element["link_state"] = "offline" if kind == "link-offline" else "online"
        else:
            raise ValueError(kind)
        alarm["port_alarm"].append(element)
    if kv.get("first") == "1":
        alarm["_first"] = True
    q = _queue(index)
    q.alarms.append(alarm)
    q.wake.set()
    event("switch-alarm", index=index, port=port, kind=kind)
    event("control", cmd="switch-alarm", index=index)


CONTROL["switch-alarm"] = _switch_alarm
