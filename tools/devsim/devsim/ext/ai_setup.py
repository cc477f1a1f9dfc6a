"""The AI setup pages of the device's HTTP API: Range, Get and Set of face detection (FD), cross
counting (CrossCount), crowd density (CD), queue detection (QD), RSD, heat map (HeatMap) and line
crossing (LCD, up to four rules), perimeter intrusion (PID, up to four zones), person/vehicle (PVD)
and licence-plate detection (LPD), per channel, seeded from the
JSON files of one channel each (--ai-setup-fixtures, "<type>.json" with "range" and "value").
A Set is checked against the Range (numbers within "min".."max", choices among "items", the
channel known and served) and kept, so a Get reads it back. The AI schedules ("/API/Schedules/AI")
hold per channel one week of 48 half-hours for each type of --ai-schedule-types; a Set must keep
that shape (7 days, 48 values of 0 or 1, known types). The channels of --ai-schedule-bare answer
their Get without "category"; a Set gives such a channel back as an empty object, which leaves the
channel as it is (and is named in the event's empty=). The AI menu of the device page list
(--ai-setup-pages) says which pages the device offers.

EVENT lines: ai-setup-set (type=, channels=; for the schedules also empty=), ai-setup-refused (type=, reason=).
"""

import copy
import json
import os

from . import HTTP, OPTIONS
from ..events import event

TYPES = ("FD", "CrossCount", "CD", "QD", "RSD", "HeatMap", "LCD", "PID", "PVD", "LPD")
_HERE = os.path.dirname(os.path.abspath(__file__))
_DEFAULT_FIXTURES = os.path.normpath(os.path.join(_HERE, "..", "..", "..", "..", "tests", "fixtures", "ai_setup"))


def _options(ap):
    ap.add_argument("--ai-setup-fixtures", default=_DEFAULT_FIXTURES,
                    help="folder of the AI setup seeds, one <type>.json per page")
    ap.add_argument("--ai-setup-pages", default="chn_ai_fd,chn_ai_pvd,chn_ai_pid,chn_ai_lcd,chn_ai_cc,chn_heat_map,chn_ai_cd,chn_ai_qd,chn_ai_lpd,chn_ai_rsd,schedules_ai",
                    help="page keys the device's AI setup menu lists, in order (comma separated)")
    ap.add_argument("--ai-setup-unserved", default="",
                    help="channels (1-based, comma separated) the AI pages answer with a \"reason\"")
    ap.add_argument("--ai-schedule-types", default="fd,pvd,pld_lcd,cc,cd,qd,lpd,rsd",
                    help="detection types the AI schedules list, in row order (comma separated)")
    ap.add_argument("--ai-schedule-bare", default="",
                    help="channels (1-based, comma separated) whose AI schedules Get has no \"category\"")
    ap.add_argument("--ai-setup-refuse", default="",
                    help="page types whose Set is refused with conflicting functions (comma separated)")


OPTIONS.append(_options)


def _channel_count(o):
    return getattr(o, "web_channels", 0) or getattr(o, "channels", 4)


def _unserved(o):
    return {int(c) for c in o.ai_setup_unserved.split(",") if c.strip().isdigit()}


def _store(o):
    # Kept with the device's options: the HTTP and HTTPS sides show the same settings.
    store = o.__dict__.setdefault("ai_setup_store", {})
    if not store:
        for t in TYPES:
            try:
                with open(os.path.join(o.ai_setup_fixtures, t + ".json"), encoding="utf-8") as f:
                    seed = json.load(f)
            except (OSError, ValueError):
                continue
            store[t] = {"range": seed.get("range", {}),
                        "values": {"CH%d" % (i + 1): copy.deepcopy(seed.get("value", {}))
                                   for i in range(_channel_count(o))}}
    return store


async def _send(side, w, keep, obj):
    await side.reply(w, 200, "OK", json.dumps(obj).encode(), keep=keep)
    return True


def _check(descriptor, value, path=""):
    """None when the value fits the descriptor, else why not."""
    if not isinstance(descriptor, dict):
        return None
    if "min" in descriptor and "max" in descriptor:
        if isinstance(value, bool) or not isinstance(value, int):
            return "%s is not a number" % path
        if not descriptor["min"] <= value <= descriptor["max"]:
            return "%s=%d outside %d..%d" % (path, value, descriptor["min"], descriptor["max"])
        return None
    items = descriptor.get("items")
    if isinstance(items, dict) and isinstance(items.get("items"), list) and isinstance(value, list):
        for v in value:
            if v not in items["items"]:
                return "%s has %r not offered" % (path, v)
        return None
    if isinstance(items, list):
        if value not in items:
            return "%s=%r not offered" % (path, value)
        return None
    if isinstance(items, dict) and isinstance(value, dict):
        for k, v in value.items():
            if k in items:
                why = _check(items[k], v, path + "." + k)
                if why:
                    return why
    return None


def _check_rules(rules, value, path):
    """Each rule of a "rule_info" against its own descriptor; a rule the Range lacks is refused."""
    if not isinstance(value, dict):
        return "%s is not an object" % path
    for key, rule in value.items():
        if key not in rules:
            return "%s.%s unknown" % (path, key)
        why = _check(rules[key], rule, path + "." + key)
        if why:
            return why
    return None


def _handler(kind, t):
    async def handle(side, w, method, path, query, data, keep, headers):
        o = side.o
        store = _store(o).get(t)
        if store is None:
            return await _send(side, w, keep, {"result": "failed", "reason": "not supported"})
        unserved = _unserved(o)
        if kind == "Range":
            return await _send(side, w, keep, {"result": "success", "data": {"channel_info": {"items": {
                ch: {"items": store["range"]} for ch in store["values"]}}}})
        if kind == "Get":
            info = {}
            for ch, v in store["values"].items():
                info[ch] = {"reason": "not supported"} if int(ch[2:]) in unserved else v
            return await _send(side, w, keep, {"result": "success", "data": {"channel_info": info}})
        channels = ((data or {}).get("data") or {}).get("channel_info")
        if t in [x.strip() for x in o.ai_setup_refuse.split(",")]:
            event("ai-setup-refused", type=t, reason="conflict")
            return await _send(side, w, keep, {"result": "failed",
                                               "ch_error_code": [{"mutual_array": ["PID", "LCD", "Heat"]}]})
        if not isinstance(channels, dict):
            return await _send(side, w, keep, {"result": "failed", "reason": "no channel_info"})
        for ch, values in channels.items():
            why = None
            if ch not in store["values"] or int(ch[2:]) in unserved:
                why = "%s not served" % ch
            elif not isinstance(values, dict):
                why = "%s is not an object" % ch
            else:
                for k, v in values.items():
                    d = store["range"].get(k)
                    if k == "rule_info" and isinstance(d, dict):
                        why = _check_rules(d.get("items") or {}, v, ch + "." + k)
                    else:
                        why = _check(d, v, ch + "." + k)
                    if why:
                        break
            if why:
                event("ai-setup-refused", type=t, reason=why.replace(" ", "_"))
                return await _send(side, w, keep, {"result": "failed", "reason": why})
        for ch, values in channels.items():
            stored = store["values"][ch]
            for k, v in values.items():
                if k in store["range"]:
                    stored[k] = v
        event("ai-setup-set", type=t, channels=",".join(sorted(channels)))
        return await _send(side, w, keep, {"result": "success"})
    return handle


for _t in TYPES:
    for _kind in ("Range", "Get", "Set"):
        HTTP["/API/AI/Setup/%s/%s" % (_t, _kind)] = _handler(_kind, _t)


_DAYS = ("Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday")


def _schedule_types(o):
    return [t.strip() for t in o.ai_schedule_types.split(",") if t.strip()]


def _schedules(o):
    store = o.__dict__.setdefault("ai_schedule_store", {})
    if not store:
        for i in range(_channel_count(o)):
            category = []
            for t in _schedule_types(o):
                # Face detection runs on weekdays from 08:00 to 18:00; the rest is off.
                week = [{"day": d, "time": [1 if t == "fd" and 1 <= k <= 5 and 16 <= h < 36 else 0 for h in range(48)]}
                        for k, d in enumerate(_DAYS)]
                category.append({"schedule_type": t, "week": week})
            store["CH%d" % (i + 1)] = category
    return store


def _schedule_shape(o, category):
    if not isinstance(category, list) or len(category) > len(_schedule_types(o)):
        return "category is not a list of the types"
    for entry in category:
        if not isinstance(entry, dict) or entry.get("schedule_type") not in _schedule_types(o):
            return "unknown schedule_type"
        week = entry.get("week")
        if not isinstance(week, list) or len(week) != 7:
            return "week is not 7 days"
        for day in week:
            t = day.get("time") if isinstance(day, dict) else None
            if not isinstance(t, list) or len(t) != 48 or any(v not in (0, 1) or isinstance(v, bool) for v in t):
                return "time is not 48 values of 0 or 1"
    return None


def _bare(o):
    return {int(c) for c in o.ai_schedule_bare.split(",") if c.strip().isdigit()}


def _schedule_handler(kind):
    async def handle(side, w, method, path, query, data, keep, headers):
        o = side.o
        store = _schedules(o)
        unserved = _unserved(o)
        bare = _bare(o)
        if kind == "Range":
            return await _send(side, w, keep, {"result": "success", "data": {"channel_info": {"items": {
                ch: {"items": {"category": {"items": [{"schedule_type": {"items": _schedule_types(o)}}]}}}
                for ch in store}}}})
        if kind == "Get":
            return await _send(side, w, keep, {"result": "success", "data": {"channel_info": {
                ch: ({"reason": "not supported"} if int(ch[2:]) in unserved else {} if int(ch[2:]) in bare
                     else {"category": v})
                for ch, v in store.items()}}})
        channels = ((data or {}).get("data") or {}).get("channel_info")
        if not isinstance(channels, dict):
            return await _send(side, w, keep, {"result": "failed", "reason": "no channel_info"})
        # An empty object leaves its channel as it is.
        empty = sorted(ch for ch, v in channels.items() if v == {})
        for ch, v in channels.items():
            if ch in empty and ch in store and int(ch[2:]) not in unserved:
                continue
            why = "%s not served" % ch if ch not in store or int(ch[2:]) in unserved else \
                _schedule_shape(o, (v or {}).get("category") if isinstance(v, dict) else None)
            if why:
                event("ai-setup-refused", type="Schedules", reason=why.replace(" ", "_"))
                return await _send(side, w, keep, {"result": "failed", "reason": why})
        for ch, v in channels.items():
            if ch not in empty:
                store[ch] = v["category"]
        event("ai-setup-set", type="Schedules", channels=",".join(sorted(channels)), empty=",".join(empty))
        return await _send(side, w, keep, {"result": "success"})
    return handle


for _kind in ("Range", "Get", "Set"):
    HTTP["/API/Schedules/AI/%s" % _kind] = _schedule_handler(_kind)
