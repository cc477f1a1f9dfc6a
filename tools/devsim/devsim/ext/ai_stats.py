"""The statistics of an AI recorder, per device, seeded so that tests know every number:
cross counting reports, space and time heat maps, face recognition records and person and
vehicle counts.

    /API/AI/CCStatistics/Get        "page_type" "ChannelConfig": {"channel_info": {"CH1":
                                    {"ai_cross_count": bool}, ...}}
    /API/AI/CCStatistics/Set        "channel_info": {"CHn": {"cross_type", "report_type",
                                    "detection_type", "search_date"}} -> {"channel_info":
                                    {"CHn": {"report": [count per point]}}}
    /API/AI/HeatMapStatistics/Get   {"channel_info": {"CHn": {"heat_map_type": 1}}} per channel
    /API/AI/HeatMapStatistics/Set   "channel_info": {"CHn": {"heat_map_type", "report_type",
                                    "date", "start_hour", "end_hour", "detection_type"}} -> space: "background" (PNG, Base64),
                                    "heat_map_width", "heat_map_height", "space_heat_map";
                                    time: "time_heat_map"
    /API/AI/FaceStatistics/Search   "StartTime", "EndTime" ("yyyy-MM-dd hh:mm:ss"), "Chn",
                                    "Group" -> {"Result": 0, "Count": N}
    /API/AI/FaceStatistics/Get      "StartIndex", "Count" -> "Statistics": [{"Time", "Group"}]
    /API/AI/ObjectStatistics/Get    "TimePoints" (slots + 1 texts), "Type", "Chn" ->
                                    {"Result": 0, "ObjectCount": [count per slot]}

Seeded numbers (ch counts from 0, p is the point or slot from 0):
  cross count     (7 * (ch + 1) + 3 * p + 5 * out + detection) % 23, detection 0 Person,
                  1 Motion, 2 Vehicle; out 1 for "Cross Out"
  space cell      (16 * x + 8 * y) % 256 on a W x H grid (--ai-heat-size, default 16x9)
  time heat map   (11 * (ch + 1) + 2 * p) % 31
  face record i   Time = start + i * (end - start + 1) // N (the wall-clock fields as UTC
                  seconds), Group = the i-th of the asked groups, cycling (1 without groups)
  object count    sum over the asked types t of (t + 2 * p + len(Chn)) % 13

Options:
  --ai-stats                  announce cross counting and heat maps ("support_ai_cc",
                              "support_heat_map" in the device information)
  --ai-stat-channels LIST     channels that count crossings and keep heat maps (default every)
  --ai-stat-records N         face records of every search (default 40, at most 100000)
  --ai-heat-size WxH          the space heat map's grid (default 16x9)
  --ai-heat-raw TEXT          the space heat map answer's "channel_info" member, as JSON text
                              (broken grids)
  --ai-stat-refuse LIST       APIs that refuse every request with their failure answer, comma
                              separated: cc-get, cc-set, heat-get, heat-set ({"result": "failed"}),
                              face-search, face-get, object-get ("Result" 1)

EVENT lines: ai-stat (api=, ch=, kind=), ai-stat-refused (api=, reason=).
"""

import base64
import calendar
import datetime
import json

from . import DEVICE_INFO, HTTP, OPTIONS
from .thumbnails import picture
from ..events import event

MAX_RECORDS = 100000
REPORTS = {"Daily report": 0, "Weekly report": 1, "Monthly report": 2, "Annual report": 3}
DETECTIONS = {"Person": 0, "Motion": 1, "Vehicle": 2}


def _options(ap):
    ap.add_argument("--ai-stats", action="store_true", help="announce cross counting and heat maps")
    ap.add_argument("--ai-stat-channels", default=None, help="counting channels, 0-based, comma separated")
    ap.add_argument("--ai-stat-records", type=int, default=40, help="face records of every search")
    ap.add_argument("--ai-heat-size", default="16x9", help="space heat map grid, WxH")
    ap.add_argument("--ai-heat-raw", default=None, help="space heat map channel member as JSON text")
    ap.add_argument("--ai-stat-refuse", default="", help="APIs that refuse every request, comma separated")


OPTIONS.append(_options)


def _channels(o):
    n = getattr(o, "web_channels", 0) or getattr(o, "channels", 4)
    if o.ai_stat_channels is None:
        return list(range(n))
    return [int(c) for c in o.ai_stat_channels.split(",") if c.strip().isdigit() and int(c) < n]


def _all_channels(o):
    return getattr(o, "web_channels", 0) or getattr(o, "channels", 4)


def _device_info(o, data):
    if getattr(o, "ai_stats", False):
        data["support_ai_cc"] = True
        data["support_heat_map"] = True


DEVICE_INFO.append(_device_info)


async def _send(side, w, keep, obj):
    await side.reply(w, 200, "OK", json.dumps(obj).encode(), keep=keep)
    return True


# The failure answer of each API, as the device gives it.
REFUSALS = {
    "cc-get": {"result": "failed", "reason": "Get failed!"},
    "cc-set": {"result": "failed", "reason": "Search failed!"},
    "heat-get": {"result": "failed", "reason": "Get failed!"},
    "heat-set": {"result": "failed", "reason": "Search failed!"},
    "face-search": {"data": {"Result": 1, "Count": 0}},
    "face-get": {"data": {"Result": 1, "Count": 0, "Statistics": []}},
    "object-get": {"data": {"Result": 1}},
}


async def _refused(side, w, keep, api):
    """Answers with the API's failure when --ai-stat-refuse names it; False otherwise."""
    names = [n.strip() for n in (getattr(side.o, "ai_stat_refuse", "") or "").split(",")]
    if api not in names:
        return False
    event("ai-stat-refused", api=api, reason="refuse")
    return await _send(side, w, keep, REFUSALS[api])


def _data(data):
    d = (data or {}).get("data") if isinstance(data, dict) else None
    return d if isinstance(d, dict) else {}


def _channel_of(name):
    if isinstance(name, str) and name.startswith("CH") and name[2:].isdigit():
        return int(name[2:]) - 1
    return -1


def _points(kind, day):
    if kind == 0:
        return 24
    if kind == 1:
        return 7
    if kind == 2:
        return calendar.monthrange(day.year, day.month)[1]
    return 12


def _date(text):
    try:
        return datetime.datetime.strptime(text, "%Y-%m-%d").date()
    except (TypeError, ValueError):
        return None


async def cc_get(side, w, method, path, query, data, keep, headers):
    if await _refused(side, w, keep, "cc-get"):
        return True
    d = _data(data)
    if d.get("page_type") != "ChannelConfig":
        event("ai-stat-refused", api="cc-get", reason="page_type")
        return await _send(side, w, keep, {"result": "failed", "reason": "bad page_type"})
    counting = _channels(side.o)
    info = {"CH%d" % (c + 1): {"ai_cross_count": c in counting} for c in range(_all_channels(side.o))}
    event("ai-stat", api="cc-get", ch="-", kind="-")
    return await _send(side, w, keep, {"result": "success", "data": {"channel_info": info}})


async def cc_set(side, w, method, path, query, data, keep, headers):
    if await _refused(side, w, keep, "cc-set"):
        return True
    info = _data(data).get("channel_info")
    if not isinstance(info, dict) or len(info) != 1:
        event("ai-stat-refused", api="cc-set", reason="channel_info")
        return await _send(side, w, keep, {"result": "failed", "reason": "Search failed!"})
    name, q = next(iter(info.items()))
    ch = _channel_of(name)
    q = q if isinstance(q, dict) else {}
    kind = REPORTS.get(q.get("report_type"))
    det = DETECTIONS.get(q.get("detection_type"))
    day = _date(q.get("search_date"))
    out = 1 if q.get("cross_type") == "Cross Out" else 0
    if ch not in _channels(side.o) or kind is None or det is None or day is None or \
            q.get("cross_type") not in ("Cross In", "Cross Out"):
        event("ai-stat-refused", api="cc-set", reason="query")
        return await _send(side, w, keep, {"result": "failed", "reason": "Search failed!"})
    report = [(7 * (ch + 1) + 3 * p + 5 * out + det) % 23 for p in range(_points(kind, day))]
    event("ai-stat", api="cc-set", ch=ch, kind=kind)
    return await _send(side, w, keep, {"result": "success", "data": {"channel_info": {name: {"report": report}}}})


async def heat_get(side, w, method, path, query, data, keep, headers):
    if await _refused(side, w, keep, "heat-get"):
        return True
    counting = _channels(side.o)
    info = {"CH%d" % (c + 1): ({"heat_map_type": 1} if c in counting else {}) for c in range(_all_channels(side.o))}
    event("ai-stat", api="heat-get", ch="-", kind="-")
    return await _send(side, w, keep, {"result": "success", "data": {"channel_info": info}})


def _heat_size(o):
    try:
        wd, ht = (int(v) for v in o.ai_heat_size.lower().split("x"))
        return wd, ht
    except (AttributeError, ValueError):
        return 16, 9


async def heat_set(side, w, method, path, query, data, keep, headers):
    if await _refused(side, w, keep, "heat-set"):
        return True
    info = _data(data).get("channel_info")
    if not isinstance(info, dict) or len(info) != 1:
        event("ai-stat-refused", api="heat-set", reason="channel_info")
        return await _send(side, w, keep, {"result": "failed", "reason": "Search failed!"})
    name, q = next(iter(info.items()))
    ch = _channel_of(name)
    q = q if isinstance(q, dict) else {}
    if ch not in _channels(side.o):
        event("ai-stat-refused", api="heat-set", reason="channel")
        return await _send(side, w, keep, {"result": "failed", "reason": "Search failed!"})
    if q.get("heat_map_type") == 1:
        if side.o.ai_heat_raw is not None:
            member = json.loads(side.o.ai_heat_raw)
        else:
            wd, ht = _heat_size(side.o)
            member = {"heat_map_type": 1, "heat_map_width": wd, "heat_map_height": ht,
                      "space_heat_map": [(16 * x + 8 * y) % 256 for y in range(ht) for x in range(wd)],
                      "background": base64.b64encode(picture(2)).decode()}
        event("ai-stat", api="heat-set", ch=ch, kind="space")
    else:
        kind = REPORTS.get(q.get("report_type"), 0)
        day = _date(q.get("date")) or _date(q.get("search_date")) or datetime.date.today()
        member = {"heat_map_type": 0,
                  "time_heat_map": [(11 * (ch + 1) + 2 * p) % 31 for p in range(_points(kind, day))]}
        event("ai-stat", api="heat-set", ch=ch, kind="time")
    return await _send(side, w, keep, {"result": "success", "data": {"channel_info": {name: member}}})


def _wall(text):
    try:
        return calendar.timegm(datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S").timetuple())
    except (TypeError, ValueError):
        return None


async def face_search(side, w, method, path, query, data, keep, headers):
    if await _refused(side, w, keep, "face-search"):
        return True
    d = _data(data)
    start, end = _wall(d.get("StartTime")), _wall(d.get("EndTime"))
    groups = [g for g in d.get("Group", []) if isinstance(g, int)] if isinstance(d.get("Group"), list) else []
    if start is None or end is None or end < start:
        event("ai-stat-refused", api="face-search", reason="time")
        return await _send(side, w, keep, {"data": {"Result": 1, "Count": 0}})
    n = max(0, min(side.o.ai_stat_records, MAX_RECORDS))
    side.o.__dict__["ai_face_search"] = (start, end, groups or [1], n)
    event("ai-stat", api="face-search", ch=",".join(map(str, d.get("Chn", []))) or "-", kind=n)
    return await _send(side, w, keep, {"data": {"Result": 0, "Count": n}})


async def face_get(side, w, method, path, query, data, keep, headers):
    if await _refused(side, w, keep, "face-get"):
        return True
    d = _data(data)
    search = side.o.__dict__.get("ai_face_search")
    if search is None:
        event("ai-stat-refused", api="face-get", reason="no search")
        return await _send(side, w, keep, {"data": {"Result": 1, "Count": 0, "Statistics": []}})
    start, end, groups, n = search
    first = d.get("StartIndex") if isinstance(d.get("StartIndex"), int) else 0
    count = d.get("Count") if isinstance(d.get("Count"), int) else 0
    span = end - start + 1
    rows = [{"Time": start + i * span // max(n, 1), "Group": groups[i % len(groups)]}
            for i in range(max(first, 0), min(max(first, 0) + max(count, 0), n))]
    event("ai-stat", api="face-get", ch="-", kind=len(rows))
    return await _send(side, w, keep, {"data": {"Result": 0, "Count": len(rows), "Statistics": rows}})


async def object_get(side, w, method, path, query, data, keep, headers):
    if await _refused(side, w, keep, "object-get"):
        return True
    d = _data(data)
    points = d.get("TimePoints") if isinstance(d.get("TimePoints"), list) else []
    types = [t for t in d.get("Type", []) if isinstance(t, int)] if isinstance(d.get("Type"), list) else []
    chans = d.get("Chn") if isinstance(d.get("Chn"), list) else []
    if len(points) < 2 or any(_wall(p) is None for p in points):
        event("ai-stat-refused", api="object-get", reason="time points")
        return await _send(side, w, keep, {"data": {"Result": 1}})
    counts = [sum((t + 2 * p + len(chans)) % 13 for t in types) for p in range(len(points) - 1)]
    event("ai-stat", api="object-get", ch=",".join(map(str, chans)) or "-", kind=len(counts))
    return await _send(side, w, keep, {"data": {"Result": 0, "ObjectCount": counts}})


for _path, _fn in (("CCStatistics/Get", cc_get), ("CCStatistics/Set", cc_set),
                   ("HeatMapStatistics/Get", heat_get), ("HeatMapStatistics/Set", heat_set),
                   ("FaceStatistics/Search", face_search), ("FaceStatistics/Get", face_get),
                   ("ObjectStatistics/Get", object_get)):
    HTTP["/API/AI/" + _path] = _fn
